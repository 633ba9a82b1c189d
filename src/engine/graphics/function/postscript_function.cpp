/*
 * Compiles a PostScript calculator program into a flat array of entries and runs it on a small
 * stack. PostScriptFunction::parse checks the dictionary, lets PostScriptParser fill code_, and
 * then evaluates once at the domain's minima. transform goes through the last evaluation, which
 * calls evaluate for a new input; that pushes the inputs, runs execute from entry 0 and pops the
 * outputs, clipped to the range. Blocks lie inline in the array and end with opReturn, and jump
 * entries written by the parser tell execute where to go on. Errors in parsing reject the
 * function, while errors in running are reported and evaluation continues.
 */
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "engine/core/base/error.h"
#include "engine/core/stream/stream.h"
#include "engine/graphics/function/function_types.h"

namespace {

using PSObject = PostScriptFunction::PSObject;
using Kind = PSObject::Kind;

// The calculator's operators, sorted by name for the binary search; then the three internal ones.
enum Op : int {
  // The values from opAbs to opXor are indices into opNames, so both lists must keep the same
  // order: dup is entry 11 in each.
  opAbs,
  opAdd,
  opAnd,
  opAtan,
  opBitshift,
  opCeiling,
  opCopy,
  opCos,
  opCvi,
  opCvr,
  opDiv,
  opDup,
  opEq,
  opExch,
  opExp,
  opFalse,
  opFloor,
  opGe,
  opGt,
  opIdiv,
  opIndex,
  opLe,
  opLn,
  opLog,
  opLt,
  opMod,
  opMul,
  opNe,
  opNeg,
  opNot,
  opOr,
  opPop,
  opRoll,
  opRound,
  opSin,
  opSqrt,
  opSub,
  opTrue,
  opTruncate,
  opXor,
  // These have no name in the table, so an if or ifelse without a block before it is reported as
  // an unknown operator.
  opIf,
  opIfelse,
  opReturn,
};

constexpr std::string_view opNames[] = {
    "abs",   "add", "and",  "atan",  "bitshift", "ceiling", "copy",  "cos",  "cvi",      "cvr",
    "div",   "dup", "eq",   "exch",  "exp",      "false",   "floor", "ge",   "gt",       "idiv",
    "index", "le",  "ln",   "log",   "lt",       "mod",     "mul",   "ne",   "neg",      "not",
    "or",    "pop", "roll", "round", "sin",      "sqrt",    "sub",   "true", "truncate", "xor",
};
constexpr int numOps = sizeof(opNames) / sizeof(opNames[0]);

// Blocks nest once per if or ifelse; parsing and execution recurse per level, so the depth is bounded.
constexpr int maxBlockDepth = 100;
constexpr int stackSize = 100;

// Keeps the low 32 bits, so integer results wrap around: 2147483647 + 1 becomes -2147483648. The
// callers compute in 64 bits, where a sum or product of two ints cannot overflow.
int wrap(std::int64_t v) { return static_cast<int>(static_cast<std::uint32_t>(v)); }

// The evaluation stack of one run. Errors are reported and give 0 or false, so evaluation always finishes.
class PSStack {
 public:
  // The stack grows down from the end of the array, and sp_ is the index of the top entry. With 3
  // entries sp_ is 97.
  bool empty() const { return sp_ == stackSize; }
  int depth() const { return stackSize - sp_; }

  void pushBool(bool b) { push({Kind::Bool, b}); }
  void pushInt(int i) {
    PSObject o;
    o.kind = Kind::Int;
    o.intg = i;
    push(o);
  }
  void pushReal(double r) {
    PSObject o;
    o.kind = Kind::Real;
    o.real = r;
    push(o);
  }

  // A wrong kind on top is reported and stays there; the pop then gives false without moving sp_.
  // popInt and popNum do the same with 0.
  bool popBool() {
    if (!check(Kind::Bool)) return false;
    return stack_[sp_++].boolean;
  }
  int popInt() {
    if (!check(Kind::Int)) return 0;
    return stack_[sp_++].intg;
  }
  double popNum() {
    if (underflow()) return 0;
    const PSObject& top = stack_[sp_];
    if (top.kind == Kind::Int) return stack_[sp_++].intg;
    if (top.kind == Kind::Real) return stack_[sp_++].real;
    error(errSyntaxError, -1, "Type mismatch in PostScript function");
    return 0;
  }

