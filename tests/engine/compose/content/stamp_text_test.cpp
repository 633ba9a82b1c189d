/*
 * Turns a text with Korean and Latin characters into a form, wraps that form in a stamp, draws it
 * on a page and reads the text back from the saved file. The sizes that stampText reports are
 * compared with the form's box, so a caller can rely on them for placing.
 */
#include <gtest/gtest.h>

#include "../fontwriter/written_text_fixture.h"
#include "engine/core/object/array.h"

namespace {

using StampText = WrittenText;

TEST_F(StampText, AKoreanTextStampDrawsItsTextWhereItIsPlaced) {
  double width = 0, height = 0;
  const GString font("Helvetica");
  const int form = edit().stampText(u"안녕 Velto", &font, 0, &width, &height, 1, 0, 0, 200, 40, 20, 0);
  ASSERT_GT(form, 0);
  EXPECT_GT(width, 40);
  EXPECT_GT(height, 15);
  const Object stream = book().writer().findObject(form)->currentValue();
  const Object box = stream.streamGetDict()->lookup("BBox");
  EXPECT_EQ(box.arrayGet(2).getNum(), width);
  EXPECT_EQ(box.arrayGet(3).getNum(), height);
  // The call leaves the shared font writer neither deferring its finish nor held to a particular
  // mode.
  EXPECT_FALSE(fonts().deferFinish);
  EXPECT_EQ(fonts().mode, XFontWriter::kModeAny);

  // Placed on the page through its opacity form, then saved and read back.
  const int stamp = edit().createStampForm(form, 1.0);
  ASSERT_GT(stamp, 0);
  Object xobjects = Object::dict(book().xref());
  xobjects.dictAdd("Fm9", Object::editObj(book().writer().findObject(stamp)));
  Object resources = Object::dict(book().xref());
  resources.dictAdd("XObject", std::move(xobjects));
  std::unique_ptr<CEncoder> chain = edit().createCacheWriter(std::nullopt, false);
  // The matrix moves the stamp's origin to (100, 500) without scaling it.
  const std::string draw = "q 1 0 0 1 100 500 cm /Fm9 Do Q";
  chain->put(std::span(reinterpret_cast<const std::uint8_t*>(draw.data()), draw.size()));
  book().set(
      3, "Contents",
      Object::editObj(book().writer().newObject(Object::stream(CEncoder::finishChain(std::move(chain), &edit())))));
  book().set(3, "Resources", std::move(resources));
  // The update has to be written first, because the extraction reads the file and not the objects
  // in memory.
  ASSERT_EQ(edit().writeUpdateInfo(nullptr, false), 1);
  const std::string path = book().writer().getDoc()->getFileName()->str();
  EXPECT_EQ(extract(path), U"안녕 Velto");
}

}  // namespace
