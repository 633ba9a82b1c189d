/*
 * Lays a book's pages out in a scrolling grid of cells, paints thumbnails, labels and marks, and
 * keeps the selection that the mouse builds. Geometry is computed in document coordinates, and the
 * scroll offset converts to and from the viewport. RecalcLayout sets the columns and rows that hit
 * testing, painting and scrolling rely on; zero columns means no layout. Painting draws what the
 * book's cache holds and, when images are missing, queues a render and starts the poll timer. The
 * timer counts failures and repaints, which either asks again or gives the page up.
 */
#include "app/shell/panes/thumbnails/thumbnail_list_ctrl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScrollBar>
#include <algorithm>

#include "book/core/cache/page_image_cache.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/jobs/book_jobs.h"
#include "book/core/scripts/layer_states.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/navigation/book_navigation.h"
#include "platform/tracker/rubber_band_tracker.h"
#include "toolkit/core/tracking/widget_tracking_surface.h"

namespace velto::app {

namespace {

// The thumbnail cache never holds fewer images than this.
constexpr int kMinCacheEntries = 40;
constexpr QRgb kSelectionColour = qRgb(200, 200, 200);

// A one-pixel frame drawn on the rectangle's own edge pixels; QPainter's outline of a QRect reaches one pixel
// further right and down.
QRect FrameOf(const QRect& rect) { return rect.adjusted(0, 0, -1, -1); }

}  // namespace

CThumbnailListCtrl::CThumbnailListCtrl(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::ClickFocus);
  viewport()->setAutoFillBackground(true);
  viewport()->setBackgroundRole(QPalette::Base);
  horizontalScrollBar()->setRange(0, 0);
  verticalScrollBar()->setRange(0, 0);
}

CThumbnailListCtrl::~CThumbnailListCtrl() { m_timer.stop(); }

bool CThumbnailListCtrl::bookOpen() const { return m_book != nullptr && m_book->IsOpen(); }

// The book is borrowed, not owned. Failure counts are keyed by page number and would wrongly apply
// to the next book, so they go with the selection. The layer state is noted here so that the first
// DrawThumbnails call does not take the book's own state for a change.
void CThumbnailListCtrl::SetBook(CPDFBook* book) {
  m_book = book;
  m_selection.clear();
  m_shownCurrent = 0;
  m_missing = 0;
  m_failedRounds.clear();
  m_timer.stop();
  m_layerState = book ? book->LayerStates().Current() : 0;
  RecalcLayout();
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
  viewport()->update();
}

// The 10 and 30 extra pixels are the margins that ImageArea takes off again: size 80 gives cells
// of 90 by 110 and a square image area of 80. Cached images have the old size, so they are
// dropped, and pages given up at that size get new attempts. An unchanged size returns early and
// keeps the cache.
int CThumbnailListCtrl::SetThumbSize(int size) {
  size = std::clamp(size, kMinSize, kMaxSize);
  if (size == m_thumbSize) return size;
  m_thumbSize = size;
  m_cellWidth = size + 10;
  m_cellHeight = size + 30;
  m_failedRounds.clear();
  if (m_book) {
    m_book->PageImages().EmptyPrintImageCache();
    RecalcLayout();
    viewport()->update();
  }
  return size;
}

// Needs a book: m_book is used without a null check, and RecalcLayout calls this after its
// bookOpen test.
void CThumbnailListCtrl::SetCacheLimit(int limit) {
  CPageImageCache* cache = m_book->PrintImageCache();
  // Setting limits empties the cache, so only a new limit is set.
  if (cache && cache->GetCountLimit() != limit) cache->SetLimits(limit, 0);
}

