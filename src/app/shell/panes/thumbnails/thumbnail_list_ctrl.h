#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPoint>
#include <QRect>
#include <climits>
#include <unordered_map>
#include <vector>

class CPDFBook;

namespace velto::app {

// The scrolling grid of page thumbnails inside the thumbnail pane, each cell with the page's label under it. It marks
// the current page, keeps a multiple selection (click, Ctrl-click, Shift-click, rubber band) and fills in images
// lazily: it draws what the book's thumbnail cache holds, asks the book to render the missing pages of the visible
// range in the background, and looks again once a second while some are missing. Only the visible cells are ever
// drawn or asked for, so a long book costs nothing until it is scrolled through. The book owns the images, rendered
// in the screen's device pixels so that they are sharp on a high-density screen.
class CThumbnailListCtrl : public QAbstractScrollArea {
 public:
  static constexpr int kMinSize = 40;
  static constexpr int kMaxSize = 240;
  static constexpr int kDefaultSize = 80;
  static constexpr int kPollMilliseconds = 1000;
  // A page that still has no image after this many finished render rounds is drawn empty and asked for no more.
  static constexpr int kMaxRenderRounds = 3;
  // Asks DrawThumbnails for every visible page.
  static constexpr int kAllVisible = INT_MAX;

  explicit CThumbnailListCtrl(QWidget* parent = nullptr);
  ~CThumbnailListCtrl() override;

  // Shows the book (null: none) with an empty selection and no current-page mark, scrolled to the top.
  void SetBook(CPDFBook* book);
  CPDFBook* book() const { return m_book; }

  // Clamped to 40..240; a change empties the book's thumbnail cache and lays the cells out again. The size in force.
  int SetThumbSize(int size);
  int thumbSize() const { return m_thumbSize; }
  int cellWidth() const { return m_cellWidth; }
  int cellHeight() const { return m_cellHeight; }
  int columns() const { return m_columns; }
  int rows() const { return m_rows; }

  void RecalcLayout();
  // The page's cell in document coordinates; empty without a layout or outside the pages.
  QRect GetPageRect(int page) const;
  int PageFromCell(int row, int column) const;
  // The page whose cell holds the document point; 0 outside every cell or past the last page.
  int PageFromPoint(int x, int y) const;
  // The visible range of pages, clamped to the book.
  std::pair<int, int> VisiblePages() const;

  // Adds the page, or takes it out again when toggle is set and it is selected; the selection's size.
  int AddToSelection(int page, bool toggle);
  const std::vector<int>& selection() const { return m_selection; }
  void ClearSelection();
  int shownCurrentPage() const { return m_shownCurrent; }
  void setShownCurrentPage(int page) { m_shownCurrent = page; }

  // Moves the current-page mark to the book's current page and scrolls its cell into view.
  void TrackCurrentPage();
  // kAllVisible: redraw the visible thumbnails; a page: redraw its thumbnail when it is visible; anything else only
  // looks whether the layers changed, which redraws everything.
  void DrawThumbnails(int page);

  int missingCount() const { return m_missing; }
  bool polling() const { return m_timer.isActive(); }
  // What the poll timer does on its tick; tests call it rather than wait a second.
  void OnPollTimer();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  bool bookOpen() const;
  QPoint scrollOffset() const;
  // Document coordinates of the viewport.
  QRect VisibleArea() const;
  QRect ImageArea(const QRect& cell) const;
  QString LabelOf(int page) const;
  void DrawCell(QPainter& painter, int page);
  void DrawMarks(QPainter& painter);
  // Draws the thumbnails of the range; counts and requests the missing ones.
  void DrawImages(QPainter& painter, int first, int last);
  bool GaveUpOn(int page) const;
  void SelectByClick(QPoint documentPoint, Qt::KeyboardModifiers modifiers);
  void SelectByBand(QRect documentBand, Qt::KeyboardModifiers modifiers);
  void ScrollToY(int y);
  void SetCacheLimit(int limit);

  CPDFBook* m_book = nullptr;
  std::vector<int> m_selection;
  int m_thumbSize = kDefaultSize;
  int m_cellWidth = kDefaultSize + 10;
  int m_cellHeight = kDefaultSize + 30;
  int m_columns = 0;
  int m_rows = 0;
  int m_shownCurrent = 0;
  int m_missing = 0;
  int m_layerState = 0;
  // The screen's device pixels per pixel that the cached thumbnails were rendered for.
  qreal m_pixelRatio = 1;
  QBasicTimer m_timer;
  // Finished render rounds after which each page was still missing.
  std::unordered_map<int, int> m_failedRounds;
};

}  // namespace velto::app
