/*
 * Turns the bytes of page content into operands and commands. Reading goes through a window of
 * bytes between start_ and end_, with pos_ as the cursor; when it runs out, refill() loads the
 * next block in streaming mode or reports the end in whole mode. getObj() picks a reader by the
 * first byte, and the array and dictionary readers call it back for their elements. Closing
 * brackets and commands travel through tokenBuf_, which the next such token overwrites, so its
 * text must be used before reading on. getOp() sits on top, gathering operands until a command
 * arrives and giving up once too many errors have been counted.
 */
#include "engine/graphics/lexer/content_lexer.h"

#include <cstring>

#include "engine/core/base/error.h"
#include "engine/core/parser/literal_string.h"
#include "engine/core/stream/stream.h"
#include "engine/graphics/lexer/inline_image_stream.h"

namespace {

enum CharClass : std::uint8_t { kRegular = 0, kSpace = 1, kDelimiter = 2 };

constexpr std::array<std::uint8_t, 256> makeClasses() {
  std::array<std::uint8_t, 256> classes{};
  for (int c : {0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x20}) classes[c] = kSpace;
  for (char c : {'%', '(', ')', '/', '<', '>', '[', ']', '{', '}'}) classes[static_cast<std::uint8_t>(c)] = kDelimiter;
  return classes;
}
constexpr std::array<std::uint8_t, 256> kClasses = makeClasses();

// The c >= 0 test keeps the end marker -1 from indexing the table; the end is thus neither space
// nor regular, which stops the loops that test for either.
bool isSpace(int c) { return c >= 0 && kClasses[c] == kSpace; }
bool isRegular(int c) { return c >= 0 && kClasses[c] == kRegular; }

int hexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends a stream's decoded bytes to out.
void appendStream(Stream& stream, std::string& out) {
  stream.reset();
  std::uint8_t chunk[ContentLexer::kChunk];
  for (;;) {
    int n = stream.getBlock(chunk);
    if (n <= 0) break;
    out.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(n));
  }
  stream.close();
}

}  // namespace

// Fetching resolves references through xref, while the stream bytes stay unread until readWhole().
// An array sets the flag even when it has one element or none.
ContentLexer::Pieces ContentLexer::fetchPieces(RefResolver* xref, const Object& content) {
  Pieces pieces;
  Object value = content.fetch(xref);
  if (value.isStream()) {
    pieces.streams.push_back(std::move(value));
    return pieces;
  }
  if (value.isArray()) {
    pieces.array = true;
    // A damaged element is skipped, so that one bad piece does not blank the whole page.
    for (int i = 0; i < value.arrayGetLength(); ++i) {
      Object item = value.arrayGet(i);
      if (!item.isStream()) {
        error(errSyntaxError, -1, "Invalid object type for content stream");
        continue;
      }
      pieces.streams.push_back(std::move(item));
    }
    return pieces;
  }
  error(errSyntaxError, -1, "Invalid object type for content stream");
  pieces.ok = false;
  return pieces;
}

ContentLexer::ContentLexer(RefResolver* xref, Pieces pieces) : xref_(xref), streaming_(false) {
  readWhole(pieces);
  // The window points into whole_, so that string must not change from here on.
  start_ = pos_ = reinterpret_cast<const std::uint8_t*>(whole_.data());
  end_ = start_ + whole_.size();
}

// Streaming mode delegates with empty Pieces, then redirects the window from the empty whole_ to
// buffer_. Array elements that are not streams are passed over silently here, and ok_ stays true
// whatever the content is.
ContentLexer::ContentLexer(RefResolver* xref, const Object& content, bool whole)
    : ContentLexer(xref, whole ? fetchPieces(xref, content) : Pieces{}) {
  if (whole) return;
  streaming_ = true;
  Object value = content.fetch(xref);
  if (value.isStream()) {
    streams_.push_back(std::move(value));
  } else if (value.isArray()) {
    for (int i = 0; i < value.arrayGetLength(); ++i) {
      Object item = value.arrayGet(i);
      if (item.isStream()) streams_.push_back(std::move(item));
    }
  }
  buffer_.resize(kChunk + 1);
  // An empty window makes the first read call refill(). The buffer is not resized later, since
  // these pointers would dangle.
  start_ = pos_ = end_ = buffer_.data();
  if (!streams_.empty()) {
    curStream_ = streams_[0].getStream();
    curStream_->reset();
  }
}

ContentLexer::~ContentLexer() {
  // Set only in streaming mode; appendStream() has already closed the streams of whole mode.
  if (curStream_) curStream_->close();
}

