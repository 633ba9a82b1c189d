#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/annot/annotation/annot.h"

class PDFDoc;

// The annotations of one page, in the order of its Annots array. The page keeps one list for editing and
// interaction; rendering makes short-lived display-only lists. No lock of its own: reading for editing changes the
// editable model and runs under the document lock, and the book edits a page's list under its page lock.
class Annots {
 public:
  // annots: the page's Annots value, fetched. displayOnly reads without parsing actions and without giving
  // annotations written inline in the array objects of their own.
  Annots(PDFDoc* doc, const Object& annots, int pageNum, bool displayOnly);

  int getNumAnnots() const { return static_cast<int>(annots_.size()); }
  // Null when i is out of range.
  Annot* getAnnot(int i) const;
  // Inserts at i (cut into 0..count) and answers the record.
  Annot* insertAnnot(int i, std::unique_ptr<Annot> annot);
  // Removes and deletes record i; nothing when i is out of range.
  void removeAnnot(int i);
  // Deletes record i and puts annot in its place, the others staying where they are; null, changing nothing, when i
  // is out of range.
  Annot* replaceAnnot(int i, std::unique_ptr<Annot> annot);
  bool hasWidgets() const { return hasWidgets_; }
  // Changes whenever a record is inserted, removed or replaced, and no two lists ever share one: a reader that let
  // go of the list tells by it, without a walk, whether the records it read are still there.
  std::uint64_t stamp() const { return stamp_; }

 private:
  // Moves the inline dictionary at index i of array into a new object of the writer; its reference.
  static std::optional<Ref> convertInline(PDFDoc* doc, Object& array, int i, const Object& dict);
  static void storeConvertedArray(PDFDoc* doc, int pageNum, const Object& array);

  PDFDoc* doc_;
  std::vector<std::unique_ptr<Annot>> annots_;
  bool hasWidgets_ = false;
  std::uint64_t stamp_;
};
