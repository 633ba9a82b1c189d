#pragma once

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/view/layer/layer_base.h"
#include "book/forms/quiz/quiz_page_window.h"

enum class FieldCommit;
class Annot;
class GString;
class CButtonTracker;
class CPDFAnnotList;
class CPDFFormFields;
class CVeltoTestManager;
class CVeltoTestWidget;
class LinkAction;
class PageTrackingSurface;
class QuizColoringEditor;
class QWidget;
class TB_Combo;
class TB_Edit;
class TB_List;
struct EditorFont;

// The layer through which the reader fills in a document's form fields on the page: it finds the widget under the
// mouse, gives it the focus, opens the in-place editors over text and choice fields, hands what they hold and the
// presses of check boxes and radio buttons to the book's forms to commit, shows press feedback on buttons, runs the
// fields' trigger actions, tints fillable fields, and hands quiz widgets their clicks and controls. It also carries
// the form-data and quiz commands. It reacts to the mouse only with the hand tool.
//
// The field table, annotation list and quiz manager are the book's, asked for at each use. GUI thread only.
class CLayerWidget : public CLayerBase, private QuizPageWindow {
 public:
  static constexpr const char* kName = "WIDGET";

  // Where files come from, and the messages: the program's dialogs, or a test's answers. An empty path is a cancel.
  struct Dialogs {
    std::function<QString(QWidget* parent)> importPath;
    std::function<QString(QWidget* parent)> exportPath;
    std::function<QString(QWidget* parent)> imagePath;
    std::function<void(QWidget* parent, const QString& text)> message;
  };

  CLayerWidget(CPDFBook* book, PageWindow* owner);
  ~CLayerWidget() override;

  void setDialogs(Dialogs dialogs) { dialogs_ = std::move(dialogs); }

  void Attach(CPDFBook* book, PageWindow* owner) override;
  void OnDestroy(bool final) override;
  void OnEditDeselect() override;
  int Show(bool show) override;
  void Draw(QPainter& painter) override;
  bool OnLButtonDown(const ViewMouse& mouse) override;
  bool OnMouseMove(const ViewMouse& mouse) override;
  bool OnBookNotify(BookNotification code, const NotifyArg& arg) override;
  bool OnKeyDown(const ViewKey& key) override;
  bool OnKeyUp(const ViewKey& key) override;
  bool PreTranslateMessage(QKeyEvent& event) override;
  // The open editor follows its field when the page scrolls.
  void OnScrollBy(int dx, int dy, bool doScroll) override;

  //----- Operations of the layer
  // The clickable widget under a client point; cursorQuery: asked for the cursor, not for a click. 0 when none.
  int HitTestWidget(bool cursorQuery, QPoint point);
  void SetFieldFocus(int widgetNum);
  // 1 when an editor or a quiz control opened.
  int OpenFieldEditor(int widgetNum);
  void CommitFieldEdit();
  // Whether the open editor holds a value that the field has not (what a commit would write).
  bool HasUncommittedEdit() const;
  // Closes the open editor, committing its value first when asked, and ends the widget's focus with its "Bl"
  // action. The focus itself stays on the widget.
  void EndFieldEdit(bool commit);
  // Ends the edit, throwing an uncommitted value away, and lets the three editors go; they are deleted once control
  // is back in the event loop, since the edit that led here may still be running in one of them.
  void ReleaseEditors();
  int FindNextFocusable(int widgetNum, bool rescan);
  int FindPrevFocusable(int widgetNum);
  int FindWidgetByFieldName(const QString& name) const;
  void ScrollPageRectIntoView(double x1, double y1, double x2, double y2, int page);
  void GoToNamedTarget(const QString& target);
  void InvalidateWidget(int widgetNum);
  void InvalidateFieldWidgets(int field);
  // The first visible widget, in page and list order, of a required field whose value is empty; 0 when none.
  int FindFirstEmptyRequired();
  // Five frames around the widget, 100 ms apart, drawn over the page; the last stays until the next repaint.
  void FlashWidget(int widgetNum);

  //----- State, for the window and the commands
  int FocusedWidget() const { return focused_; }
  bool HighlightOn() const { return highlight_; }
  bool FocusFrameOn() const { return focusFrame_; }
  // The open editor window, or null.
  QWidget* CurrentEditor() const;
  TB_Edit* TextEditor() const;
  TB_Combo* ComboEditor() const;
  TB_List* ListEditor() const;
  // The page window as the quiz widgets take input in it: the painting tool hands it presses beside a coloured
  // widget.
  QuizPageWindow& QuizInput() { return *this; }
  // The tints laid over white: RGB(203, 234, 255) and, for required fields, RGB(255, 234, 203).
  static QColor HighlightTint(bool required);

  //----- Form-data and quiz commands
  void ImportFormData();
  void ExportFormData();
  void ToggleHighlight();
  void CheckAnswers();
  void ClearAnswers();
  // Stores the form data in the document, then draws the fields into the pages and takes them out of the form; a
  // required field left empty is focused and flashed instead, and nothing is stored.
  void StoreFormData();
  bool ImportFormDataFrom(const QString& path);
  bool ExportFormDataTo(const QString& path);

