#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"

class Dict;
class LinkAction;
class OutlineItem;
class XRef;

// Frees an item's action. The outline only names the action type, so the body lives with the actions.
struct LinkActionDeleter {
  void operator()(LinkAction* action) const;
};
using OwnedLinkAction = std::unique_ptr<LinkAction, LinkActionDeleter>;

using OutlineItemList = std::vector<std::unique_ptr<OutlineItem>>;

// One item of the document outline (ISO 32000-1, 12.3.3) as the outline pane shows it. Its kids are read when it
// is first opened. Callers hold the document lock.
class OutlineItem {
 public:
  // ref: the item's own number and generation (a negative generation for an object of the editable model).
  OutlineItem(XRef* xref, Ref ref, const Object& dict);

  Ref getRef() const { return ref_; }
  const GString* getTitle() const { return title_ ? &*title_ : nullptr; }
  void setTitle(GString title) { title_ = std::move(title); }
  // What choosing the item does: a go-to of its "Dest", else its "A"; null when it has neither.
  const LinkAction* getAction() const { return action_.get(); }
  // "First" and "Last" as stored: references or editobj values, or none.
  const Object& getFirst() const { return first_; }
  const Object& getLast() const { return last_; }
  OutlineItem* getParent() const { return parent_; }
  // The count as read from "Count", later as computed: negative for a closed item.
  int getCount() const { return count_; }
  bool isOpen() const { return open_; }
  bool hasKids() const { return first_.isIndirect(); }

  // Reads the kids once. A kid that is the item itself or one of its ancestors ends the list with a warning.
  void open();
  bool kidsRead() const { return kids_.has_value(); }
  // The kids, read when needed.
  const OutlineItemList& getKids();

  // The number of kids plus the counts of the open kids that have kids, negated for a closed item; kept as the
  // item's count.
  int updateCount();
  // Inserts kid at index (0 or less: first; past the end: last) and answers the index used; an item gaining its
  // first kid opens.
  int insertKid(int index, std::unique_ptr<OutlineItem> kid);
  // Takes kid out of the list; null when it is not one.
  std::unique_ptr<OutlineItem> removeKid(OutlineItem* kid);

 private:
  // The action of the item dictionary; parsed with the other actions.
  static OwnedLinkAction readAction(const Dict& item);
  OutlineItemList& kids();
  void setEnds();

  XRef* xref_;
  Ref ref_;
  std::optional<GString> title_;
  OwnedLinkAction action_;
  Object first_, last_;
  OutlineItem* parent_ = nullptr;
  int count_ = 0;
  bool open_ = false;
  std::optional<OutlineItemList> kids_;
};

// The document outline: the top-level items of the catalog's "Outlines" dictionary. Owned by the document.
class Outline {
 public:
  Outline() = default;
  // outlines: the catalog's "Outlines" value, fetched. A dictionary held directly in the catalog has no number
  // that its items could name as their parent, so it reads as empty.
  Outline(const Object& outlines, XRef* xref);

  const OutlineItemList& getItems() const { return items_; }
  // The number and generation by which the catalog names the dictionary; 0 when it holds none.
  Ref getRef() const { return ref_; }
  void setRef(Ref ref) { ref_ = ref; }

  // Inserts at index, limited to the list; the index used.
  int insertItem(int index, std::unique_ptr<OutlineItem> item);
  std::unique_ptr<OutlineItem> removeItem(OutlineItem* item);
  // The top-level items plus the counts of the open ones: what the dictionary's "Count" says.
  int getTotalCount() const;

 private:
  OutlineItemList items_;
  Ref ref_{0, 0};
};

// The index of item in list, or -1.
int indexOfItem(const OutlineItemList& list, const OutlineItem* item);
