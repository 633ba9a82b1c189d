/*
 * Turns mouse input into a stroke and, on release, into pixels. A press fixes the pen and the
 * paintable area and takes the mouse capture, moves lengthen the path and repaint only around it,
 * and the release draws the stroke into the page pictures or, when coloring_ is set, into the
 * widget's picture. Until then the stroke exists only on the screen, through Draw. Activate and
 * Deactivate bracket the colouring: what one begins, the other ends.
 */
#include "app/view/paint_layer/painting_tool.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>

#include "app/shell/painting/color_ref_to_argb.h"
#include "app/shell/painting/painting_store.h"
#include "app/view/page_window/page_window.h"
#include "app/view/paint_layer/page_picture_geometry.h"
#include "app/view/paint_layer/paint_layer.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/forms/quiz/quiz_manager.h"
#include "book/forms/quiz/quiz_widget.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_cursors.h"
#include "book/layout/pageturn/book_page_turn.h"

namespace {

// One pixel per point: the pictures' resolution.
constexpr float kPictureDpi = 72;

int ViewRotation(const CPDFBook& book) { return book.GetMyPDF() ? book.GetMyPDF()->GetViewRotation() : 0; }

QCursor CursorFor(BookCursor cursor) {
  if (cursor == BookCursor::kSystemHand) return QCursor(Qt::PointingHandCursor);
  QPoint hotSpot;
  const QImage& image = BookCursorImage(cursor, &hotSpot);
  if (image.isNull()) return QCursor(Qt::CrossCursor);
  return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
}

}  // namespace

CToolPainting::CToolPainting(CPDFBook* book, PageWindow* owner, CLayerPaint* layer, int widget)
    : CToolBase(book, owner, kCommandId), layer_(layer) {
  setCursor(QCursor(Qt::CrossCursor));
  // Object number 0 leaves coloring_ empty, and that choice holds for the tool's life.
  if (widget != 0) coloring_.emplace(widget);
}

CToolPainting::~CToolPainting() = default;

bool CToolPainting::bookOpen() const { return book() != nullptr && book()->IsOpen(); }

void CToolPainting::Activate() {
  if (coloring_ && bookOpen()) coloring_->Begin(*book());
}

void CToolPainting::Deactivate() {
  // The palette must forget this tool before it is gone. A stroke still in progress is dropped,
  // not painted; strokes already finished in a colouring go on to End.
  if (layer_) layer_->ToolDeactivated(*this);
  if (stroke_) {
    endStroke();
    if (owner()) owner()->invalidateAll();
  }
  if (coloring_ && book()) {
    coloring_->End(*book());
    if (owner()) owner()->invalidateAll();
  }
}

void CToolPainting::followBookCursor() {
  const BookCursor hover = book() ? book()->PageTurn().Cursor() : BookCursor::kNone;
  setCursor(hover == BookCursor::kNone ? QCursor(Qt::CrossCursor) : CursorFor(hover));
}

bool CToolPainting::OnMouseMove(const ViewMouse& mouse) {
  if (!stroke_) {
    followBookCursor();
    return false;
  }
  const QRect before = stroke_->Bounds();
  stroke_->AddLine(lastPoint_, mouse.point);
  lastPoint_ = mouse.point;
  if (owner()) {
    // A stroke without lines has null bounds, which united() ignores. A pen 21 wide adds 23 pixels
    // on each side, so the edges of the round pen are repainted too.
    const int reach = static_cast<int>(std::ceil(stroke_->Pen().widthF())) + 2;
    owner()->invalidateClient(before.united(stroke_->Bounds()).adjusted(-reach, -reach, reach, reach));
  }
  return true;
}

bool CToolPainting::OnLButtonDown(const ViewMouse& mouse) {
  // A link, a page corner or a bookmark tag under the pointer: the press is theirs.
  if (!bookOpen() || owner() == nullptr || book()->PageTurn().Cursor() != BookCursor::kNone) return false;
  CPDFBook& b = *book();
  const QRect area = coloring_ ? coloring_->WindowRect(b) : b.GetLayoutBounds().translated(-owner()->scrollPosition());
  if (!area.contains(mouse.point)) {
    if (coloring_) pressBesideWidget(mouse.point);
    return true;
  }
  // The pen is read at each press, so a change in the store counts from the next stroke. Without a
  // store the tool's own colour and width apply.
  if (CPaintingToolData* store = layer_ ? layer_->Store() : nullptr) {
    penColor_ = colorRefToArgb(store->GetColor());
    penWidth_ = static_cast<float>(store->GetWidth());
  }
  QColor colour = QColor::fromRgb(penColor_);
  colour.setAlpha(kStrokeAlpha);
  // The area becomes the stroke's clip: a pointer dragged beyond it adds lines, but paints nothing
  // there.
  stroke_.emplace(colour, std::trunc(b.PointsToPixels(penWidth_)), area);
  owner()->captureMouse();
  lastPoint_ = mouse.point;
  owner()->invalidateAll();
  return true;
}

