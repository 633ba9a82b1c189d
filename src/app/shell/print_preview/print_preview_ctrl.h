#pragma once

#include <QRect>
#include <QSizeF>
#include <QWidget>
#include <memory>

#include "book/core/cache/page_image_cache.h"

class BookPages;
class CPDFBook;

// The sheet that the chosen printer prints on, in its own pixels, as the print dialog measured it.
struct PrintSheet {
  QSizeF paperPixels;         // the whole sheet
  QRectF printablePixels;     // the printable area on the sheet
  QSizeF paperPoints;         // the sheet in points
  double dpiX = 0, dpiY = 0;  // the printer's resolution
};

// The page's size in points as it stands after its rotation; empty outside the document.
QSizeF PrintedPageSize(const BookPages& book, int page);

// The preview in the print dialog: the sheet scaled into the control, its printable area, and the page placed as it
// will be printed (at its real size from the sheet's corner, or fitted to the printable area, centred, and turned by
// a quarter when auto-rotation applies). The page is drawn by the book for printing, with its print layers, so the
// preview is the printed page. Also works out the print scale that the dialog reports. GUI thread only.
class CPrintPreviewCtrl : public QWidget {
 public:
  // The images of recently shown pages are kept, with and without markups.
  static constexpr int kCachedImages = 10;
  // Room kept free around the sheet, in control pixels.
  static constexpr int kMargin = 40;

  explicit CPrintPreviewCtrl(QWidget* parent = nullptr);
  ~CPrintPreviewCtrl() override;

  // What is previewed; each change takes effect at the next UpdatePreview.
  void SetBook(CPDFBook* book);
  void SetPage(int page) { page_ = page; }
  int GetPage() const { return page_; }
  void SetSheet(const PrintSheet& sheet) { sheet_ = sheet; }
  void SetOptions(bool fit, bool autoRotate, bool markup);

  // Lays the sheet and the page out again and takes the page's image; nothing is shown without an open book or a
  // sheet.
  void UpdatePreview();

  // The print scale (1 at the page's real size) and whether the page is turned.
  double GetScale() const { return scale_; }
  bool IsRotated() const { return rotated_; }
  // The layout in control pixels.
  QRect GetSheetRect() const { return sheet_rect_; }
  QRect GetPrintableRect() const { return printable_rect_; }
  QRect GetImageRect() const { return image_rect_; }
  QRect GetOverflowRect() const { return overflow_rect_; }
  const CPageImageCache& GetImageCache() const { return cache_; }
  bool HasImage() const { return image_ != nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString CacheKey() const;
  SharedImage PageImage();

  CPDFBook* book_ = nullptr;
  int page_ = 1;
  PrintSheet sheet_;
  bool fit_ = true, autoRotate_ = true, markup_ = false;
  bool rotated_ = false;
  double scale_ = 1.0;
  QRect sheet_rect_, printable_rect_, image_rect_, overflow_rect_;
  SharedImage image_;
  CPageImageCache cache_;
  bool painting_ = false;
};