 private:
  enum class EditorKind { kNone, kText, kCombo, kList, kQuiz };
  struct EditorSetup;

  CPDFAnnotList* annots() const;
  CPDFFormFields* fields() const;
  CVeltoTestManager* quiz() const;
  bool hasLists() const;
  bool handToolCurrent() const;
  CVeltoTestWidget* quizWidget(int widgetNum) const;
  // The widget's field, index within the field and page; false when no field owns it.
  bool locate(int widgetNum, int& field, int& widget, int& page) const;
  Annot* engineAnnot(int widgetNum, int page) const;
  void runAction(int widgetNum, int page, const char* key, bool withKey);
  // The widget's main action, then its "U" action, as a release does.
  void runReleaseActions(int widgetNum, int page, bool withKey);
  // A quiz answer widget that was pressed: its question is checked when it checks its answers by itself.
  void checkQuestionOf(int widgetNum);
  void markModified();
  void repaintChanged();
  // Paints what was invalidated now, before the work that follows: a new focus or an editor shows at once.
  void updateNow();
  void clearFocus();
  QRect widgetWindowRect(int widgetNum, int page);
  QString fieldName(int field) const;

  // Opens the editor of OpenFieldEditor; focusAction: run the widget's "Fo" action, as a new focus does.
  int openEditor(int widgetNum, bool focusAction);
  // A relayout closes the editor for a moment: its value is committed, and the edit goes on once it is over.
  void suspendEdit();
  void resumeEdit();
  // The open editor moves with the page by the scroll since it was placed; moveEditor moves it by a scroll change.
  void followScroll();
  void moveEditor(QPoint scrolled);
  // Opening, by kind of editor.
  bool openTextOrCombo(int widgetNum, int field, int page, const EditorSetup& setup);
  bool openList(int widgetNum, int field, const EditorSetup& setup);
  std::optional<EditorSetup> readSetup(int widgetNum, int field, int page);
  void runFocusAction(int widgetNum, int page);
  void ensureText(const EditorFont& font);
  void ensureCombo(const EditorFont& font);
  void ensureList();
  void onEditorClosed(const NotifyArg& arg);
  void onEditorTab(bool forward);
  // The list editor's selection and top row, and whether they differ from the field's.
  bool listDiffers(int field, std::vector<int>& chosen, int& top) const;
  FieldCommit commitList(int field);
  FieldCommit commitText();
  void pressButton(int widgetNum, int field, int page, bool pushButton, QPoint point);
  void keyPressButton(int widgetNum, int field, int page);
  void moveFocusByTab(bool forward);
  int findFocusable(int widgetNum, bool forward, bool rescan);
  // True when the message was this layer's alone (choosing a button's image).
  bool onScriptMessage(const QString& message);
  void selectButtonImage(const QString& fieldName);
  void onVisibleRangeChanged();
  void takeBookLists();
  void registerCommands();
  bool hasOpenBook() const;
  void drawPage(QPainter& painter, int page, const QRect& clip);
  void onFlashTick();
  void tellUser(const QString& text) const;
  void finishFields();

  // QuizPageWindow
  velto::platform::TrackingSurface& Surface() override;
  void SetTrackingCursor(bool on) override;
  void SetPairLineFeedback(std::optional<PairLineFeedback> feedback) override;
  void InvalidateRect(const QRect& rect) override;
  std::unique_ptr<QuizColoringEditor> CreateColoringEditor(const QRect& rect) override;

  Dialogs dialogs_;
  QPointer<TB_Edit> edit_;
  QPointer<TB_Combo> combo_;
  QPointer<TB_List> list_;
  EditorKind current_ = EditorKind::kNone;
  QuizColoringEditor* quizControl_ = nullptr;
  int focused_ = 0;
  // The focused widget's "Fo" ran and its "Bl" has not: each focus ends once.
  bool focusActive_ = false;
  // An edit is being ended: the editor's own closing notice, which hiding it sends, changes nothing more.
  bool ending_ = false;
  // The widget whose edit a relayout interrupted, 0 when none.
  int resumeWidget_ = 0;
  // The scroll position the open editor was placed for.
  QPoint editorScroll_;
  bool fieldsTaken_ = false;
  bool highlight_ = false;
  bool focusFrame_ = true;
  bool drawing_ = false;
  // The button being pressed, whose feedback the layer draws.
  CButtonTracker* pressed_ = nullptr;
  std::unique_ptr<PageTrackingSurface> surface_;
  std::optional<PairLineFeedback> pairLine_;
  // The flash of FlashWidget: the rectangle in client pixels and the frames still to draw.
  QRect flashRect_;
  int flashFrame_ = 0;
  QTimer flashTimer_;
};

// Whether a field's or entry's type is the one named ("Tx", "Btn", "Widget" and so on).
bool IsFieldType(const GString* type, const char* name);
// Repaints of a widget reach this far beyond its rectangle, which covers its focus frame and press feedback.
QRect WidgetRepaintArea(const QRect& widget);