bool CToolPainting::OnLButtonUp(const ViewMouse& /*mouse*/) {
  if (!stroke_) return false;
  // Copied because endStroke() destroys the original. A click without a move has no line, so it
  // leaves no mark.
  const PaintStroke stroke = *stroke_;
  endStroke();
  if (!stroke.IsEmpty() && bookOpen()) {
    if (coloring_) {
      coloring_->Paint(*book(), stroke);
    } else {
      paintIntoPages(stroke);
    }
  }
  if (owner()) owner()->invalidateAll();
  return false;
}

void CToolPainting::endStroke() {
  stroke_.reset();
  if (owner() && owner()->hasMouseCapture()) owner()->releaseMouseCapture();
}

void CToolPainting::paintIntoPages(const PaintStroke& stroke) {
  CPaintingToolData* store = layer_ ? layer_->Store() : nullptr;
  if (store == nullptr || !store->HasPageMap() || owner() == nullptr) return;
  CPDFBook& b = *book();
  const QRect covered = stroke.Bounds();
  const QPoint scroll = owner()->scrollPosition();
  const int rotation = ViewRotation(b);
  const auto [first, last] = b.Navigation().GetVisiblePageRange();
  for (int page = first; page >= 1 && page <= last; ++page) {
    const QRect pageRect = b.GetPageWindowRect(page).translated(-scroll);
    if (!pageRect.intersects(covered)) continue;
    QImage* picture = store->GetPage(page);
    // A page gets its picture with the first stroke that touches it. It is fetched again after
    // SetPage because painting must reach the store's image, and fresh has been moved from.
    if (picture == nullptr) {
      // Pictures keep the page's upright shape, whatever the view's rotation.
      const QSize size = b.GetPageSizePixels(page, kPictureDpi, 0);
      if (size.width() <= 1 || size.height() <= 1) continue;
      QImage fresh(size, QImage::Format_ARGB32_Premultiplied);
      fresh.fill(Qt::transparent);
      store->SetPage(page, std::move(fresh));
      picture = store->GetPage(page);
      if (picture == nullptr) continue;
    }
    QPainter painter(picture);
    // Each page gets the whole stroke through its own transform; what falls outside the picture is
    // cut off by the painter.
    stroke.Draw(painter, page_picture_geometry::WindowToPicture(picture->size(), pageRect, rotation));
  }
}

void CToolPainting::pressBesideWidget(QPoint point) {
  CPDFBook& b = *book();
  CVeltoTestManager* quiz = b.GetQuizManager();
  CVeltoTestWidget* widget = quiz ? quiz->FindWidget(coloring_->ObjNum()) : nullptr;
  QuizPageWindow* window = layer_ ? layer_->QuizWindow() : nullptr;
  if (widget == nullptr || window == nullptr) return;
  const int answer = widget->OnLButtonDown(*window, point.x(), point.y());
  // An answer above kHandled marks the form as changed; the redraw below needs only one above
  // kNotHandled.
  if (answer > CVeltoTestWidget::kHandled) MarkFormModified(b);
  // A picked colour box shows its new state at once.
  if (answer > CVeltoTestWidget::kNotHandled) b.Actions().InvalidateChangedAnnots();
}

bool CToolPainting::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  if (!coloring_) return false;
  switch (code) {
    case BookNotification::kCurrentPage:
    case BookNotification::kVisibleRange:
      // Posted as a command instead of ending the colouring here; Deactivate does that when the
      // tool goes.
      if (owner()) owner()->postCommand(view_command::kHandTool);
      break;
    case BookNotification::kColorPicked:
      if (CPaintingToolData* store = layer_ ? layer_->Store() : nullptr; store && bookOpen()) {
        TakePenFromField(*book(), *store, static_cast<int>(arg.number()));
      }
      break;
    default:
      break;
  }
  return false;
}

void CToolPainting::Draw(QPainter& painter) {
  if (!bookOpen()) return;
  // The picture comes first, so the stroke in progress lies over it.
  if (coloring_) coloring_->Draw(*book(), painter);
  if (stroke_) stroke_->Draw(painter);
}

void CToolPainting::EraseVisiblePages() {
  if (layer_) layer_->EraseVisiblePages();
}
