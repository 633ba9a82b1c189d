/*
 * Checks how content is cut into operators with their operands, from single streams and from
 * arrays of streams. Most tests put a stream into an object table, build a lexer on a reference to
 * it and call getOp until it returns null, which marks the end of content or a point where the
 * lexer gives up. The flag of the constructor selects whole or streaming reading, and tests that
 * run both expect the same result. Inline images need a fixed order of calls: after BI is
 * returned, buildInlineImageStream takes over the dictionary and the data, and getOp then goes on
 * with EI.
 */
#include "engine/graphics/lexer/content_lexer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/stream/stream.h"
#include "engine/graphics/support/gfx_objects.h"
#include "support/error_recorder.h"

namespace {

// The operators of content, each written as its operand count and text.
std::vector<std::string> ops(ContentLexer& lexer) {
  // The operand array is reused by every call, so an operator and its count must be turned into
  // text before the next one is read. "1.5 2 m" gives "2m".
  std::vector<std::string> result;
  std::array<Object, ContentLexer::kMaxOperands> operands;
  int count = 0;
  while (const char* op = lexer.getOp(operands, count)) result.push_back(std::to_string(count) + op);
  return result;
}

bool hasMessage(const ErrorRecorder& errors, const std::string& text) {
  auto messages = errors.messages();
  return std::find(messages.begin(), messages.end(), text) != messages.end();
}

// Stream boundaries separate tokens even without white space: a lexer that simply joined the bytes
// would read the single keyword qQ.
TEST(ContentLexer, ArraysOfStreamsNeverJoinKeywordsInEitherMode) {
  TextObjects objects;
  objects.set(1, streamText("", "q"));
  objects.set(2, streamText("", "Q"));
  for (bool whole : {true, false}) {
    ContentLexer lexer(&objects, objects.parse("[1 0 R 2 0 R]"), whole);
    EXPECT_EQ(ops(lexer), (std::vector<std::string>{"0q", "0Q"})) << whole;
  }
}

TEST(ContentLexer, NonStreamElementsAreReportedAndSkippedInWholeMode) {
  ErrorRecorder errors;
  TextObjects objects;
  objects.set(1, streamText("", "1 w"));
  // The 5 between the two references is not a stream. It costs an error message but neither the
  // stream before it nor the one after it, hence "1w" twice.
  ContentLexer lexer(&objects, objects.parse("[1 0 R 5 1 0 R]"), true);
  EXPECT_TRUE(lexer.isOk());
  EXPECT_EQ(ops(lexer), (std::vector<std::string>{"1w", "1w"}));
  EXPECT_TRUE(hasMessage(errors, "Invalid object type for content stream"));

  ContentLexer notContent(&objects, Object::integer(3), true);
  EXPECT_FALSE(notContent.isOk());
}

TEST(ContentLexer, StreamingReadsAcrossPieces) {
  TextObjects objects;
  std::string content;
  // Eight bytes repeated 3000 times make 24000. A token broken where one piece ends and the next
  // begins would change the number of operators or the operand count of one.
  for (int i = 0; i < 3000; ++i) content += "1.5 2 m\n";
  objects.set(1, streamText("", content));
  ContentLexer lexer(&objects, Object::ref(1, 0), false);
  auto read = ops(lexer);
  ASSERT_EQ(read.size(), 3000u);
  EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](const std::string& op) { return op == "2m"; }));
}

