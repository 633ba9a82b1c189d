#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/view/editors/editor_font.h"
#include "app/view/editors/tb_text.h"
#include "app/view/editors/xform.h"

class PageWindow;
class QScrollBar;

// One snapshot of the undo chain.
struct TB_Undo {
  std::u32string text;  // without the terminator
  int anchor = 0, caret = 0;
};

// The in-place text editor that the page layers open over a form text field: a child of the page window placed
// exactly over the field, editing a TB_Text laid out in the field's own units and shown scaled and turned by quarter
// turns, so that its lines break as the field's do at every zoom. It draws its own caret and selection, keeps an
// unlimited undo chain, and tells its owner that editing ended by sending the page window code 213, once per edit:
// on Escape, on Enter in one line and when the focus moves away. An owner that hides the editor has ended the edit
// itself, and hears nothing.
//
// Rectangles called "device" are in device pixels: the page window's client pixels, or the editor's own client
// pixels measured from its top-left corner. GUI thread only.
class TB_Edit : public QWidget {
 public:
  // The edit commands, with the numbers their callers share.
  enum Command : int {
    kClearSelection = 57632,
    kCopy = 57634,
    kCut = 57635,
    kPaste = 57637,
    kSelectAll = 57642,
    kUndo = 57643,
    kRedo = 57644,
  };

  TB_Edit(PageWindow& owner, const EditorFont& font, std::uint32_t flags);
  ~TB_Edit() override;

