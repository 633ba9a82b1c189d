#pragma once

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include "app/shell/skin_dialog/dialog_sk.h"

class CPDFBook;
class CTalk;
class CVeltoAnnotation;
class QMenu;
class QPlainTextEdit;

// The small window over the page in which the reader reads and writes an annotation's note: its title, author and
// date over a text field. It is a child of the page window, moves when dragged anywhere, resizes by its bottom
// corners, writes its text into the annotation and the document when the text field loses the focus, and its
// position and size when the annotation layer closes it. It closes itself (through the layer) when the focus
// leaves it for another widget, and renders itself into the picture that stands for the note on the page.
//
// The annotation is the manager's; the layer detaches it before the manager destroys it. GUI thread only.
class CPopupNoteDlg : public velto::app::CDialogSK {
 public:
  static constexpr int kBaseWidth = 150;
  static constexpr int kHeight = 120;
  static constexpr int kWidthPerAuthorCharacter = 4;
  // The window's first width, before the user sizes it: wider for a longer author's name.
  static int FirstWidth(const CVeltoAnnotation& annotation);
  static constexpr int kGripSize = 20;
  static constexpr int kMinimumWidth = 150, kMinimumHeight = 120;
  // The text of a note that cannot be changed.
  static constexpr QRgb kReadOnlyText = 0x0000FF;
  // The window's context menu outside its text, and its commands.
  static constexpr int kContextMenu = 224;
  static constexpr int kCancelModification = 33153;
  static constexpr int kShowAnnotationList = 33151;
  // A reply's window: its context menu, and the command it asks its owner to close it with.
  static constexpr int kReplyContextMenu = 213;
  static constexpr int kCloseReply = 33138;

  explicit CPopupNoteDlg(QWidget* parent);
  ~CPopupNoteDlg() override;

  void SetAnnotation(CVeltoAnnotation* annotation) { annotation_ = annotation; }
  CVeltoAnnotation* annotation() const { return annotation_; }
  void SetBook(CPDFBook* book) { book_ = book; }
  void SetTalkId(const QString& talkId) { talkId_ = talkId; }
  // The window shows a reply of the annotation pane's tree: it belongs to owner, which closes it, keeps no place on
  // the page, and with caret takes typing at once.
  void SetReplyMode(QWidget* owner, bool caret);
  bool isReplyMode() const { return replyOwner_ != nullptr; }
  // Sets the window up from the annotation and its note: size, texts, read-only state and layout.
  void Create();
  // Puts the caret at the end of the text and the focus into it, unless the note is read-only.
  void FocusText();
  // The manager is destroying the annotation: the window forgets it and saves nothing more.
  void DetachAnnotation();
  // The layer is closing the window: the focus leaving it asks for nothing more.
  void BeginClose() { closing_ = true; }

  // Moves the window to the annotation's pop-up position, taking a position and size first when it has none.
  void PositionFromPopupRect(CPDFBook* book);
  // Writes the picture, and a changed position or size, back into the annotation and its document pop-up; -1 when
  // it did nothing for want of a book, an annotation or a window.
  int StorePopupState(CPDFBook* book);
  // The window's look, its text drawn by the window itself.
  QImage CaptureBitmap();
  // Saves the text field into the annotation, the document and the note; true when something changed.
  bool SaveText();
  // Whether the text field holds what SaveText would write.
  bool HasUnsavedText() const;

  bool isReadOnly() const { return readOnly_; }
  bool wasMoved() const { return moved_; }
  QPlainTextEdit* editor() const { return edit_; }
  QString noteText() const;

 protected:
  void paintBackground(QPainter& painter) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Escape closes the note through the layer, as its close box does; Return belongs to the text.
  void reject() override { askToClose(); }
  void accept() override {}

 private:
  enum class Grip { kNone, kBottomLeft, kBottomRight };
  CTalk* findTalk() const;
  int annotationIndex() const;
  void fillTexts();
  void layOut();
  QRect closeBox() const;
  QRect editRect() const;
  Grip gripAt(QPoint point) const;
  // The focus went from this window to another widget: the layer closes the note.
  void onFocusChanged(QWidget* old, QWidget* now);
  void askToClose();
  void cancelModification();
  void fillContextMenu(QMenu& menu) const;

  CVeltoAnnotation* annotation_ = nullptr;
  CPDFBook* book_ = nullptr;
  QString talkId_;
  QPlainTextEdit* edit_ = nullptr;
  QString title_, author_, date_;
  QColor background_;
  bool readOnly_ = false;
  bool moved_ = false;
  bool rendering_ = false;
  bool closing_ = false;
  // The press that resizes by a grip: its corner, where it began, and the window's rectangle then.
  Grip grip_ = Grip::kNone;
  QPoint gripStart_;
  QRect gripGeometry_;
  bool tracksMoves_ = false;
  QPointer<QWidget> replyOwner_;
  bool caret_ = false;
};

// Gives a note that has no place yet its first one: the size in window pixels (stored as points), the top-left corner
// at the bottom right of its annotation, shifted so that the rectangle the note is stored as lies inside its page's
// crop box.
void PlaceNewPopup(CVeltoAnnotation& annotation, const CPDFBook* book, int width, int height);
// Shifts a note's top-left corner (x, y) on its page so that the rectangle of the size given that it is stored as,
// (x, y - height, x + width, y), lies inside the page's crop box: the right and bottom edges are brought in first,
// then the left and top, which win on a page too small to hold the note.
void KeepPopupOnPage(const CPDFBook* book, int page, int width, int height, double& x, double& y);

// Renders the pictures of the notes shown on the page that have a size and no picture yet, and drops the picture of
// every shown note whose page or annotation is not shown now; live is the note whose window is open, which keeps its
// picture. The keyboard focus stays where it was. The number of pictures made.
int RenderOpenPopupBitmaps(CPDFBook* book, QWidget* parent, const CVeltoAnnotation* live);
// The picture of the annotation's note as a hidden window of its own draws it, placed first when it has no place.
// The keyboard focus stays where it was.
QImage RenderPopupPicture(CPDFBook* book, QWidget* parent, CVeltoAnnotation& annotation);
