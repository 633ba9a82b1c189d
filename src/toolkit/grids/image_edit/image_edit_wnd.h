#pragma once

#include <QBrush>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <random>
#include <vector>

#include "toolkit/grids/image_edit/image_edit_data.h"
#include "toolkit/grids/scroll/scroll_wnd.h"

namespace velto::toolkit {

// A scrollable, zoomable pixel editor of one picture, with painting tools, a bounded history of whole-picture
// states for undo and redo, a rectangular selection that can float above the picture, and the clipboard.
class CExtImageEditWnd : public CExtScrollWnd {
 public:
  enum EditorStyle : unsigned {
    kCentre = 0x01,
    kReadOnly = 0x02,
    kMargin = 0x04,
    kFrame = 0x08,
    kResizable = 0x10,
    kFocusOnClick = 0x20,
    kPixelGrid = 0x40,
    kSolidGrid = 0x80,
    kNoWheel = 0x100,
    kDoubleBorder = 0x200,
  };
  static constexpr unsigned kDefaultStyle = 0x5D;
  // The state of the mouse buttons and keys that comes with a mouse event.
  enum MouseFlag : unsigned {
    kLeftButton = 0x01,
    kRightButton = 0x02,
    kShiftFlag = 0x04,
    kControlFlag = 0x08,
    kMiddleButton = 0x10,
  };
  enum ChangeKind : int {
    kChangeTransparent = 1,
    kChangeImageSize = 2,
    kChangeSelectionSize = 3,
    kChangeSelectionMoved = 18,
    kChangeAreaDeleted = 19,
    kChangeImageCut = 20,
    kChangeSelectionCut = 21,
    kChangePasted = 22,
  };
  // The handle that moves the selection, after the eight resize handles 0 (top-left) to 7 (left centre).
  static constexpr int kMoveHandle = 8;
  static constexpr int kDefaultHistoryLimit = 64;
  static constexpr int kMaxZoom = 16;
  static constexpr int kSprayTimerId = 13;
  static constexpr int kSprayPeriodMs = 50;

  CExtImageEditWnd();
  ~CExtImageEditWnd() override;

  // Makes the window a child of `parent` at `rect`. `tabStop` takes the focus by the keyboard (and adds the
  // focus-on-click style). False when the window was made already.
  bool Create(QWidget* parent, unsigned editorStyle, const QRect& rect, bool tabStop = true, bool visible = true,
              int id = 0, const QString& title = {});
  int controlId() const { return id_; }
  // Back to the state of a new editor, ready to be made again.
  void Reset();

  int SetBrushSize(int size);
  int GetBrushSize() const { return brushSize_; }
  bool IsImageEmpty() const;
  QSize GetImageSize() const;
  // The selection's picture (lifted into the floating content when it is not yet), the image without a
  // selection, or null.
  QImage GetSelectionBitmap(bool requireSelection, bool copy);
  void DeleteArea(bool selectionOnly, bool redraw, bool* done);

  int GetTool() const { return tool_; }
  int GetZoom() const { return zoom_; }
  int GetHistoryIndex() const { return current_; }
  int GetHistoryCount() const { return static_cast<int>(history_.size()); }
  QRect GetSelectionRect() const { return currentState().selectionRect; }
  bool IsStrokeActive() const { return strokeActive_; }
  // The spray's numbers come from this generator.
  void SeedRandom(unsigned seed) { random_.seed(seed); }

