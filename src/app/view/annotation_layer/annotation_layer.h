#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QStringList>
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
class TB_Edit;
class QWidget;
class CVeltoAnnotation;
class CVeltoAnnotManager;

// The overlay through which the reader sees and edits the book's annotation objects on the pages of a page window.
// It draws the objects that draw themselves, keeps a selection of objects (Ctrl+click adds and removes) with its
// frames and handles in exclusive-or, moves the selection by dragging and with the arrow keys, resizes an object by
// its handles and a line by its end points, deletes the selection after asking, shows titles as tool tips and opens
// the objects' pop-up notes. A free-text object is edited in place by the layer's editor, which stands over the
// object's document entry (hidden meanwhile) and lets the drawn box follow the text while it is typed.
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

  // Closes the pop-up window, forgets the selection and drops the free-text editor.
  void ResetState();

  //----- The selection
  CVeltoAnnotation* GetFirstSelected() const;
  int GetSelectedCount() const { return static_cast<int>(selection_.size()); }
  bool IsSelected(const CVeltoAnnotation* annotation) const;
  // Without control the selection is replaced; with it a selected object leaves and another joins.
  void SelectAnnotation(CVeltoAnnotation* annotation, bool control);
  // The selection's frames go from the window with it.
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
  // What the open note and the free-text editor hold goes into their objects and document entries, as when they
  // lose the focus: saving writes what the user sees.
  void CommitOpenEdits();
  bool HasUncommittedEdits() const;

  //----- The properties dialog
  // Opens "Annotation Properties" for the object and, after OK, writes what changed into its document entry and
  // keeps its style as its kind's default when asked. The dialog is read-only for another talker's note, a document
  // that may not be annotated and an object without a kind; its OK then changes nothing. Answers whether the object
  // changed. Both the properties command and the annotation pane's come here.
  bool EditAnnotationProperties(CVeltoAnnotation* annotation);

  //----- Free-text editing
  // Opens the editor over the free-text object, its document entry hidden meanwhile; false for another object or
  // when no font can be made for it, the entry then shown as before.
  bool BeginFreeTextEdit(CVeltoAnnotation* annotation);
  // The editor's text into the one selected free-text object and its entry; an emptied typewriter note is deleted.
  // The editor stays open.
  void CommitFreeTextEdit();
  // Closes the editor without committing, empties the selection and shows the entry again.
  void EndFreeTextEdit();
  // The free-text side of the book notifications, handled before the rest: what ends an edit commits it first,
  // and reason 0x70 of code 11 starts one. True when the code is consumed.
  bool OnFreeTextNotify(BookNotification code, const NotifyArg& arg);
  // The editor while a free-text object is edited, else null.
  TB_Edit* freeTextEditor() const { return editorShown_; }

  //----- Files, talks and the document as a whole
  // What the commands ask the user. Each has a default that shows the system's own dialog; tests give their own.
  struct Prompts {
    // Yes or No.
    std::function<bool(QWidget* parent, const QString& caption, const QString& question)> ask;
    std::function<void(QWidget* parent, const QString& text)> tell;
    // The path to export to, its extension that of the chosen filter when it has none; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QStringList& filters)> exportPath;
    std::function<QStringList(QWidget* parent, const QString& title, const QStringList& filters)> importPaths;
    // The talker's name, e-mail, phone number and company, edited; false when cancelled.
    std::function<bool(QWidget* parent, std::array<QString, 4>& properties)> editTalker;
  };
  void setPrompts(Prompts prompts) { prompts_ = std::move(prompts); }
  // The "AutoSaveAnnotation" setting, read at each change.
  void setAutoSave(std::function<bool()> setting) { autoSave_ = std::move(setting); }

  // The talk client's notes (after loading the file, when given) become annotations; the number brought in.
  int ImportTalkFile(const QString* path);
  // Asks the talk server who the user is; the login's answer, 0 or less when it failed.
  int ConnectTalkServer();
  bool ExportXML(const QString& path);
  bool ImportXML(const QString& path);
  bool ExportFDF(const QString& path, bool xfdf);
  bool ImportFDF(const QString& path, bool xfdf);
  // By the file's extension, case-insensitive: fdf, xfdf or xml. False, after telling the user, when nothing could be
  // written.
  bool ExportByExtension(const QString& path);
  // The number of annotations brought in.
  int ImportByExtension(const QString& path);
  // Every annotation of every page, the book's toggle layers, drag pieces and redaction marks kept; the number of
  // entries deleted.
  int DeleteAllAnnotations();
  // All, or the selected ones; the number flattened (all: 1 when done).
  int FlattenAnnotations(bool all);
  // The talk client's notes and the manager's changes into the side file of a web document; false when nothing
  // was written.
  bool AutoSaveAnnotations();
  // The side file of the document's annotations in the annotation folder; empty without a cache name.
  QString GetAnnotationAutoSavePath() const;
  // The save that the changes of this event-loop turn asked for, now.
  void FlushAutoSave();

  //----- The one selected annotation's properties, as the frame's controls request them
  void SetSelectedFontName(const QString* name);
  void SetSelectedFontSize(int points);
  void SetSelectedLineColor(std::uint32_t color);
  void SetSelectedTextColor(std::uint32_t color);
  void SetSelectedFillColor(std::uint32_t color);
  void RemoveSelectedFill();
  void SetSelectedOpacity(int percent);
  void SetSelectedLineWidth(int width);

 private:
  struct Feedback;
  void registerCommands();
  void registerNoteCommands();
  void registerFilterCommands();
  void registerFileCommands();
  void registerTalkCommands();
  void registerPropertyUpdates();
  QWidget* dialogParent() const;
  // After a filter changed: the hidden flags follow, and the window shows the result.
  void filterChanged(bool closePopup, bool dropHidden);
  void toggleReviewer(int index);
  void toggleType(int type);
  QString ownName() const;
  // The name of reviewer item n: the talker's with a server login, else the manager's reviewer.
  QString reviewerName(int index) const;
  void confirmDeleteAll();
  void confirmFlatten(bool all);
  void exportAnnotations();
  void importAnnotations();
  void sendTalks();
  void receiveTalks();
  void addTalk(int classIndex);
  void setupTalker();
  // The one selected object while the hand tool is current; null otherwise.
  CVeltoAnnotation* onlySelected() const;
  // Condition of the property controls and setters: one selected object, the hand tool current.
  bool propertiesEditable() const;
  // Runs change on the object's entry as one action; when change answers that it changed the entry, the object
  // takes the date that the action gave the entry. Whether it changed.
  bool changeEntry(CVeltoAnnotation& a, const std::function<bool(CPDFAnnotList&, int)>& change);
  // The end of a property change: the note's picture, the appearance, the flags and the window.
  void propertyChanged(CVeltoAnnotation& a);
  static void takeEntryDate(CPDFAnnotList& entries, int i, CVeltoAnnotation& a);
  void onAnnotsChanged(const NotifyArg& arg, bool& consumed);
  void selectAndShow(CVeltoAnnotation* a);
  void bringInMarkedText(CVeltoAnnotation* a);
  void afterAnnotsChanged();
  void saveAutomatically();
  void setUpDocument();
  bool setProperty(BookNotification code, const NotifyArg& arg);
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
  // The same over several objects, one action per page: use gets each found entry and the object's position in
  // objects. The number of entries found.
  int withEntries(const std::vector<CVeltoAnnotation*>& objects,
                  const std::function<void(CPDFAnnotList&, int, std::size_t)>& use) const;
  // The page's crop box; zeros outside the document.
  std::array<double, 4> cropBox(int page) const;
  void markModified() const;
  void writePopupOpen(CVeltoAnnotation& annotation, bool open);
  // The edited object's box drawn at the size of the text typed so far, when that is larger than its own.
  void drawFreeTextFeedback(QPainter& painter);
  // The editor hidden and forgotten as shown; what it covered is drawn again.
  void hideFreeTextEditor();
  // The editor deleted and forgotten.
  void dropFreeTextEditor();
  // The manager is about to destroy the object: when it is the one edited, the editor goes.
  void forgetEditedObject(const CVeltoAnnotation* annotation);

  std::vector<std::pair<CVeltoAnnotation*, int>> selection_;
  CVeltoAnnotation* toolTip_ = nullptr;
  QPointer<CPopupNoteDlg> popup_;
  CVeltoAnnotation* popupAnnotation_ = nullptr;
  std::unique_ptr<Feedback> feedback_;
  // A child of the owner's widget, which may take it along when it goes first.
  QPointer<TB_Edit> editor_;
  TB_Edit* editorShown_ = nullptr;
  // What the manager's removal listener reaches this layer through; cleared when the layer goes, as the manager may
  // outlive it.
  std::shared_ptr<CLayerAnnotation*> self_;
  CVeltoAnnotManager* listenedManager_ = nullptr;
  Prompts prompts_;
  std::function<bool()> autoSave_;
  bool autoSavePending_ = false;
  // The document's notes and side file were brought in once; a later showing of the same document leaves them.
  bool loaded_ = false;
  // Set while a select-and-show runs the event loop, so that it does not start again from there.
  bool showing_ = false;
};
