#include "engine/graphics/font/cmap/cmap.h"

#include <cstdlib>
#include <string>

#include "engine/core/base/error.h"
#include "engine/graphics/font/cmap/ps_tokenizer.h"
#include "engine/graphics/font/config/global_params.h"

namespace {

// Ranges of codes longer than two bytes are mapped up to this many codes each, so that a damaged range costs
// bounded work.
constexpr std::uint32_t kMaxLongRangeCodes = 1 << 16;

// CMaps that use each other on this thread, to end a CMap that reaches itself.
thread_local int cmapNesting = 0;

struct NestingGuard {
  NestingGuard() { ++cmapNesting; }
  ~NestingGuard() { --cmapNesting; }
  bool tooDeep() const { return cmapNesting > CMap::kMaxNesting; }
};

// A code token "<hex>" of an even length of at least 4: its value and byte count; false otherwise.
bool parseCode(const std::string& token, std::uint32_t& code, int& bytes) {
  const std::size_t n = token.size();
  if (n < 4 || n % 2 != 0 || token.front() != '<' || token.back() != '>' || !std::isxdigit(token[1])) return false;
  bytes = static_cast<int>((n - 2) / 2);
  code = static_cast<std::uint32_t>(std::strtoul(token.substr(1, n - 2).c_str(), nullptr, 16));
  return true;
}

std::int32_t cidValue(const std::string& token) { return static_cast<std::int32_t>(std::atoi(token.c_str())); }

std::uint32_t byteOf(std::uint32_t code, int bytes, int i) { return (code >> (8 * (bytes - 1 - i))) & 0xFF; }

}  // namespace

std::shared_ptr<CMap> CMap::identity(const GString& collection, const GString& name, int writingMode) {
  std::shared_ptr<CMap> cmap(new CMap(collection, name));
  cmap->identity_ = true;
  cmap->writingMode_ = writingMode;
  return cmap;
}

std::shared_ptr<CMap> CMap::parseNamed(CMapCache* cache, const GString& collection, const GString& name) {
  NestingGuard nesting;
  if (nesting.tooDeep()) {
    error(errSyntaxError, -1, "CMap '{0:t}' uses other CMaps too deeply", name);
    return nullptr;
  }
  if (auto text = globalParams ? globalParams->findCMapFile(collection, name) : std::nullopt) {
    std::shared_ptr<CMap> cmap(new CMap(collection, name));
    cmap->parse(cache, *text);
    cmap->applyKoreanMiddleDot();
    return cmap;
  }
  if (name == "Identity" || name == "Identity-H") return identity(collection, name, 0);
  if (name == "Identity-V") return identity(collection, name, 1);
  error(errSyntaxError, -1, "Couldn't find '{0:t}' CMap file for '{1:t}' collection", name, collection);
  return nullptr;
}

std::shared_ptr<CMap> CMap::parseText(const GString& collection, const GString& name,
                                      std::span<const std::uint8_t> text, const CMap* usedCMap) {
  NestingGuard nesting;
  if (nesting.tooDeep()) {
    error(errSyntaxError, -1, "CMap '{0:t}' uses other CMaps too deeply", name);
    return nullptr;
  }
  std::shared_ptr<CMap> cmap(new CMap(collection, name));
  if (usedCMap) cmap->useCMap(*usedCMap);
  cmap->parse(nullptr, text);
  return cmap;
}

void CMap::applyKoreanMiddleDot() {
  // These CMaps leave the middle dot unmapped although the collection has a glyph for it.
  const bool ucs2 =
      name_ == "UniKS-UCS2-H" || name_ == "UniKS-UCS2-V" || name_ == "UniKS-UTF16-H" || name_ == "UniKS-UTF16-V";
  const bool utf8 = name_ == "UniKS-UTF8-H" || name_ == "UniKS-UTF8-V";
  if (!ucs2 && !utf8) return;
  const std::uint8_t code[2] = {static_cast<std::uint8_t>(ucs2 ? 0x00 : 0xC2), 0xB7};
  int used = 0;
  const std::int32_t cid = lookup(code, 2, used);
  if (cid <= 0) addCode(ucs2 ? 0x00B7 : 0xC2B7, 2, 104, 0, 0);
}

