#include "app/shell/print_preview/print_preview_ctrl.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "book/core/context/book_pages.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/images/book_page_images.h"

namespace {

QRect roundedRect(double x, double y, double w, double h) { return QRect(qRound(x), qRound(y), qRound(w), qRound(h)); }

}  // namespace

QSizeF PrintedPageSize(const BookPages& book, int page) {
  const std::optional<PageBox> box = book.GetPageBox(page);
  if (!box) return {};
  const double w = std::abs((*box)[2] - (*box)[0]), h = std::abs((*box)[3] - (*box)[1]);
  return book.GetPageRotation(page, -1) % 180 != 0 ? QSizeF(h, w) : QSizeF(w, h);
}

CPrintPreviewCtrl::CPrintPreviewCtrl(QWidget* parent) : QWidget(parent) {
  cache_.SetLimits(kCachedImages, 0);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CPrintPreviewCtrl::~CPrintPreviewCtrl() = default;

void CPrintPreviewCtrl::SetBook(CPDFBook* book) {
  // The keys name pages only, so another book's images must go.
  if (book != book_) cache_.RemoveAll();
  book_ = book;
}

void CPrintPreviewCtrl::SetOptions(bool fit, bool autoRotate, bool markup) {
  fit_ = fit;
  autoRotate_ = autoRotate;
  markup_ = markup;
}

QString CPrintPreviewCtrl::CacheKey() const {
  return QStringLiteral("%1").arg(page_, 6, 10, QChar('0')) + (markup_ ? "+annot" : "");
}

void CPrintPreviewCtrl::UpdatePreview() {
  image_.reset();
  const QSizeF paper = sheet_.paperPixels;
  const int available_w = width() - kMargin, available_h = height() - kMargin;
  if (!book_ || !book_->IsOpen() || paper.width() <= 0 || paper.height() <= 0 || available_w <= 0 || available_h <= 0 ||
      sheet_.paperPoints.isEmpty()) {
    update();
    return;
  }
  const QSizeF page = PrintedPageSize(*book_, page_);
  if (page.isEmpty()) {
    update();
    return;
  }
  // Printer pixels per control pixel.
  const double factor = std::max(paper.width() / available_w, paper.height() / available_h);
  const double sheet_w = paper.width() / factor, sheet_h = paper.height() / factor;
  const double sheet_x = (width() - sheet_w) / 2, sheet_y = (height() - sheet_h) / 2;
  sheet_rect_ = roundedRect(sheet_x, sheet_y, sheet_w, sheet_h);
  const QRectF printable = sheet_.printablePixels;
  const QRectF printable_ctl(sheet_x + printable.x() / factor, sheet_y + printable.y() / factor,
                             printable.width() / factor, printable.height() / factor);
  printable_rect_ = printable_ctl.toRect();

  const double page_w = page.width(), page_h = page.height();
  const double points_to_ctl = sheet_w / sheet_.paperPoints.width();
  double image_w = page_w * points_to_ctl, image_h = page_h * points_to_ctl;

  const bool sheet_landscape = sheet_.paperPoints.height() < sheet_.paperPoints.width();
  const bool page_landscape = page_w > page_h;
  rotated_ = autoRotate_ && sheet_landscape != page_landscape;
  if (rotated_) std::swap(image_w, image_h);

  scale_ = 1.0;
  if (fit_ && image_w > 0 && image_h > 0 && sheet_.dpiX > 0 && sheet_.dpiY > 0) {
    const double f = std::min(printable_ctl.height() / image_h, printable_ctl.width() / image_w);
    image_w *= f;
    image_h *= f;
    const double across = rotated_ ? page_h : page_w, down = rotated_ ? page_w : page_h;
    scale_ = std::min(printable.width() * 72 / sheet_.dpiX / across, printable.height() * 72 / sheet_.dpiY / down);
  }
  double image_x = sheet_x, image_y = sheet_y;
  if (fit_ || autoRotate_) {
    image_x = sheet_x + (sheet_w - image_w) / 2;
    image_y = sheet_y + (sheet_h - image_h) / 2;
  }
  image_rect_ = roundedRect(image_x, image_y, image_w, image_h);
  const bool overflows =
      image_rect_.width() > printable_rect_.width() || image_rect_.height() > printable_rect_.height();
  overflow_rect_ = overflows ? printable_rect_.intersected(image_rect_) : QRect();

  image_ = PageImage();
  update();
}

SharedImage CPrintPreviewCtrl::PageImage() {
  const QString key = CacheKey();
  if (SharedImage cached = cache_.Lookup(key)) return cached;
  // Rendered for the printer, with its layers' print states, at no more than the control can show, in device
  // pixels so that the preview is sharp on a high-density screen.
  const qreal ratio = devicePixelRatioF();
  SharedImage image = book_->PageImages().RenderPrintImage(page_, qRound((width() - kMargin) * ratio),
                                                           qRound((height() - kMargin) * ratio), false, true,
                                                           markup_ ? 1 : 0, nullptr, nullptr);
  return image ? cache_.Add(std::move(image), key) : nullptr;
}

void CPrintPreviewCtrl::resizeEvent(QResizeEvent*) {
  // The sheet follows the control's size; the images are rendered for the old size, so they go.
  cache_.RemoveAll();
  UpdatePreview();
}

void CPrintPreviewCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (!image_ || painting_) return;
  painting_ = true;
  painter.setClipRect(rect());
  painter.fillRect(sheet_rect_, Qt::white);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (rotated_) {
    // A quarter turn against the clock, as the printer turns the page: its top-left corner comes to the bottom left.
    painter.save();
    painter.translate(image_rect_.x(), image_rect_.y() + image_rect_.height());
    painter.rotate(-90);
    painter.drawImage(QRect(0, 0, image_rect_.height(), image_rect_.width()), *image_);
    painter.restore();
  } else {
    painter.drawImage(image_rect_, *image_);
  }
  const auto outline = [&](const QRect& r, QColor colour) {
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
  };
  outline(image_rect_, QColor(100, 100, 100, 100));
  if (!overflow_rect_.isEmpty()) outline(overflow_rect_, QColor(200, 100, 100, 200));
  // The margins the printer cannot reach, and the space around the sheet.
  QPainterPath margins, around;
  margins.addRect(sheet_rect_);
  margins.addRect(printable_rect_.intersected(sheet_rect_));
  around.addRect(rect());
  around.addRect(sheet_rect_);
  painter.fillPath(margins, QColor(150, 150, 220, 100));
  painter.fillPath(around, QColor(100, 100, 100, 100));
  outline(sheet_rect_, QColor(80, 80, 80, 200));
  outline(image_rect_, QColor(200, 200, 200, 80));
  painting_ = false;
}
