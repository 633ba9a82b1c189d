/*
 * Parses functions written as short PDF text and compares what they compute with values worked out
 * by hand, for sampled, exponential, stitching and PostScript functions, the Identity name and the
 * cache of parsed functions. The text goes through TextObjects to Function::parse, and eval runs
 * the result through transform. Where a failure is expected, an ErrorRecorder exists before the
 * failing call, and several tests then look in it for the exact message.
 */
#include "engine/graphics/function/function.h"

#include <gtest/gtest.h>

#include "engine/graphics/function/function_types.h"
#include "engine/graphics/state/gfx_caches.h"
#include "engine/graphics/support/gfx_objects.h"
#include "support/error_recorder.h"

namespace {

// Pastes domain and range between brackets, so the number of pairs in each string fixes how many
// inputs and outputs the function has. The result comes back unchecked and is null when the
// program is rejected, which ParseErrors relies on.
std::shared_ptr<Function> calculator(TextObjects& objects, std::string_view domain, std::string_view range,
                                     std::string_view code) {
  std::string dict = "/FunctionType 4 /Domain [" + std::string(domain) + "] /Range [" + std::string(range) + "]";
  return Function::parse(objects.parse(streamText(dict, code)), &objects, nullptr);
}

// The buffers have the largest size a function may need, and only the first getOutputSize()
// results are returned. The list must hold no more than Function::maxArgs values, since the copy
// doesn't check.
std::vector<double> eval(const Function& func, std::initializer_list<double> in) {
  double inputs[Function::maxArgs] = {};
  double outputs[Function::maxOutputs] = {};
  std::copy(in.begin(), in.end(), inputs);
  func.transform(inputs, outputs);
  return std::vector<double>(outputs, outputs + func.getOutputSize());
}

TEST(PostScriptFunction, Programs) {
  struct Case {
    const char* code;
    std::initializer_list<double> in;
    double out;
  };
  // Each program gets two inputs, so those that work on constants pop both first. With 3 and 2, "2
  // copy gt" is true, exch puts 3 on top and pop leaves 2, the smaller. The right shift brings in
  // zero bits: -8 is 0xFFFFFFF8, and two places down it is 0x3FFFFFFE, or 1073741822. Adding 1 to
  // 2147483647 wraps round to the lowest 32-bit integer. The two round results cancel only if
  // halves are rounded alike on both sides of zero.
  const Case cases[] = {
      {"{ 2 copy gt { exch } if pop }", {3, 2}, 2},
      {"{ 2 copy gt { exch } if pop }", {1, 2}, 1},
      {"{ pop pop 0 cos }", {0, 0}, 1},
      {"{ pop pop 90 sin }", {0, 0}, 1},
      {"{ pop pop 1 1 atan }", {0, 0}, 45},
      {"{ pop pop -1 -1 atan }", {0, 0}, 225},
      {"{ add +17 add }", {1, 2}, 20},
      {"{ pop pop 7 -2 idiv }", {0, 0}, -3},
      {"{ pop pop -7 2 mod }", {0, 0}, -1},
      {"{ pop pop 5 0 idiv }", {0, 0}, 0},
      {"{ pop pop 1 3 bitshift -8 -2 bitshift add }", {0, 0}, 8 + 1073741822},
      {"{ gt { 10 } { 20 } ifelse }", {1, 2}, 20},
      {"{ pop pop 2147483647 1 add }", {0, 0}, -2147483648.0},
      {"{ pop pop -2.5 round 2.5 round add }", {0, 0}, 0},
      {"{ pop pop 0.1 0.2 add 10 mul }", {0, 0}, 3.0000000000000004},
      {"{ % a comment\n mul }", {3, 4}, 12},
  };
  TextObjects objects;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The limits are wide enough that clamping can't hide a wrong result: even -2147483648 lies
    // inside the range of plus or minus 3000000000.
    auto func =
        calculator(objects, "-1000000000 1000000000 -1000000000 1000000000", "-3000000000.0 3000000000.0", c.code);
    ASSERT_TRUE(func);
    EXPECT_EQ(eval(*func, c.in), std::vector<double>{c.out});
  }
}

