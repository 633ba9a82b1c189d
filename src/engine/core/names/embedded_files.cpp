/*
 * Collects embedded files by walking a name tree depth first. Inner nodes lead on through "Kids",
 * while leaves pass their key and value pairs to readFileSpec, which returns an entry or nothing.
 * The results gather in the walk object and are moved out at the end.
 */
#include "engine/core/names/embedded_files.h"

#include <unordered_set>

namespace {

constexpr int kMaxTreeDepth = 256;

std::optional<EmbeddedFile> readFileSpec(const Object& key, const Object& spec) {
  if (!spec.isDict()) return std::nullopt;
  Object ef = spec.dictLookup("EF");
  if (!ef.isDict()) return std::nullopt;
  Object streamRef = ef.dictLookupNF("F");
  if (!streamRef.isRef()) return std::nullopt;

  EmbeddedFile file;
  if (Object uf = spec.dictLookup("UF"); uf.isString()) {
    file.name = uf.getString();
  } else if (Object f = spec.dictLookup("F"); f.isString()) {
    file.name = f.getString();
  } else if (key.isString()) {
    file.name = key.getString();
  } else {
    file.name = "?";
  }
  if (Object desc = spec.dictLookup("Desc"); desc.isString()) file.description = desc.getString();
  file.streamRef = std::move(streamRef);
  return file;
}

class EmbeddedFileWalk {
 public:
  explicit EmbeddedFileWalk(RefResolver* xref) : xref_(xref) {}

  void walk(const Object& node, int depth) {
    // Bounds the recursion, also for kids stored directly, which visited_ does not track.
    if (depth > kMaxTreeDepth) return;
    if (Object kids = node.dictLookup("Kids"); kids.isArray()) {
      for (int i = 0; i < kids.arrayGetLength(); ++i) {
        Object kidRef = kids.arrayGetNF(i);
        // A kid reached by reference is walked once, so a loop in the tree ends and a shared node
        // adds no duplicates.
        if (kidRef.isRef() && !visited_.insert(kidRef.getRef()).second) continue;
        Object kid = kidRef.fetch(xref_);
        if (kid.isDict()) walk(kid, depth + 1);
      }
      // A node with a "Kids" array is not searched for "Names".
      return;
    }
    Object names = node.dictLookup("Names");
    // Keys and values alternate; a last key without a value is ignored.
    for (int i = 0; i + 1 < names.arrayGetLength(); i += 2) {
      if (auto file = readFileSpec(names.arrayGet(i), names.arrayGet(i + 1))) files.push_back(std::move(*file));
    }
  }

  std::vector<EmbeddedFile> files;

 private:
  RefResolver* xref_;
  std::unordered_set<Ref> visited_;
};

}  // namespace

std::vector<EmbeddedFile> readEmbeddedFiles(const Object& names, RefResolver* xref) {
  if (!names.isDict()) return {};
  Object root = names.dictLookup("EmbeddedFiles");
  if (!root.isDict()) return {};
  EmbeddedFileWalk walk(xref);
  walk.walk(root, 0);
  return std::move(walk.files);
}