void ContentLexer::readWhole(const Pieces& pieces) {
  ok_ = pieces.ok;
  for (const Object& piece : pieces.streams) {
    appendStream(*piece.getStream(), whole_);
    // Keeps tokens of neighbouring pieces apart: a piece ending in "q" and one starting with "Q"
    // would otherwise read as the single command "qQ".
    if (pieces.array) whole_.push_back('\n');
  }
}

bool ContentLexer::refill() {
  if (!streaming_) return false;
  while (curStream_) {
    // Counts the used-up window before it is replaced, so getPos() keeps rising across blocks and
    // streams. After a 12000-byte stream and its separating newline, the next stream starts at
    // offset 12001.
    basePos_ += end_ - start_;
    int n = curStream_->getBlock(std::span<std::uint8_t>(buffer_.data(), kChunk));
    if (n > 0) {
      start_ = pos_ = buffer_.data();
      end_ = start_ + n;
      return true;
    }
    openNextStream();
    if (curStream_) {
      // Consecutive streams are separated by a newline, as in whole mode.
      buffer_[0] = '\n';
      start_ = pos_ = buffer_.data();
      end_ = start_ + 1;
      return true;
    }
  }
  // The old window is already counted in basePos_, so it must be emptied; getPos() then stays put
  // however often the end is read again.
  start_ = pos_ = end_ = buffer_.data();
  return false;
}

void ContentLexer::openNextStream() {
  // Closing comes first because the next line drops the Object that owns the stream. Dropping it
  // also lets go of a finished stream before the following one is opened.
  curStream_->close();
  streams_[streamIndex_] = Object::null();
  curStream_ = nullptr;
  if (++streamIndex_ < streams_.size()) {
    curStream_ = streams_[streamIndex_].getStream();
    curStream_->reset();
  }
}

template <typename... Args>
void ContentLexer::syntaxError(std::string_view format, const Args&... args) {
  error(errSyntaxError, getPos(), format, args...);
  // Reports that call error() directly do not move this count unless they raise it themselves;
  // getOp() stops on it.
  ++errCount_;
}

void ContentLexer::skipSpaceAndComments() {
  for (;;) {
    int c = lookChar();
    if (c == '%') {
      // The line end itself is left for the next turn of the loop, which skips it as white space.
      while (c != -1 && c != '\r' && c != '\n') {
        getChar();
        c = lookChar();
      }
    } else if (isSpace(c)) {
      getChar();
    } else {
      return;
    }
  }
}

ObjType ContentLexer::getObj(Object& obj, int depth) {
  skipSpaceAndComments();
  int c = lookChar();
  if (c == -1) {
    obj = Object::eof();
    return ObjType::Eof;
  }
  switch (c) {
    case '(':
      getChar();
      obj = readLiteralString();
      break;
    case ')':
    case '{':
    case '}':
      getChar();
      syntaxError("Illegal character '{0:c}'", c);
      obj = Object::error();
      break;
    case '/':
      getChar();
      obj = readName();
      break;
    case '<':
      getChar();
      if (lookChar() == '<') {
        getChar();
        // The depth limit bounds the recursion through readDict() and readArray(), and so the
        // stack. Containers open at depths 0 to 499; at 500 the opening bracket yields null.
        obj = depth > kMaxDepth ? Object::null() : readDict(depth);
      } else {
        obj = readHexString();
      }
      break;
    case '>':
      getChar();
      if (lookChar() == '>') {
        getChar();
        // Copies four bytes, the text and two zeros, matching the zero padding readKeyword() gives
        // short commands. readDict() recognises its end by this text.
        std::memcpy(tokenBuf_.data(), ">>\0", 4);
        obj = Object::null();
        return ObjType::Cmd;
      }
      syntaxError("Illegal character '>'");
      obj = Object::error();
      break;
    case '[':
      getChar();
      obj = depth > kMaxDepth ? Object::null() : readArray(depth);
      break;
    case ']':
      getChar();
      std::memcpy(tokenBuf_.data(), "]\0\0", 4);
      obj = Object::null();
      return ObjType::Cmd;
    default:
      if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
        obj = readNumber();
      } else {
        return readKeyword(obj);
      }
  }
  return obj.getType();
}

Object ContentLexer::readLiteralString() {
  return Object::string(GString(readLiteralStringBody([this] { return getChar(); }, [this] { return lookChar(); },
                                                      [this] { syntaxError("Unterminated string"); })));
}

