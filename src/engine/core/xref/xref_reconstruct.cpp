// Rebuilding a damaged table by scanning the whole file for object headers and trailers.
#include <array>
#include <cstring>
#include <string_view>

#include "engine/core/base/error.h"
#include "engine/core/parser/lexer.h"
#include "engine/core/parser/parser.h"
#include "engine/core/stream/stream.h"
#include "engine/core/xref/xref.h"

namespace {

// The scan reads at most this many bytes of a line at a time.
constexpr int kLineBytes = 256;
// Object numbers and generations longer than this are damage, not numbers.
constexpr int kMaxDigits = 10;

// Reads a decimal number at text[i], moving i past it; none when there is no digit or too many.
std::optional<std::int64_t> readNumber(std::string_view text, std::size_t& i) {
  const std::size_t begin = i;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (i - begin == kMaxDigits) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  if (i == begin) return std::nullopt;
  return value;
}

bool skipSpaces(std::string_view text, std::size_t& i) {
  const std::size_t begin = i;
  while (i < text.size() && Lexer::isSpace(static_cast<unsigned char>(text[i]))) ++i;
  return i > begin;
}

}  // namespace

bool XRef::constructXRef() {
  reconstructed_ = true;
  entries_.clear();
  streamEnds_.clear();
  last_ = -1;
  rootNum_ = rootGen_ = -1;
  bool foundRoot = false;

  str_->reset();
  std::array<char, kLineBytes> line{};
  for (;;) {
    const std::int64_t pos = str_->getPos();
    if (!str_->getLine(line)) break;
    std::string_view text(line.data(), std::strlen(line.data()));
    std::size_t i = 0;
    skipSpaces(text, i);
    text.remove_prefix(i);
    const std::int64_t textPos = pos + static_cast<std::int64_t>(i);

    if (text.starts_with("trailer")) {
      Parser parser(nullptr, lexerAt(textPos + 7), false);
      const Object dict = parser.getObj();
      if (const Object root = dict.dictLookupNF("Root"); dict.isDict() && root.isRef()) {
        rootNum_ = root.getRefNum();
        rootGen_ = root.getRefGen();
        trailerDict_ = dict;
        foundRoot = true;
      }
    } else if (text.starts_with("endstream")) {
      streamEnds_.push_back(pos);
    } else if (!text.empty() && text[0] >= '0' && text[0] <= '9') {
      scanLine(text, pos);
    }
  }
  if (!foundRoot) {
    error(errSyntaxError, -1, "Couldn't find trailer dictionary");
    return false;
  }
  return true;
}

// An object header "N G obj" at the start of a line found at linePos.
void XRef::scanLine(std::string_view text, std::int64_t linePos) {
  std::size_t i = 0;
  const auto num = readNumber(text, i);
  if (!num || *num <= 0 || !skipSpaces(text, i)) return;
  const auto gen = readNumber(text, i);
  if (!gen || !skipSpaces(text, i) || !text.substr(i).starts_with("obj")) return;
  if (*num >= static_cast<std::int64_t>(entries_.size())) {
    // Room for the number and a few after it, but never beyond what a file of this size can hold.
    if (!growEntries(std::min((*num + 256) / 256 * 256, maxObjects_), true) ||
        *num >= static_cast<std::int64_t>(entries_.size())) {
      error(errSyntaxError, -1, "Bad object number");
      return;
    }
  }
  XRefEntry& entry = entries_[static_cast<std::size_t>(*num)];
  if (entry.type == XRefEntryType::Free || *gen >= entry.gen) {
    setEntry(*num, linePos - start_, static_cast<int>(*gen), XRefEntryType::Uncompressed);
  }
}
