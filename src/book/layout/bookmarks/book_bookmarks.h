#pragma once

#include <QString>

#include "book/layout/bookmarks/pdf_user_bookmark_list.h"
#include "book/layout/bookmarks/user_tag_manager.h"

class PDFDoc;
class XDocEdit;

// The personal bookmarks of one book: the tags it shows and the list kept inside the PDF, and how they follow the
// book's document from opening to closing. GUI thread only.
class BookBookmarks {
 public:
  // After the engine opened the file: the "ColoredBookmark" block appended to it replaces every tag.
  void ReadAppendedTags(const QString& path);
  // Under the document lock, as the book finishes opening: reads the in-PDF list.
  void LoadPdfList(XDocEdit* context, PDFDoc* doc) { pdfList_.Load(context, doc); }
  // After the lock is left: the in-PDF list's entries become tags.
  void AddPdfTags() { tags_.LoadFromPDF(pdfList_); }
  // The document closes: the list forgets it, and a document that had opened loses its tags.
  void Close(bool documentLoaded);

  CUserTagManager& Tags() { return tags_; }
  const CUserTagManager& Tags() const { return tags_; }
  CPDFUserBookmarkList& PdfList() { return pdfList_; }

 private:
  CUserTagManager tags_;
  CPDFUserBookmarkList pdfList_;
};
