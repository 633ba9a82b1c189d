/*
 * Shows the area selected in the book with its Copy button, and moves such areas through the
 * clipboard as one-page PDF files. The selection is fetched from the book at each use: selection()
 * filters it, selectionRect() and copyButtonRect() turn it into client rectangles, and drawing,
 * presses and the cursor share these. Copying writes the area to a scrap file and then drops the
 * selection; pasting imports the file as a form and adds a stamp that carries it. Book
 * notifications open the text editor and end it, applying what was typed.
 */
#include "app/view/scrap_layer/scrap_layer.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <cmath>
#include <vector>

#include "app/shell/clipboard/page_scrap.h"
#include "app/shell/save/resource_popup_menu.h"
#include "app/view/commands/view_commands.h"
#include "app/view/crop_tool/crop_tool.h"
#include "app/view/crop_tool/crop_tool_ids.h"
#include "app/view/crop_tool/page_edit_cursors.h"
#include "app/view/editors/tb_edit.h"
#include "app/view/page_window/page_window.h"
#include "app/view/scrap_layer/scrap_file.h"
#include "app/view/scrap_layer/scrap_form.h"
#include "app/view/scrap_layer/scrap_geometry.h"
#include "app/view/tool/tool_base.h"
#include "app/view/trackers/xor_feedback.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/stamp_annot.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_view.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/edit/book_page_edits.h"
#include "book/layout/edit/crop_selection.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"
#include "toolkit/core/resource/resource_string.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager.h"

using velto::platform::CommandId;
using velto::platform::CommandUpdate;
using velto::toolkit::CExtPaintManager;
using velto::toolkit::g_PaintManager;
using velto::toolkit::ResourceString;

namespace {

// The selection is drawn like the annotations' selection, over a grey background.
constexpr int kSelectionPenWidth = 3;
constexpr int kCaptionPixels = 12;
constexpr int kSmallestCaptionPixels = 7;
// Around a stamp that changed, so that its frame repaints too.
constexpr int kRepaintMargin = 5;
// A stamp has no colour of its own: its form is its picture.
constexpr std::uint32_t kNoColor = 0xFFFFFFFF;

QString clipboardFormat() { return QString::fromLatin1(CPDFBook::kClipboardFormat); }

}  // namespace

CLayerScrap::CLayerScrap(CPDFBook* book, PageWindow* owner) : CLayerBase(QString::fromLatin1(kName), book, owner) {
  registerCommands();
}

CLayerScrap::~CLayerScrap() { destroyEditor(); }

// Discards what was typed without applying it. The run and textBox_ are cleared before the delete,
// so an end-of-edit notice raised while the editor goes away no longer matches an open editor.
void CLayerScrap::destroyEditor() {
  textBox_ = nullptr;
  run_.reset();
  runRecord_ = nullptr;
  // A QPointer reads null once its widget is gone, so a second call, or one after the editor was
  // deleted elsewhere, does nothing, and OpenTextBox then makes a new editor.
  delete editor_.data();
}

// The editor and its run belong to the previous book, so they go without being applied. The new
// book starts with no selection and no picked run left over from earlier use.
void CLayerScrap::Attach(CPDFBook* book, PageWindow* owner) {
  CLayerBase::Attach(book, owner);
  destroyEditor();
  if (book != nullptr) {
    book->FreeCropPaths();
    book->FreeCropData();
  }
}

void CLayerScrap::OnDestroy(bool /*final*/) { destroyEditor(); }

bool CLayerScrap::bookOpen() const { return book() != nullptr && book()->IsOpen(); }

// Null also stands for a selection without rectangles and paths, so callers need a single test.
// The object stays the book's.
const CropSelection* CLayerScrap::selection() const {
  if (!bookOpen()) return nullptr;
  const CropSelection* s = book()->GetCropSelection();
  return s != nullptr && (!s->rects.empty() || !s->paths.empty()) ? s : nullptr;
}

