#pragma once

#include <QPoint>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/view/layer/layer_base.h"

class Annot;
class CLinkTracker;
class CPDFAnnotList;
class CStickerAnimationManager;
class Link;
class LinkAction;
class LinkMediaLayer;
class LinkTimers;

// The page window's link layer, "LINK": in the hand and painting tools a click on a link follows it, with the
// link's own pressed look while the button is down (a release away from the link, Escape or the right button
// follow nothing); the annotations under the mouse run their enter, exit, down and up actions; and a web link shows
// its address as a tool tip. It plays the book's media clips in their players (see LinkMediaLayer), and in the
// link-editing tool it selects, moves, resizes, deletes and edits links.
class CLayerLink : public CLayerBase {
 public:
  static constexpr const char* kName = "LINK";
  // The tools whose clicks follow links.
  static constexpr int kHandTool = 32842;
  static constexpr int kLinkEditTool = 33445;
  static constexpr int kPaintTool = 39910;
  // A tool tip stays while the pointer stays this close to where it appeared.
  static constexpr int kToolTipReach = 50;

  // Commands of the link-editing tool's context menu, and the menu.
  static constexpr int kLinkProperties = 33446;
  static constexpr int kLinkDelete = 33447;
  static constexpr int kLinkEditMenu = 498;
  // The delete question's caption and text.
  static constexpr int kDeleteCaptionString = 40;
  static constexpr int kDeleteQuestionString = 41;

  CLayerLink(CPDFBook* book, PageWindow* owner);
  ~CLayerLink() override;

  // The owner's sticker manager, not owned; null when the owner has none.
  void SetStickerManager(CStickerAnimationManager* manager);
  CStickerAnimationManager* stickerManager() const { return stickerManager_; }

  void Attach(CPDFBook* book, PageWindow* owner) override;
  void OnDestroy(bool final) override;
  void OnEditDelete() override;
  bool CanEdit(EditKind kind) const override;
  int Show(bool show) override;
  void Draw(QPainter& painter) override;
  bool OnLButtonDown(const ViewMouse& mouse) override;
  bool OnLButtonUp(const ViewMouse& mouse) override;
  bool OnMouseMove(const ViewMouse& mouse) override;
  bool OnLButtonDblClk(const ViewMouse& mouse) override;
  bool OnRButtonDown(const ViewMouse& mouse) override;
  bool OnBookNotify(BookNotification code, const NotifyArg& arg) override;
  int OnToolHitTest(QPoint point, ToolTipInfo& info) override;

  // The annotation under the mouse whose enter action ran, by object number; 0 for none.
  int hoverAnnotation() const { return hoverAnnot_; }

  //----- Link editing
  // A selected link, by its page and its annotation's object number: link records go whenever a page's links are
  // read again, so the selection never keeps one.
  struct SelectedLink {
    int page = 0;
    int number = 0;
    friend bool operator==(const SelectedLink&, const SelectedLink&) = default;
  };
  const std::vector<SelectedLink>& linkSelection() const { return selection_; }
  void EmptyLinkSelection();
  // Selects the link (emptying the selection first unless control is held), or with control held takes it out.
  void ToggleLinkSelection(const SelectedLink& link, bool control);
  // Whether the link can be moved and resized: it has an entry, and the entry has no quadrilaterals.
  bool IsLinkResizable(const SelectedLink& link) const;
  // The link's rectangle in client pixels, normalised; empty when it is gone.
  QRect LinkWindowRect(const SelectedLink& link) const;
  // The first selected resizable link with one of its eight handles under the point.
  std::optional<std::pair<SelectedLink, int>> HitTestSelectionHandle(QPoint point) const;
  // Moves every selected resizable link by the page-space distance between the points; the number moved.
  int MoveSelectedLinks(QPoint from, QPoint to);
  // Deletes the selected links' entries; the number deleted.
  int DeleteSelectedLinks();
  // The link dialog over the link; 1 when done (also for a link without entry), 0 for an action it cannot edit.
  // The link is a copy: the dialog runs an event loop, during which the selection may change.
  int EditLinkProperties(SelectedLink link);

  LinkMediaLayer& media() { return *media_; }
  // Where the layer's single-shot timers come from; the layer keeps its own unless one is handed in.
  void SetTimers(std::unique_ptr<LinkTimers> timers);

  bool bookOpen() const;
  int currentTool() const;
  // Runs the annotation's action for the trigger ("D", "U", "E", "X"), when it has one.
  void runAnnotationAction(Annot* annot, const char* trigger) const;

 private:
  void registerCommands();
  // Presses the link under the point and follows it when the button goes up over it.
  bool pressLink(const ViewMouse& mouse);
  bool pressInEditTool(const ViewMouse& mouse);
  void resizeLink(const SelectedLink& link, int handle, QPoint point);
  void moveLinks(QPoint point);
  // After a change of the page's links: the book is modified, the page's players end and its links are read again.
  void linksChanged(int page);
  // Runs use on each link's entry, one action per page, with the link's position in links; the number of links
  // for which use answered true.
  int onEachPage(const std::vector<SelectedLink>& links, const std::function<bool(int, std::size_t)>& use) const;
  void drawLinkSelection(QPainter& painter) const;
  void showCursorFor(int handle);
  void showLinkContextMenu(QPoint client);
  void repaintSelection();

  CStickerAnimationManager* stickerManager_ = nullptr;
  int hoverAnnot_ = 0;
  int hoverPage_ = 0;
  // The press being tracked, whose look this layer paints.
  CLinkTracker* pressed_ = nullptr;
  std::vector<SelectedLink> selection_;
  // The look of a drag in progress: the selection shifted, or the one link's frame at a new rectangle.
  QPoint dragOffset_;
  std::optional<QRect> dragRect_;
  std::unique_ptr<LinkMediaLayer> media_;
};
