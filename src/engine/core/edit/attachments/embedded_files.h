#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/base/gstring.h"
#include "engine/core/edit/names/name_tree.h"
#include "engine/core/object/object.h"

class CEncoder;
class PDFDoc;
class XDocEdit;
class XVeltoWriter;

// The files attached to one open document: the catalog's "EmbeddedFiles" name tree (ISO 32000-1, 7.11.4), read by
// index and by name and edited through the document's writer. A new attachment is a Flate-compressed embedded file
// stream made in the edit context, a file specification and a sorted entry in the tree.
//
// Callers hold the document lock. Every operation answers 0, false or null when the document is missing or did not
// open, or when there is no writer; those that make or hand out file data also need the edit context.
class EmbeddedFiles {
 public:
  EmbeddedFiles(PDFDoc* doc, XDocEdit* edit, XVeltoWriter* writer) : doc_(doc), edit_(edit), writer_(writer) {}

  bool findByName(const std::u16string& key, NameTreeEntry& found);
  bool findByIndex(int& counter, int index, NameTreeEntry& found);
  int getCount();
  // A copy of entry i's key.
  std::optional<GString> getName(int i);
  // The file specification's "Desc", and the embedded file's "CreationDate" and "ModDate", when they are strings.
  std::optional<GString> getDescription(int i);
  std::optional<GString> getCreationDate(int i);
  std::optional<GString> getModDate(int i);
  // The "Size" the stream states when it is 1 or more, else the bytes it decodes to; -1 without entry i.
  std::int64_t getSize(int i);
  // A copy of entry i's embedded file stream; null when there is none.
  Object getFileStream(int i);

  // The head of a chain into a new embedded file stream of the edit context (Flate-compressed, with its size and
  // the dates that are given); the caller puts the file's bytes and hands the chain to add.
  std::unique_ptr<CEncoder> newFileStream(std::int64_t size, const GString* creationDate, const GString* modDate);
  // Finishes the chain and attaches the file under name ("Untitled 1", "Untitled 2", ... when none is given). At
  // least one file name is needed; empty texts count as none. 1 when the attachment was added.
  int add(std::unique_ptr<CEncoder> chain, const std::u16string* name, const GString* fileName,
          const std::u16string* fileText);
  // Removes entry i with its file specification, embedded file and thumbnail; 1 when removed.
  int remove(int i);

  // The tree's root, made (with the catalog's "Names" dictionary when that is missing) when the document has none.
  std::optional<NameTreeNode> getRoot();

 private:
  static constexpr int kMaxUntitled = 999;

  bool usable() const;
  // The root without making one.
  std::optional<NameTreeNode> findRoot();
  // The file specification dictionary of entry i, fetched; null without it.
  Object fileSpec(int i);
  // Its embedded file stream's "Params" dictionary.
  Object params(int i);

  PDFDoc* doc_;
  XDocEdit* edit_;
  XVeltoWriter* writer_;
};