QRect CLayerScrap::selectionRect() const {
  const CropSelection* s = selection();
  // With the selection's page out of view the rectangle is null and contains no point, so the next
  // left press drops the selection.
  if (s == nullptr || !book()->Navigation().IsPageVisible(s->page)) return {};
  return book()
      ->Coords()
      .PageToWindowRect(s->page, s->bounds.x1, s->bounds.y1, s->bounds.x2, s->bounds.y2)
      .normalized();
}

QRect CLayerScrap::copyButtonRect() const {
  // Without the right to copy the rectangle is empty, which removes the button from drawing,
  // presses and the cursor at once.
  if (!bookOpen() || !book()->CanCopy()) return {};
  return ScrapCopyButtonRect(selectionRect());
}

//----- Drawing

void CLayerScrap::drawSelection(QPainter& painter) const {
  const CropSelection* s = selection();
  const QRect bounds = selectionRect();
  if (s == nullptr || bounds.isNull()) return;
  painter.save();
  // XOR combines the bits of pen and page, so smoothed edge pixels would come out in stray
  // colours.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(XorHatchBrush(kPageEditBandBackground), kSelectionPenWidth));
  if (!s->polygon) {
    painter.drawRect(bounds);
    // White under XOR inverts the pixels beneath the handles.
    painter.setPen(QPen(Qt::white));
    CVeltoAnnotation::DrawResizeHandles(painter, bounds);
  } else {
    // The points go in as flat x, y pairs and come back as window points: 3 points make 6 numbers
    // and 3 results, so the result vector is sized beforehand. A polyline does not join its last
    // point to its first, so the outline closes only if the points do.
    std::vector<double> xy;
    xy.reserve(s->points.size() * 2);
    for (const DPoint& p : s->points) xy.insert(xy.end(), {p.x, p.y});
    std::vector<QPoint> window(s->points.size());
    book()->Coords().PageToWindowPoints(s->page, xy, window);
    painter.drawPolyline(window.data(), static_cast<int>(window.size()));
  }
  painter.restore();
  const QRect button = copyButtonRect();
  if (button.isNull()) return;
  // The button is painted after the XOR state is restored; otherwise its fill and caption would
  // mix with the page.
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.fillRect(button, kPageEditBandBackground);
  painter.setPen(Qt::white);
  // The theme's face, at the largest size that keeps the caption inside the small button.
  const QString caption = ResourceString(page_edit_string::kCopyButton, "Copy(C)");
  QFont font = g_PaintManager()->font(CExtPaintManager::FontSlot::Normal);
  int pixels = kCaptionPixels;
  // Tries 12 pixels first, then 11 and so on down to 7, and stops at the first size that fits. At
  // 7 the counter drops to 6 and ends the loop, so 7 is used even if the caption is still too
  // wide. The one pixel taken off the width is the left gap of the drawn text.
  do {
    font.setPixelSize(pixels);
  } while (--pixels >= kSmallestCaptionPixels && QFontMetrics(font).horizontalAdvance(caption) > button.width() - 1);
  painter.setFont(font);
  painter.drawText(button.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
  painter.restore();
}

void CLayerScrap::Draw(QPainter& painter) {
  // A hidden layer paints neither the selection nor the white backing of the editor.
  if (!bookOpen() || showCount() <= 0) return;
  drawSelection(painter);
  if (textBox_ == nullptr || !run_) return;
  // The editor is transparent: the old text must not show through it.
  DRect r = run_->rect;
  DRectInflate(r, 1, 1);
  painter.fillRect(book()->Coords().PageToWindowRect(runPage_, r.x1, r.y1, r.x2, r.y2).normalized(), Qt::white);
}

int CLayerScrap::Show(bool show) {
  const int count = CLayerBase::Show(show);
  // Each call that hides applies the open editor, whatever count remains, so typed text reaches
  // its page instead of staying in an editor over a hidden layer.
  if (!show) ApplyTextBox();
  return count;
}

//----- Mouse and keys

void CLayerScrap::dropSelection() {
  if (book() != nullptr) book()->FreeCropPaths();
  if (owner()) owner()->invalidateAll();
}

bool CLayerScrap::OnLButtonDown(const ViewMouse& mouse) {
  if (!bookOpen()) return true;
  if (selection() == nullptr) return false;
  // The selection is tested before the button, so the button reacts only where it lies inside the
  // selection. A press outside drops the selection and returns false; one inside, off the button,
  // returns true and changes nothing.
  if (!selectionRect().contains(mouse.point)) {
    dropSelection();
    return false;
  }
  if (copyButtonRect().contains(mouse.point)) OnEditCopy();
  return true;
}

bool CLayerScrap::OnMouseMove(const ViewMouse& mouse) {
  if (!bookOpen()) return true;
  if (selection() == nullptr) return false;
  if (!copyButtonRect().contains(mouse.point) || owner() == nullptr) return false;
  owner()->showCursor(PageEditCursor(page_edit_cursor::kCopyButton));
  return true;
}

// The point is not compared with the selection: while there is one, a right press anywhere opens
// its menu. The menu is placed in global coordinates.
bool CLayerScrap::OnRButtonDown(const ViewMouse& mouse) {
  if (selection() == nullptr || owner() == nullptr) return false;
  const QPoint global = owner()->clientToGlobal(mouse.point);
  QWidget* frame = owner()->widget() != nullptr ? owner()->widget()->window() : nullptr;
  trackPopupMenuFromResource(frame, kScrapSelectionMenu, global.x(), global.y());
  return true;
}

bool CLayerScrap::PreTranslateMessage(QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress || event.key() != Qt::Key_Escape) return false;
  if (selection() != nullptr) dropSelection();
  // False even after dropping the selection, so Escape is not used up here.
  return false;
}

