#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/core/base/gstring.h"

class CMapCache;

// Turns the bytes of a composite font's strings into CIDs: a byte tree built from a CMap file or stream, with the
// code lengths of its code-space ranges, or the built-in two-byte identity. Immutable once parsed, so fonts on
// several threads share one.
class CMap {
 public:
  // The built-in Identity-H (writing mode 0) or Identity-V (1).
  static std::shared_ptr<CMap> identity(const GString& collection, const GString& name, int writingMode);

  // Loads a predefined CMap by name from the collection's CMap folders, a usecmap inside it through cache. The
  // names Identity, Identity-H and Identity-V need no file. Null, after a report, when there is none.
  static std::shared_ptr<CMap> parseNamed(CMapCache* cache, const GString& collection, const GString& name);

  // Parses a CMap held in memory (an embedded CMap's data); usedCMap, when given, is merged first as if named by
  // usecmap. Null only when the nesting of CMaps that use each other is too deep.
  static std::shared_ptr<CMap> parseText(const GString& collection, const GString& name,
                                         std::span<const std::uint8_t> text, const CMap* usedCMap);

  // The CID of the next code in bytes (at least one byte): the code, its length in bytes, and the CID.
  int getCID(std::span<const std::uint8_t> bytes, std::uint32_t& code, int& used) const;

  const GString& getCollection() const { return collection_; }
  const GString& getCMapName() const { return name_; }
  int getWMode() const { return writingMode_; }
  // The Supplement its file gives; 0 without one.
  int getSupplement() const { return supplement_; }
  bool isIdentity() const { return identity_; }
  // Whether the map decodes nothing: no codes, no code-space ranges and no identity.
  bool isEmpty() const { return !identity_ && nodes_.empty() && codeSpaces_.empty(); }
  bool match(std::string_view collection, std::string_view name) const {
    return collection_ == collection && name_ == name;
  }

  // How deep CMaps may use each other (through usecmap or UseCMap) before the deeper one is ignored.
  static constexpr int kMaxNesting = 8;

 private:
  // One level of the byte tree: for each byte value a CID (or -1) and a deeper level (or -1).
  struct Node {
    std::array<std::int32_t, 256> cid;
    std::array<std::int32_t, 256> child;
    Node() {
      cid.fill(-1);
      child.fill(-1);
    }
  };
  // Codes of bytes bytes whose every byte lies between the bytes of low and high.
  struct CodeSpace {
    std::uint32_t low, high;
    int bytes;
  };

  CMap(GString collection, GString name) : collection_(std::move(collection)), name_(std::move(name)) {}
  void parse(CMapCache* cache, std::span<const std::uint8_t> text);
  void addCode(std::uint32_t code, int bytes, std::int32_t cid, std::uint32_t low, std::uint32_t high);
  void addRange(std::uint32_t low, std::uint32_t high, int bytes, std::int32_t firstCid);
  void useCMap(const CMap& other);
  void mergeNode(std::int32_t here, const CMap& other, std::int32_t there);
  std::int32_t childOf(std::int32_t node, int byte);
  // Looks up exactly the first n bytes; the CID and the bytes used, or -1.
  std::int32_t lookup(std::span<const std::uint8_t> bytes, int limit, int& used) const;
  int codeSpaceLength(std::span<const std::uint8_t> bytes) const;
  void applyKoreanMiddleDot();

  GString collection_;
  GString name_;
  bool identity_ = false;
  int writingMode_ = 0;
  int supplement_ = 0;

  std::vector<Node> nodes_;  // nodes_[0] is the root, when there is a tree
  std::vector<CodeSpace> codeSpaces_;
};

// The most recently used CMaps, most recent first. Loading a CMap that uses another re-enters on the same thread.
class CMapCache {
 public:
  static constexpr std::size_t kSize = 4;

  // The CMap, loaded on a miss; null when it cannot be loaded.
  std::shared_ptr<const CMap> getCMap(const GString& collection, const GString& name);

 private:
  std::recursive_mutex mutex_;
  std::vector<std::shared_ptr<const CMap>> entries_;
};
