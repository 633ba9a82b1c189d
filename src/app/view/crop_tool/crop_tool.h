#pragma once

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <memory>
#include <vector>

#include "app/view/annotation_tools/annot_creator.h"
#include "app/view/annotation_tools/shape_tracker.h"
#include "book/layout/geometry/layout_document.h"
#include "engine/core/geometry/point.h"
#include "engine/core/geometry/rect.h"

class CLayerScrap;
class CTextSelection;
class TextWord;
struct TextRunInfo;

// The page-edit tools' rubber bands: the creation tools' rectangle and outline over a grey background.
inline constexpr QColor kPageEditBandBackground{100, 100, 100};

class CCropRectangleTracker : public CShapeTracker {
 public:
  CCropRectangleTracker(PageWindow& window, CPDFBook* book, QPoint pressed, std::function<void()> feedbackChanged)
      : CShapeTracker(window, book, BandShape::kRectangle, pressed, std::move(feedbackChanged),
                      kPageEditBandBackground) {}
};

class CCropInkTracker : public CInkTracker {
 public:
  CCropInkTracker(PageWindow& window, CPDFBook* book, QPoint pressed, std::function<void()> feedbackChanged)
      : CInkTracker(window, book, pressed, std::move(feedbackChanged), kPageEditBandBackground) {}
};

// A word's box from the text engine (x to the right, y downwards from the top of the page as shown, unturned by the
// view) in page space, for a page box and the page's own rotation in quarter turns; corners ordered.
DRect WordBoxToPageSpace(double xMin, double xMax, double yMin, double yMax, const PageBox& box, int quarterTurns);

// The mouse tool of the page-edit commands, one class for the eight: the command chooses whether a press selects
// an area of the current page for the scrap layer (a rectangle, a free-hand outline or the boxes of selected text),
// removes the content of such an area after asking, or picks a word or a run of text to retype. What it selects
// or picks goes into the book, where the scrap layer finds it; it makes no annotations. GUI thread only.
class CToolCrop : public CToolAnnotCreator {
 public:
  // An id that is no page-edit command selects rectangles.
  CToolCrop(CPDFBook* book, PageWindow* owner, int commandId);

  // A press or move on the selection's Copy button goes on to the scrap layer.
  bool OnLButtonDown(const ViewMouse& mouse) override;
  bool OnMouseMove(const ViewMouse& mouse) override;

 private:
  enum class Mode { kRectangle, kText, kOutline, kPickWord, kPickRun };
  Mode mode() const;
  bool isErase() const;
  bool onCopyButton(QPoint client) const;
  // The window's scrap layer, which shows what the tool selects and retypes what it picks; null without one.
  CLayerScrap* scrapLayer() const;

  void trackRectangle(QPoint pressed);
  void trackText(QPoint pressed);
  void trackOutline(QPoint pressed);
  void pickWord(QPoint pressed);
  void pickRun(QPoint pressed);

  // Selects the current page's text from the press on; the selection taken out of the book, or null.
  std::unique_ptr<CTextSelection> selectPageText(QPoint pressed, bool firstLine);
  // Shown while a press is handled; the tool's own comes back afterwards.
  void showPageEditCursor(int id) const;
  // Asks whether the area's content is to be removed; only Yes answers true.
  bool askErase() const;
  void announcePageChanged() const;
  void announcePick(std::unique_ptr<TextRunInfo> run) const;
};