TEST(ContentLexer, ReadsOperandsOfEveryKind) {
  ErrorRecorder errors;
  TextObjects objects;
  objects.set(1, streamText("",
                            "+17 -3 .5 4.25 2147483648 1.0000000001 (a\\(b\\)\\101\\\nc) <41 4 2> <4x1> /N#41me "
                            "[1 [2] foo] << /K 1 /K 2 /L [true null] >> op"));
  ContentLexer lexer(&objects, Object::ref(1, 0), true);
  std::array<Object, ContentLexer::kMaxOperands> operands;
  int count = 0;
  ASSERT_STREQ(lexer.getOp(operands, count), "op");
  // Asserted because the checks below read the operands by position, up to index 11.
  ASSERT_EQ(count, 12);
  EXPECT_EQ(operands[0].getInt(), 17);
  EXPECT_EQ(operands[1].getInt(), -3);
  EXPECT_DOUBLE_EQ(operands[2].getReal(), 0.5);
  EXPECT_DOUBLE_EQ(operands[3].getReal(), 4.25);
  // 2147483648 is one more than a 32-bit int can hold, so it becomes a real instead of wrapping to
  // a negative number.
  EXPECT_TRUE(operands[4].isReal());
  EXPECT_DOUBLE_EQ(operands[4].getReal(), 2147483648.0);
  EXPECT_DOUBLE_EQ(operands[5].getReal(), 1.0);  // only nine fraction digits count
  // Escaped parentheses lose their backslash, octal 101 is A, and a backslash before a line end
  // removes both.
  EXPECT_EQ(operands[6].getString().view(), "a(b)Ac");
  // White space between hex digits is ignored, so 41 4 2 pairs up as 41 and 42.
  EXPECT_EQ(operands[7].getString().view(), "AB");
  EXPECT_EQ(operands[8].getString().view(), "A");  // the bad digit is skipped, not read as 0
  EXPECT_EQ(operands[9].getName(), "NAme");
  ASSERT_TRUE(operands[10].isArray());
  EXPECT_EQ(operands[10].arrayGetLength(), 3);
  EXPECT_TRUE(operands[10].arrayGet(1).isArray());
  EXPECT_TRUE(operands[10].arrayGet(2).isNull());  // a command inside an array
  // K occurs twice in the dictionary and the later value wins.
  EXPECT_EQ(operands[11].dictLookup("K").getInt(), 2);
  EXPECT_TRUE(operands[11].dictLookup("L").arrayGet(0).getBool());
  EXPECT_TRUE(hasMessage(errors, "Illegal character <78> in hex string"));
}

TEST(ContentLexer, TooManyOperandsEndTheStream) {
  ErrorRecorder errors;
  TextObjects objects;
  std::string content;
  for (int i = 0; i < 33; ++i) content += "1 ";
  objects.set(1, streamText("", content + "m 0 0 l"));
  ContentLexer lexer(&objects, Object::ref(1, 0), true);
  std::array<Object, ContentLexer::kMaxOperands> operands;
  int count = 0;
  // The content has a complete "0 0 l" after the overfull operator, yet nothing is returned: the
  // lexer does not try to pick up again.
  EXPECT_EQ(lexer.getOp(operands, count), nullptr);
  EXPECT_TRUE(hasMessage(errors, "Too many args in content stream"));
}

TEST(ContentLexer, MoreThanAHundredErrorsGiveUp) {
  ErrorRecorder errors;
  TextObjects objects;
  std::string content;
  // Each line holds one error, the stray parenthesis, and one good operator, so the operators
  // returned count the errors that were tolerated.
  for (int i = 0; i < 150; ++i) content += ") q\n";
  objects.set(1, streamText("", content));
  ContentLexer lexer(&objects, Object::ref(1, 0), true);
  EXPECT_EQ(ops(lexer).size(), 100u);
  EXPECT_TRUE(hasMessage(errors, "Too many errors - giving up on this content stream"));
}

TEST(ContentLexer, LongKeywordsAreConsumedWholeAndCut) {
  ErrorRecorder errors;
  TextObjects objects;
  objects.set(1, streamText("", std::string(200, 'k') + " Q"));
  ContentLexer lexer(&objects, Object::ref(1, 0), true);
  auto read = ops(lexer);
  // Two operators and not three: the 73 characters beyond the 127 that are kept are thrown away
  // and do not come back as a second keyword.
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0], "0" + std::string(127, 'k'));
  EXPECT_EQ(read[1], "0Q");
  EXPECT_TRUE(hasMessage(errors, "Command token too long"));
}

