#include <gtest/gtest.h>

#include <QScreen>

#include "frame_fixture.h"

namespace {

// Not a check: writes what the frame looks like for a person to see, when VELTO_FRAME_SHOT names a file.
TEST(FrameScreenshot, WritesThePicture) {
  const QString out = qEnvironmentVariable("VELTO_FRAME_SHOT");
  if (out.isEmpty()) GTEST_SKIP() << "VELTO_FRAME_SHOT is not set";
  frametest::ShownFrame shown;
  ASSERT_TRUE(shown.created());
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(150, false)));
  frametest::settle(20);
  shown.frame().grab().save(out);
}

}  // namespace