  bool topIsInt() const { return !empty() && stack_[sp_].kind == Kind::Int; }
  bool topIsReal() const { return !empty() && stack_[sp_].kind == Kind::Real; }
  bool topTwoAreInts() const {
    return depth() >= 2 && stack_[sp_].kind == Kind::Int && stack_[sp_ + 1].kind == Kind::Int;
  }
  bool topTwoAreNums() const {
    auto isNum = [](const PSObject& o) { return o.kind == Kind::Int || o.kind == Kind::Real; };
    return depth() >= 2 && isNum(stack_[sp_]) && isNum(stack_[sp_ + 1]);
  }

  // Duplicates the top n entries in their order. sp_ is also the number of free slots, so n must
  // not exceed it. With 3 entries, copy(2) moves sp_ from 97 to 95 and copies slots 97 and 98 to
  // 95 and 96.
  void copy(int n) {
    if (n < 0 || n > depth()) {
      error(errSyntaxError, -1, "Stack underflow in PostScript function");
      return;
    }
    if (n > sp_) {
      error(errSyntaxError, -1, "Stack overflow in PostScript function");
      return;
    }
    int from = sp_;
    sp_ -= n;
    for (int i = 0; i < n; ++i) stack_[sp_ + i] = stack_[from + i];
  }
  // Brings j into 0 to n - 1, so negative and large counts work: for n = 3, j = -1 becomes 2. With
  // a b c, c on top, roll(3, 1) leaves c a b, b on top. An empty group, or one larger than the
  // stack's contents, is ignored without a report.
  void roll(int n, int j) {
    if (n <= 0 || n > stackSize || n > depth()) return;
    j %= n;
    if (j < 0) j += n;
    // Each step moves the top entry to the bottom of the group.
    std::rotate(stack_.begin() + sp_, stack_.begin() + sp_ + j, stack_.begin() + sp_ + n);
  }
  void index(int i) {
    if (i < 0 || i >= depth()) {
      error(errSyntaxError, -1, "Stack underflow in PostScript function");
      push(PSObject{Kind::Int});
      return;
    }
    push(stack_[sp_ + i]);
  }
  void pop() {
    if (!underflow()) ++sp_;
  }

  void push(const PSObject& o) {
    if (sp_ == 0) {
      error(errSyntaxError, -1, "Stack overflow in PostScript function");
      return;
    }
    stack_[--sp_] = o;
  }

 private:
  bool underflow() const {
    if (!empty()) return false;
    error(errSyntaxError, -1, "Stack underflow in PostScript function");
    return true;
  }
  bool check(Kind kind) const {
    if (underflow()) return false;
    if (stack_[sp_].kind == kind) return true;
    error(errSyntaxError, -1, "Type mismatch in PostScript function");
    return false;
  }

  std::array<PSObject, stackSize> stack_{};
  int sp_ = stackSize;
};

double degrees(double radians) { return radians * 180 / std::numbers::pi; }
double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// NaN gives 0 and values beyond the int range give its nearest end, because casting them would be
// undefined. The rest lose their fraction: -2.7 becomes -2.
int toInt(double x) {
  if (!(x == x)) return 0;
  if (x >= 2147483647.0) return INT_MAX;
  if (x <= -2147483648.0) return INT_MIN;
  return static_cast<int>(x);
}

}  // namespace

// Reads the program text into the code array.
class PostScriptParser {
 public:
  PostScriptParser(Stream& stream, PostScriptFunction& func) : stream_(stream), func_(func) {}

  // The opening brace is consumed here, so parseBlock starts inside the block and ends with its
  // closing brace. Text after that is not read.
  bool parseProgram() {
    std::optional<std::string> tok = token();
    if (!tok || *tok != "{") {
      error(errSyntaxError, -1, "Expected '{{' at start of PostScript function");
      return false;
    }
    return parseBlock(0);
  }

