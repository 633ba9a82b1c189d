#pragma once

#include <QString>
#include <vector>

#include "engine/core/object/object.h"

struct CPageViewInfo;
class PDFDoc;
class XDocEdit;
class XEditObj;
class XVeltoWriter;

// The personal bookmarks kept inside the PDF: the catalog's "VELTOBookmarks" array of dictionaries
// << /Type /VELTOBookmark /P page /T title /C [r g b] >>, normally each an object of its own. Changes go through the
// document's writer and reach the file when the document is saved.
//
// Threads: GUI thread; every change holds the document lock while it edits the catalog, the array and the entries.
class CPDFUserBookmarkList {
 public:
  struct Entry {
    QString title;
    double r = 1, g = 0, b = 0;
    Ref own = {0, 0};  // the entry's own object; 0, 0 for a dictionary stored in the array itself
    Object page;       // the page object: a reference or an object of the writer
    int position = 0;  // in the document's array
  };

  CPDFUserBookmarkList() = default;
  virtual ~CPDFUserBookmarkList() = default;
  CPDFUserBookmarkList(const CPDFUserBookmarkList&) = delete;
  CPDFUserBookmarkList& operator=(const CPDFUserBookmarkList&) = delete;

  // Reads the document's list; 1.
  int Load(XDocEdit* context, PDFDoc* doc);
  void FreeAll();

  // The entry of the page, or -1.
  int FindByPage(int page) const;
  // The page number an entry names, 0 when it names no page of the document.
  int PageOf(const Entry& entry) const;
  int GetCount() const { return static_cast<int>(entries_.size()); }
  const Entry& GetEntry(int index) const { return entries_[static_cast<std::size_t>(index)]; }

  // The number of the new entry's object; 0 without a document or when the page has an entry already.
  int AddEntry(int page, const QString* title, double r, double g, double b);
  int AddTag(const CPageViewInfo& tag);
  // How many of title and colour were written (0-2).
  int UpdateTag(const CPageViewInfo& tag);
  int SetTitle(int index, const QString& title);
  // Components below 0 remove the colour.
  int SetColor(double r, double g, double b, int index);
  // Always 0.
  int Remove(int index);

  XEditObj* GetEditableArray();
  XEditObj* GetEditableEntry(int index);

 private:
  bool IsLoaded() const;
  XVeltoWriter* Writer() const;

  PDFDoc* doc_ = nullptr;
  XDocEdit* context_ = nullptr;
  std::vector<Entry> entries_;
};

// The colour of a bookmark's components, each rounded to the nearest of 0 to 255.
std::uint32_t BookmarkColorOf(double r, double g, double b);
