/*
 * Draws the stored pictures over the pages in sight and brings the painting tool and its palette
 * into play. A tool starts by the paint command or by a picked colouring widget; both ways meet in
 * ShowPaletteAndSetTool, which registers the tool with the palette and hands it to the page
 * window. When the tool goes it reports back through ToolDeactivated, so the palette drops its raw
 * pointer. Without a store or an open book, drawing and erasing do nothing.
 */
#include "app/view/paint_layer/paint_layer.h"

#include <QPainter>
#include <algorithm>

#include "app/shell/paint_palette/paint_palette_dlg.h"
#include "app/shell/painting/painting_store.h"
#include "app/view/commands/view_commands.h"
#include "app/view/page_window/page_window.h"
#include "app/view/paint_layer/page_picture_geometry.h"
#include "app/view/paint_layer/painting_tool.h"
#include "app/view/tool/tool_base.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/forms/quiz/quiz_manager.h"
#include "book/forms/quiz/quiz_widget.h"
#include "book/layout/navigation/book_navigation.h"

CLayerPaint::CLayerPaint(CPDFBook* book, PageWindow* owner, CPaintingToolData* store)
    : CLayerBase(kName, book, owner), store_(store) {
  on(view_command::kPaintTool, [this](int) {
    // A repeated command is ignored while the tool is current, so no second tool replaces one with
    // a stroke or colouring under way.
    if (bookView() == nullptr || currentTool() == view_command::kPaintTool) return;
    ShowPaletteAndSetTool(std::make_unique<CToolPainting>(this->book(), this->owner(), this));
  });
  onUpdate(view_command::kPaintTool, [this](velto::platform::CommandUpdate& update) {
    update.enable(true);
    update.setChecked(currentTool() == view_command::kPaintTool);
  });
}

CLayerPaint::~CLayerPaint() { destroyPalette(); }

void CLayerPaint::destroyPalette() {
  // Going with the layer or the book is no closing by the user: the hand tool stays where it is.
  if (palette_) palette_->SetOwner(nullptr);
  palette_.reset();
}

bool CLayerPaint::bookOpen() const { return book() != nullptr && book()->IsOpen(); }

int CLayerPaint::currentTool() const {
  return bookView() != nullptr ? static_cast<int>(bookView()->GetCurrentTool()) : view_command::kHandTool;
}

// The palette made for the former page window is dropped here; the next use of the tool makes one
// with the new window as its parent.
void CLayerPaint::Attach(CPDFBook* book, PageWindow* owner) {
  CLayerBase::Attach(book, owner);
  destroyPalette();
}

void CLayerPaint::Draw(QPainter& painter) {
  if (!bookOpen() || store_ == nullptr || owner() == nullptr || showCount() <= 0) return;
  CPDFBook& b = *book();
  const QPoint scroll = owner()->scrollPosition();
  const int rotation = b.GetMyPDF() ? b.GetMyPDF()->GetViewRotation() : 0;
  const auto [first, last] = b.Navigation().GetVisiblePageRange();
  for (int page = first; page >= 1 && page <= last; ++page) {
    const QImage* picture = store_->GetPage(page);
    if (picture == nullptr) continue;
    const QRect pageRect = b.GetPageWindowRect(page).translated(-scroll);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Combined with the painter's present transform, not set in its place; the save and restore
    // keep one page's mapping from reaching the next.
    painter.setTransform(page_picture_geometry::PictureToWindow(picture->size(), pageRect, rotation), true);
    painter.drawImage(QPoint(0, 0), *picture);
    painter.restore();
  }
}

bool CLayerPaint::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  if (!bookOpen()) return false;
  if (code == BookNotification::kColorPicked) return colorWidget(static_cast<int>(arg.number()));
  if (code != BookNotification::kResetExercises) return false;
  EraseVisiblePages();
  // Resetting every page empties the document's folder too.
  if (arg.number() == 0 && store_ && !store_->GetDocumentKey().isEmpty()) {
    const QString key = store_->GetDocumentKey();
    store_->DeleteAllFiles(key);
    store_->Load(key);
  }
  return false;
}

bool CLayerPaint::colorWidget(int objNum) {
  // While the painting tool is current a pick starts nothing here: a colouring tool takes it in
  // its own OnBookNotify, as a pen colour or width.
  if (objNum == 0 || bookView() == nullptr || currentTool() == view_command::kPaintTool) return false;
  // The exercise's colour and width fields are picked with the same code: only the picture itself is coloured.
  const CVeltoTestManager* quiz = book()->GetQuizManager();
  const CVeltoTestWidget* widget = quiz ? quiz->FindWidget(objNum) : nullptr;
  if (widget == nullptr || widget->Kind() != QuizKind::kColoring) return false;
  ShowPaletteAndSetTool(std::make_unique<CToolPainting>(book(), owner(), this, objNum));
  return true;
}

void CLayerPaint::EraseVisiblePages() {
  if (!bookOpen() || store_ == nullptr) return;
  const auto [first, last] = book()->Navigation().GetCurrentSpread();
  for (int page = first; page >= 1 && page <= last; ++page) {
    store_->SetPage(page, QImage());
    // Without a document key the page's own numbered file goes, so a cleared page stays cleared.
    store_->DeletePageFile(store_->GetDocumentKey(), page);
  }
  if (owner()) owner()->invalidateAll();
}

void CLayerPaint::ShowPaletteAndSetTool(std::unique_ptr<CToolPainting> tool) {
  if (owner() == nullptr || !tool) return;
  // When the painting tool is already current the new one is not registered and dies at the end of
  // this call, so the palette keeps no pointer to it.
  const bool makeCurrent = currentTool() != view_command::kPaintTool;
  if (!palette_) {
    QWidget* view = owner()->widget();
    palette_ = std::make_unique<CDlgPaintTool>(view);
    palette_->SetStore(store_);
    palette_->SetOwner(this);
    if (makeCurrent) palette_->SetTool(tool.get());
    palette_->CreatePalette(view);
    // Over the top right corner of the pages, where it hides the least of a page.
    if (view) {
      const int margin = 16;
      // With a view 1000 wide and a palette 200 wide the left edge is at 1000 - 200 - 16 = 784; a
      // view narrower than the palette gives 0.
      palette_->move(view->mapToGlobal(QPoint(std::max(0, view->width() - palette_->width() - margin), margin)));
    }
  } else {
    if (makeCurrent) palette_->SetTool(tool.get());
    palette_->show();
    palette_->raise();
  }
  // Ownership leaves the layer here. The palette received its plain pointer above, before the move
  // emptied the unique_ptr.
  if (makeCurrent) owner()->sendNotify(BookNotification::kSetTool, ToolHandOver::wrap(std::move(tool)));
}

void CLayerPaint::ToolDeactivated(CToolPainting& tool) {
  // A palette serving another tool, or none, is left as it is.
  if (!palette_ || palette_->Tool() != &tool) return;
  palette_->SetTool(nullptr);
  palette_->hide();
}

void CLayerPaint::PaletteClosed() {
  if (owner() == nullptr) return;
  owner()->postCommand(view_command::kHandTool);
  owner()->giveFocus();
}
