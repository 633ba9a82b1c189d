#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/view/layer/layer_base.h"
#include "app/view/popup_note/popup_note_dlg.h"

class CLineEditTracker;
class CPDFAnnotList;
class CVeltoAnnotation;
class CVeltoAnnotManager;

// The overlay through which the reader sees and edits the book's annotation objects on the pages of a page window.
// It draws the objects that draw themselves, keeps a selection of objects (Ctrl+click adds and removes) with its
// frames and handles in exclusive-or, moves the selection by dragging and with the arrow keys, resizes an object by
// its handles and a line by its end points, deletes the selection after asking, shows titles as tool tips and opens
// the objects' pop-up notes.
//
// The manager owns the objects. Every pointer the layer keeps (the selection, the tool tip's object, the pop-up
// window's object) is a reference that the manager's removal listener clears before the object goes, and the layer
// looks an object up again after anything that runs the event loop (a tracking, a message box).
//
// GUI thread only.
class CLayerAnnotation : public CLayerBase {
 public:
  static constexpr const char* kName = "ANNOTATION";
  static constexpr int kHandTool = 32842;
  static constexpr int kPaintTool = 39910;
  // The arrow keys move the selection this far, in window pixels; with Shift one pixel.
  static constexpr int kArrowStep = 10;
  // A tool tip stays while the pointer stays this close to where it appeared.
  static constexpr int kToolTipReach = 50;
  // The page's context menu while annotations are selected.
  static constexpr int kContextMenu = 201;

  CLayerAnnotation(CPDFBook* book, PageWindow* owner);
  ~CLayerAnnotation() override;

  //----- Layer slots
  void Attach(CPDFBook* book, PageWindow* owner) override;
  void OnDestroy(bool final) override;
  void OnEditDelete() override;
  void OnEditDeselect() override;
  bool CanEdit(EditKind kind) const override;
  void SetEnabled(bool enabled) override;
  int Show(bool show) override;
  // Nothing while a page turns: the animation shows the pages as pictures of their own. The selection's frames and
  // handles go last.
  void Draw(QPainter& painter) override;
  void OnScrollBy(int dx, int dy, bool doScroll) override;
  bool OnLButtonDown(const ViewMouse& mouse) override;
  bool OnMouseMove(const ViewMouse& mouse) override;
  bool OnLButtonDblClk(const ViewMouse& mouse) override;
  bool OnRButtonDown(const ViewMouse& mouse) override;
  bool OnBookNotify(BookNotification code, const NotifyArg& arg) override;
  int OnToolHitTest(QPoint point, ToolTipInfo& info) override;
  bool OnKeyDown(const ViewKey& key) override;

  // Closes the pop-up window and forgets the selection.
  void ResetState();

  //----- The selection
  CVeltoAnnotation* GetFirstSelected() const;
  int GetSelectedCount() const { return static_cast<int>(selection_.size()); }
  bool IsSelected(const CVeltoAnnotation* annotation) const;
  // Without control the selection is replaced; with it a selected object leaves and another joins.
  void SelectAnnotation(CVeltoAnnotation* annotation, bool control);
  void EmptySelection();
  bool AllSelectedMovable() const;
  // By window pixels, each object kept inside its page's crop box; the number of objects moved.
  int MoveSelectionBy(int dx, int dy);
  // Deletes the selected objects with their document entries and notes; the number deleted.
  int DeleteSelected();
  // Objects whose page is not shown, or that the filters hide, leave the selection and their notes close.
  void DropHiddenFromSelection();
  // Marks the document entries of the objects the filters hide (and unmarks those shown again) on every page; the
  // number of entries that changed.
  int SyncAllHiddenFlags();
  // The notes of the object (null: of every object that has one) take its record as their appearance; the number
  // of notes changed.
  int UpdateTalkAppearances(CVeltoAnnotation* annotation);
  // A selected object under the point's handle, with the handle (0 to 7, or a point handle above 0x10000).
  CVeltoAnnotation* HitTestSelectionHandles(QPoint point, int& handle) const;

  //----- Pop-up notes
  // The note's window rectangle in client pixels; empty when the note has no size.
  QRect GetPopupWindowRect(const CVeltoAnnotation* annotation) const;
  // Opens the note as a live window; false when it is open already.
  bool OpenPopupNote(CVeltoAnnotation* annotation);
  // The live window, stored back into its object as the note's picture.
  void ClosePopupNote();
  // Shows the note on the page as its picture; true when it was closed before.
  bool ShowPopupNote(CVeltoAnnotation* annotation);
  // false when it was closed already.
  bool HidePopupNote(CVeltoAnnotation* annotation);
  bool RefreshPopupBitmap(CVeltoAnnotation* annotation);
  // -1 the live window is open, 1 shown as its picture, 0 closed.
  int PopupState(const CVeltoAnnotation* annotation) const;
  CPopupNoteDlg* popupWindow() const { return popup_; }

 private:
  struct Feedback;
  bool bookReady() const;
  bool annotatable() const;
  int currentTool() const;
  CVeltoAnnotManager* manager() const;
  void listenForRemovals();
  // The manager is about to destroy the object: every reference to it goes.
  void forget(const CVeltoAnnotation* annotation);

  void drawSelection(QPainter& painter) const;
  void drawSelectionAt(QPainter& painter, QPoint offset, const QRect* rect) const;
  void refreshFeedback();
  void postReason(std::uint32_t reason, const CVeltoAnnotation* annotation) const;
  void postReasonForAll(std::uint32_t reason) const;
  void announceProperties(const CVeltoAnnotation& annotation) const;
  void invalidate() const;

  bool pressPopup(const ViewMouse& mouse);
  // The press on a handle of a selected object; nullopt when the press was not on a handle.
  std::optional<bool> pressHandle(const ViewMouse& mouse);
  void resizeByHandle(CVeltoAnnotation* annotation, int handle, QPoint point);
  void dragLineEnd(CVeltoAnnotation* annotation, int handle, QPoint point);
  void moveSelectionByDrag(QPoint point);
  // Writes a changed shape into the object's entry, takes the entry's box back and tells the window.
  void commitShape(CVeltoAnnotation& a, const std::function<void(CPDFAnnotList&, int)>& write);
  // Runs use on the object's document entry with its page selected for the call; false when the entry is not there.
  bool withEntry(const CVeltoAnnotation& a, const std::function<void(CPDFAnnotList&, int)>& use) const;
  // The page's crop box; zeros outside the document.
  std::array<double, 4> cropBox(int page) const;
  void markModified() const;
  void writePopupOpen(CVeltoAnnotation& annotation, bool open);

  std::vector<std::pair<CVeltoAnnotation*, int>> selection_;
  CVeltoAnnotation* toolTip_ = nullptr;
  QPointer<CPopupNoteDlg> popup_;
  CVeltoAnnotation* popupAnnotation_ = nullptr;
  std::unique_ptr<Feedback> feedback_;
  // What the manager's removal listener reaches this layer through; cleared when the layer goes, as the manager may
  // outlive it.
  std::shared_ptr<CLayerAnnotation*> self_;
  CVeltoAnnotManager* listenedManager_ = nullptr;
};