 private:
  // The parser consumes bytes through here, which keeps codeString_ complete; peek leaves the text
  // alone.
  int next() {
    int c = stream_.getChar();
    if (c != EOF) func_.codeString_.append(static_cast<char>(c));
    return c;
  }
  int peek() { return stream_.lookChar(); }

  static bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0; }
  static bool isDigit(int c) { return c >= '0' && c <= '9'; }
  static bool isAlnum(int c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

  // Gives a brace, a number-like run, a run of letters and digits, or one other character, so a
  // token is never empty and parseBlock may look at its first character. White space and comments
  // are skipped; the end of the stream gives no value.
  std::optional<std::string> token() {
    int c;
    for (;;) {
      c = next();
      if (c == EOF) return std::nullopt;
      if (c == '%') {
        while ((c = peek()) != EOF && c != '\r' && c != '\n') next();
      } else if (!isSpace(c)) {
        break;
      }
    }
    std::string tok(1, static_cast<char>(c));
    if (c == '{' || c == '}') return tok;
    if (isDigit(c) || c == '.' || c == '-' || c == '+') {
      while (isDigit(c = peek()) || c == '.' || c == '-') tok += static_cast<char>(next());
    } else {
      while (isAlnum(peek())) tok += static_cast<char>(next());
    }
    return tok;
  }

  void emit(const PSObject& o) {
    // The array grows by 64 entries at a time.
    if (func_.code_.size() == func_.code_.capacity()) func_.code_.reserve(func_.code_.size() + 64);
    func_.code_.push_back(o);
  }
  static PSObject opObj(int op) {
    PSObject o;
    o.kind = Kind::Op;
    o.op = op;
    return o;
  }
  static PSObject blockObj(int index) {
    PSObject o;
    o.kind = Kind::Block;
    o.blk = index;
    return o;
  }

  // Without a point the token becomes an integer, but one too large for int falls through to a
  // real: 3000000000 becomes 3e9. from_chars takes no leading plus, so it is cut off first. Text
  // that cannot be read, such as a lone minus, gives 0.
  static PSObject number(const std::string& tok) {
    std::string_view digits = tok;
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    PSObject o;
    if (tok.find('.') == std::string::npos) {
      int value = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      if (ec != std::errc::result_out_of_range) {
        o.kind = Kind::Int;
        o.intg = ec == std::errc() ? value : 0;
        return o;
      }
    }
    double value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    o.kind = Kind::Real;
    o.real = ec == std::errc() ? value : 0;
    return o;
  }

  // Appends the entries of one block up to its closing brace, which becomes opReturn. Nested
  // blocks recurse through parseConditional with the depth one higher.
  bool parseBlock(int depth) {
    if (depth > maxBlockDepth) {
      error(errSyntaxError, -1, "PostScript function nests its blocks too deeply");
      return false;
    }
    for (;;) {
      std::optional<std::string> tok = token();
      if (!tok) {
        error(errSyntaxError, -1, "Unexpected end of PostScript function stream");
        return false;
      }
      const char c = (*tok)[0];
      if (isDigit(c) || c == '.' || c == '-' || c == '+') {
        emit(number(*tok));
      } else if (*tok == "{") {
        if (!parseConditional(depth)) return false;
      } else if (*tok == "}") {
        emit(opObj(opReturn));
        return true;
      } else {
        const std::string_view* found = std::lower_bound(opNames, opNames + numOps, std::string_view(*tok));
        if (found == opNames + numOps || *found != *tok) {
          error(errSyntaxError, -1, "Unknown operator '{0:s}' in PostScript function", *tok);
          return false;
        }
        emit(opObj(static_cast<int>(found - opNames)));
      }
    }
  }

  // After "{": one or two blocks, then if or ifelse. Three entries ahead of the blocks tell the executor where
  // the else block starts and where the whole ends.
  bool parseConditional(int depth) {
    // Kept as an index because emit can move the array while the blocks are parsed.
    const std::size_t opPos = func_.code_.size();
    // The operator's name comes after its blocks in the text, so three placeholders hold its place
    // and are filled in below. For { true { 1 } { 2 } ifelse } the entries are: 0 true, 1 ifelse,
    // 2 jump to 6, 3 jump to 8, 4 and 5 the first block, 6 and 7 the second, 8 the outer return.
    for (int i = 0; i < 3; ++i) emit(PSObject{});
    if (!parseBlock(depth + 1)) return false;
    std::optional<std::string> tok = token();
    std::size_t elsePos = 0;
    bool twoBlocks = false;
    if (tok && *tok == "{") {
      twoBlocks = true;
      elsePos = func_.code_.size();
      if (!parseBlock(depth + 1)) return false;
      tok = token();
    }
    const int end = static_cast<int>(func_.code_.size());
    if (tok && *tok == "if") {
      if (twoBlocks) {
        error(errSyntaxError, -1, "Got 'if' operator with two blocks in PostScript function");
        return false;
      }
      func_.code_[opPos] = opObj(opIf);
      func_.code_[opPos + 2] = blockObj(end);
      return true;
    }
    if (tok && *tok == "ifelse") {
      if (!twoBlocks) {
        error(errSyntaxError, -1, "Got 'ifelse' operator with one block in PostScript function");
        return false;
      }
      func_.code_[opPos] = opObj(opIfelse);
      func_.code_[opPos + 1] = blockObj(static_cast<int>(elsePos));
      func_.code_[opPos + 2] = blockObj(end);
      return true;
    }
    error(errSyntaxError, -1, "Expected if/ifelse operator in PostScript function");
    return false;
  }

  Stream& stream_;
  PostScriptFunction& func_;
};

