#pragma once

#include <memory>
#include <string_view>

#include "engine/core/base/ghash.h"
#include "engine/core/object/object.h"

class Outline;
class OutlineItem;
class PDFDoc;
class XEditObj;
class XVeltoWriter;

// Edits the document outline: inserts, deletes, moves and renames items, changing the document's Outline and
// writing every dictionary concerned through the writer, so that "First", "Last", "Prev", "Next", "Parent" and
// "Count" stay consistent (ISO 32000-1, 12.3.3).
//
// Every operation takes the document lock for its whole run. Each answers null or 0, changing nothing, when the
// document is missing or did not open, or when there is no writer.
class OutlineEditor {
 public:
  // The book's keys for outline items: an item's object number + kItemKeyBase.
  static constexpr int kItemKeyBase = 10000;

  OutlineEditor(PDFDoc* doc, XVeltoWriter* writer) : doc_(doc), writer_(writer) {}

  // A new item titled title, going to page (page 1 when out of range) with /Fit, at index among parent's kids
  // (null: the top level); null when it cannot be made.
  OutlineItem* insertItem(OutlineItem* parent, int index, std::u16string_view title, int page);
  // Deletes the item with its descendants; 1 when deleted.
  int deleteItem(OutlineItem* item);
  // 1 when moved; 0 when refused (into the item itself or below it) or when nothing would change.
  int moveItem(OutlineItem* item, OutlineItem* newParent, int index);
  int setItemTitle(OutlineItem* item, std::u16string_view title);

  // The book's table of item keys; the keys of deleted items leave it.
  GIntHash<int>& itemKeys() { return itemKeys_; }

 private:
  bool usable() const;
  Outline* outline() const;
  XEditObj* objectOf(const OutlineItem& item) const;
  // The dictionary that holds the level's "First", "Last" and "Count": the parent item's, or the outline's.
  XEditObj* levelObject(const OutlineItem* parent) const;
  XEditObj* makeOutlinesObject();
  void removeOutlinesObject();

  // Takes the item out of its level and rewrites the level and the old neighbours; the item's own dictionary stays.
  std::unique_ptr<OutlineItem> leave(OutlineItem* item);
  // Puts the item into parent's level at index and writes the links; the item, or null.
  OutlineItem* enter(OutlineItem* parent, int index, std::unique_ptr<OutlineItem> item);
  // Rewrites the counts above parent for as long as the items on the way are open.
  void updateAncestors(OutlineItem* parent);
  // a's "Next" names b, b's "Prev" names a; a missing side removes the entry.
  void link(OutlineItem* a, OutlineItem* b);
  void setEntry(XEditObj* object, std::string_view key, Object value);
  void removeEntries(XEditObj* object, std::initializer_list<std::string_view> keys);
  // The value that names the item in another dictionary.
  Object valueOf(const OutlineItem& item) const;
  void deleteTree(std::unique_ptr<OutlineItem> item);

  PDFDoc* doc_;
  XVeltoWriter* writer_;
  XEditObj* outlinesObject_ = nullptr;
  GIntHash<int> itemKeys_;
};