Object ContentLexer::readHexString() {
  std::string text;
  int high = -1;
  for (;;) {
    int c = getChar();
    if (c == '>') break;
    if (c == -1) {
      syntaxError("Unterminated hex string");
      break;
    }
    // White space may split a pair of digits, and an illegal character is counted but skipped,
    // leaving the pending high digit in place.
    if (isSpace(c)) continue;
    int v = hexValue(c);
    if (v < 0) {
      syntaxError("Illegal character <{0:02x}> in hex string", c);
      continue;
    }
    if (high < 0) {
      high = v;
    } else {
      text.push_back(static_cast<char>((high << 4) | v));
      high = -1;
    }
  }
  // An odd last digit is completed with zero: <41 4> gives the bytes 0x41 and 0x40.
  if (high >= 0) text.push_back(static_cast<char>(high << 4));
  return Object::string(GString(std::move(text)));
}

Object ContentLexer::readNumber() {
  bool negative = false;
  int c = lookChar();
  if (c == '-' || c == '+') {
    negative = c == '-';
    getChar();
  }
  // The integer part is 32-bit; a longer one, and any fraction, makes a real, accumulated in double.
  std::int64_t intPart = 0;
  double value = 0;
  bool isReal = false;
  while ((c = lookChar()) >= '0' && c <= '9') {
    getChar();
    value = value * 10 + (c - '0');
    // Growth stops once the value passes 0x7fffffff, so 64 bits cannot overflow however many
    // digits follow; value goes on collecting them.
    if (intPart <= 0x7fffffff) intPart = intPart * 10 + (c - '0');
  }
  // The negative range reaches one further: -2147483648 stays an integer, while 2147483648 becomes
  // a real.
  if (intPart > (negative ? 0x80000000LL : 0x7fffffffLL)) isReal = true;
  if (lookChar() == '.') {
    getChar();
    isReal = true;
    double scale = 0.1;
    int digits = 0;
    for (;;) {
      c = lookChar();
      // A minus inside the fraction is dropped with a warning that does not count as an error, so
      // 1.5-3 reads as 1.53.
      if (c == '-') {
        error(errSyntaxWarning, getPos(), "Badly formatted number");
        getChar();
        continue;
      }
      if (c < '0' || c > '9') break;
      getChar();
      // Only nine fraction digits add to the value; later ones are still consumed, or they would
      // be read as another number.
      if (digits++ < 9) {
        value += (c - '0') * scale;
        scale *= 0.1;
      }
    }
  }
  if (isReal) return Object::real(negative ? -value : value);
  return Object::integer(static_cast<int>(negative ? -intPart : intPart));
}

Object ContentLexer::readName() {
  std::string name;
  for (;;) {
    int c = lookChar();
    if (!isRegular(c)) break;
    getChar();
    // An escape such as #41 gives the byte 0x41. If the first digit is bad, the '#' itself is
    // kept; if only the second is, as in #4G, the byte 4 is kept and G is read as the next
    // character.
    if (c == '#') {
      int h = hexValue(lookChar());
      if (h >= 0) {
        getChar();
        int l = hexValue(lookChar());
        if (l >= 0) {
          getChar();
          name.push_back(static_cast<char>((h << 4) | l));
          continue;
        }
        c = h;  // keep what the damaged escape gave
      }
      syntaxError("Illegal digit in hex char in name");
    }
    name.push_back(static_cast<char>(c));
  }
  return Object::name(name);
}

Object ContentLexer::readArray(int depth) {
  Object arr = Object::array(xref_);
  for (;;) {
    Object item;
    ObjType type = getObj(item, depth + 1);
    if (type == ObjType::Eof || type == ObjType::Error) break;
    if (type == ObjType::Cmd) {
      if (std::strcmp(tokenBuf_.data(), "]") == 0) break;
      // Any command other than the closing bracket holds its place as null, so later elements keep
      // their index. The end of the content or an error object ends the array with what it has.
      item = Object::null();
    }
    arr.arrayAdd(std::move(item));
  }
  return arr;
}

Object ContentLexer::readDict(int depth) {
  Object dict = Object::dict(xref_);
  for (;;) {
    Object key;
    ObjType type = getObj(key, depth + 1);
    if (type == ObjType::Cmd && std::strcmp(tokenBuf_.data(), ">>") == 0) break;
    if (type == ObjType::Eof || type == ObjType::Error) {
      syntaxError("End of file inside dictionary");
      break;
    }
    if (type != ObjType::Name) {
      syntaxError("Dictionary key must be a name object");
      continue;
    }
    Object value;
    type = getObj(value, depth + 1);
    // A command in place of a value ends the dictionary, whether it is ">>" or not, and the key
    // just read is left out.
    if (type == ObjType::Cmd) break;
    if (type == ObjType::Eof || type == ObjType::Error) {
      syntaxError("End of file inside dictionary");
      break;
    }
    dict.getDict()->set(key.getName(), std::move(value));
  }
  return dict;
}