TEST(PostScriptFunction, RollRotatesTowardsTheBottom) {
  TextObjects objects;
  // Inputs a, b, c with c on top; 3 1 roll leaves c, a, b.
  auto func = calculator(objects, "0 10 0 10 0 10", "0 10 0 10 0 10", "{ 3 1 roll }");
  ASSERT_TRUE(func);
  EXPECT_EQ(eval(*func, {1, 2, 3}), (std::vector<double>{3, 1, 2}));
  // A repeated input comes from the one-entry cache with the same answer.
  EXPECT_EQ(eval(*func, {1, 2, 3}), (std::vector<double>{3, 1, 2}));
}

// The single input is gone after the first pop, so the second underflows. That happens when the
// program runs, not when it is parsed, so func must be valid. The range runs from -10 to 10, so
// the 0 is not a limit that clamping produced.
TEST(PostScriptFunction, StackErrorsGiveZeros) {
  TextObjects objects;
  ErrorRecorder errors;
  auto func = calculator(objects, "0 1", "-10 10", "{ pop pop }");
  ASSERT_TRUE(func);
  EXPECT_EQ(eval(*func, {0.5}), std::vector<double>{0});
  auto messages = errors.messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Stack underflow in PostScript function"), messages.end());
}

TEST(PostScriptFunction, ParseErrors) {
  struct Case {
    std::string code;
    const char* message;
  };
  // The 200 blocks are never closed, so the depth limit has to stop the parser before it reaches
  // the end of the stream and reports that instead.
  std::string deep = "{ ";
  for (int i = 0; i < 200; ++i) deep += "true { ";
  const Case cases[] = {
      {"{ 1 add", "Unexpected end of PostScript function stream"},
      {"1 add }", "Expected '{' at start of PostScript function"},
      {"{ foo }", "Unknown operator 'foo' in PostScript function"},
      {"{ true { 1 } { 2 } if }", "Got 'if' operator with two blocks in PostScript function"},
      {"{ true { 1 } ifelse }", "Got 'ifelse' operator with one block in PostScript function"},
      {"{ true { 1 } add }", "Expected if/ifelse operator in PostScript function"},
      {deep, "PostScript function nests its blocks too deeply"},
  };
  TextObjects objects;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // A new recorder for each case keeps earlier messages out, and comparing the whole list also
    // fails when one mistake is reported twice.
    ErrorRecorder errors;
    EXPECT_FALSE(calculator(objects, "0 1", "0 1", c.code));
    EXPECT_EQ(errors.messages(), std::vector<std::string>{c.message});
  }
}

TEST(SampledFunction, InterpolatesAndClampsAtTheEdges) {
  TextObjects objects;
  // Two inputs, sizes 2 x 1, one output: samples 0 and 255.
  auto func = Function::parse(
      objects.parse(streamText("/FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [2 1] /BitsPerSample 8",
                               std::string("\x00\xff", 2))),
      &objects, nullptr);
  ASSERT_TRUE(func);
  // Input 0.25 falls a quarter of the way from sample 0 to sample 255, which gives 63.75 / 255 =
  // 0.25. The second input has one sample, so 0.7 changes nothing. Input 1 lands on the last
  // sample, which has no upper neighbour, and -3 is first clamped to 0.
  EXPECT_DOUBLE_EQ(eval(*func, {0.25, 0.7})[0], 0.25);
  EXPECT_DOUBLE_EQ(eval(*func, {1, 1})[0], 1);
  EXPECT_DOUBLE_EQ(eval(*func, {-3, 0})[0], 0);
  EXPECT_DOUBLE_EQ(eval(*func, {0, 0})[0], 0);
}

