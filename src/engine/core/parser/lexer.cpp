/*
 * Splits a byte stream into PDF tokens: getObj() skips spaces and comments, then picks a reader by
 * the first byte. The readers peek with lookChar() and consume with getChar(), so the byte that
 * normally ends a name, number or keyword is left for the next call. Arrays and dictionaries are
 * not assembled here; their brackets come back as commands. Once getChar() meets the end, ended_
 * keeps every read at EOF until setPos() clears it.
 */
#include "engine/core/parser/lexer.h"

#include <array>

#include "engine/core/base/error.h"
#include "engine/core/parser/literal_string.h"
#include "engine/core/stream/stream.h"

namespace {

enum CharClass : std::uint8_t { kRegular = 0, kSpace = 1, kDelimiter = 2 };

constexpr std::array<std::uint8_t, 256> makeClasses() {
  std::array<std::uint8_t, 256> classes{};
  for (int c : {0x00, 0x09, 0x0a, 0x0c, 0x0d, 0x20}) classes[c] = kSpace;
  for (char c : {'%', '(', ')', '/', '<', '>', '[', ']', '{', '}'}) classes[static_cast<unsigned char>(c)] = kDelimiter;
  return classes;
}

constexpr std::array<std::uint8_t, 256> kClasses = makeClasses();

// EOF is negative and must not index the table. It therefore counts neither as regular nor as
// delimiter or space, and a loop that stops on isDelimiterOrSpace() has to test for EOF itself.
bool isRegular(int c) { return c >= 0 && kClasses[c] == kRegular; }
bool isDelimiterOrSpace(int c) { return c >= 0 && kClasses[c] != kRegular; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Gives -1 for anything else, EOF included, so a peeked value can be passed straight in.
int hexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A keyword longer than this is cut: the byte after it is dropped.
constexpr std::size_t kMaxKeyword = 127;
// Fraction digits past these do not count.
constexpr int kMaxFractionDigits = 9;

}  // namespace

// A null stream is accepted: the lexer starts at its end, and getObj() returns the end-of-file
// object.
Lexer::Lexer(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {
  if (stream_) {
    stream_->reset();
  } else {
    ended_ = true;
  }
}

Lexer::~Lexer() {
  if (stream_) stream_->close();
}

bool Lexer::isSpace(int c) { return c >= 0 && c <= 255 && kClasses[c] == kSpace; }

int Lexer::getChar() {
  if (ended_) return EOF;
  const int c = stream_->getChar();
  if (c == EOF) {
    // The stream stays open: the parser may still position it to re-read a stream's data.
    ended_ = true;
  }
  return c;
}

int Lexer::lookChar() { return ended_ ? EOF : stream_->lookChar(); }

// The position is -1 once the end is reached, so an error reported after EOF carries no offset.
std::int64_t Lexer::getPos() const { return ended_ ? -1 : stream_->getPos(); }

void Lexer::setPos(std::int64_t pos) {
  if (!stream_) return;
  stream_->setPos(pos);
  ended_ = false;
}

void Lexer::skipToNextLine() {
  for (;;) {
    const int c = getChar();
    if (c == EOF || c == '\n') return;
    if (c == '\r') {
      // CR LF is one line end; after a lone CR the next byte stays unread.
      if (lookChar() == '\n') getChar();
      return;
    }
  }
}

Object Lexer::getObj() {
  int c;
  for (;;) {
    c = getChar();
    if (c == EOF) return Object::eof();
    if (c == '%') {
      while (c != EOF && c != '\r' && c != '\n') c = getChar();
      if (c == EOF) return Object::eof();
    } else if (!isSpace(c)) {
      break;
    }
  }

  switch (c) {
    case '(':
      return literalString();
    case ')':
    case '{':
    case '}':
      // The bad byte is already consumed, so the next call moves on instead of meeting it again.
      error(errSyntaxError, getPos(), "Illegal character '{0:c}'", c);
      return Object::error();
    case '/':
      return name();
    case '<':
      if (lookChar() == '<') {
        getChar();
        return Object::cmd("<<");
      }
      return hexString();
    case '>':
      if (lookChar() == '>') {
        getChar();
        return Object::cmd(">>");
      }
      error(errSyntaxError, getPos(), "Illegal character '>'");
      return Object::error();
    case '[':
      return Object::cmd("[");
    case ']':
      return Object::cmd("]");
    default:
      if (isDigit(c) || c == '-' || c == '+' || c == '.') return number(c);
      return keyword(c);
  }
}

Object Lexer::literalString() {
  // The opening parenthesis is already consumed; the body is read through these callbacks, which
  // share the lexer's position and end state.
  return Object::string(
      GString(readLiteralStringBody([this] { return getChar(); }, [this] { return lookChar(); },
                                    [this] { error(errSyntaxError, getPos(), "Unterminated string"); })));
}

Object Lexer::hexString() {
  std::string bytes;
  int high = -1;  // the first digit of a pair, until its second arrives
  for (;;) {
    const int c = getChar();
    if (c == '>') break;
    if (c == EOF) {
      error(errSyntaxError, getPos(), "Unterminated hex string");
      break;
    }
    if (isSpace(c)) continue;
    int digit = hexValue(c);
    if (digit < 0) {
      error(errSyntaxError, getPos(), "Illegal character <{0:02x}> in hex string", c);
      // Counting a bad digit as 0 keeps the later pairs aligned: <4G42> gives the bytes 0x40 and
      // 0x42.
      digit = 0;
    }
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<char>((high << 4) | digit));
      high = -1;
    }
  }
  // An odd last digit is the high half of a byte: <41 4> gives 0x41 and 0x40.
  if (high >= 0) bytes.push_back(static_cast<char>(high << 4));
  return Object::string(GString(std::move(bytes)));
}