namespace {

void execute(const std::vector<PSObject>& code, PSStack& stack, int pos);

// Two integers give an integer that wraps; a real among them makes the result real. The top entry
// is the right operand, so b is popped first.
void binaryArith(PSStack& stack, int op) {
  if (stack.topTwoAreInts()) {
    std::int64_t b = stack.popInt(), a = stack.popInt();
    switch (op) {
      case opAdd:
        stack.pushInt(wrap(a + b));
        return;
      case opSub:
        stack.pushInt(wrap(a - b));
        return;
      default:
        stack.pushInt(wrap(a * b));
        return;
    }
  }
  double b = stack.popNum(), a = stack.popNum();
  stack.pushReal(op == opAdd ? a + b : op == opSub ? a - b : a * b);
}

void logic(PSStack& stack, int op) {
  if (stack.topTwoAreInts()) {
    int b = stack.popInt(), a = stack.popInt();
    stack.pushInt(op == opAnd ? (a & b) : op == opOr ? (a | b) : (a ^ b));
    return;
  }
  bool b = stack.popBool(), a = stack.popBool();
  stack.pushBool(op == opAnd ? (a && b) : op == opOr ? (a || b) : (a != b));
}

// Reduces the pair to -1, 0 or 1, and the operator picks its answer from that: 2 3 lt gives cmp =
// -1 and pushes true.
void compare(PSStack& stack, int op) {
  int cmp;
  if (stack.topTwoAreInts()) {
    int b = stack.popInt(), a = stack.popInt();
    cmp = a < b ? -1 : a > b ? 1 : 0;
  } else {
    double b = stack.popNum(), a = stack.popNum();
    cmp = a < b ? -1 : a > b ? 1 : 0;
  }
  bool result = op == opGe ? cmp >= 0 : op == opGt ? cmp > 0 : op == opLe ? cmp <= 0 : cmp < 0;
  stack.pushBool(result);
}

// Numbers of mixed kinds compare as doubles, so 1 equals 1.0. The ne operator shares the code
// through negate.
void equality(PSStack& stack, bool negate) {
  bool equal;
  if (stack.topTwoAreInts()) {
    equal = stack.popInt() == stack.popInt();
  } else if (stack.topTwoAreNums()) {
    equal = stack.popNum() == stack.popNum();
  } else {
    equal = stack.popBool() == stack.popBool();
  }
  stack.pushBool(equal != negate);
}

// Integer on top stays; a real goes through f.
template <typename F>
void rounding(PSStack& stack, F f) {
  if (stack.topIsInt()) return;
  stack.pushReal(f(stack.popNum()));
}

// The operators that take numbers and give one; false for any other.
bool runArithmetic(PSStack& stack, int op) {
  switch (op) {
    case opAbs:
      if (stack.topIsInt()) {
        int v = stack.popInt();
        // Widening first lets -2147483648 be negated without overflow; wrap then brings it back to
        // -2147483648.
        stack.pushInt(v < 0 ? wrap(-static_cast<std::int64_t>(v)) : v);
      } else {
        stack.pushReal(std::fabs(stack.popNum()));
      }
      break;
    case opAdd:
    case opSub:
    case opMul:
      binaryArith(stack, op);
      break;
    case opAtan: {
      // The denominator lies on top. atan2 gives -180 to 180 degrees, and negative angles are
      // moved up a full turn: -1 0 atan gives -90, then 270. Two zeros give 0.
      double den = stack.popNum(), num = stack.popNum();
      double angle = (num == 0 && den == 0) ? 0 : degrees(std::atan2(num, den));
      if (angle < 0) angle += 360;
      stack.pushReal(angle);
      break;
    }
    case opCeiling:
      rounding(stack, [](double x) { return std::ceil(x); });
      break;
    case opCos:
      stack.pushReal(std::cos(radians(stack.popNum())));
      break;
    case opCvi:
      if (!stack.topIsInt()) stack.pushInt(toInt(stack.popNum()));
      break;
    case opCvr:
      if (!stack.topIsReal()) stack.pushReal(stack.popNum());
      break;
    case opDiv: {
      double b = stack.popNum(), a = stack.popNum();
      // Integers are divided as reals too: 1 2 div gives 0.5.
      stack.pushReal(a / b);
      break;
    }
    case opExp: {
      double e = stack.popNum(), base = stack.popNum();
      stack.pushReal(std::pow(base, e));
      break;
    }
    case opFloor:
      rounding(stack, [](double x) { return std::floor(x); });
      break;
    case opIdiv:
    case opMod: {
      int b = stack.popInt(), a = stack.popInt();
      // A zero divisor gives 0; the most negative integer over -1 wraps.
      std::int64_t q = b == 0 ? 0 : static_cast<std::int64_t>(a) / b;
      std::int64_t r = b == 0 ? 0 : static_cast<std::int64_t>(a) % b;
      stack.pushInt(wrap(op == opIdiv ? q : r));
      break;
    }
    case opLn:
      stack.pushReal(std::log(stack.popNum()));
      break;
    case opLog:
      stack.pushReal(std::log10(stack.popNum()));
      break;
    case opNeg:
      if (stack.topIsInt()) {
        stack.pushInt(wrap(-static_cast<std::int64_t>(stack.popInt())));
      } else {
        stack.pushReal(-stack.popNum());
      }
      break;
    case opRound:
      rounding(stack, [](double x) { return x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5); });
      break;
    case opSin:
      stack.pushReal(std::sin(radians(stack.popNum())));
      break;
    case opSqrt:
      stack.pushReal(std::sqrt(stack.popNum()));
      break;
    case opTruncate:
      rounding(stack, [](double x) { return x >= 0 ? std::floor(x) : std::ceil(x); });
      break;
    default:
      return false;
  }
  return true;
}