TEST(SampledFunction, OddSampleWidthsAndShortStreams) {
  TextObjects objects;
  // 4-bit samples 0x1, 0xF; then the stream ends, so the third sample reads as all ones.
  auto func = Function::parse(
      objects.parse(streamText("/FunctionType 0 /Domain [0 2] /Range [0 1] /Size [3] /BitsPerSample 4", "\x1f")),
      &objects, nullptr);
  ASSERT_TRUE(func);
  // Three samples over the domain 0 to 2 put inputs 0, 1 and 2 exactly on samples, so no
  // interpolation blurs the values read.
  EXPECT_DOUBLE_EQ(eval(*func, {0})[0], 1.0 / 15);
  EXPECT_DOUBLE_EQ(eval(*func, {1})[0], 1);
  EXPECT_DOUBLE_EQ(eval(*func, {2})[0], 1);
  ErrorRecorder errors;
  EXPECT_FALSE(Function::parse(
      objects.parse(streamText("/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 33", "")), &objects,
      nullptr));
}

TEST(ExponentialFunction, Defaults) {
  TextObjects objects;
  auto func = Function::parse(objects.parse("<< /FunctionType 2 /Domain [0 1] /N 2 >>"), &objects, nullptr);
  ASSERT_TRUE(func);
  EXPECT_EQ(func->getOutputSize(), 1);
  // Without C0 and C1 the function runs from 0 to 1 with one output, so 0.5 squared gives 0.25.
  EXPECT_DOUBLE_EQ(eval(*func, {0.5})[0], 0.25);
  std::string longC0 = "<< /FunctionType 2 /Domain [0 1] /N 1 /C0 [";
  for (int i = 0; i < 33; ++i) longC0 += "0 ";
  ErrorRecorder errors;
  EXPECT_FALSE(Function::parse(objects.parse(longC0 + "] >>"), &objects, nullptr));
}

TEST(StitchingFunction, PicksTheIntervalAndTakesItsOutputsFromTheSubfunctions) {
  TextObjects objects;
  auto func = Function::parse(objects.parse("<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1]"
                                            " /Functions [<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>"
                                            " << /FunctionType 2 /Domain [0 1] /C0 [10] /C1 [20] /N 1 >>] >>"),
                              &objects, nullptr);
  ASSERT_TRUE(func);
  EXPECT_EQ(func->getOutputSize(), 1);
  // 0.25 is halfway through the first interval and is encoded as 0.5. The bound itself belongs to
  // the second interval, where 0.5 is encoded as 0 and gives 10, and 0.75 is encoded as 0.5 and
  // gives 15.
  EXPECT_DOUBLE_EQ(eval(*func, {0.25})[0], 0.5);
  EXPECT_DOUBLE_EQ(eval(*func, {0.5})[0], 10);
  EXPECT_DOUBLE_EQ(eval(*func, {0.75})[0], 15);
  ErrorRecorder errors;
  EXPECT_FALSE(Function::parse(objects.parse("<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [] /Functions [] >>"),
                               &objects, nullptr));
}

TEST(Function, DeepNestingIsALoop) {
  TextObjects objects;
  std::string text = "<< /FunctionType 2 /Domain [0 1] /N 1 >>";
  // Each round wraps the text in one more stitching function. Nothing refers back to itself, so it
  // is depth alone that sets off the loop report.
  for (int i = 0; i < 10; ++i) {
    text = "<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [" + text + "] >>";
  }
  ErrorRecorder errors;
  EXPECT_FALSE(Function::parse(objects.parse(text), &objects, nullptr));
  auto messages = errors.messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Loop detected in function objects"), messages.end());
}

TEST(Function, IdentityAndCaching) {
  TextObjects objects;
  auto identity = Function::parse(Object::name("Identity"), &objects, nullptr);
  ASSERT_TRUE(identity);
  double in[32], out[32];
  for (int i = 0; i < 32; ++i) in[i] = i * 0.5;
  identity->transform(in, out);
  EXPECT_TRUE(std::equal(in, in + 32, out));

  GfxCaches caches;
  objects.set(7, "<< /FunctionType 2 /Domain [0 1] /N 1 >>");
  auto a = Function::parse(Object::ref(7, 0), &objects, &caches);
  auto b = Function::parse(Object::ref(7, 0), &objects, &caches);
  // Equal shared pointers mean the second parse returned the very object the first one stored.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->getRef(), (Ref{7, 0}));
  // The total is exact and covers a single entry after two parses, so a change in how an entry's
  // size is reckoned changes this number.
  EXPECT_EQ(caches.functions.bytes(), 1076);
}

}  // namespace
