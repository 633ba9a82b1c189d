#include "engine/core/parser/parser.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/base/checked_size.h"
#include "engine/core/base/error.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/stream/stream.h"

namespace {

// The data length assumed when a stream's Length is missing or no integer; the scan for "endstream" corrects it.
constexpr std::int64_t kDefaultStreamLength = 100;

// Building a stream fetches its Length, Filter and DecodeParms entries, and each of them may be a stream that is
// built in turn. The depth limit alone would let a few dozen streams that each name the next one twice cost 2^N
// fetches, so the streams built while one stream is being built share a budget. Once it is spent, their entries
// are fetched at the depth limit: an integer still resolves, but no further array, dictionary or stream is built.
constexpr int kNestedStreamBudget = 64;

// The streams being built on this thread, and what is left of the budget of the outermost one.
thread_local int streamsInProgress = 0;
thread_local int nestedStreamsLeft = 0;

class StreamBuild {
 public:
  StreamBuild() {
    if (streamsInProgress++ == 0) {
      nestedStreamsLeft = kNestedStreamBudget;
    } else if (nestedStreamsLeft > 0) {
      --nestedStreamsLeft;
    }
  }
  ~StreamBuild() { --streamsInProgress; }
  StreamBuild(const StreamBuild&) = delete;
  StreamBuild& operator=(const StreamBuild&) = delete;

  // The depth at which the entries of a stream whose dictionary lies at depth are fetched.
  static int entryDepth(int depth) { return nestedStreamsLeft > 0 ? depth + 1 : Parser::kMaxDepth; }
};

}  // namespace

Parser::Parser(RefResolver* xref, std::unique_ptr<Lexer> lexer, bool allowStreams)
    : xref_(xref), lexer_(std::move(lexer)), allowStreams_(allowStreams) {
  buf1_ = lexer_->getObj();
  buf2_ = lexer_->getObj();
}

void Parser::shift() {
  if (inlineImage_ > 0) {
    // 2 -> 0 covers an "ID" inside a damaged dictionary.
    inlineImage_ = inlineImage_ < 2 ? inlineImage_ + 1 : 0;
  } else if (buf2_.isCmd("ID")) {
    lexer_->getChar();  // the white space after "ID"
    inlineImage_ = 1;
  }
  buf1_ = std::move(buf2_);
  buf2_ = inlineImage_ > 0 ? Object::null() : lexer_->getObj();
}

Object Parser::getObj(bool simpleOnly, const ObjectDecrypter* decrypter, Ref ref, int recursionDepth) {
  if (inlineImage_ == 2) {
    buf1_ = lexer_->getObj();
    buf2_ = lexer_->getObj();
    inlineImage_ = 0;
  }
  if (!simpleOnly && recursionDepth < kMaxDepth) {
    if (buf1_.isCmd("[")) return array(decrypter, ref, recursionDepth);
    if (buf1_.isCmd("<<")) return dictionary(decrypter, ref, recursionDepth);
  }
  if (buf1_.isInt()) {
    const int num = buf1_.getInt();
    shift();
    if (buf1_.isInt() && buf2_.isCmd("R")) {
      const int gen = buf1_.getInt();
      shift();
      shift();
      return Object::ref(num, gen);
    }
    return Object::integer(num);
  }
  if (buf1_.isString() && decrypter) {
    Object plain = Object::string(decrypter->decryptString(buf1_.getString(), ref));
    shift();
    return plain;
  }
  Object token = std::move(buf1_);
  shift();
  return token;
}

Object Parser::array(const ObjectDecrypter* decrypter, Ref ref, int depth) {
  Object result = Object::array(xref_);
  shift();
  while (!buf1_.isCmd("]") && !buf1_.isEOF()) result.arrayAdd(getObj(false, decrypter, ref, depth + 1));
  if (buf1_.isEOF()) error(errSyntaxError, getPos(), "End of file inside array");
  shift();
  return result;
}

Object Parser::dictionary(const ObjectDecrypter* decrypter, Ref ref, int depth) {
  Object result = Object::dict(xref_);
  shift();
  while (!buf1_.isCmd(">>") && !buf1_.isEOF()) {
    if (!buf1_.isName()) {
      error(errSyntaxError, getPos(), "Dictionary key must be a name object");
      shift();
      continue;
    }
    const std::string key = buf1_.getName();
    shift();
    if (buf1_.isEOF() || buf1_.isError()) break;
    Object value = getObj(false, decrypter, ref, depth + 1);
    result.getDict()->set(key, std::move(value));
  }
  if (buf1_.isEOF()) error(errSyntaxError, getPos(), "End of file inside dictionary");
  if (allowStreams_ && buf2_.isCmd("stream")) return makeStream(std::move(result), decrypter, ref, depth);
  shift();
  return result;
}

Object Parser::makeStream(Object dict, const ObjectDecrypter* decrypter, Ref ref, int depth) {
  lexer_->skipToNextLine();
  Stream* current = lexer_->getStream();
  if (!current) return Object::error();
  BaseStream* base = current->getBaseStream();
  const std::int64_t start = current->getPos();

  // A Length or filter entry that leads back to this stream would recurse without end: such fetches count
  // towards the depth limit and the budget of nested streams.
  const StreamBuild build;
  const int entryDepth = StreamBuild::entryDepth(depth);
  std::int64_t length = kDefaultStreamLength;
  if (const Object lengthValue = dict.dictLookup("Length", entryDepth); lengthValue.isInt()) {
    length = std::max(lengthValue.getInt(), 0);
  }
  if (xref_) {
    if (const auto end = xref_->streamEnd(start); end && *end >= start) length = *end - start;
  }
  // A document read over the network asks for the whole range at once, not block after block as it is read.
  if (base->getKind() == StreamKind::Http || base->getKind() == StreamKind::BlockCached) {
    if (auto* cached = dynamic_cast<CachedBlockStream*>(base)) {
      cached->prefetchRange(checkedAdd(start, length).value_or(start), start);
    }
  }
  const auto dataEnd = checkedAdd(start, length);
  lexer_->setPos(dataEnd.value_or(start));
  shift();
  shift();
  if (buf1_.isCmd("endstream")) {
    shift();
  } else {
    error(errSyntaxError, getPos(), "Missing 'endstream'");
    length = findStreamEnd(*base, start);
  }

  std::unique_ptr<Stream> data = base->makeSubStream(start, true, length, dict);
  if (!data) return Object::error();
  if (decrypter) data = decrypter->decryptStream(std::move(data), dict.getDict(), ref);
  data = Stream::addFilters(dict, std::move(data), entryDepth);
  if (!data) return Object::error();
  return Object::stream(std::move(data));
}

std::int64_t Parser::findStreamEnd(Stream& base, std::int64_t start) {
  base.setPos(start);
  std::array<char, 128> line{};
  for (;;) {
    const std::int64_t lineStart = base.getPos();
    line.fill('\0');
    if (!base.getLine(line)) return base.getPos() - start;
    // Binary data may hold zero bytes: search all that the line took, not up to its first zero.
    const auto taken = static_cast<std::size_t>(std::clamp<std::int64_t>(base.getPos() - lineStart, 0, 127));
    const std::string_view text(line.data(), taken);
    const std::size_t at = text.find("endstream");
    if (at != std::string_view::npos) return lineStart + static_cast<std::int64_t>(at) - start;
    if (text.find(" obj") != std::string_view::npos || text.find("endobj") != std::string_view::npos) {
      return lineStart - start;
    }
  }
}