// The operators that move the stack's items, and the boolean, bitwise and comparing ones; false for any other.
bool runStackAndLogic(PSStack& stack, int op) {
  switch (op) {
    case opAnd:
    case opOr:
    case opXor:
      logic(stack, op);
      break;
    case opBitshift: {
      int shift = stack.popInt();
      // Shifts run on unsigned bits, so a right shift fills with zeros: -16 shifted by -28 gives
      // 15. Counts of 32 and more are handled apart, because C++ leaves such shifts undefined.
      std::uint32_t value = static_cast<std::uint32_t>(stack.popInt());
      if (shift > 0) {
        value = shift >= 32 ? 0 : value << shift;
      } else if (shift < 0) {
        value = shift <= -32 ? 0 : value >> -shift;
      }
      stack.pushInt(static_cast<int>(value));
      break;
    }
    case opCopy:
      stack.copy(stack.popInt());
      break;
    case opDup:
      stack.index(0);
      break;
    case opEq:
    case opNe:
      equality(stack, op == opNe);
      break;
    case opExch:
      stack.roll(2, 1);
      break;
    case opFalse:
      stack.pushBool(false);
      break;
    case opGe:
    case opGt:
    case opLe:
    case opLt:
      compare(stack, op);
      break;
    case opIndex:
      stack.index(stack.popInt());
      break;
    case opNot:
      if (stack.topIsInt()) {
        stack.pushInt(~stack.popInt());
      } else {
        stack.pushBool(!stack.popBool());
      }
      break;
    case opPop:
      stack.pop();
      break;
    case opRoll: {
      int j = stack.popInt(), n = stack.popInt();
      stack.roll(n, j);
      break;
    }
    case opTrue:
      stack.pushBool(true);
      break;
    default:
      return false;
  }
  return true;
}

