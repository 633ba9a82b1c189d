/*
 * Checks how Lexer splits bytes into PDF tokens, what it reports for malformed input and how it
 * tracks its position. Most tests run a text through tokens(), which drains a lexer and writes
 * each token as kind and text, so whole sequences can be compared in tables. The tests for bad
 * input set up an ErrorRecorder first, then compare both messages and tokens, since reading has to
 * go on after an error.
 */
#include "engine/core/parser/lexer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/stream/mem_stream.h"
#include "support/error_recorder.h"

namespace {

// Copies the bytes into a shared buffer, so the source may be a temporary such as the long keyword
// string below.
std::unique_ptr<Stream> streamOver(std::string_view bytes) {
  auto data = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  return std::make_unique<MemStream>(data, 0, static_cast<std::int64_t>(data->size()), Object::null());
}

// Each token as "kind:text", e.g. "integer:5", "string:(a)", "cmd:<<".
std::vector<std::string> tokens(std::string_view bytes) {
  Lexer lexer(streamOver(bytes));
  std::vector<std::string> out;
  // Stops at the end of input only; an error token is listed like the others and reading
  // continues.
  for (Object token = lexer.getObj(); !token.isEOF(); token = lexer.getObj()) {
    std::string text;
    token.print(text);
    out.push_back(std::string(token.getTypeName()) + ":" + text);
  }
  return out;
}

using Tokens = std::vector<std::string>;

TEST(Lexer, Tokens) {
  struct Case {
    std::string_view input;
    Tokens expected;
  };
  // A second point starts a new number, so 1.2.3 gives 1.2 and 0.3. 4294967292 is 2^32 - 4 and
  // wraps to -4. In hex strings an odd last digit is padded with 0: 414 is read as 41 40, or A@. A
  // name ends before a zero byte written as #00.
  const Case cases[] = {
      {"(a(b)c\\)d)", {"string:(a(b)c)d)"}},
      {"(\\n\\q\\\r\nx\\\ny)", {"string:(\nqxy)"}},
      {"1.2.3", {"real:1.2", "real:0.3"}},
      {"+17 -5 - . 1-2", {"integer:17", "integer:-5", "integer:0", "real:0", "integer:1", "integer:-2"}},
      {"4294967292", {"integer:-4"}},    // integers wrap at 32 bits
      {"3000000000.0", {"real:3e+09"}},  // reals do not
      {"/A#41 /a#20b /a# b", {"name:/AA", "name:/a b", "name:/a#", "cmd:b"}},
      {"/A#00B", {"name:/A"}},
      {"<414> <4 1\n42>", {"string:(A@)", "string:(AB)"}},
      {"<<>>[]", {"cmd:<<", "cmd:>>", "cmd:[", "cmd:]"}},
      {"true false null obj", {"boolean:true", "boolean:false", "null:null", "cmd:obj"}},
      {"% a comment\r5%x\n6", {"integer:5", "integer:6"}},
      {"  \t\f\r\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.input), c.expected) << c.input;
}

TEST(Lexer, OctalEscapesAreTakenModulo256) {
  Lexer lexer(streamOver("(\\777\\0a\\12)"));
  // \777 is 511, and modulo 256 that is ff; \0 ends at the letter a; \12 is a newline. The literal
  // is split so that the a is not read as part of \x00, and the length 4 keeps the zero byte.
  EXPECT_EQ(lexer.getObj().getString(), std::string_view("\xff\x00"
                                                         "a\n",
                                                         4));
}

TEST(Lexer, RealsKeepNineFractionDigits) {
  Lexer lexer(streamOver("0.123456789987 -.5"));
  // Further digits are cut off, not rounded; rounding would give 0.123456790.
  EXPECT_DOUBLE_EQ(lexer.getObj().getReal(), 0.123456789);
  EXPECT_DOUBLE_EQ(lexer.getObj().getReal(), -0.5);
}

TEST(Lexer, ReportsAndReadsOn) {
  struct Case {
    std::string_view input;
    Tokens expected;
    std::vector<std::string> messages;
  };
  // In <4x> the x is skipped, and the lone 4 is padded to 40, which is @. In the name, G counts as
  // a zero digit, so #4G is @ as well. The minus inside 1.-5 is ignored.
  const Case cases[] = {
      {"(abc", {"string:(abc)"}, {"Unterminated string"}},
      {"<41", {"string:(A)"}, {"Unterminated hex string"}},
      {"<4x>", {"string:(@)"}, {"Illegal character <78> in hex string"}},
      {"/#4G1", {"name:/@1"}, {"Illegal digit in hex char in name"}},
      {") } 1", {"error:<error>", "error:<error>", "integer:1"}, {"Illegal character ')'", "Illegal character '}'"}},
      {"> 2", {"error:<error>", "integer:2"}, {"Illegal character '>'"}},
      {"1.-5", {"real:1.5"}, {"Badly formatted number"}},
  };
  for (const Case& c : cases) {
    // Created afresh in each round, so it holds the messages of one input.
    ErrorRecorder errors;
    EXPECT_EQ(tokens(c.input), c.expected) << c.input;
    EXPECT_EQ(errors.messages(), c.messages) << c.input;
  }
  ErrorRecorder errors;
  tokens("1.-5");
  EXPECT_EQ(errors.reports().at(0).category, errSyntaxWarning);
}

TEST(Lexer, CutsLongKeywords) {
  ErrorRecorder errors;
  // 127 bytes fill the first token, one is lost and 72 begin the next: 127 + 1 + 72 = 200.
  const Tokens result = tokens(std::string(200, 'k'));
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0], "cmd:" + std::string(127, 'k'));
  EXPECT_EQ(result[1], "cmd:" + std::string(72, 'k'));  // byte 128 is dropped
  EXPECT_EQ(errors.messages(), std::vector<std::string>{"Command token too long"});
}

TEST(Lexer, PositionsAndLines) {
  Lexer lexer(streamOver("abc\r\nxyz\rq"));
  lexer.skipToNextLine();
  // The line end \r\n counts as one, so the position is 3 + 2 = 5; the lone \r further on ends a
  // line too.
  EXPECT_EQ(lexer.getPos(), 5);
  lexer.skipToNextLine();
  // Looking does not consume, so getChar returns the same q.
  EXPECT_EQ(lexer.lookChar(), 'q');
  EXPECT_EQ(lexer.getChar(), 'q');
  EXPECT_EQ(lexer.getChar(), EOF);
  // Past the end there is no current stream, and so no position.
  EXPECT_EQ(lexer.getPos(), -1);
  EXPECT_EQ(lexer.getStream(), nullptr);
  EXPECT_TRUE(Lexer::isSpace(0));
  // Values outside the byte range must answer false, not index past a table of bytes.
  EXPECT_FALSE(Lexer::isSpace(256));
  EXPECT_FALSE(Lexer::isSpace('%'));
}

}  // namespace