void CMap::parse(CMapCache* cache, std::span<const std::uint8_t> text) {
  PSTokenizer tokenizer(text);
  std::string tok1, tok2, tok3;
  tokenizer.getToken(tok1);
  while (tokenizer.getToken(tok2)) {
    if (tok2 == "usecmap") {
      if (!tok1.empty() && tok1[0] == '/') {
        const GString usedName(tok1.substr(1));
        std::shared_ptr<const CMap> used = cache          ? cache->getCMap(collection_, usedName)
                                           : globalParams ? globalParams->getCMap(collection_, usedName)
                                                          : nullptr;
        if (used) useCMap(*used);
      }
      tokenizer.getToken(tok1);
    } else if (tok1 == "/WMode") {
      writingMode_ = std::atoi(tok2.c_str());
      tokenizer.getToken(tok1);
    } else if (tok1 == "/Supplement") {
      supplement_ = std::atoi(tok2.c_str());
      tokenizer.getToken(tok1);
    } else if (tok2 == "begincodespacerange") {
      while (tokenizer.getToken(tok1) && tok1 != "endcodespacerange") {
        if (!tokenizer.getToken(tok2) || tok2 == "endcodespacerange") break;
        std::uint32_t low, high;
        int lowBytes, highBytes;
        if (parseCode(tok1, low, lowBytes) && parseCode(tok2, high, highBytes) && lowBytes == highBytes &&
            lowBytes <= 4) {
          codeSpaces_.push_back({low, high, lowBytes});
        }
      }
      tokenizer.getToken(tok1);
    } else if (tok2 == "begincidchar") {
      while (tokenizer.getToken(tok1) && tok1 != "endcidchar") {
        if (!tokenizer.getToken(tok2) || tok2 == "endcidchar") {
          error(errSyntaxError, -1, "Illegal entry in cidchar block in CMap");
          break;
        }
        std::uint32_t code;
        int bytes;
        if (!parseCode(tok1, code, bytes)) {
          error(errSyntaxError, -1, "Illegal entry in cidchar block in CMap");
          continue;
        }
        addRange(code, code, bytes, cidValue(tok2));
      }
      tokenizer.getToken(tok1);
    } else if (tok2 == "begincidrange") {
      while (tokenizer.getToken(tok1) && tok1 != "endcidrange") {
        if (!tokenizer.getToken(tok2) || tok2 == "endcidrange" || !tokenizer.getToken(tok3) || tok3 == "endcidrange") {
          error(errSyntaxError, -1, "Illegal entry in cidrange block in CMap");
          break;
        }
        std::uint32_t low, high;
        int lowBytes, highBytes;
        if (tok1.size() == tok2.size() && parseCode(tok1, low, lowBytes) && parseCode(tok2, high, highBytes)) {
          addRange(low, high, lowBytes, cidValue(tok3));
        }
      }
      tokenizer.getToken(tok1);
    } else {
      tok1 = tok2;
    }
  }
}

std::int32_t CMap::childOf(std::int32_t node, int byte) {
  std::int32_t child = nodes_[static_cast<std::size_t>(node)].child[static_cast<std::size_t>(byte)];
  if (child < 0) {
    child = static_cast<std::int32_t>(nodes_.size());
    nodes_.emplace_back();
    nodes_[static_cast<std::size_t>(node)].child[static_cast<std::size_t>(byte)] = child;
  }
  return child;
}

void CMap::addCode(std::uint32_t code, int bytes, std::int32_t cid, std::uint32_t low, std::uint32_t high) {
  if (nodes_.empty()) nodes_.emplace_back();
  std::int32_t node = 0;
  for (int i = 0; i < bytes - 1; ++i) node = childOf(node, static_cast<int>(byteOf(code, bytes, i)));
  const auto last = static_cast<std::size_t>(byteOf(code, bytes, bytes - 1));
  Node& leaf = nodes_[static_cast<std::size_t>(node)];
  if (leaf.child[last] >= 0) {
    error(errSyntaxError, -1, "Invalid CID ({0:x} - {1:x} [{2:d} bytes]) in CMap", low, high, bytes);
    return;
  }
  leaf.cid[last] = cid;
}

