/*
 * Finds a page's annotations by name bytes, decoded name text or object number without reading
 * every dictionary for each search. Each table maps a key to ascending list indexes, and a mirror
 * of the entry pointers shows whether those indexes still mean the same entries. A search first
 * catches up with the list, then checks its candidates against the live entries, so a stale key
 * may sit in a table but is not answered. Names changed in place must be reported through Renamed
 * to be found.
 */
#include "book/annots/list/annot_name_index.h"

#include <algorithm>

#include "engine/annot/annotation/annot.h"
#include "engine/annot/list/annots.h"
#include "engine/core/text/text_string.h"

namespace {

// Puts i into the ascending list unless it is there already.
void InsertIndex(std::vector<int>& indexes, int i) {
  // Renamed files an entry again under an object number it already has, so repeats must be caught
  // here.
  const auto at = std::lower_bound(indexes.begin(), indexes.end(), i);
  if (at == indexes.end() || *at != i) indexes.insert(at, i);
}

}  // namespace

void AnnotNameIndex::Rebuild(const Annots& list, const ReadName& read) {
  list_ = &list;
  entries_.clear();
  byName_.clear();
  byText_.clear();
  byNum_.clear();
  for (int i = 0; i < list.getNumAnnots(); ++i) Add(list, i, read);
}

void AnnotNameIndex::Add(const Annots& list, int i, const ReadName& read) {
  const Annot* entry = list.getAnnot(i);
  const auto at = static_cast<std::size_t>(i);
  if (entries_.size() <= at) entries_.resize(at + 1, nullptr);
  entries_[at] = entry;
  InsertIndex(byNum_[entry->getRef().num], i);
  if (const std::optional<GString> name = read(*entry)) {
    InsertIndex(byName_[std::string(name->view())], i);
    InsertIndex(byText_[textStringToWide(*name)], i);
  }
}

// Looks only at the last entry read, which keeps a search cheap on an unchanged list. With three
// entries read and five now present, entry 2 is compared and 3 and 4 are added.
void AnnotNameIndex::CatchUp(const Annots& list, const ReadName& read) {
  const auto count = static_cast<std::size_t>(list.getNumAnnots());
  // A list that only grew at its end still holds the last entry read where it was.
  const bool grewAtEnd = list_ == &list && entries_.size() <= count &&
                         (entries_.empty() || list.getAnnot(static_cast<int>(entries_.size()) - 1) == entries_.back());
  if (!grewAtEnd) {
    Rebuild(list, read);
    return;
  }
  for (std::size_t i = entries_.size(); i < count; ++i) Add(list, static_cast<int>(i), read);
}

template <typename Key>
int AnnotNameIndex::First(const Annots& list, Table<Key>& table, const Key& key, const Matches& matches,
                          const ReadName& read) {
  CatchUp(list, read);
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Looked up anew in each round, because Rebuild clears the tables and leaves the earlier
    // candidates dangling.
    const auto found = table.find(key);
    if (found == table.end()) return -1;
    std::vector<int>& candidates = found->second;
    bool moved = false;
    for (auto c = candidates.begin(); c != candidates.end();) {
      const Annot* entry = list.getAnnot(*c);
      if (!entry || entry != entries_[static_cast<std::size_t>(*c)]) {
        // Entries were put in or taken out before this one: the page is read again.
        moved = true;
        break;
      }
      if (matches(*entry)) return *c;
      // The entry is in place but no longer carries this key; dropping it spares later searches
      // the same read.
      c = candidates.erase(c);
    }
    // Every candidate was stale though none had moved, so rebuilding would not help.
    if (!moved) return -1;
    Rebuild(list, read);
  }
  return -1;
}

int AnnotNameIndex::FindName(const Annots& list, std::string_view name, const ReadName& read) {
  if (name.empty()) return -1;
  const auto matches = [&](const Annot& entry) {
    const std::optional<GString> nm = read(entry);
    return nm && nm->view() == name;
  };
  return First(list, byName_, std::string(name), matches, read);
}

int AnnotNameIndex::FindText(const Annots& list, const std::u16string& text, const ReadName& read) {
  if (text.empty()) return -1;
  const auto matches = [&](const Annot& entry) {
    const std::optional<GString> nm = read(entry);
    return nm && textStringToWide(*nm) == text;
  };
  return First(list, byText_, text, matches, read);
}

int AnnotNameIndex::FindObjNum(const Annots& list, int num, const ReadName& read) {
  const auto matches = [num](const Annot& entry) { return entry.getRef().num == num; };
  return First(list, byNum_, num, matches, read);
}

void AnnotNameIndex::Renamed(const Annots& list, int i, const ReadName& read) {
  // Must precede Add: adding beyond the entries read so far would leave null gaps that a later
  // catch-up takes for entries already read.
  CatchUp(list, read);
  if (i < 0 || i >= list.getNumAnnots()) return;
  // The old name's candidate goes stale and is dropped when next met.
  Add(list, i, read);
}