void CThumbnailListCtrl::RecalcLayout() {
  const QSize client = viewport()->size();
  // Zero columns tells the other methods that there is no layout, which also keeps them from
  // dividing by zero. The scroll ranges then describe a blank area of 100 by 100 pixels.
  if (!bookOpen()) {
    m_columns = m_rows = 0;
    if (m_book) m_book->PageImages().EmptyPrintImageCache();
    horizontalScrollBar()->setRange(0, std::max(0, 100 - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, 100 - client.height()));
    return;
  }
  // At least one column remains in a narrow view, which then scrolls sideways. With 90 by 110
  // cells, a 300 by 400 view and 10 pages, this gives 3 columns, 4 rows and a vertical range of 0
  // to 40.
  m_columns = std::max(1, client.width() / m_cellWidth);
  m_rows = (m_book->GetPageCount() + m_columns - 1) / m_columns;
  const int visibleRows = client.height() / m_cellHeight;
  // A screenful and a half, and never less than the rows that a scrolled view touches, so that the visible range
  // always fits.
  SetCacheLimit(std::max({m_columns * visibleRows * 3 / 2, m_columns * (visibleRows + 2), kMinCacheEntries}));

  const int totalWidth = m_cellWidth * m_columns, totalHeight = m_cellHeight * m_rows;
  horizontalScrollBar()->setRange(0, std::max(0, totalWidth - client.width()));
  horizontalScrollBar()->setPageStep(m_cellWidth);
  horizontalScrollBar()->setSingleStep(std::max(1, m_cellWidth / 8));
  verticalScrollBar()->setRange(0, std::max(0, totalHeight - client.height()));
  // A view lower than one cell has no whole visible row, so the page step falls back to one cell
  // rather than zero.
  verticalScrollBar()->setPageStep(std::max(m_cellHeight, m_cellHeight * visibleRows));
  verticalScrollBar()->setSingleStep(std::max(1, m_cellHeight / 8));
}

