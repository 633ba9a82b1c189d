/*
 * Checks that a read-ahead stream passes its source on unchanged, and that an always-empty stream
 * hides what its source holds.
 */
#include "engine/core/filter/buf/buf_stream.h"

#include <gtest/gtest.h>

#include "engine/core/filter/eof/eof_stream.h"
#include "engine/core/stream/stream_reading.h"

namespace {

TEST(BufStream, ServesTheSourceUnchangedWhileReadingAhead) {
  BufStream str(memStream("abcde"), 2);
  str.reset();
  EXPECT_EQ(str.lookChar(), 'a');
  EXPECT_EQ(str.getChar(), 'a');
  EXPECT_EQ(str.getPos(), 3);  // the source is two characters ahead
  // The block read starts over, so the 'a' taken above comes back.
  EXPECT_EQ(readByBlock(str, 3), "abcde");
  EXPECT_EQ(readByChar(*str.copy()), "abcde");
}

TEST(EOFStream, ReadsAsEmpty) {
  EOFStream str(memStream("data"));
  EXPECT_EQ(readByChar(str), "");
  EXPECT_EQ(readByBlock(str), "");
  EXPECT_EQ(str.lookChar(), EOF);
}

}  // namespace
