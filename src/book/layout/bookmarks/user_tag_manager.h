#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "book/layout/bookmarks/page_view_info.h"

class CPDFUserBookmarkList;

// One entry of the manager's sorted view: a tag and its index in the tags array.
struct CUserTagSortData {
  CPageViewInfo* tag = nullptr;
  int index = 0;
};

// The personal bookmarks ("tags") of the open document: coloured tabs at the page edges. It owns its tags in
// insertion order and keeps a view of them sorted by page, last page first and, on one page, last added first,
// which is the order in which they are drawn. Tags travel as ".bmk" text files, as the "ColoredBookmark" block
// appended to a PDF file and as the list kept inside the PDF.
//
// Threads: GUI thread only.
class CUserTagManager {
 public:
  // The tag's own colour stays when AddTag is given this.
  static constexpr std::int64_t kKeepColor = -1;

  CUserTagManager();
  virtual ~CUserTagManager() = default;
  CUserTagManager(const CUserTagManager&) = delete;
  CUserTagManager& operator=(const CUserTagManager&) = delete;

  // Sets the colour (unless kKeepColor) and the title (unless null) and appends the tag; the index of the last tag.
  // A null tag only answers that index.
  int AddTag(std::int64_t color, const QString* title, std::unique_ptr<CPageViewInfo> tag);
  // index below 0 removes every tag and answers 0; -1 when the index is out of range; else the index.
  int RemoveTag(int index);
  CPageViewInfo* GetTagAt(int index) const;
  int IndexOf(const CPageViewInfo* tag) const;
  // The first tag on the page, or -1.
  int FindByPage(int page) const;
  int GetCount() const { return static_cast<int>(tags_.size()); }
  const CUserTagSortData* GetSortDataAt(int index) const;
  int GetSortCount() const { return static_cast<int>(sorted_.size()); }

  // The ".bmk" file: 1 when written, or deleted because there are no tags; 0 when it cannot be created.
  int SaveToFile(const QString& path) const;
  // Adds the file's tags whose page is untagged; how many. 0 when the file cannot be opened.
  int LoadFromFile(const QString& path);
  // Replaces every tag by those of a "ColoredBookmark" block; how many were added.
  int LoadFromArchive(std::span<const std::uint8_t> bytes);
  // Adds a tag for every entry of the in-PDF list that names a page; the number of list entries.
  int LoadFromPDF(const CPDFUserBookmarkList& list);
  // Writes every tag into the in-PDF list; how many changed it.
  int SaveToPDF(CPDFUserBookmarkList& list) const;

  bool IsModified() const { return modified_ != 0; }
  void SetModified(bool modified) { modified_ = modified ? 1 : 0; }
  // Whether tags are drawn; the "DrawBookmarkTags" preference at construction.
  bool GetShowTags() const { return show_ != 0; }
  void SetShowTags(bool show) { show_ = show ? 1 : 0; }

 private:
  // Appends a tag with its sorted-view entry, without sorting.
  void Append(std::unique_ptr<CPageViewInfo> tag);
  void SortView();
  void RebuildView();

  int modified_ = 0;
  std::vector<std::unique_ptr<CPageViewInfo>> tags_;
  std::uint8_t show_ = 1;
  std::vector<CUserTagSortData> sorted_;
};
