/*
 * Reads and edits a document's attachments through the name tree under the catalog. Nothing about
 * the tree is kept between calls: lookups start again from the catalog by way of findRoot, and the
 * getters by index go through findByIndex to the file specification and from there to the embedded
 * stream. Reading never creates the tree; add does so through getRoot. An index is therefore a
 * position in the tree as it stands now, and adding or removing an attachment can shift it.
 */
#include "engine/core/edit/attachments/embedded_files.h"

#include <array>
#include <vector>

#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

// Folds empty text into null, so that add has a single case to test for a missing value.
const std::u16string* given(const std::u16string* text) { return text && !text->empty() ? text : nullptr; }
const GString* given(const GString* text) { return text && !text->empty() ? text : nullptr; }

std::optional<GString> stringEntry(const Object& dict, std::string_view key) {
  const Object value = dict.dictLookup(key);
  if (!value.isString()) return std::nullopt;
  return value.getString();
}

std::u16string untitledName(int n) {
  std::u16string name = u"Untitled ";
  for (const char c : std::to_string(n)) name.push_back(static_cast<char16_t>(c));
  return name;
}

}  // namespace

bool EmbeddedFiles::usable() const { return doc_ && doc_->isOk() && doc_->getXRef() && writer_; }

// The references are looked up without being followed, because the locations built below need to
// know whether each value is an object of its own or sits directly in its parent.
std::optional<NameTreeNode> EmbeddedFiles::findRoot() {
  XRef* xref = doc_->getXRef();
  const Object catalogRef = Object::ref(xref->getRootNum(), xref->getRootGen());
  const Object names = fetchCurrent(*writer_, catalogRef).dictLookupNF("Names");
  const Object root = fetchCurrent(*writer_, names).dictLookupNF("EmbeddedFiles");
  if (!fetchCurrent(*writer_, root).isDict()) return std::nullopt;
  const ValueLocation namesAt = ValueLocation::of(catalogRef).inside(names, std::string("Names"));
  return NameTreeNode{root, namesAt.inside(root, std::string("EmbeddedFiles"))};
}

// Gives the existing root or links a new empty tree. The tree object is made first and then
// entered in the catalog's names dictionary, or in a new one when there is none. If linking fails,
// the objects made here are deleted again, so none is left without a parent.
std::optional<NameTreeNode> EmbeddedFiles::getRoot() {
  if (!usable()) return std::nullopt;
  if (auto root = findRoot()) return root;
  XRef* xref = doc_->getXRef();
  const Object catalogRef = Object::ref(xref->getRootNum(), xref->getRootGen());
  const Object names = fetchCurrent(*writer_, catalogRef).dictLookupNF("Names");
  const Object tree = Object::editObj(writer_->newObject(Object::dict(xref)));
  bool linked;
  // An existing names dictionary is changed in place, which keeps its other entries.
  if (fetchCurrent(*writer_, names).isDict()) {
    const ValueLocation namesAt = ValueLocation::of(catalogRef).inside(names, std::string("Names"));
    linked = changeDictAt(*writer_, namesAt, [&](Dict& dict) { dict.set("EmbeddedFiles", tree); });
  } else {
    Object namesDict = Object::dict(xref);
    namesDict.dictAdd("EmbeddedFiles", tree);
    const Object namesObject = Object::editObj(writer_->newObject(std::move(namesDict)));
    linked = changeDictAt(*writer_, ValueLocation::of(catalogRef), [&](Dict& dict) { dict.set("Names", namesObject); });
    if (!linked) writer_->deleteObject(namesObject);
  }
  if (!linked) {
    writer_->deleteObject(tree);
    return std::nullopt;
  }
  return NameTreeNode::indirect(tree);
}

bool EmbeddedFiles::findByName(const std::u16string& key, NameTreeEntry& found) {
  if (!usable()) return false;
  const auto root = findRoot();
  int counter = 0;
  return root && NameTree::findByName(*writer_, *root, &key, nullptr, nullptr, found, counter);
}

// counter is both input and output: the walk advances it past the entries it meets, so callers
// start it at 0.
bool EmbeddedFiles::findByIndex(int& counter, int index, NameTreeEntry& found) {
  if (!usable()) return false;
  const auto root = findRoot();
  return root && NameTree::findByIndex(*writer_, *root, counter, index, found);
}

int EmbeddedFiles::getCount() {
  int counter = 0;
  NameTreeEntry unused;
  // No entry has index -1, so the walk runs through the whole tree and leaves the total in
  // counter: 3 for three attachments. When the document is not usable it stays 0.
  findByIndex(counter, -1, unused);
  return counter;
}

std::optional<GString> EmbeddedFiles::getName(int i) {
  int counter = 0;
  NameTreeEntry entry;
  if (i < 0 || !findByIndex(counter, i, entry)) return std::nullopt;
  return entry.key;
}

