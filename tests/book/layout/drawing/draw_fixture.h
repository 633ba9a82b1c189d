#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "book/core/facade/pdf_book.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/geometry/book_layout.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/fake_book_window.h"
#include "support/pdf_builder.h"

namespace drawtest {

// Pages of the given sizes in points; each shows a red square over its lower-left quarter on white, so a painted
// page tells which way up and how large it was drawn.
inline std::string MarkedPages(const std::vector<std::pair<int, int>>& sizes, const std::string& catalogEntries = {}) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  std::string kids;
  for (const auto& [w, h] : sizes) {
    const int content =
        pdf.stream("", "1 0 0 rg 0 0 " + std::to_string(w / 2) + " " + std::to_string(h / 2) + " re f\n");
    const int page =
        pdf.object("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 " + std::to_string(w) +
                   " " + std::to_string(h) + "] /Contents " + std::to_string(content) + " 0 R >>");
    kids += std::to_string(page) + " 0 R ";
  }
  pdf.object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(sizes.size()) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R " + catalogEntries + " >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

inline std::vector<std::pair<int, int>> Uniform(int count, int w, int h) {
  return std::vector<std::pair<int, int>>(count, {w, h});
}

// A book on a document, bound to a window double of the given client size, in the view mode at the zoom.
class DrawnBook {
 public:
  DrawnBook(const std::string& document, int viewMode, int zoom, QSize client = {800, 600})
      : window_(client), book_(CPDFBook::Create(nullptr)) {
    const QString path = surroundings_.path("book.pdf");
    EXPECT_TRUE(booktest::writeFile(path, document));
    book_->SetPrompts(&prompts_);
    book_->GetView()->SetWindow(&window_);
    book_->AttachView(nullptr, 1);
    EXPECT_NE(book_->OpenFile(path), 0) << book_->GetLastErrorText().toStdString();
    book_->SetViewMode(viewMode);
    book_->SetZoomPercent(zoom);
    book_->RecalcLayout();
  }
  ~DrawnBook() {
    if (book_) book_->StopBackgroundWork();
  }

  CPDFBook& book() { return *book_; }
  FakeBookWindow& window() { return window_; }
  FakeBookPrompts& prompts() { return prompts_; }
  booktest::BookSurroundings& surroundings() { return surroundings_; }

  // One paint as the page window makes it: visible area, placeholder count, the paint in client or layout
  // coordinates, and the images-current flag afterwards. Answers what the window shows.
  QImage Paint() {
    CPDFBook& book = *book_;
    const QPoint scroll = window_.scrollPosition();
    const QRect client(QPoint(0, 0), window_.clientSize());
    book.Layout().SetVisibleArea(client.translated(scroll));
    BookPageDrawing& drawing = book.PageDrawing();
    const bool wasCurrent = drawing.AreImagesCurrent();
    drawing.SetPlaceholderCount(wasCurrent ? 1 : 0);
    const bool pageMode = book.GetViewMode() < 3;
    QImage shown = window_.paint([&](QPainter& painter, const QRect& area) {
      if (pageMode) painter.translate(-scroll);
      book.PageDrawing().Draw(painter, pageMode ? area.translated(scroll) : area);
    });
    if (!wasCurrent) drawing.SetImagesCurrent(true);
    return shown;
  }

 private:
  booktest::BookSurroundings surroundings_;
  FakeBookWindow window_;
  FakeBookPrompts prompts_;
  std::unique_ptr<CPDFBook> book_;
};

inline QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

}  // namespace drawtest
