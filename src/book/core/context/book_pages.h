#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "book/layout/geometry/layout_document.h"

class GString;
class LinkDest;

// What a page box, an outline pane or a print preview reads of a book's pages: how many there are, which is
// current, their labels and sizes, and which page a destination goes to. The book answers them.
class BookPages {
 public:
  virtual ~BookPages() = default;

  virtual bool IsOpen() const = 0;
  // 0 without an open document.
  virtual int GetPageCount() const = 0;
  virtual int GetCurrentPage() const = 0;
  // The page's label into label and its length; -1 when the document labels no page.
  virtual int GetPageLabel(int page, QString& label) const = 0;
  // The page with that label (without labels: the label's leading digits); 0 when none, -1 without a document.
  virtual int FindPageByLabel(const QString& label) = 0;
  // The page a destination goes to; 0 when it names no page of the document.
  virtual int FindPageByRef(const LinkDest* dest) const = 0;
  // The named destination of the document, or null.
  virtual std::unique_ptr<LinkDest> FindNamedDest(const GString& name) const = 0;
  // The page's crop box in points; nothing without a document or outside the pages.
  virtual std::optional<PageBox> GetPageBox(int page) const = 0;
  // rotation (below 0: the view's) plus the page's own, in degrees and not reduced.
  virtual int GetPageRotation(int page, int rotation) const = 0;
};