TEST(ContentLexer, DeepNestingGivesNull) {
  TextObjects objects;
  objects.set(1, streamText("", std::string(600, '[') + std::string(600, ']') + " x"));
  ContentLexer lexer(&objects, Object::ref(1, 0), true);
  std::array<Object, ContentLexer::kMaxOperands> operands;
  int count = 0;
  ASSERT_STREQ(lexer.getOp(operands, count), "]");  // the "]"s of the levels read as null are left over
  ASSERT_EQ(count, 1);
  // Follows the first element of each array downwards and counts the arrays. At 500 the next level
  // is null, so nesting in the content cannot drive the parser's recursion without bound.
  int depth = 0;
  Object level = operands[0];
  while (level.isArray() && level.arrayGetLength() > 0) {
    level = level.arrayGet(0);
    ++depth;
  }
  EXPECT_EQ(depth, 500);
  EXPECT_TRUE(level.isNull());
}

TEST(ContentLexer, InlineImageDataStartsAfterIdAndCrLf) {
  TextObjects objects;
  objects.set(1, streamText("", "BI /W 1 /H 1 /BPC 8 /CS /G ID\r\n\x7f EI Q"));
  for (bool whole : {true, false}) {
    ContentLexer lexer(&objects, Object::ref(1, 0), whole);
    std::array<Object, ContentLexer::kMaxOperands> operands;
    int count = 0;
    ASSERT_STREQ(lexer.getOp(operands, count), "BI");
    auto image = lexer.buildInlineImageStream();
    ASSERT_TRUE(image);
    // The line end after ID is two characters, and both must go. If only the carriage return were
    // skipped, the first byte here would be the line feed.
    EXPECT_EQ(image->getChar(), 0x7f);
    EXPECT_EQ(image->getDict()->lookup("W").getInt(), 1);
    // The content has no such key; it is added when the stream is built.
    EXPECT_TRUE(image->getDict()->lookup("Inline").getBool());
    EXPECT_STREQ(lexer.getOp(operands, count), "EI");
    EXPECT_STREQ(lexer.getOp(operands, count), "Q");
  }
}

TEST(ContentLexer, InlineImageFiltersDecodeInPlace) {
  TextObjects objects;
  objects.set(1, streamText("", "BI /W 2 /H 1 /F /AHx ID 4142> EI"));
  ContentLexer lexer(&objects, Object::ref(1, 0), true);
  std::array<Object, ContentLexer::kMaxOperands> operands;
  int count = 0;
  ASSERT_STREQ(lexer.getOp(operands, count), "BI");
  // The abbreviation /AHx selects hex decoding, so 4142 gives the bytes A and B, and the > ends
  // the data.
  auto image = lexer.buildInlineImageStream();
  ASSERT_TRUE(image);
  image->reset();
  EXPECT_EQ(image->getChar(), 'A');
  EXPECT_EQ(image->getChar(), 'B');
  EXPECT_EQ(image->getChar(), EOF);
}

TEST(ContentLexer, InlineImageCutShortReportsTheEnd) {
  ErrorRecorder errors;
  TextObjects objects;
  // The content stops after the key /H, with neither a value nor an ID.
  objects.set(1, streamText("", "BI /W 1 /H"));
  ContentLexer lexer(&objects, Object::ref(1, 0), true);
  std::array<Object, ContentLexer::kMaxOperands> operands;
  int count = 0;
  ASSERT_STREQ(lexer.getOp(operands, count), "BI");
  // Callers have to expect null here, since without an ID there is no place where the data could
  // start.
  EXPECT_EQ(lexer.buildInlineImageStream(), nullptr);
  EXPECT_TRUE(hasMessage(errors, "End of file in inline image"));
}

}  // namespace