void CMap::addRange(std::uint32_t low, std::uint32_t high, int bytes, std::int32_t firstCid) {
  if (bytes < 1 || bytes > 4 || high < low) return;
  // Every code of the range is mapped, not only those that differ in the last byte.
  std::uint64_t count = std::uint64_t{high} - low + 1;
  if (bytes > 2) count = std::min<std::uint64_t>(count, kMaxLongRangeCodes);
  for (std::uint64_t i = 0; i < count; ++i) {
    addCode(low + static_cast<std::uint32_t>(i), bytes, firstCid + static_cast<std::int32_t>(i), low, high);
  }
}

void CMap::useCMap(const CMap& other) {
  identity_ = identity_ || other.identity_;
  codeSpaces_.insert(codeSpaces_.end(), other.codeSpaces_.begin(), other.codeSpaces_.end());
  if (other.nodes_.empty()) return;
  if (nodes_.empty()) nodes_.emplace_back();
  mergeNode(0, other, 0);
}

void CMap::mergeNode(std::int32_t here, const CMap& other, std::int32_t there) {
  for (std::size_t b = 0; b < 256; ++b) {
    const Node& source = other.nodes_[static_cast<std::size_t>(there)];
    if (source.child[b] >= 0) {
      const std::int32_t child = childOf(here, static_cast<int>(b));
      mergeNode(child, other, source.child[b]);
    } else if (source.cid[b] >= 0) {
      Node& target = nodes_[static_cast<std::size_t>(here)];
      if (target.child[b] >= 0) {
        error(errSyntaxError, -1, "Collision in usecmap");
      } else {
        target.cid[b] = source.cid[b];
      }
    }
  }
}

std::int32_t CMap::lookup(std::span<const std::uint8_t> bytes, int limit, int& used) const {
  if (nodes_.empty()) return -1;
  std::int32_t node = 0;
  const int n = std::min<int>(limit, static_cast<int>(bytes.size()));
  for (int i = 0; i < n; ++i) {
    const Node& level = nodes_[static_cast<std::size_t>(node)];
    const std::uint8_t b = bytes[static_cast<std::size_t>(i)];
    if (level.child[b] >= 0 && i + 1 < n) {
      node = level.child[b];
    } else if (level.cid[b] >= 0) {
      used = i + 1;
      return level.cid[b];
    } else {
      return -1;
    }
  }
  return -1;
}

int CMap::codeSpaceLength(std::span<const std::uint8_t> bytes) const {
  for (int n = 1; n <= 4 && n <= static_cast<int>(bytes.size()); ++n) {
    for (const CodeSpace& space : codeSpaces_) {
      if (space.bytes != n) continue;
      bool inside = true;
      for (int i = 0; i < n && inside; ++i) {
        const std::uint32_t b = bytes[static_cast<std::size_t>(i)];
        inside = b >= byteOf(space.low, n, i) && b <= byteOf(space.high, n, i);
      }
      if (inside) return n;
    }
  }
  return 0;
}

int CMap::getCID(std::span<const std::uint8_t> bytes, std::uint32_t& code, int& used) const {
  auto codeOf = [&bytes](int n) {
    std::uint32_t c = 0;
    for (int i = 0; i < n; ++i) c = (c << 8) | bytes[static_cast<std::size_t>(i)];
    return c;
  };
  // The code-space ranges say how long the code is, even when the tree does not map it.
  const int length = codeSpaceLength(bytes);
  const int limit = length > 0 ? length : 4;
  int found = 0;
  const std::int32_t cid = lookup(bytes, limit, found);
  if (cid >= 0) {
    used = found;
    code = codeOf(found);
    return cid;
  }
  if (identity_ && bytes.size() >= 2 && (length == 0 || length == 2)) {
    used = 2;
    code = codeOf(2);
    return static_cast<int>(code);
  }
  used = length > 0 ? length : 1;
  code = codeOf(used);
  return 0;
}

std::shared_ptr<const CMap> CMapCache::getCMap(const GString& collection, const GString& name) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i]->match(collection, name)) {
      auto hit = entries_[i];
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      entries_.insert(entries_.begin(), hit);
      return hit;
    }
  }
  std::shared_ptr<const CMap> loaded = CMap::parseNamed(this, collection, name);
  if (!loaded) return nullptr;
  if (entries_.size() >= kSize) entries_.pop_back();
  entries_.insert(entries_.begin(), loaded);
  return loaded;
}