QPoint CThumbnailListCtrl::scrollOffset() const {
  return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QRect CThumbnailListCtrl::VisibleArea() const { return viewport()->rect().translated(scrollOffset()); }

// Mirrors the column for a right-to-left book: with 3 columns, row 1 column 0 is page 6 instead of
// page 4. The result is not checked against the page count; callers do that.
int CThumbnailListCtrl::PageFromCell(int row, int column) const {
  if (m_columns <= 0) return 0;
  if (m_book && m_book->IsRightToLeft()) column = m_columns - 1 - column;
  return row * m_columns + column + 1;
}

int CThumbnailListCtrl::PageFromPoint(int x, int y) const {
  // Negative coordinates are refused before the division, because integer division rounds toward
  // zero and would put them in the first row or column.
  if (!bookOpen() || m_columns <= 0 || x < 0 || y < 0) return 0;
  const int column = x / m_cellWidth, row = y / m_cellHeight;
  if (column >= m_columns) return 0;
  const int page = PageFromCell(row, column);
  return page >= 1 && page <= m_book->GetPageCount() ? page : 0;
}

QRect CThumbnailListCtrl::GetPageRect(int page) const {
  if (!bookOpen() || m_columns <= 0 || page < 1 || page > m_book->GetPageCount()) return {};
  const int row = (page - 1) / m_columns;
  int column = (page - 1) % m_columns;
  if (m_book->IsRightToLeft()) column = m_columns - 1 - column;
  return {column * m_cellWidth, row * m_cellHeight, m_cellWidth, m_cellHeight};
}

// Without a layout the range is {1, 0}, over which a loop from first to last does not run. The
// range is consecutive page numbers between two corner cells, so it can include a page whose cell
// is out of view; DrawImages and OnPollTimer therefore test each cell again.
std::pair<int, int> CThumbnailListCtrl::VisiblePages() const {
  if (!bookOpen() || m_columns <= 0) return {1, 0};
  const QRect v = VisibleArea();
  int left = v.left() / m_cellWidth, right = (v.right() + 1) / m_cellWidth;
  // Mirrored columns run the other way.
  if (m_book->IsRightToLeft()) std::swap(left, right);
  const int first = std::max(1, PageFromCell(v.top() / m_cellHeight, left));
  const int last = std::min(m_book->GetPageCount(), PageFromCell((v.bottom() + 1) / m_cellHeight, right));
  return {first, last};
}

QRect CThumbnailListCtrl::ImageArea(const QRect& cell) const { return cell.adjusted(5, 5, -5, -25); }

QString CThumbnailListCtrl::LabelOf(int page) const {
  QString label;
  if (m_book->Navigation().GetPageLabel(page, label) > 0) return label;
  return QString(" %1 ").arg(page);
}

// Pages stay in the order in which they were added, not in page order. Without toggle, a page
// already selected is left as it is, so no page appears twice.
int CThumbnailListCtrl::AddToSelection(int page, bool toggle) {
  const auto found = std::find(m_selection.begin(), m_selection.end(), page);
  if (found == m_selection.end())
    m_selection.push_back(page);
  else if (toggle)
    m_selection.erase(found);
  return static_cast<int>(m_selection.size());
}

void CThumbnailListCtrl::ClearSelection() {
  m_selection.clear();
  viewport()->update();
}

//----- Painting

void CThumbnailListCtrl::paintEvent(QPaintEvent*) {
  // Each paint decides afresh whether polling is needed: DrawImages starts the timer again if
  // images are still missing.
  m_timer.stop();
  if (!bookOpen() || m_columns <= 0 || !isVisible()) return;
  QPainter painter(viewport());
  painter.translate(-scrollOffset());
  painter.setFont(font());
  const auto [first, last] = VisiblePages();
  for (int page = first; page <= last; ++page) DrawCell(painter, page);
  // Must be set before DrawMarks, which inverts this page's label. The marks come last so that
  // they lie over the images.
  m_shownCurrent = m_book->Navigation().CurrentPage();
  DrawImages(painter, first, last);
  DrawMarks(painter);
}

void CThumbnailListCtrl::DrawCell(QPainter& painter, int page) {
  const QRect cell = GetPageRect(page);
  const QRect image = ImageArea(cell);
  const QString label = LabelOf(page);
  const QFontMetrics metrics(painter.font());
  const int textWidth = metrics.horizontalAdvance(label), textHeight = metrics.height();
  const int x = image.left() + (image.width() - textWidth) / 2, y = image.bottom() + 1 + 5;
  painter.setPen(palette().color(QPalette::Text));
  painter.setBrush(Qt::NoBrush);
  painter.drawText(QRect(x, y, textWidth, textHeight), Qt::AlignCenter, label);
  // The frames end where the rectangles end, so the label's inverted box sits evenly inside its frame.
  painter.drawRect(FrameOf(QRect(x - 3, y - 3, textWidth + 6, textHeight + 6)));
  // The page frame is drawn whether or not the image is there, so a page still being rendered
  // shows as an empty sheet.
  const QRect fitted = m_book->PageImages().FitPageInRect(image, page);
  if (!fitted.isEmpty()) painter.drawRect(FrameOf(fitted.adjusted(-3, -2, 3, 2)));
}

void CThumbnailListCtrl::DrawMarks(QPainter& painter) {
  painter.setBrush(Qt::NoBrush);
  // The mark is the grey that exclusive-or drawing leaves on the list's background: dark on a light list.
  const QRgb background = palette().color(QPalette::Base).rgb();
  // On a white list each channel becomes 255 ^ 200 = 55, a dark grey.
  painter.setPen(QPen(QColor::fromRgb(background ^ (kSelectionColour & 0xffffff)), 2));
  for (int page : m_selection) {
    const QRect cell = GetPageRect(page);
    if (!cell.isEmpty()) painter.drawRect(cell.adjusted(3, 3, -3, -3));
  }
  // The current page's label is shown inverted.
  const QRect cell = GetPageRect(m_shownCurrent);
  if (cell.isEmpty()) return;
  const QRect image = ImageArea(cell);
  const QString label = LabelOf(m_shownCurrent);
  const QFontMetrics metrics(painter.font());
  const int textWidth = metrics.horizontalAdvance(label), textHeight = metrics.height();
  const int x = image.left() + (image.width() - textWidth) / 2;
  // One pixel inside the label frame of DrawCell on each side, so the frame stays visible around
  // the inverted box.
  const QRect box(x - 2, image.bottom() + 1 + 3, textWidth + 4, textHeight + 4);
  const QColor ink = palette().color(QPalette::Text), paper = palette().color(QPalette::Base);
  painter.fillRect(box, ink);
  painter.setPen(paper);
  painter.drawText(box, Qt::AlignCenter, label);
}

bool CThumbnailListCtrl::GaveUpOn(int page) const {
  const auto found = m_failedRounds.find(page);
  return found != m_failedRounds.end() && found->second >= kMaxRenderRounds;
}

void CThumbnailListCtrl::DrawImages(QPainter& painter, int first, int last) {
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const qreal ratio = viewport()->devicePixelRatioF();
  if (ratio != m_pixelRatio) {
    // The list moved to a screen of another density: the cached images have the old one's pixels.
    m_pixelRatio = ratio;
    m_failedRounds.clear();
    m_book->PageImages().EmptyPrintImageCache();
  }
  const QRect visible = VisibleArea();
  m_missing = 0;
  for (int page = first; page <= last; ++page) {
    const QRect cell = GetPageRect(page);
    if (!cell.intersects(visible)) continue;
    // A page that was given up is still drawn if an image turns up, but it does not count as
    // missing, so by itself it starts neither a render nor the timer.
    if (m_book->PageImages().DrawThumbnail(painter, ImageArea(cell), page, ratio) == 0 && !GaveUpOn(page)) ++m_missing;
  }
  if (m_missing > 0) {
    // The whole range is queued, at the size in device pixels: 80 at a ratio of 1.5 asks for 120.
    m_book->Jobs().QueueThumbnailRender(first, last, qRound(m_thumbSize * ratio));
    m_timer.start(kPollMilliseconds, this);
  }
}

void CThumbnailListCtrl::DrawThumbnails(int page) {
  if (!bookOpen()) return;
  // Checked on each call, whatever the page, so a value that names no page, such as -1, still
  // notices changed layers.
  if (m_book->LayerStates().Current() != m_layerState) {
    // The layers changed: every thumbnail shows the old ones.
    m_layerState = m_book->LayerStates().Current();
    m_failedRounds.clear();
    viewport()->update();
  }
  if (page == kAllVisible) {
    viewport()->update();
  } else if (page >= 1 && page <= m_book->GetPageCount()) {
    // News of a page wipes its failure count even when it is out of view, so it gets the full
    // number of rounds again.
    m_failedRounds.erase(page);
    const QRect cell = GetPageRect(page);
    if (cell.intersects(VisibleArea())) viewport()->update(cell.translated(-scrollOffset()));
  }
}

void CThumbnailListCtrl::OnPollTimer() {
  m_timer.stop();
  if (!m_book || m_missing <= 0) return;
  // While the book still has jobs, a missing image may yet arrive, so nothing is counted as
  // failed.
  if (m_book->Jobs().GetJobCount() > 0) {
    m_timer.start(kPollMilliseconds, this);
    return;
  }
  // The last render round has ended: what is still missing failed once more.
  const QRect visible = VisibleArea();
  const auto [first, last] = VisiblePages();
  // Drawing into a one-pixel scratch image tells from the return value whether a thumbnail exists,
  // without touching the list.
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter probe(&scratch);
  for (int page = first; page <= last; ++page) {
    const QRect cell = GetPageRect(page);
    // A page that is not ready is not charged with a failed round.
    if (!cell.intersects(visible) || !m_book->IsPageReady(page)) continue;
    if (m_book->PageImages().DrawThumbnail(probe, QRect(0, 0, 1, 1), page) == 0) ++m_failedRounds[page];
  }
  // The repaint queues another render for what is missing. A page that fails three rounds reaches
  // kMaxRenderRounds, is no longer counted and so lets the polling end.
  DrawThumbnails(kAllVisible);
}

void CThumbnailListCtrl::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_timer.timerId())
    OnPollTimer();
  else
    QAbstractScrollArea::timerEvent(event);
}