  //----- Set-up, in the order the owners use
  // Answers the length of the new text with its terminator; starts a new undo chain.
  int SetText(const QString& text);
  // The text; a value that the user did not change comes back exactly as it was set.
  virtual QString GetText() const;
  virtual int GetTextLength() const { return model_.GetVisibleLength(); }
  void SetFont(const EditorFont& font);
  void SetFlags(std::uint32_t flags);
  // Each answers the previous value and repaints when the value changed. An invalid background colour means none:
  // the page shows through.
  QColor SetTextColor(QColor color);
  QColor TextColor() const { return textColor_; }
  QColor SetBackgroundColor(QColor color);
  QColor BackgroundColor() const { return background_; }
  // Kept for the owners and the combo's list; the editor itself uses only the border width.
  void SetBorder(QColor color, int width);
  QColor BorderColor() const { return borderColor_; }
  int BorderWidth() const { return borderWidth_; }
  void SetFontPoints(int points) { fontPoints_ = points; }
  int FontPoints() const { return fontPoints_; }
  void SetPassword(bool password) { model_.SetPassword(password); }
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return readOnly_; }
  // Whether Escape ended the edit. The read-only flag that Escape sets tells the same only for an editor that allowed
  // typing: a combo that allows none is read-only all along, and its chosen item is still the user's.
  bool WasCancelled() const { return cancelled_; }
  // 0: unlimited; counted in characters.
  void SetMaxLength(int characters) { maxLength_ = characters; }
  int MaxLength() const { return maxLength_; }
  virtual void SetFillBackground(bool fill) { fillBackground_ = fill; }
  virtual void SetHighlightColor(QColor color) { highlight_ = QColor(color.red(), color.green(), color.blue(), 100); }
  QColor HighlightColor() const { return highlight_; }
  // The box follows the text vertically (frame) or both ways (tight); after the geometry, which clears both.
  void SetFrameMode(bool frame, bool tight);
  bool IsFrame() const { return frame_; }
  bool IsTight() const { return tight_; }

  //----- Geometry
  void SetLayoutRect(int left, int top, int right, int bottom);
  void SetDeviceRect(const QRect& rect);
  void SetRotation(int degrees);
  // The area, in layout units, that always takes the mouse.
  void SetHotRect(const EdgeRect& rect);
  // In editor device pixels.
  const QRect& HotRect() const { return hotRect_; }
  QRect GetTextBoundsDevice() const;
  // Asks the page window to draw again around the editor: the rectangle (editor device pixels), or the whole
  // editor, grown by dx and dy and, with a frame, twice the border width. Owners call it when they hide the editor.
  void InvalidateAround(const QRect* rect, int dx, int dy);
  EdgeRect ModelRectToDevice(EdgeRect rect) const;
  QPoint DeviceToModel(QPoint point) const;
  QRect GetCaretRect() const;
  virtual void UpdateCaret(bool ensureVisible);
  void UpdateScrollBars();
  bool ScrollTo(int position);

  //----- Commands
  bool IsCommandEnabled(int command) const;
  // False when the command is not the editor's.
  bool RunCommand(int command);
  virtual void DeleteKey(int key);
  virtual bool WantsReturnAsChar() const { return true; }
  // Tab and Shift+Tab belong to the owner, which moves to another field; without a handler they are dropped.
  void SetTabHandler(std::function<void(bool forward)> handler) { tabHandler_ = std::move(handler); }

  //----- State
  TB_Text& Model() { return model_; }
  const TB_Text& Model() const { return model_; }
  const CXForm& Transform() const { return xform_; }
  int QuarterTurns() const { return quarterTurns_; }
  double Scale() const { return scale_; }
  int ScrollY() const { return scrollY_; }
  QScrollBar* ActiveScrollBar() const { return activeBar_; }
  const QRect& DeviceRect() const { return deviceRect_; }
  bool IsComposing() const { return composing_; }
  // The caret as drawn, in editor device pixels; empty while the editor has no focus.
  QRect ShownCaret() const { return caretHeight_ > 0 ? caretRect_ : QRect(); }

  // The caret's place in the turned field, the surrounding text and, for a password, the hints to hide it.
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  bool focusNextPrevChild(bool next) override;

  // Draws the text, its selection and the caret; the painter works in editor device pixels.
  virtual void Draw(QPainter& painter);
  // Whether the editor handles the key itself, so that no shortcut of the frame takes it.
  virtual bool HandlesKey(const QKeyEvent& key) const;
  // Sends code 213 to the page window, unless this edit has ended already.
  void EndEdit();
  void Snapshot();
  // Draws again what an edit with that result code changed.
  void Repaint(int code, int caretBefore);
  void OnChar(char32_t ch);

  PageWindow& owner() const { return owner_; }
  // Device pixels to the widget's own (logical) pixels and back.
  QRect ToLogical(const QRect& device) const;
  QPoint ToDevice(QPointF logical) const;
  double Ratio() const { return ratio_; }

 private:
  void UpdateTransform();
  void MoveToDeviceRect(int stripRight, int stripBottom);
  void SetSelectionFromPoint(QPoint device);
  bool ClaimsPoint(QPoint device) const;
  bool IsMultiLineScrollable() const;
  int ScrollLimit() const;
  bool ScrollReversed() const { return quarterTurns_ == 1 || quarterTurns_ == 2; }
  int LineStep() const { return model_.FontSize() + model_.FontSize() * 2 / 10; }
  void OnScrollBar(int position);
  void ApplyResult(const std::u32string& result);
  void ApplyComposition(const std::u32string& composition);
  bool FitsMaxLength(int inserted) const;
  void Copy();
  void Paste();
  void Restore(const TB_Undo& record);
  void BlinkCaret();

  PageWindow& owner_;
  std::function<void(bool forward)> tabHandler_;
  TB_Text model_;
  double ratio_ = 1;
  bool composing_ = false;
  // The caret's height; 0 while the editor has no focus.
  int caretHeight_ = 0;
  QRect caretRect_;
  bool caretOn_ = true;
  QTimer blink_;
  QColor textColor_ = Qt::black;
  QColor background_;
  QColor borderColor_ = Qt::black;
  int borderWidth_ = 1;
  int fontPoints_ = 12;
  QColor highlight_;
  bool tracking_ = false;
  int trackAnchor_ = -1;
  int maxLength_ = 0;
  QScrollBar* activeBar_ = nullptr;
  QScrollBar* hbar_ = nullptr;
  QScrollBar* vbar_ = nullptr;
  int scrollX_ = 0, scrollY_ = 0;
  // The wheel's turn not yet scrolled, in eighths of a degree times the lines per notch.
  int wheelTurn_ = 0;
  QRect deviceRect_;
  double scale_ = 1.0;
  int quarterTurns_ = 0;
  CXForm xform_;
  bool fillBackground_ = false;
  bool readOnly_ = false;
  bool frame_ = false, tight_ = false;
  QRect hotRect_;
  std::vector<TB_Undo> undo_;
  std::size_t current_ = 0;
  // Set when the editor takes the focus or a new text; cleared by the one code 213 of that edit.
  bool editing_ = false;
  bool cancelled_ = false;
  // The text as set and as the model holds it, so that an unchanged value is answered as it came.
  QString setValue_;
  std::u32string setModelText_;
};
