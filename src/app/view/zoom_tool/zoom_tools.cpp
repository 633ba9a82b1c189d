/*
 * Turns a press of the left button into a request for a new zoom, which goes to the book view as a
 * notification; nothing here changes the zoom itself. Zooming in first tracks the pointer: the
 * tracker writes the band into the tool's own band_, and Draw paints it from there. A wide enough
 * band is fitted to the window, anything less counts as a click. Zooming out skips the tracking
 * and shares only the request.
 */
#include "app/view/zoom_tool/zoom_tools.h"

#include <QPainter>
#include <cmath>

#include "app/view/page_window/page_window.h"
#include "app/view/trackers/book_tracker.h"
#include "app/view/zoom_tool/zoom_cursor.h"
#include "app/view/zoom_tool/zoom_geometry.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/bookmarks/page_view_info.h"

namespace {

// A plain band from the pressed point; the tool draws it while it lasts.
class ZoomBandTracker : public BookTracker {
 public:
  // Holds the tool's band by reference, so the tracker must not outlive the tool.
  ZoomBandTracker(PageWindow& window, CPDFBook* book, std::optional<QRect>& band)
      : BookTracker(window, book), band_(band) {}
  // Clears the band on every way out of the press, the early return after a fitted band included.
  ~ZoomBandTracker() override { show({}); }

 protected:
  void followPointer(QPoint /*previous*/) override { show(normalizedRect()); }

 private:
  void show(std::optional<QRect> band) {
    const QRect before = band_.value_or(QRect());
    band_ = band;
    // The old and the new band are repainted together, or the old outline would stay on the
    // screen.
    window().invalidateClient(before.united(band_.value_or(QRect())).adjusted(-2, -2, 2, 2));
  }

  std::optional<QRect>& band_;
};

}  // namespace

CToolZoomIn::CToolZoomIn(CPDFBook* book, PageWindow* owner, int commandId) : CToolBase(book, owner, commandId) {
  setCursor(ZoomCursor(true));
}

std::unique_ptr<CToolBase> CToolZoomIn::create(CPDFBook* book, PageWindow& window) {
  return std::make_unique<CToolZoomIn>(book, &window);
}

bool CToolZoomIn::OnLButtonDown(const ViewMouse& mouse) {
  CPDFBook* b = book();
  if (b == nullptr || !b->IsOpen() || owner() == nullptr) return true;
  owner()->showCursor(ZoomCursor(true));
  QPoint point = mouse.point;
  {
    ZoomBandTracker tracker(*owner(), b, band_);
    if (tracker.track(mouse.point)) {
      const QRect rect = tracker.normalizedRect();
      // The limit grows with the pixel ratio: 8 becomes 12 at 1.5. One side above it is enough, so
      // a 40 by 3 drag still counts as a band.
      const int minimum = static_cast<int>(std::lround(kMinimumBand * owner()->pixelRatio()));
      if (rect.width() > minimum || rect.height() > minimum) {
        zoomToRect(rect);
        return true;
      }
      point = rect.center();
    }
  }
  requestZoom(ZoomInClick(b->GetZoomPercent()), point);
  return true;
}

void CToolZoomIn::zoomToRect(const QRect& rect) const {
  const int zoom = ZoomForWindowRect(book()->GetZoomPercent(), owner()->clientSize(), rect);
  requestZoom(zoom, rect.center());
}

void CToolZoomIn::requestZoom(int zoomPercent, QPoint point) const {
  CPDFBook* b = book();
  if (b == nullptr || !b->IsOpen() || bookView() == nullptr) return;
  CPageViewInfo request;
  request.zoom = zoomPercent;
  int page = -1;
  const QPointF centre = b->Coords().WindowToPagePoint(&page, point);
  request.page = page;
  request.centerX = static_cast<float>(centre.x());
  request.centerY = static_cast<float>(centre.y());
  bookView()->SendNotify(BookNotification::kZoomToRect, NotifyArg::object(request));
}

void CToolZoomIn::Draw(QPainter& painter) {
  if (!band_ || band_->isEmpty()) return;
  painter.save();
  // White combined by exclusive or inverts what lies beneath, so the band shows on light and dark
  // pages alike.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel pen draws a rectangle one pixel wider and higher than its size; the shrinking
  // keeps the outline inside the band.
  painter.drawRect(band_->adjusted(0, 0, -1, -1));
  painter.restore();
}

// The base constructor has already set the zoom-in cursor, which is replaced here.
CToolZoomOut::CToolZoomOut(CPDFBook* book, PageWindow* owner) : CToolZoomIn(book, owner, kCommandId) {
  setCursor(ZoomCursor(false));
}

std::unique_ptr<CToolBase> CToolZoomOut::create(CPDFBook* book, PageWindow& window) {
  return std::make_unique<CToolZoomOut>(book, &window);
}

// No tracker runs here, so band_ stays empty and the inherited Draw paints nothing.
bool CToolZoomOut::OnLButtonDown(const ViewMouse& mouse) {
  if (book() != nullptr && book()->IsOpen()) requestZoom(ZoomOutClick(book()->GetZoomPercent()), mouse.point);
  return true;
}
