/*
 * Keeps the bookmarks of a document in memory and moves them between the text file, the binary
 * block and the list inside the PDF. tags_ owns the objects in insertion order, while sorted_
 * holds plain pointers into it together with their indexes. Whatever changes tags_ therefore has
 * to bring sorted_ up to date before returning: additions append and sort, removals rebuild the
 * view. The file and block loaders let the first tag of a page win.
 */
#include "book/layout/bookmarks/user_tag_manager.h"

#include <QFile>
#include <algorithm>

#include "book/core/prefs/view_preferences.h"
#include "book/layout/bookmarks/pdf_user_bookmark_list.h"
#include "book/layout/bookmarks/tag_archive.h"
#include "book/layout/bookmarks/tag_file.h"
#include "platform/files/atomic_write.h"

CUserTagManager::CUserTagManager() : show_(ViewPreferences::instance().drawBookmarkTags ? 1 : 0) {}

void CUserTagManager::Append(std::unique_ptr<CPageViewInfo> tag) {
  // The view entry is made first, while tag still holds the pointer and the size of tags_ is still
  // the new tag's index. Moving the unique_ptr does not move the object, so the pointer stays
  // good.
  sorted_.push_back({tag.get(), static_cast<int>(tags_.size())});
  tags_.push_back(std::move(tag));
}

void CUserTagManager::SortView() {
  // Both keys descend. Tags 0, 1 and 2 on pages 3, 5 and 3 come out as 1, 2, 0. Indexes are
  // unique, so no two entries tie.
  std::sort(sorted_.begin(), sorted_.end(), [](const CUserTagSortData& a, const CUserTagSortData& b) {
    if (a.tag->page != b.tag->page) return a.tag->page > b.tag->page;
    return a.index > b.index;
  });
}

void CUserTagManager::RebuildView() {
  sorted_.clear();
  for (std::size_t i = 0; i < tags_.size(); ++i) sorted_.push_back({tags_[i].get(), static_cast<int>(i)});
  SortView();
}

int CUserTagManager::AddTag(std::int64_t color, const QString* title, std::unique_ptr<CPageViewInfo> tag) {
  if (tag) {
    // The colour travels in 64 bits so that -1 stays distinct from 0xFFFFFFFF, which is a valid
    // 32-bit value.
    if (color != kKeepColor) tag->color = static_cast<std::uint32_t>(color);
    if (title) tag->title = *title;
    Append(std::move(tag));
    SortView();
  }
  // With no tags and a null tag this is -1.
  return GetCount() - 1;
}

int CUserTagManager::RemoveTag(int index) {
  if (index < 0) {
    sorted_.clear();
    tags_.clear();
    return 0;
  }
  if (index >= GetCount()) return -1;
  tags_.erase(tags_.begin() + index);
  // Erasing shifts the index of each later tag and leaves a dangling pointer in the view, so
  // patching one entry would not be enough.
  RebuildView();
  return index;
}

CPageViewInfo* CUserTagManager::GetTagAt(int index) const {
  return index >= 0 && index < GetCount() ? tags_[static_cast<std::size_t>(index)].get() : nullptr;
}

int CUserTagManager::IndexOf(const CPageViewInfo* tag) const {
  if (!tag) return -1;
  for (std::size_t i = 0; i < tags_.size(); ++i)
    if (tags_[i].get() == tag) return static_cast<int>(i);
  return -1;
}

int CUserTagManager::FindByPage(int page) const {
  for (std::size_t i = 0; i < tags_.size(); ++i)
    if (tags_[i]->page == page) return static_cast<int>(i);
  return -1;
}

const CUserTagSortData* CUserTagManager::GetSortDataAt(int index) const {
  return index >= 0 && index < GetSortCount() ? &sorted_[static_cast<std::size_t>(index)] : nullptr;
}

int CUserTagManager::SaveToFile(const QString& path) const {
  if (path.isEmpty()) return 0;
  // No tags means no file, rather than one with a count of zero.
  if (tags_.empty()) {
    QFile::remove(path);
    return 1;
  }
  std::vector<const CPageViewInfo*> tags;
  for (const auto& tag : tags_) tags.push_back(tag.get());
  return velto::platform::writeFileAtomically(path, WriteTagFile(tags)) ? 1 : 0;
}

int CUserTagManager::LoadFromFile(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return 0;
  int added = 0;
  for (auto& tag : ReadTagFile(file.readAll())) {
    // The search also sees tags added earlier in this loop, so of two entries for page 7 in one
    // file only the first is kept.
    if (tag->page < 1 || FindByPage(tag->page) >= 0) continue;
    Append(std::move(tag));
    ++added;
  }
  if (added > 0) SortView();
  return added;
}

int CUserTagManager::LoadFromArchive(std::span<const std::uint8_t> bytes) {
  RemoveTag(-1);
  int added = 0;
  for (auto& tag : ReadTagArchive(bytes)) {
    if (tag->page < 1 || FindByPage(tag->page) >= 0) continue;
    // Skips the view on purpose: FindByPage looks only at tags_, and one rebuild after the loop
    // covers all the additions.
    tags_.push_back(std::move(tag));
    ++added;
  }
  RebuildView();
  return added;
}

int CUserTagManager::LoadFromPDF(const CPDFUserBookmarkList& list) {
  for (int i = 0; i < list.GetCount(); ++i) {
    const CPDFUserBookmarkList::Entry& entry = list.GetEntry(i);
    // An entry whose page is gone would become a tag of page 0, and be saved on page 1 later.
    const int page = list.PageOf(entry);
    if (page < 1) continue;
    auto tag = CPageViewInfo::Create();
    tag->page = page;
    // The colour is unsigned and widens to a value of 0 or more, so it can never be mistaken for
    // kKeepColor.
    AddTag(BookmarkColorOf(entry.r, entry.g, entry.b), &entry.title, std::move(tag));
  }
  return list.GetCount();
}

int CUserTagManager::SaveToPDF(CPDFUserBookmarkList& list) const {
  int changed = 0;
  for (const auto& tag : tags_) {
    // UpdateTag answers how many of title and colour it wrote, so a tag with both changed gives 2
    // but still counts once. Entries on pages without a tag are left in the list.
    const int result = list.FindByPage(tag->page) >= 0 ? list.UpdateTag(*tag) : list.AddTag(*tag);
    if (result > 0) ++changed;
  }
  return changed;
}