//----- Following the current page

void CThumbnailListCtrl::ScrollToY(int y) {
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(y);
}

void CThumbnailListCtrl::TrackCurrentPage() {
  if (!m_book) return;
  const int current = m_book->Navigation().CurrentPage();
  if (m_shownCurrent != current) {
    viewport()->update(GetPageRect(m_shownCurrent).translated(-scrollOffset()));
    viewport()->update(GetPageRect(current).translated(-scrollOffset()));
    m_shownCurrent = current;
  }
  const QRect v = VisibleArea(), c = GetPageRect(m_shownCurrent);
  if (c.isEmpty()) return;
  const int h = m_cellHeight;
  const int cTop = c.top(), cBottom = c.top() + c.height(), vTop = v.top(), vBottom = v.top() + v.height();
  // In a view no taller than a cell the cell cannot fit with room to spare, so it is enough that
  // it covers the view; otherwise its top is brought to the view's top.
  if (v.height() <= h) {
    if (!(cTop <= vTop && cBottom >= vBottom)) ScrollToY(cTop);
  } else if (cTop < vTop) {
    ScrollToY(cTop);
  } else if (cBottom > vBottom) {
    // The cell goes into the last whole row of the view.
    ScrollToY(cBottom - h * (v.height() / h));
  }
}

//----- Selecting with the mouse

namespace {

// Shows the band on the list's viewport while it is dragged, once it has left the press point by the drag distance.
class ThumbnailBandTracker : public velto::platform::RubberBandTracker {
 public:
  explicit ThumbnailBandTracker(QWidget* viewport) : band_(QRubberBand::Rectangle, viewport) {}

