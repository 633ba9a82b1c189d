#include "book/core/facade/book_quiz_host.h"

#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/forms/quiz/quiz_manager.h"
#include "book/layout/images/book_page_images.h"

int BookQuizHost::GetQACheckOnClick() const { return book_.GetQACheckOnClick(); }

std::optional<DRect> BookQuizHost::PageBox(int page) const {
  const CMyPDF* pdf = book_.GetMyPDF();
  const std::optional<PDFRectangle> box = pdf ? pdf->GetPageBox(page) : std::nullopt;
  if (!box) return std::nullopt;
  return DRect{box->x1, box->y1, box->x2, box->y2};
}

int BookQuizHost::PageImageRotation(int page) const {
  const CMyPDF* pdf = book_.GetMyPDF();
  // Page images are drawn upright in the page's own rotation; the view turns them when it paints.
  return pdf ? ((pdf->GetPageRotation(0, page) % 360) + 360) % 360 : 0;
}

QImage BookQuizHost::RenderWindowRegion(int page, const QRect& windowRect) {
  CMyPDF* pdf = book_.GetMyPDF();
  if (!pdf || windowRect.isEmpty()) return {};
  // The page as the window shows it at its scroll position: the rectangle in the layout, less the page's corner,
  // at the view's resolution and rotation.
  const CPDFBookView* view = book_.GetView();
  const QPoint scroll = view ? QPoint(view->GetScrollX(), view->GetScrollY()) : QPoint();
  const QRect region = windowRect.translated(scroll - book_.GetPageWindowRect(page).topLeft());
  return pdf->RenderPage(false, page, 0, -1, 0, &region, 1, nullptr, nullptr);
}

std::unique_ptr<QImage> BookQuizHost::RenderImageXObject(int object, int width, int height, int bitsPerPixel) {
  return book_.PageImages().RenderImageXObject(object, width, height, bitsPerPixel);
}

int BookQuizHost::AddImageXObject(const QImage& image) { return book_.AddImageXObject(image); }

int BookQuizActions::ScoreTest(const QString& group) { return quiz_.ScoreTest(group); }

int BookQuizActions::ResetAnswers(const QString& prefix) { return quiz_.ResetAnswers(prefix); }