ObjType ContentLexer::readKeyword(Object& obj) {
  std::size_t length = 0;
  bool tooLong = false;
  while (isRegular(lookChar())) {
    int c = getChar();
    // The last byte is reserved for the terminator, so 127 characters are kept; the rest of a
    // longer token is consumed and reported.
    if (length < tokenBuf_.size() - 1) {
      tokenBuf_[length++] = static_cast<char>(c);
    } else {
      tooLong = true;
    }
  }
  if (length == 0) {
    // Only a byte that no rule above takes can get here; drop it so that reading moves on.
    int c = getChar();
    syntaxError("Illegal character '{0:c}'", c);
    obj = Object::error();
    return ObjType::Error;
  }
  // Clears at least up to the fourth byte, so remains of an earlier token do not show: length 1
  // writes three zeros, length 5 writes one.
  std::memset(tokenBuf_.data() + length, 0, std::max<std::size_t>(length + 1, 4) - length);
  if (tooLong) syntaxError("Command token too long");
  std::string_view text(tokenBuf_.data(), length);
  if (text == "true" || text == "false") {
    obj = Object::boolean(text == "true");
    return ObjType::Bool;
  }
  if (text == "null") {
    obj = Object::null();
    return ObjType::Null;
  }
  obj = Object::null();
  return ObjType::Cmd;
}

// On a command, operands[0] to operands[count - 1] are filled and belong to the caller, and the
// returned text lives in tokenBuf_. A null return looks the same for the end of the content and
// for giving up.
const char* ContentLexer::getOp(std::span<Object, kMaxOperands> operands, int& count) {
  count = 0;
  auto drop = [&]() {
    for (int i = 0; i < count; ++i) operands[static_cast<std::size_t>(i)] = Object();
    count = 0;
  };
  for (;;) {
    if (errCount_ > kMaxErrors) {
      error(errSyntaxError, -1, "Too many errors - giving up on this content stream");
      drop();
      return nullptr;
    }
    Object obj;
    ObjType type = getObj(obj, 0);
    if (type == ObjType::Cmd) return tokenBuf_.data();
    if (type == ObjType::Eof) {
      drop();
      return nullptr;
    }
    // Checked after the command test, so a command following exactly 32 operands is still
    // returned; a 33rd operand gives up.
    if (count == kMaxOperands - 1) {
      error(errSyntaxError, getPos(), "Too many args in content stream");
      ++errCount_;
      drop();
      return nullptr;
    }
    operands[static_cast<std::size_t>(count++)] = std::move(obj);
  }
}

std::unique_ptr<Stream> ContentLexer::buildInlineImageStream() {
  Object dict = Object::dict(xref_);
  bool sawID = false;
  bool atEnd = false;
  for (;;) {
    Object key;
    ObjType type = getObj(key, 1);
    // ID is looked for where a key is due and, further down, where a value is due; in the second
    // case the key without a value is dropped. An error object ends the dictionary early, and the
    // image is built from the entries read so far.
    if (type == ObjType::Cmd && std::strcmp(tokenBuf_.data(), "ID") == 0) {
      sawID = true;
      break;
    }
    if (type == ObjType::Eof) {
      atEnd = true;
      break;
    }
    if (type == ObjType::Error) break;
    if (type != ObjType::Name) {
      error(errSyntaxError, getPos(), "Inline image dictionary key must be a name object");
      continue;
    }
    Object value;
    type = getObj(value, 1);
    if (type == ObjType::Cmd) {
      sawID = std::strcmp(tokenBuf_.data(), "ID") == 0;
      break;
    }
    if (type == ObjType::Eof) {
      atEnd = true;
      break;
    }
    if (type == ObjType::Error) break;
    dict.getDict()->set(key.getName(), std::move(value));
  }
  if (atEnd) {
    error(errSyntaxError, getPos(), "End of file in inline image");
    return nullptr;
  }
  if (sawID) {
    // One white-space byte ends ID; CR LF counts as one.
    if (getChar() == '\r' && lookChar() == '\n') getChar();
  }
  dict.getDict()->set("Inline", Object::boolean(true));
  // The stream keeps a pointer to this lexer, so the lexer must outlive it.
  auto base = std::make_unique<InlineImageStream>(this, dict);
  return Stream::addFilters(dict, std::move(base));
}
