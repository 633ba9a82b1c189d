#include "engine/core/parser/parser.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/base/checked_size.h"
#include "engine/core/base/error.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/stream/stream.h"

namespace {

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
  std::optional<std::int64_t> length;
  if (const Object lengthValue = dict.dictLookup("Length", entryDepth); lengthValue.isInt()) {
    length = std::max(lengthValue.getInt(), 0);
  }
  if (xref_) {
    if (const auto end = xref_->streamEnd(start); end && *end >= start) length = *end - start;
  }
  // Without a length the data runs to the first "endstream" after its start: a guessed length may land on the
  // "endstream" of a short stream that follows, and take in that object too.
  if (!length) length = findStreamEnd(*base, start);
  // A document read over the network asks for the whole range at once, not block after block as it is read.
  if (base->getKind() == StreamKind::Http || base->getKind() == StreamKind::BlockCached) {
    if (auto* cached = dynamic_cast<CachedBlockStream*>(base)) {
      cached->prefetchRange(checkedAdd(start, *length).value_or(start), start);
    }
  }
  const auto dataEnd = checkedAdd(start, *length);
  lexer_->setPos(dataEnd.value_or(start));
  shift();
  shift();
  if (buf1_.isCmd("endstream")) {
    shift();
  } else {
    error(errSyntaxError, getPos(), "Missing 'endstream'");
    length = findStreamEnd(*base, start);
  }

  std::unique_ptr<Stream> data = base->makeSubStream(start, true, *length, dict);
  if (!data) return Object::error();
  if (decrypter) data = decrypter->decryptStream(std::move(data), dict.getDict(), ref);
  data = Stream::addFilters(dict, std::move(data), entryDepth);
  if (!data) return Object::error();
  return Object::stream(std::move(data));
}

std::int64_t Parser::findStreamEnd(Stream& base, std::int64_t start) {
  // Binary data has long lines and zero bytes: the search runs over blocks, keeping the tail of the last block so
  // that a keyword split between two blocks is still found.
  constexpr std::size_t kBlockBytes = 4096;
  constexpr std::size_t kKeptBytes = 8;
  base.setPos(start);
  std::string window;
  std::int64_t windowPos = start;  // the position of window[0]
  std::int64_t lineStart = start;  // where the line holding the window's first byte began
  std::array<std::uint8_t, kBlockBytes> block{};
  const auto lineStartBefore = [&](std::size_t at) {
    const std::size_t eol = std::string_view(window).substr(0, at).find_last_of("\r\n");
    return eol == std::string_view::npos ? lineStart : windowPos + static_cast<std::int64_t>(eol) + 1;
  };
  for (;;) {
    const int got = base.getBlock(block);
    if (got <= 0) return windowPos + static_cast<std::int64_t>(window.size()) - start;
    window.append(reinterpret_cast<const char*>(block.data()), static_cast<std::size_t>(got));
    const std::string_view text(window);
    const std::size_t endStream = text.find("endstream");
    // The next object's header or this object's end: the data stops before that line.
    const std::size_t objectEnd = std::min(text.find(" obj"), text.find("endobj"));
    if (endStream != std::string_view::npos && endStream <= objectEnd) {
      return windowPos + static_cast<std::int64_t>(endStream) - start;
    }
    if (objectEnd != std::string_view::npos) return lineStartBefore(objectEnd) - start;
    const std::size_t keep = std::min(kKeptBytes, window.size());
    lineStart = lineStartBefore(window.size() - keep);
    windowPos += static_cast<std::int64_t>(window.size() - keep);
    window.erase(0, window.size() - keep);
  }
}
