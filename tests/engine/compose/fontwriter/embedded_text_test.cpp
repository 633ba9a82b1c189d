#include <gtest/gtest.h>

#include "written_text_fixture.h"

using namespace fieldtext;

TEST_F(WrittenText, KoreanTextSurvivesSaveAndExtraction) {
  fonts().fontSize = 14;
  fonts().findFont(nullptr, "Helvetica");
  ASSERT_EQ(draw(u"안녕하세요 Velto 한글", kSingleLine | kNoClip, 72, 600, 540, 650), 1);
  const std::string path = save();
  std::system(("cp " + path + " /tmp/fw_smoke.pdf").c_str());
  EXPECT_EQ(extract(path), U"안녕하세요 Velto 한글");
}