//----- Copy and paste

bool CLayerScrap::CanEdit(EditKind kind) const {
  if (!bookOpen() || !book()->CanCopy()) return false;
  switch (kind) {
    case EditKind::kCopy:
      return selection() != nullptr;
    case EditKind::kPaste:
      // Pasting adds a stamp, which the document must allow as well.
      return book()->CanAnnotate() && clipboardOffersScrap(clipboardFormat());
    default:
      return false;
  }
}

// A failed write leaves the clipboard as it was, but the selection is dropped either way. That
// comes last, because the selection's page, shapes and bounds are read until then.
void CLayerScrap::OnEditCopy() {
  const CropSelection* s = selection();
  if (s == nullptr) return;
  {
    const ScrapFile file;
    if (file.isValid()) {
      const int written = s->ArePaths() ? book()->PageEdits().RedactPages(s->page, s->paths, file.path())
                                        : book()->PageEdits().RedactPages(s->page, s->rects, file.path());
      if (written > 0) {
        const DRect& b = s->bounds;
        // The bounds travel with the file, because OnEditPaste takes the stamp's width and height
        // from them.
        setClipboardText({b.x1, b.y1, b.x2, b.y2}, clipboardFormat(), file.path());
      }
    }
  }
  dropSelection();
}

void CLayerScrap::OnEditPaste() {
  // Tested again here, so a paste that arrives without a prior CanEdit call still respects the
  // document's rights.
  if (!CanEdit(EditKind::kPaste)) return;
  const auto scrap = peekClipboardScrap(clipboardFormat());
  if (!scrap) return;
  CPDFBook& b = *book();
  const int page = b.Navigation().CurrentPage();
  const std::optional<PageBox> box = b.GetPageBox(page);
  if (!box) return;
  int index = -1;
  {
    const ScrapFile file;
    QFile out(file.path());
    if (!file.isValid() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(scrap->second) != scrap->second.size()) {
      return;
    }
    // Closing flushes the buffered bytes; the import opens the file by its path and could
    // otherwise find it incomplete.
    out.close();
    // The scrap file holds one page.
    const int imported = b.ImportPageAsForm(file.path(), 1);
    if (imported <= 0) return;
    const auto& [x1, y1, x2, y2] = scrap->first;
    // The corners may come in either order, hence the absolute values.
    const double width = std::abs(x2 - x1), height = std::abs(y2 - y1);
    // The page's turn applies to its annotations as to its content: on a turned page the scrap's form is turned
    // back, and its rectangle takes the turned size, so that it reads upright at its own size where it is shown.
    const int rotation = b.GetPageRotation(page, 0);
    const int form = UprightScrapForm(b, imported, width, height, rotation);
    if (form <= 0) return;
    // A scrap 200 wide and 100 high takes a rectangle of 100 by 200 on a page turned by 90, and
    // keeps 200 by 100 on one turned by 180.
    const bool across = QuarterTurns(rotation) % 2 == 1;
    const DRect at = CentredScrapRect({0, 0, across ? height : width, across ? width : height}, *box);
    auto stamp = CVeltoStampAnnot::Create(at.x1, at.y1, at.x2, at.y2, 0);
    stamp->page = page;
    index = addScrapStamp(std::move(stamp), form);
  }
  if (index < 0) return;
  // Taken off the clipboard only now: a paste that failed leaves the scrap for another try.
  takeClipboardScrap(clipboardFormat());
  if (bookView())
    bookView()->PostNotify(BookNotification::kAnnotsChanged, NotifyArg::packed(notify_reason::kSelectAndShow, index));
  if (owner()) owner()->postCommand(view_command::kHandTool);
}

