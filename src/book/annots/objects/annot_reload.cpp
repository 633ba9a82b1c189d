// Reading the annotation objects again after an import: only what the import changed is read, and the array ends as
// a reading of every page from the start would leave it.

#include <unordered_map>
#include <unordered_set>

#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/context/book_context.h"
#include "engine/annot/annotation/annot.h"

int CVeltoAnnotManager::ReloadChangedEntries(BookContext* book, CPDFAnnotList& list, const ChangedEntries& changed) {
  if (!book) return 0;
  static const std::unordered_set<int> kNothingChanged;
  std::vector<CVeltoAnnotation*> order;
  std::vector<std::unique_ptr<CVeltoAnnotation>> made;
  std::vector<TalkSeed> seeds;
  int attachments = 0, created = 0;
  {
    const std::lock_guard guard(lock);
    // The objects of the pages read before, which a page's reading may keep.
    std::unordered_map<int, PageKeep> keeps;
    {
      const std::lock_guard objectsGuard(objectsLock_);
      for (const auto& object : objects) {
        if (!loadedPages.contains(object->page)) continue;
        PageKeep& keep = keeps[object->page];
        keep.objects[static_cast<int>(object->objectNumber)].push_back(object.get());
      }
    }
    for (const int page : loadedPages) {
      const auto found = changed.find(page);
      keeps[page].changed = found != changed.end() ? &found->second : &kNothingChanged;
    }
    std::unordered_set<int> read;
    const int pages = book->PageCount();
    for (int page = 1; page <= pages; ++page) {
      const auto keep = keeps.find(page);
      PageRead pageRead;
      if (ReadWholePage(*book, page, list, keep != keeps.end() ? &keep->second : nullptr, pageRead)) {
        read.insert(page);
        order.insert(order.end(), pageRead.order.begin(), pageRead.order.end());
        for (auto& object : pageRead.made) made.push_back(std::move(object));
        for (TalkSeed& seed : pageRead.seeds) seeds.push_back(std::move(seed));
      }
      list.PrepareMissingAppearances(page);
    }
    loadedPages = std::move(read);
    // As after RemoveAll: the objects hold what the entries hold.
    modified = false;
    for (const CVeltoAnnotation* object : order) {
      if (object->type == annot_type::kFileAttachment) ++attachments;
    }
    created = static_cast<int>(made.size());
    // Still under lock, so that no reading of a page joins the array before it is replaced.
    ReplaceObjects(order, std::move(made));
  }
  AnnounceRead(*book, static_cast<int>(order.size()), attachments, std::move(seeds));
  return created;
}

void CVeltoAnnotManager::ReplaceObjects(const std::vector<CVeltoAnnotation*>& order,
                                        std::vector<std::unique_ptr<CVeltoAnnotation>> made) {
  const std::lock_guard guard(objectsLock_);
  std::unordered_map<const CVeltoAnnotation*, std::unique_ptr<CVeltoAnnotation>*> owners;
  owners.reserve(objects.size() + made.size());
  for (auto& object : objects) owners.emplace(object.get(), &object);
  for (auto& object : made) {
    AddReviewerLocked(object->author);
    owners.emplace(object.get(), &object);
  }
  std::vector<std::unique_ptr<CVeltoAnnotation>> next;
  next.reserve(order.size());
  for (const CVeltoAnnotation* object : order) next.push_back(std::move(*owners.at(object)));
  // What is left of the array goes, the last first, as RemoveAll lets it go.
  for (std::size_t i = objects.size(); i-- > 0;) {
    if (!objects[i]) continue;
    for (const auto& [owner, listener] : removalListeners_) listener(objects[i].get());
    objects[i].reset();
  }
  objects = std::move(next);
}

std::vector<bool> CVeltoAnnotManager::StaleEntries(CPDFAnnotList& list, const std::vector<int>& numbers,
                                                   const std::unordered_map<int, int>& byNumber,
                                                   const std::unordered_set<int>& changed) {
  const std::size_t count = numbers.size();
  std::vector<bool> stale(count, false);
  if (changed.empty()) return stale;
  bool popups = false, targets = false;
  std::vector<int> replies;
  for (std::size_t i = 0; i < count; ++i) {
    if (!changed.contains(numbers[i])) continue;
    stale[i] = true;
    const int index = static_cast<int>(i);
    const Annot* entry = list.GetEntry(index);
    const GString* subtype = list.GetSubtype(index);
    if (subtype && subtype->view() == "Popup") popups = true;
    if (entry && (entry->getFlags() & Annot::kFlagReplyComment)) replies.push_back(index);
    targets = true;
  }
  // A changed reply changes the note of every annotation above it in its thread.
  for (const int reply : replies) {
    std::unordered_set<int> visited{numbers[static_cast<std::size_t>(reply)]};
    for (int at = reply;;) {
      const auto parent = byNumber.find(list.GetRefEntry(at, "IRT"));
      if (parent == byNumber.end() || !visited.insert(parent->first).second) break;
      at = parent->second;
      stale[static_cast<std::size_t>(at)] = true;
      const Annot* entry = list.GetEntry(at);
      if (!entry || !(entry->getFlags() & Annot::kFlagReplyComment)) break;
    }
  }
  // The popup's rectangle and Open flag are its annotation's; a stamp that answers a link is drawn with it.
  for (std::size_t i = 0; i < count; ++i) {
    if (stale[i]) continue;
    const int index = static_cast<int>(i);
    const GString* subtype = list.GetSubtype(index);
    if (popups && changed.contains(list.GetRefEntry(index, "Popup"))) stale[i] = true;
    if (targets && subtype && subtype->view() == "Stamp" && changed.contains(list.GetRefEntry(index, "IRT")))
      stale[i] = true;
  }
  return stale;
}

CVeltoAnnotation* CVeltoAnnotManager::TakeKept(const PageKeep& keep, int number,
                                               std::unordered_map<int, std::size_t>& taken) {
  const auto found = keep.objects.find(number);
  if (found == keep.objects.end()) return nullptr;
  std::size_t& next = taken[number];
  return next < found->second.size() ? found->second[next++] : nullptr;
}
