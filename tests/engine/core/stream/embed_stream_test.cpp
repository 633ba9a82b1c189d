/*
 * Reads through an EmbedStream laid over a parent stream, with and without a limit on the byte
 * count. The two share one position, so a byte taken from either is gone for the other, and the
 * parent is left just behind the last byte served. Requests to move the position are only reported
 * as errors.
 */
#include "engine/core/stream/embed_stream.h"

#include <gtest/gtest.h>

#include "engine/core/stream/stream_reading.h"
#include "support/error_recorder.h"

namespace {

TEST(EmbedStream, ServesItsBytesAndLeavesTheParentRightAfterThem) {
  for (const bool byBlock : {false, true}) {
    auto parent = memStream("abcdef");
    parent->reset();
    EmbedStream embed(*parent, Object::null(), true, 3);
    EXPECT_EQ(byBlock ? readByBlock(embed, 2) : readByChar(embed), "abc");
    EXPECT_EQ(embed.getChar(), EOF);
    EXPECT_EQ(embed.lookChar(), EOF);
    // Reading on at the limit must not touch the parent, or the two EOF checks above would have
    // swallowed the 'd'.
    EXPECT_EQ(parent->getChar(), 'd');
  }
}

TEST(EmbedStream, LookingTakesNothingFromTheParent) {
  auto parent = memStream("xy");
  parent->reset();
  // With the limit off, the length of 0 is ignored and reading runs to the parent's end.
  EmbedStream embed(*parent, Object::null(), false, 0);
  EXPECT_EQ(embed.lookChar(), 'x');
  EXPECT_EQ(parent->getChar(), 'x');
  EXPECT_EQ(embed.getChar(), 'y');
  EXPECT_EQ(embed.getChar(), EOF);
  EXPECT_TRUE(embed.isEmbedded());
  EXPECT_EQ(embed.getKind(), StreamKind::Weird);
}

TEST(EmbedStream, CopiesKeepTheCountStillAllowed) {
  auto parent = memStream("abcdef");
  parent->reset();
  EmbedStream embed(*parent, Object::null(), true, 4);
  // One of the 4 allowed bytes is used up here, so the copy may serve 3 more and stops before 'e'.
  embed.getChar();
  auto copy = embed.copy();
  EXPECT_EQ(readByChar(*copy), "bcd");
}

TEST(EmbedStream, PositioningOnlyReports) {
  ErrorRecorder errors;
  auto parent = memStream("abc");
  EmbedStream embed(*parent, Object::null(), true, 1);
  embed.setPos(1);
  EXPECT_EQ(embed.makeSubStream(0, false, 0, Object::null()), nullptr);
  EXPECT_EQ(embed.getStart(), 0);
  embed.moveStart(1);
  EXPECT_EQ(errors.messages(),
            (std::vector<std::string>{"Called setPos() on EmbedStream", "Called makeSubStream() on EmbedStream",
                                      "Called getStart() on EmbedStream", "Called moveStart() on EmbedStream"}));
}

}  // namespace