 protected:
  void onChangedRect(QPoint /*previousPointer*/) override {
    const QRect band = normalizedRect();
    band_.setGeometry(band);
    // A band below the drag distance stays hidden, since mousePressEvent would treat it as a
    // click. Once shown, it stays until tracking ends, even if it shrinks again.
    if (!band_.isVisible() &&
        (band.width() >= QApplication::startDragDistance() || band.height() >= QApplication::startDragDistance()))
      band_.show();
  }
  void onTrackingEnded() override { band_.hide(); }

 private:
  QRubberBand band_;
};

}  // namespace

void CThumbnailListCtrl::mousePressEvent(QMouseEvent* event) {
  setFocus();
  if (event->button() != Qt::LeftButton || !bookOpen()) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  ThumbnailBandTracker tracker(viewport());
  WidgetTrackingSurface surface(viewport());
  (void)tracker.trackRubberBand(surface, event->position().toPoint());
  // The book may have gone while the band was tracked.
  if (!bookOpen()) return;
  const QRect band = tracker.normalizedRect();
  // The keys held when the band ended; a band that could not start is a click with the keys of its press.
  const bool tracked = tracker.outcome() != velto::platform::RubberBandTracker::Outcome::kNone;
  const Qt::KeyboardModifiers modifiers = tracked ? tracker.modifiers() : event->modifiers();
  const int minimum = QApplication::startDragDistance();
  // Both sides must be short for a click; a long, flat drag is still a band. The tracker works in
  // viewport coordinates, so the scroll offset is added for the selection.
  if (band.width() < minimum && band.height() < minimum)
    SelectByClick(band.center() + scrollOffset(), modifiers);
  else
    SelectByBand(band.translated(scrollOffset()), modifiers);
  viewport()->update();
}

// A plain click selects one page and goes to it, and in empty space it just clears the selection.
// Ctrl toggles the page without going there. Shift keeps the selection and adds the pages between
// the current-page mark and the click: mark 4 and a click on 9 add 4 to 9.
void CThumbnailListCtrl::SelectByClick(QPoint point, Qt::KeyboardModifiers modifiers) {
  const bool shift = modifiers & Qt::ShiftModifier, ctrl = modifiers & Qt::ControlModifier;
  if (!shift && !ctrl) m_selection.clear();
  const int page = PageFromPoint(point.x(), point.y());
  if (page == 0) return;
  if (!shift) {
    if (!ctrl) m_book->Navigation().GoToPage(page, true);
    AddToSelection(page, ctrl);
  } else if (m_shownCurrent > 0) {
    const int count = m_book->GetPageCount();
    for (int p = std::min(page, m_shownCurrent); p <= std::max(page, m_shownCurrent); ++p)
      if (p >= 1 && p <= count) AddToSelection(p, false);
  } else {
    AddToSelection(page, ctrl);
  }
}

// Takes the cells that the band touches, even partly: with 90-pixel cells, a band from x 50 to 200
// covers columns 0 to 2. Ctrl toggles each page, Shift adds to the selection, and neither starts a
// new one. Pages are added column by column, so the selection is not in page order.
void CThumbnailListCtrl::SelectByBand(QRect band, Qt::KeyboardModifiers modifiers) {
  const bool shift = modifiers & Qt::ShiftModifier, ctrl = modifiers & Qt::ControlModifier;
  if (!shift && !ctrl) m_selection.clear();
  const int count = m_book->GetPageCount();
  for (int column = std::max(0, band.left() / m_cellWidth);
       column <= (band.left() + band.width()) / m_cellWidth && column < m_columns; ++column) {
    for (int row = std::max(0, band.top() / m_cellHeight);
         row <= (band.top() + band.height()) / m_cellHeight && row < m_rows; ++row) {
      const int page = PageFromCell(row, column);
      // The last row may be partly filled, so a cell within the grid can still lie past the last
      // page.
      if (page >= 1 && page <= count) AddToSelection(page, ctrl);
    }
  }
}

void CThumbnailListCtrl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Saved before RecalcLayout overwrites it. With the same number of columns the cells keep their
  // places, so no full repaint is requested.
  const int columns = m_columns;
  RecalcLayout();
  if (columns != m_columns) viewport()->update();
}

}  // namespace velto::app