// A null result also covers a missing writer, since findByIndex checks usable first. Callers that
// test for a dictionary before using writer_ rely on this.
Object EmbeddedFiles::fileSpec(int i) {
  int counter = 0;
  NameTreeEntry entry;
  if (i < 0 || !findByIndex(counter, i, entry)) return Object::null();
  return fetchCurrent(*writer_, entry.value);
}

Object EmbeddedFiles::params(int i) {
  const Object filespec = fileSpec(i);
  if (!filespec.isDict()) return Object::null();
  const Object file = fetchCurrent(*writer_, filespec.dictLookup("EF").dictLookupNF("F"));
  return file.isStream() ? file.getStream()->getDict()->lookup("Params") : Object::null();
}

std::optional<GString> EmbeddedFiles::getDescription(int i) { return stringEntry(fileSpec(i), "Desc"); }

std::optional<GString> EmbeddedFiles::getCreationDate(int i) { return stringEntry(params(i), "CreationDate"); }

std::optional<GString> EmbeddedFiles::getModDate(int i) { return stringEntry(params(i), "ModDate"); }

std::int64_t EmbeddedFiles::getSize(int i) {
  const Object filespec = fileSpec(i);
  if (!filespec.isDict()) return -1;
  const Object file = fetchCurrent(*writer_, filespec.dictLookup("EF").dictLookupNF("F"));
  if (!file.isStream()) return -1;
  // A stated size of 0 is not taken at its word; like a missing one it leads to counting the
  // decoded bytes.
  if (const Object size = file.getStream()->getDict()->lookup("Params").dictLookup("Size");
      size.isInt() && size.getInt() >= 1) {
    return size.getInt();
  }
  Stream* data = file.getStream();
  data->reset();
  // This decodes the whole stream, which can be slow for a large attachment. With full blocks,
  // 40000 bytes are counted as 16384, 16384 and 7232.
  std::int64_t total = 0;
  std::array<std::uint8_t, 16384> block;
  for (int n; (n = data->getBlock(block)) > 0;) total += n;
  data->close();
  return total;
}

Object EmbeddedFiles::getFileStream(int i) {
  if (!edit_) return Object::null();
  const Object filespec = fileSpec(i);
  if (!filespec.isDict()) return Object::null();
  Object file = fetchCurrent(*writer_, filespec.dictLookup("EF").dictLookupNF("F"));
  return file.isStream() ? file : Object::null();
}

// Takes the chain over, so it is gone after the call even when 0 is returned. The chain is
// finished before getRoot runs, so that a stream that fails does not leave a new empty tree in the
// document.
int EmbeddedFiles::add(std::unique_ptr<CEncoder> chain, const std::u16string* name, const GString* fileName,
                       const std::u16string* fileText) {
  if (!usable()) return 0;
  name = given(name);
  fileName = given(fileName);
  fileText = given(fileText);
  if ((!fileName && !fileText) || !chain) return 0;
  std::unique_ptr<Stream> stream = CEncoder::finishChain(std::move(chain), edit_);
  if (!stream) return 0;
  const auto root = getRoot();
  if (!root) return 0;
  std::u16string key;
  if (name) {
    key = *name;
  } else {
    // The loop ends at the first free name: with "Untitled 1" and "Untitled 2" taken, n reaches 3.
    // An entry whose value is not a reference does not count as taken. If all 999 names are in
    // use, nothing is attached. A name given by the caller skips this search.
    for (int n = 1; n <= kMaxUntitled && key.empty(); ++n) {
      NameTreeEntry taken;
      std::u16string candidate = untitledName(n);
      if (!findByName(candidate, taken) || !taken.value.isIndirect()) key = std::move(candidate);
    }
    if (key.empty()) return 0;
  }
  const Object file = Object::editObj(writer_->newObject(Object::stream(std::move(stream))));
  const Object filespec = Object::editObj(NameTree::makeFilespec(*writer_, fileName, fileText, nullptr, file));
  // Both objects already exist in the writer at this point, so a refused insert has to take them
  // back.
  if (NameTree::insert(*writer_, *root, key, filespec).isNull()) {
    writer_->deleteObject(filespec);
    writer_->deleteObject(file);
    return 0;
  }
  return 1;
}

int EmbeddedFiles::remove(int i) {
  if (!usable() || !edit_) return 0;
  int counter = 0;
  NameTreeEntry entry;
  // The index is tested before the walk because a negative one would only count entries. An entry
  // whose value is written directly in the tree is not removed, and the answer is 0.
  if (i < 0 || !findByIndex(counter, i, entry) || !entry.value.isIndirect()) return 0;
  return NameTree::removeEntry(*writer_, entry) ? 1 : 0;
}
