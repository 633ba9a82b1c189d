#pragma once

#include <memory>

#include "app/shell/paint_palette/paint_palette_client.h"
#include "app/shell/paint_palette/paint_palette_dlg.h"
#include "app/view/layer/layer_base.h"

class CPaintingToolData;
class CToolPainting;
class QuizPageWindow;

// The paint layer, "PAINT", the last layer of the page window: it draws the painted pictures of the pages shown,
// starts the painting tool (command 39910) with its palette, starts it for a colouring quiz widget when one is
// picked, and erases pictures when exercises are reset. The
// pictures belong to the document's painting store, which outlives the layer. The palette is made at the first
// use of the tool and goes when another book is attached.
class CLayerPaint : public CLayerBase, public PaintPaletteOwner {
 public:
  static constexpr const char* kName = "PAINT";

  // store: not owned; may be null (nothing is drawn or kept).
  CLayerPaint(CPDFBook* book, PageWindow* owner, CPaintingToolData* store = nullptr);
  ~CLayerPaint() override;

  void SetStore(CPaintingToolData* store) { store_ = store; }
  CPaintingToolData* Store() const { return store_; }
  CDlgPaintTool* Palette() const { return palette_.get(); }
  // The page window as the quiz widgets take input in it, which the widget layer provides: presses beside a
  // coloured widget go to the widget through it. Null: they go nowhere.
  void SetQuizWindow(QuizPageWindow* window) { quizWindow_ = window; }
  QuizPageWindow* QuizWindow() const { return quizWindow_; }

  void Attach(CPDFBook* book, PageWindow* owner) override;
  void Draw(QPainter& painter) override;
  bool OnBookNotify(BookNotification code, const NotifyArg& arg) override;

  // The pictures of the pages of the current spread go, from the store and from their files; the window repaints.
  void EraseVisiblePages();
  // Shows the palette (made on first use) and makes the tool current, unless the painting tool already is.
  void ShowPaletteAndSetTool(std::unique_ptr<CToolPainting> tool);
  // The tool is going: the palette hides and forgets it.
  void ToolDeactivated(CToolPainting& tool);

  // PaintPaletteOwner: the palette was closed.
  void PaletteClosed() override;

 private:
  bool bookOpen() const;
  int currentTool() const;
  // Code 22: the colouring widget was picked; the painting tool colours it.
  bool colorWidget(int objNum);
  void destroyPalette();

  CPaintingToolData* store_;
  QuizPageWindow* quizWindow_ = nullptr;
  // A tool window over the page window, its Qt parent; the layer is the page window's and goes before the page
  // window's widget, so the layer ends the palette's life.
  std::unique_ptr<CDlgPaintTool> palette_;
};
