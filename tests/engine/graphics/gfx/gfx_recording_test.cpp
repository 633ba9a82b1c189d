// What the operator handlers append while content is recorded.

#include <gtest/gtest.h>

#include "gfx_fixture.h"
#include "log_recorder.h"

namespace {

using gfxtest::GfxDoc;
using gfxtest::hasMessage;
using gfxtest::LogDevice;
using gfxtest::LogRecorder;

// Runs the page's content into a log of appended operations and returns that log. The device is
// needed to make the interpreter, and callers inspect it afterwards to see that it stayed idle.
std::vector<std::string> record(GfxDoc& doc, LogDevice& dev) {
  LogRecorder list;
  auto gfx = doc.makeGfx(dev);
  gfx->recordInto(list, doc.page().getContents(), nullptr);
  return list.ops;
}

// Path construction appends nothing by itself. The finished path travels with the operation that
// paints it, along with the clip that was pending.
TEST(GfxRecording, PathsReachThePaintingOperationWithTheirPendingClip) {
  struct Case {
    const char* content;
    std::vector<std::string> ops;
  };
  // The first number is the count of points and the last the clip: 0 for none, 1 for W, 2 for W*.
  // A single point cannot be filled, so "0 0 m W f" leaves just a clip. A rectangle counts 5
  // points, its closing point included.
  const Case cases[] = {
      {"0 0 m W f", {"clip 1 clip 1"}},
      {"0 0 m 10 0 l W f", {"fill 2 clip 1"}},
      {"0 0 m 10 0 l 5 5 l W* b*", {"eofillstroke 4 clip 2"}},  // closed before it was taken
      {"0 0 m 1 1 l", {}},                                      // never painted
      {"0 0 m W n 0 0 m n", {"clip 1 clip 1"}},
      {"q 0 0 10 10 re S Q", {"save", "stroke 5 clip 0", "restore"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    GfxDoc doc("", c.content);
    LogDevice dev;
    EXPECT_EQ(record(doc, dev), c.ops);
    EXPECT_EQ(dev.count("fill") + dev.count("stroke") + dev.count("clip"), 0);  // nothing drawn while recording
  }
}

// Recording leaves checks for later: "1 0 0 sc" is kept with 3 components although the space is
// gray, and the unknown space is kept as none. Some operands are still converted, as 7.9 becomes
// flatness 7, and the name in the TJ array is dropped with a message.
TEST(GfxRecording, OperandsAreRecordedAsParsedAndUnchecked) {
  GfxDoc doc("/Font << /F1 10 0 R >> /ExtGState << /G1 << /LW 2 >> >>",
             "0.5 g 1 0 0 sc /Nope cs /G1 gs 7.9 i [1 2] 0 d BT /F1 10 Tf /F9 3 Tf 150 Tz [(A) -250 (B) /x] TJ "
             "(C) ' 1 2 (D) \" ET",
             {gfxtest::kSimpleFont});
  LogDevice dev;
  // The device asks for the operator hook, so that the absence of hook lines at the end means
  // something.
  dev.hook = true;
  ErrorRecorder errors;
  const std::vector<std::string> expected = {"fill gray 32768",
                                             "fill color 3",
                                             "fill space none",
                                             "gs",
                                             "flat 7",
                                             "dash 2",
                                             "BT",
                                             "Tf",
                                             "Tf",
                                             "Tz 150",
                                             "TJ (A) -250 (B)",
                                             "' C",
                                             "\" D",
                                             "ET"};
  EXPECT_EQ(record(doc, dev), expected);
  EXPECT_TRUE(hasMessage(errors, "Element of show/space array must be number or string"));
  EXPECT_TRUE(hasMessage(errors, "Bad color space (fill)"));
  // The device hears nothing of a recording, not even the operator hook.
  for (const std::string& line : dev.log) EXPECT_FALSE(line.starts_with("hook")) << line;
}

}  // namespace
