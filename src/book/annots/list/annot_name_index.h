#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/base/gstring.h"

class Annot;
class Annots;

// The NM names and object numbers of one page's entries, read once, so that an import of many named records does
// not fetch every dictionary of the page for each record. Entries added at the end of the page are read when next
// asked; any other change of the page's list (an entry taken out, or put anywhere but the end) is noticed and the
// page is read again. Every answer is the one a walk of the page would give: the first entry, by index, that bears
// the name or number now; an entry renamed in place is told with Renamed.
//
// Threads: those of the list that owns it, under its lock.
class AnnotNameIndex {
 public:
  // The entry's NM string, or none.
  using ReadName = std::function<std::optional<GString>(const Annot&)>;

  // The first entry whose NM is the name byte for byte, or -1.
  int FindName(const Annots& list, std::string_view name, const ReadName& read);
  // The first entry whose NM, read as a PDF text string, is the text, or -1.
  int FindText(const Annots& list, const std::u16string& text, const ReadName& read);
  // The first entry with that object number, or -1.
  int FindObjNum(const Annots& list, int num, const ReadName& read);
  // Entry i was put in place of another, or its NM changed.
  void Renamed(const Annots& list, int i, const ReadName& read);

 private:
  template <typename Key>
  using Table = std::unordered_map<Key, std::vector<int>>;
  using Matches = std::function<bool(const Annot&)>;

  // Brings the tables up to the list as it is now.
  void CatchUp(const Annots& list, const ReadName& read);
  void Rebuild(const Annots& list, const ReadName& read);
  void Add(const Annots& list, int i, const ReadName& read);
  // The first of the candidates that still matches; stale candidates are dropped on the way.
  template <typename Key>
  int First(const Annots& list, Table<Key>& table, const Key& key, const Matches& matches, const ReadName& read);

  const Annots* list_ = nullptr;
  std::vector<const Annot*> entries_;
  Table<std::string> byName_;
  Table<std::u16string> byText_;
  Table<int> byNum_;
};
