/*
 * Turns a mouse press on the page into a page edit, a crop selection or a picked piece of text,
 * with the command id deciding which. The press handler runs the chosen mode to its end, including
 * the dragging and any question, and then restores the cursor. Results travel through the book:
 * areas become its crop selection, picked text its picked run, and text selections made on the way
 * are taken out again. Positions arrive in window coordinates and are stored in page space. After
 * each drag the code tests again that the book is open before using it.
 */
#include "app/view/crop_tool/crop_tool.h"

#include <QMessageBox>
#include <algorithm>
#include <climits>

#include "app/view/annotation_tools/annotation_tool_ids.h"
#include "app/view/crop_tool/crop_tool_ids.h"
#include "app/view/crop_tool/page_edit_cursors.h"
#include "app/view/page_window/page_window.h"
#include "app/view/scrap_layer/scrap_layer.h"
#include "app/view/text_tool/text_range_tracker.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/edit/book_page_edits.h"
#include "book/layout/edit/crop_selection.h"
#include "book/layout/edit/text_run_info.h"
#include "book/layout/selection/text_selection.h"
#include "engine/graphics/text/text_word.h"
#include "toolkit/core/resource/resource_string.h"

using velto::toolkit::ResourceString;

namespace {

// A picked word keeps at most this many characters.
constexpr int kMaxPickedCharacters = 999;
// How far beside a word's box, in points, a press still picks the word.
constexpr double kPickSlack = 1;
// The face of text that was drawn without a font.
constexpr char kFallbackFontName[] = "Gulim";

// An id outside the listed ones gets the rectangle cursor, matching the mode that mode() falls
// back to.
int cursorOfCommand(int command) {
  using namespace page_edit_command;
  switch (command) {
    case kEraseText:
    case kSelectText:
    case kPickWord:
    case kPickRun:
      return page_edit_cursor::kText;
    case kSelectOutline:
    case kEraseOutline:
      return annotation_cursor::kInk;
    default:
      return annotation_cursor::kRectangle;
  }
}

// No is the default button, so pressing Enter at once keeps the content.
bool askYesNo(QWidget* parent) {
  const QString caption = ResourceString(page_edit_string::kEraseCaption, "Remove Content");
  const QString question =
      ResourceString(page_edit_string::kEraseQuestion, "Remove the content of the selected area from the page?");
  return QMessageBox::question(parent, caption, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

DRect ordered(double ax, double ay, double bx, double by) {
  return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

// The buffer has one character more than the word may fill. The reported count is clamped before
// the resize, so a negative or too large answer cannot spoil the length, and the text then ends at
// the first zero character, if there is one.
std::u16string wordText(const TextWord& word) {
  std::u16string text(static_cast<std::size_t>(kMaxPickedCharacters) + 1, u'\0');
  const int copied = word.getText(text.data(), kMaxPickedCharacters);
  text.resize(static_cast<std::size_t>(std::clamp(copied, 0, kMaxPickedCharacters)));
  if (const std::size_t zero = text.find(u'\0'); zero != std::u16string::npos) text.resize(zero);
  return text;
}

// The run's style from the word that carries it.
void takeStyle(TextRunInfo& run, const TextWord& word) {
  // Colour parts are fractions of one and the cast cuts off the remainder: 1.0 gives 255 and 0.5
  // gives 127.
  run.red = static_cast<int>(word.r * 255);
  run.green = static_cast<int>(word.g * 255);
  run.blue = static_cast<int>(word.b * 255);
  // A font may be present without a name or with an empty one; both take the fallback face, yet
  // its flags are still used below.
  const bool named = word.font != nullptr && word.font->name && !word.font->name->view().empty();
  run.fontName = named ? std::string(word.font->name->view()) : std::string(kFallbackFontName);
  run.fontFlags = word.font != nullptr ? word.font->flags : 0;
  run.fontSize = word.fontSize;
  run.rotation = word.angle;
  run.render = word.render;
  run.lineWidth = word.lineWidth;
}

}  // namespace

// Page space has y upwards, so each rotation maps the shown axes differently. With a page box of
// 0, 0, 612, 792 and a word at x 100 to 150, y 92 to 104, no turn gives 100, 688, 150, 700; one
// turn gives 92, 100, 104, 150; three turns give 508, 642, 520, 692.
DRect WordBoxToPageSpace(double xMin, double xMax, double yMin, double yMax, const PageBox& box, int quarterTurns) {
  const auto [x1, y1, x2, y2] = box;
  // The remainder of a negative number is negative in C++, so 4 is added and the remainder taken
  // again: -1 becomes 3.
  switch (((quarterTurns % 4) + 4) % 4) {
    case 1:
      return ordered(x1 + yMin, y1 + xMin, x1 + yMax, y1 + xMax);
    case 2:
      return ordered(x2 - xMin, y1 + yMin, x2 - xMax, y1 + yMax);
    case 3:
      return ordered(x2 - yMin, y2 - xMin, x2 - yMax, y2 - xMax);
    default:
      return ordered(x1 + xMin, y2 - yMin, x1 + xMax, y2 - yMax);
  }
}

CToolCrop::CToolCrop(CPDFBook* book, PageWindow* owner, int commandId) : CToolAnnotCreator(book, owner, commandId, 0) {
  setCursor(PageEditCursor(cursorOfCommand(commandId)));
  // The text modes read the pages' words; made now, the first press finds them ready.
  if (book != nullptr && book->IsOpen() && (mode() != Mode::kRectangle && mode() != Mode::kOutline))
    book->GetTextEngine();
}

// Selecting and erasing share a mode, because both begin with the same drag; the track methods
// look at the command id again once the area is known. The rectangle commands come through the
// default.
CToolCrop::Mode CToolCrop::mode() const {
  using namespace page_edit_command;
  switch (commandId()) {
    case kEraseText:
    case kSelectText:
      return Mode::kText;
    case kSelectOutline:
    case kEraseOutline:
      return Mode::kOutline;
    case kPickWord:
      return Mode::kPickWord;
    case kPickRun:
      return Mode::kPickRun;
    default:
      return Mode::kRectangle;
  }
}

bool CToolCrop::isErase() const {
  using namespace page_edit_command;
  const int id = commandId();
  return id == kEraseRectangle || id == kEraseText || id == kEraseOutline;
}

// Looked up at every call instead of being kept. The result is null without a window, without such
// a layer, or when the layer of that name has another class, so callers must test it.
CLayerScrap* CToolCrop::scrapLayer() const {
  return owner() != nullptr ? dynamic_cast<CLayerScrap*>(owner()->findLayer(QString::fromLatin1(CLayerScrap::kName)))
                            : nullptr;
}

bool CToolCrop::onCopyButton(QPoint client) const {
  const CLayerScrap* scrap = scrapLayer();
  return scrap != nullptr && scrap->IsOnCopyButton(client);
}

bool CToolCrop::OnMouseMove(const ViewMouse& mouse) {
  if (onCopyButton(mouse.point)) return false;
  return CToolAnnotCreator::OnMouseMove(mouse);
}

bool CToolCrop::OnLButtonDown(const ViewMouse& mouse) {
  if (book() == nullptr || !book()->IsOpen() || owner() == nullptr) return true;
  // This test comes before the text box is applied, so a press on the button leaves an open editor
  // as it is.
  if (onCopyButton(mouse.point)) return false;
  // A press on the page ends the retyping of a run, as a click outside its editor does wherever the focus goes.
  if (CLayerScrap* scrap = scrapLayer(); scrap != nullptr && scrap->textBox() != nullptr) scrap->ApplyTextBox();
  if (!book()->IsOpen()) return true;
  switch (mode()) {
    case Mode::kRectangle:
      trackRectangle(mouse.point);
      break;
    case Mode::kText:
      trackText(mouse.point);
      break;
    case Mode::kOutline:
      trackOutline(mouse.point);
      break;
    case Mode::kPickWord:
      pickWord(mouse.point);
      break;
    case Mode::kPickRun:
      pickRun(mouse.point);
      break;
  }
  // The modes have many early returns, so the cursor is put back here, once for all of them.
  restoreCursor();
  return true;
}

void CToolCrop::showPageEditCursor(int id) const {
  if (owner()) owner()->showCursor(PageEditCursor(id));
}

bool CToolCrop::askErase() const { return askYesNo(owner() != nullptr ? owner()->widget() : nullptr); }

void CToolCrop::announcePageChanged() const {
  if (owner()) owner()->postNotify(BookNotification::kPagesEdited, 0);
}

// The run goes into the book before the notice is sent, so that whoever receives the notice finds
// it there.
void CToolCrop::announcePick(std::unique_ptr<TextRunInfo> run) const {
  book()->SetPickedTextRun(std::move(run));
  if (owner()) owner()->sendNotify(BookNotification::kCropDone, 0);
}

void CToolCrop::trackRectangle(QPoint pressed) {
  showPageEditCursor(annotation_cursor::kDrawing);
  bool drawn = false;
  QPoint start, end;
  {
    // The callback can only use the tracker through this pointer, which stays null until the
    // constructor has finished. It is declared before the tracker so that it outlives it.
    const CCropRectangleTracker* active = nullptr;
    CCropRectangleTracker tracker(*owner(), book(), pressed, [this, &active] {
      if (active) showBand(&active->feedback());
    });
    active = &tracker;
    drawn = tracker.track(pressed) && tracker.moved();
    start = tracker.startPoint();
    end = tracker.endPoint();
    // The band points into the tracker, so it must be dropped before the tracker goes out of
    // scope.
    showBand(nullptr);
  }
  if (!drawn || !book()->IsOpen()) return;
  const DRect area = toPageBox(start, end);
  // A line has no area to remove or select.
  if (!(area.x2 - area.x1 > 0 && area.y2 - area.y1 > 0)) return;
  const int page = currentPage();
  if (commandId() == page_edit_command::kEraseRectangle) {
    if (!askErase()) {
      invalidateGrown(QRect(start, end));
      return;
    }
    const DRect rects[] = {area};
    const int changed = book()->PageEdits().ClipPageToRects(page, rects, false);
    invalidateGrown(QRect(start, end));
    if (changed > 0) announcePageChanged();
    return;
  }
  auto selection = std::make_unique<CropSelection>();
  selection->kind = CropSelection::kDrawnArea;
  selection->rects = {area};
  selection->bounds = area;
  selection->page = page;
  book()->SetCropSelection(std::move(selection));
  invalidateGrown(QRect(start, end));
  owner()->invalidateAll();
}

// The tracker only yields two text places; the book then builds the selection from them, and it is
// moved out to the caller. Null means that the drag selected nothing, the book closed meanwhile or
// no selection came of it.
std::unique_ptr<CTextSelection> CToolCrop::selectPageText(QPoint pressed, bool firstLine) {
  const int page = currentPage();
  bool changed = false;
  TextPlace anchor, end;
  {
    CTextRangeSelectTracker tracker(*owner(), book(), TextPlace{}, firstLine, pressed);
    // The selection stays on the pressed page, wherever the pointer goes.
    tracker.setLowerBound({page, 0, 0});
    // The largest integers stand for the end of the page, so its word and character counts need
    // not be known.
    tracker.setUpperBound({page, INT_MAX, INT_MAX});
    changed = tracker.track(pressed);
    anchor = tracker.anchor();
    end = tracker.end();
  }
  if (!changed || !book()->IsOpen()) return nullptr;
  CPDFBook& b = *book();
  b.SelectText(anchor.page, anchor.word, anchor.character, end.page, end.word, end.character, firstLine);
  if (b.Selections().Count() < 1) return nullptr;
  return b.Selections().RemoveAt(0);
}

void CToolCrop::trackText(QPoint pressed) {
  showPageEditCursor(annotation_cursor::kDrawing);
  std::unique_ptr<CTextSelection> selection = selectPageText(pressed, false);
  if (selection == nullptr) return;
  std::vector<DRect> rects;
  rects.reserve(static_cast<std::size_t>(selection->GetPieceCount()));
  for (int i = 0; i < selection->GetPieceCount(); ++i) {
    const TextParallelogram& piece = selection->GetRectAt(i);
    // Each piece may be slanted, while the edit and the crop selection take upright rectangles, so
    // its bounds are used.
    rects.push_back(TransformedRectBounds({piece.x, piece.y}, {piece.ux, piece.uy}, {piece.wx, piece.wy}));
  }
  const int page = currentPage();
  // Clears what is left in the book's list. The selection used below has already been taken out
  // and is owned here.
  book()->Selections().Reset();
  if (commandId() == page_edit_command::kEraseText) {
    if (!askErase()) {
      owner()->invalidateAll();
      return;
    }
    if (!rects.empty() && book()->PageEdits().ClipPageToRects(page, rects, true) > 0) announcePageChanged();
    owner()->invalidateAll();
    return;
  }
  if (rects.empty()) return;
  auto area = std::make_unique<CropSelection>();
  area->kind = CropSelection::kTextRects;
  area->rects = std::move(rects);
  area->bounds = selection->GetBoundingBox();
  area->page = page;
  book()->SetCropSelection(std::move(area));
  owner()->invalidateAll();
}

void CToolCrop::trackOutline(QPoint pressed) {
  showPageEditCursor(annotation_cursor::kInk);
  bool drawn = false;
  std::vector<QPoint> points;
  {
    const CCropInkTracker* active = nullptr;
    CCropInkTracker tracker(*owner(), book(), pressed, [this, &active] {
      if (active) showBand(&active->feedback());
    });
    active = &tracker;
    drawn = tracker.track(pressed) && tracker.moved();
    // The points are copied out because the tracker is gone when they are converted.
    points = tracker.points();
    showBand(nullptr);
  }
  // An outline of three points or fewer encloses too little to act on.
  if (!drawn || points.size() <= 3 || !book()->IsOpen()) return;
  std::vector<DPoint> outline;
  // One place more than the drag gave, for the closing point that a selection adds below.
  outline.reserve(points.size() + 1);
  for (const QPoint& p : points) {
    const QPointF q = toPage(p);
    outline.push_back({q.x(), q.y()});
  }
  const int page = currentPage();
  if (commandId() == page_edit_command::kEraseOutline) {
    if (askErase() && book()->PageEdits().ClipPageToPolygon(page, outline) > 0) announcePageChanged();
    owner()->invalidateAll();
    return;
  }
  TPath path;
  path.MoveTo(outline.front().x, outline.front().y);
  for (std::size_t i = 1; i < outline.size(); ++i) path.LineTo(outline[i].x, outline[i].y);
  path.ClosePath();
  path.UpdateClosed();
  const DRect bounds = path.GetBounds();
  // The path closes itself, but the point list needs its first point repeated: a, b, c, d becomes
  // a, b, c, d, a. Erasing above passes the list without that repeat.
  outline.push_back(outline.front());
  auto area = std::make_unique<CropSelection>();
  area->kind = CropSelection::kDrawnArea;
  area->paths.push_back(std::move(path));
  area->bounds = bounds;
  area->page = page;
  area->polygon = true;
  area->points = std::move(outline);
  book()->SetCropSelection(std::move(area));
  owner()->invalidateAll();
}

void CToolCrop::pickWord(QPoint pressed) {
  showPageEditCursor(page_edit_cursor::kText);
  // The search takes the press in window coordinates, whereas the hit test further down needs it
  // in page space.
  const std::shared_ptr<const TextWord> word = book()->FindTextAt(pressed.x(), pressed.y());
  if (word == nullptr) return;
  const int page = currentPage();
  const std::optional<PageBox> box = book()->GetPageBox(page);
  if (!box) return;
  auto run = std::make_unique<TextRunInfo>();
  run->text = wordText(*word);
  takeStyle(*run, *word);
  // Degrees become quarter turns, so 270 gives 3.
  const int quarterTurns = book()->GetPageRotation(page, 0) / 90;
  run->rect = WordBoxToPageSpace(word->xMin, word->xMax, word->yMin, word->yMax, *box, quarterTurns);
  // The book answers the nearest word; only the one under the pointer is picked, so that a click beside the text
  // picks nothing.
  DRect under = run->rect;
  // Only the copy grows; the run keeps the exact box. For a word from x 100 to 150, a press at
  // 150.5 still picks it and one at 152 does not.
  DRectInflate(under, kPickSlack, kPickSlack);
  const QPointF at = toPage(pressed);
  if (!under.Contains(at.x(), at.y())) return;
  announcePick(std::move(run));
}

void CToolCrop::pickRun(QPoint pressed) {
  showPageEditCursor(page_edit_cursor::kText);
  std::unique_ptr<CTextSelection> selection = selectPageText(pressed, true);
  book()->Selections().Reset();
  if (selection != nullptr && !selection->GetWords().empty() && selection->GetWords().front() != nullptr) {
    auto run = std::make_unique<TextRunInfo>();
    run->text = selection->GetText();
    // A run can hold words of several styles; the first word's style stands for the whole run.
    takeStyle(*run, *selection->GetWords().front());
    run->rect = selection->GetBoundingBox();
    announcePick(std::move(run));
  }
  owner()->invalidateAll();
}