  virtual int SetTool(int tool);
  virtual bool SetImageSize(int width, int height, const QBrush& background, bool redraw);
  virtual void SetTransparentColor(ColorRef colour);
  ColorRef GetTransparentColor() const { return currentState().transparent; }
  virtual unsigned GetEditorStyle() const;
  virtual unsigned ModifyEditorStyle(unsigned remove, unsigned add, bool redraw);
  virtual void EmptyImage(bool redraw);
  virtual void SetUndoLimit(int steps);
  virtual int StepHistory(int steps);
  virtual void DropHistory();
  virtual ColorRef SetForeColor(ColorRef colour);
  virtual ColorRef GetForeColor() const;
  virtual ColorRef SetBackColor(ColorRef colour);
  virtual ColorRef GetBackColor() const;
  virtual void PushHistory(int kind);
  virtual QImage GetBitmap() const;
  virtual void SetBitmap(const QImage& bitmap, bool redraw);
  virtual bool LoadBitmapResource(const QString& name, bool redraw);
  virtual int SetZoom(int factor, bool redraw);
  virtual bool CopyToClipboard(bool selectionOnly);
  virtual bool CutToClipboard(bool selectionOnly, bool redraw);
  virtual bool PasteFromClipboard(bool redraw);
  virtual bool CanCopy(bool selectionOnly) const;
  virtual bool CanCut(bool selectionOnly) const;
  virtual bool CanPaste() const;
  virtual void PaintPixelGrid(QPainter& dc);
  virtual void PaintTransparentBackground(QPainter& dc);
  virtual void EndTracking(bool revert);
  virtual void GetSprayParameters(int* timerId, int* period, int tool, int* radius, int* dots) const;
  virtual void ScaleDown(int* x, int* y) const;
  virtual QRect ClientRectToImage(const QRect& rect, bool clamp);
  virtual QPoint ClientToImage(QPoint point, bool clamp);
  virtual void ScaleUp(int* x, int* y) const;
  virtual QRect ImageRectToClient(const QRect& rect, bool clamp);
  virtual QPoint ImageToClient(QPoint point, bool clamp);
  virtual void DrawRubberBand();
  virtual void PaintFrame(QPainter& dc, const QRect& rect);
  virtual QSize GetHandleSize() const;
  virtual bool UpdateCursor();
  virtual bool OnMouseButton(bool down, unsigned flags, int x, int y);
  virtual bool OnMouseMove(unsigned flags, int x, int y);
  virtual void ReadModifierKeys(unsigned flags, bool imageMode, bool* stretch, bool* halftone, ColorRef* transparent,
                                ColorRef* background) const;
  virtual void OnColorChanged(bool foreground, ColorRef oldColour, ColorRef newColour);
  virtual void OnSelectionChanged(const QRect& rect, bool flag);
  virtual void NotifyRectChanged(int x0, int y0, int x1, int y1);
  virtual void FocusOnClick();
  virtual void Redraw();
  virtual int HitTestHandles(int x, int y, const QRect& rect, Qt::CursorShape* cursor);
  virtual std::array<QRect, 8> CalcHandleRects(const QRect& rect) const;
  virtual void CommitSelection();
  virtual bool CancelAction();
  virtual bool DeleteSelection();

  QSize QueryTotalSize() const override;
  QSize QueryPageSize(int direction) const override;
  QSize QueryLineSize(int direction) const override;
  bool HandleMouseWheel(unsigned flags, int delta, QPoint point) override;
  void PaintContents(QPainter& dc) override;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  ImageEditData& currentState() { return history_[static_cast<std::size_t>(current_)]; }
  const ImageEditData& currentState() const { return history_[static_cast<std::size_t>(current_)]; }
  // The state before the current one, holding the picture of the press while a figure is dragged.
  const ImageEditData* previousState() const;
  bool readOnly() const { return (style_ & kReadOnly) != 0; }
  int margin() const;
  QRect scrollClient() const;
  // The image's top-left corner in content coordinates (before scrolling).
  QPoint imageOrigin() const;
  QRect zoomedImageRect() const;
  // An image rectangle in content coordinates.
  QRect contentRect(const QRect& imageRect) const;
  void invalidateImageRect(const QRect& imageRect, int grow);
  QColor colourOf(ColorRef c) const { return fromColorRef(c); }
  ColorRef strokeColour(unsigned flags) const;
  ColorRef vacatedFill(unsigned flags) const;
  QPoint clampToImage(QPoint point) const;
  bool isImageMode(const QRect& rect) const;
  void fillDeleted(const QRect& area, bool redraw);
  void startStroke(unsigned flags, QPoint point);
  bool pressOnSelection(unsigned flags, QPoint image, int x, int y);
  void moveSelection(unsigned flags, QPoint image);
  void resizeWithHandle(unsigned flags, QPoint image);
  void dragFigure(unsigned flags, QPoint image);
  void dragBand(QPoint image);
  void sprayTick();
  void zoomToFit(const QRect& band);
  void makeContentPointVisible(QPoint contentPoint);
  void paintImage(QPainter& dc, const QRect& visible);
  void paintRubberBand(QPainter& dc);
  unsigned mouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const;
  void fitZoomStep(int step);

  unsigned style_ = kDefaultStyle;
  std::vector<ImageEditData> history_;
  int tool_ = 0;
  int previousTool_ = 0;
  int draggedTool_ = -1;
  int brushSize_ = 8;
  bool endingTracking_ = false;
  bool created_ = false;
  int historyLimit_ = kDefaultHistoryLimit;
  int current_ = 0;
  int zoom_ = 1;
  bool strokeActive_ = false;
  bool strokePushed_ = false;
  unsigned strokeButtons_ = 0;
  std::vector<QPoint> strokePoints_;
  QRect rubberBand_;
  ColorRef foreColor_ = 0;
  ColorRef backColor_ = 0xFFFFFF;
  int handleDrag_ = -1;
  QPoint anchor_;
  ColorRef floatingTransparent_ = kNoColor;
  bool fillOnFirstMove_ = true;
  bool fillOnFirstResize_ = true;
  QRect lastFigure_;
  int sprayTimer_ = 0;
  Qt::MouseButtons heldButtons_;
  int id_ = 0;
  std::mt19937 random_;
};

}  // namespace velto::toolkit