void run(PSStack& stack, int op) {
  if (!runArithmetic(stack, op)) runStackAndLogic(stack, op);
}

// Runs entries from pos until the block's opReturn. A conditional recurses into the chosen block
// and then goes on at the end position, so the recursion is as deep as the nesting, which the
// parser bounds.
void execute(const std::vector<PSObject>& code, PSStack& stack, int pos) {
  for (;;) {
    const PSObject& o = code[pos];
    switch (o.kind) {
      case Kind::Int:
        stack.pushInt(o.intg);
        ++pos;
        break;
      case Kind::Real:
        stack.pushReal(o.real);
        ++pos;
        break;
      case Kind::Bool:
      case Kind::Block:
        ++pos;
        break;
      case Kind::Op:
        if (o.op == opReturn) return;
        if (o.op == opIf) {
          // The body starts after the conditional's three entries and stops at its own opReturn,
          // so pos jumps past it whether it ran or not.
          if (stack.popBool()) execute(code, stack, pos + 3);
          pos = code[pos + 2].blk;
        } else if (o.op == opIfelse) {
          execute(code, stack, stack.popBool() ? pos + 3 : code[pos + 1].blk);
          pos = code[pos + 2].blk;
        } else {
          run(stack, o.op);
          ++pos;
        }
        break;
    }
  }
}

}  // namespace

std::shared_ptr<Function> PostScriptFunction::parse(const Object& obj, const Dict& dict) {
  auto func = std::make_shared<PostScriptFunction>();
  if (!func->init(dict)) return nullptr;
  // evaluate pops n_ outputs and clips them, so their count and limits must come from Range.
  if (!func->hasRange_) {
    error(errSyntaxError, -1, "Type 4 function is missing range");
    return nullptr;
  }
  if (!obj.isStream()) {
    error(errSyntaxError, -1, "Type 4 function isn't a stream");
    return nullptr;
  }
  Stream* stream = obj.getStream();
  stream->reset();
  bool parsed = PostScriptParser(*stream, *func).parseProgram();
  // Closed before the result is tested, so a failed parse closes the stream too.
  stream->close();
  if (!parsed) return nullptr;
  func->ok_ = true;
  func->evaluateAtDomainMinima();
  return func;
}

void PostScriptFunction::transform(const double* in, double* out) const {
  last_.transform(in, m_, out, n_, [this](const double* x, double* y) { evaluate(x, y); });
}

void PostScriptFunction::evaluate(const double* in, double* out) const {
  PSStack stack;
  // Inputs go in as reals with the first one deepest, so a program needs cvi before it can use
  // them with integer operators such as idiv.
  for (int i = 0; i < m_; ++i) stack.pushReal(in[i]);
  execute(code_, stack, 0);
  // The last output is on top, so they are popped backwards. A program that leaves too few entries
  // gets 0 for the missing ones, clipped like the others.
  for (int i = n_ - 1; i >= 0; --i) {
    double v = stack.popNum();
    out[i] = v < range_[i][0] ? range_[i][0] : v > range_[i][1] ? range_[i][1] : v;
  }
}