// Returns the index of the new annotation, or -1 when it could not be added. Ownership passes to
// the book, so the stamp is looked up again by index before its rectangle is read.
int CLayerScrap::addScrapStamp(std::unique_ptr<CVeltoAnnotation> stamp, int formObjNum) {
  CPDFBook& b = *book();
  // A pasted scrap keeps its own look: no default style, and no colour of its own.
  stamp->color = kNoColor;
  const int index = b.Annotations().Add(std::move(stamp), 0, formObjNum, false);
  const CVeltoAnnotation* added = index >= 0 ? b.GetAnnotManager()->GetAt(index) : nullptr;
  if (added == nullptr) return -1;
  b.Actions().InvalidateChangedAnnots();
  if (owner()) {
    const DRect r = added->GetRect();
    owner()->invalidateClient(b.Coords()
                                  .PageToWindowRect(added->page, r.x1, r.y1, r.x2, r.y2)
                                  .normalized()
                                  .adjusted(-kRepaintMargin, -kRepaintMargin, kRepaintMargin, kRepaintMargin));
  }
  return index;
}

//----- Notifications and commands

bool CLayerScrap::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  switch (code) {
    case BookNotification::kSetTool:
      ApplyTextBox();
      break;
    // The run is tied to a page number, so it is settled before pages change. ApplyTextBox returns
    // early when no editor is open; CloseTextBox then still releases the run, and it does nothing
    // when the editor is already closed.
    case BookNotification::kPagesEditing:
      ApplyTextBox();
      CloseTextBox();
      break;
    case BookNotification::kEditorClosed:
      // Only this layer's editor: the other layers' editors end with the same code.
      if (const auto* editor = arg.object<TB_Edit*>();
          editor != nullptr && textBox_ != nullptr && *editor == textBox_) {
        ApplyTextBox();
        CloseTextBox();
      }
      break;
    // Without a picked run OpenTextBox returns false and opens nothing, so a finished area
    // selection passes through here unharmed.
    case BookNotification::kCropDone:
      OpenTextBox();
      break;
    default:
      break;
  }
  return false;
}

int CLayerScrap::currentTool() const {
  return bookView() != nullptr ? static_cast<int>(bookView()->GetCurrentTool()) : view_command::kHandTool;
}

void CLayerScrap::registerCommands() {
  for (const int command : page_edit_command::kAll) {
    // The handlers ask for book() and owner() when they run, so they stay valid after Attach
    // changes either. The command's id becomes the mode of the new tool, whose ownership travels
    // inside the notification.
    on(command, [this](CommandId id) {
      if (!bookOpen() || !book()->CanModify() || owner() == nullptr) return;
      owner()->sendNotify(BookNotification::kSetTool,
                          ToolHandOver::wrap(std::make_unique<CToolCrop>(book(), owner(), static_cast<int>(id))));
    });
    onUpdate(command, [this, command](CommandUpdate& u) {
      u.enable(bookOpen() && book()->CanModify());
      u.setChecked(currentTool() == command);
    });
  }
}