Object Lexer::name() {
  std::string text;
  for (int c = lookChar(); c != EOF && !isDelimiterOrSpace(c); c = lookChar()) {
    getChar();
    // A#20B becomes "A B". A # with no hex digit after it stays in the name as it is.
    if (c == '#') {
      const int first = hexValue(lookChar());
      if (first >= 0) {
        getChar();
        const int secondChar = getChar();
        const int second = hexValue(secondChar);
        if (second >= 0) {
          c = (first << 4) | second;
        } else {
          error(errSyntaxError, getPos(), "Illegal digit in hex char in name");
          c = first << 4;
        }
      }
    }
    text.push_back(static_cast<char>(c));
  }
  // Names are zero-terminated text: a decoded zero byte ends one.
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  return Object::name(text);
}

// first is already consumed, so a digit has to seed both totals. They grow side by side because
// only the byte after the digits tells whether the number is real. A sign with no digits after it
// gives the integer 0.
Object Lexer::number(int first) {
  bool negative = false, real = false;
  std::uint32_t integer = 0;  // integers wrap at 32 bits: files write /P 4294967292 and mean -4
  double integerPart = 0;     // reals keep their integer part whole
  if (first == '-') {
    negative = true;
  } else if (first == '.') {
    real = true;
  } else if (first != '+') {
    integer = static_cast<std::uint32_t>(first - '0');
    integerPart = first - '0';
  }
  if (!real) {
    while (isDigit(lookChar())) {
      const int digit = getChar() - '0';
      integer = integer * 10 + static_cast<std::uint32_t>(digit);
      integerPart = integerPart * 10 + digit;
    }
    if (lookChar() == '.') {
      getChar();
      real = true;
    }
  }
  if (!real) {
    // Negating the unsigned value cannot overflow: for -2147483648, 0 - 2147483648 wraps to
    // 2147483648, which converts to the lowest 32-bit integer.
    const std::uint32_t value = negative ? 0 - integer : integer;
    return Object::integer(static_cast<std::int32_t>(value));
  }
  std::uint32_t fraction = 0;
  int fractionDigits = 0;
  for (int c = lookChar(); isDigit(c) || c == '-'; c = lookChar()) {
    getChar();
    // A minus inside the fraction is skipped with a warning: 12.3-4 reads as 12.34.
    if (c == '-') {
      error(errSyntaxWarning, getPos(), "Badly formatted number");
      continue;
    }
    // Nine digits reach 999999999 at most, which fits 32 bits; a tenth could overflow. Further
    // digits are still consumed, or they would come back as a number of their own.
    if (fractionDigits < kMaxFractionDigits) {
      fraction = fraction * 10 + static_cast<std::uint32_t>(c - '0');
      ++fractionDigits;
    }
  }
  // Powers of ten up to the ninth are exact doubles: a table gives what pow would, without its cost per number.
  static constexpr std::array<double, kMaxFractionDigits + 1> kPowersOfTen{1e0, 1e1, 1e2, 1e3, 1e4,
                                                                           1e5, 1e6, 1e7, 1e8, 1e9};
  // A longer fraction would find a zero at the end of the table and divide by it.
  static_assert(kPowersOfTen.back() != 0.0, "the table has a power of ten for every count of fraction digits");
  // For -0.25 the fraction is 25 over two digits: 0 + 25 / 100 = 0.25, negated at the end. The
  // sign waits until then so that it covers both parts.
  double value = integerPart + fraction / kPowersOfTen[static_cast<std::size_t>(fractionDigits)];
  return Object::real(negative ? -value : value);
}

Object Lexer::keyword(int first) {
  std::string text(1, static_cast<char>(first));
  while (isRegular(lookChar())) {
    const int c = getChar();
    // The byte just read is lost here, and what remains of the long word is read as further
    // tokens.
    if (text.size() == kMaxKeyword) {
      error(errSyntaxError, getPos(), "Command token too long");
      break;
    }
    text.push_back(static_cast<char>(c));
  }
  if (text == "true") return Object::boolean(true);
  if (text == "false") return Object::boolean(false);
  if (text == "null") return Object::null();
  return Object::cmd(text);
}

// Serves callers that take a plain function and an untyped pointer. data must be null or have been
// converted from a Stream*, since the cast checks nothing; null reads as EOF.
int getCharFromStream(void* data) {
  auto* stream = static_cast<Stream*>(data);
  return stream ? stream->getChar() : EOF;
}
