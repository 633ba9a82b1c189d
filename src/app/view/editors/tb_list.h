#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/view/editors/editor_font.h"
#include "app/view/editors/tb_text.h"
#include "app/view/editors/xform.h"

class PageWindow;
class TB_Combo;

// One item of a list editor.
struct CListItemObj {
  QString text;
  bool selected = false;
  QRect rect;  // device pixels, set by the item layout
};

// An owner-drawn list that turns with its field: the drop-down of a combo editor, and on its own the in-place editor
// of a list-box field, with single or multiple selection, scroll strips that repeat while held, and the keys. Item
// texts go through a TB_Text, so they share the field's font, fitting and rotation.
//
// The drop-down passes the focus to its combo, so opening it and pressing in it keep the combo's edit. A list-box list
// sends code 213 to the page window once per edit, on Enter or when the focus moves away; an owner that hides it hears
// nothing. GUI thread only.
class TB_List : public QWidget {
 public:
  static constexpr int kUpStrip = -100;
  static constexpr int kDownStrip = -200;

  explicit TB_List(PageWindow& owner);
  ~TB_List() override;

  void ResetContent() { items_.clear(); }
  int AddItem(const QString& text, bool selected);
  int Count() const { return static_cast<int>(items_.size()); }
  const CListItemObj& Item(int i) const { return items_[i]; }
  // Places the list and draws it; false, leaving the window where it is, when there is no room at all.
  bool Show(int topIndex);
  void SetCurSel(int index);
  int GetFirstSelected() const;
  std::vector<int> GetSelectedItems() const;
  int GetTopIndex() const;
  int TopIndex() const { return top_; }
  // The top row that the last Show placed the list at: a list still there has not been scrolled.
  int ShownTopIndex() const { return shownTop_; }
  int CurrentItem() const { return current_; }
  int VisibleRows() const { return visibleRows_; }
  int ItemPitch() const;
  // The item or strip at a client point in device pixels (kUpStrip, kDownStrip), or -1.
  int HitTest(QPoint device) const;
  QRect UpStrip() const { return upStrip_; }
  QRect DownStrip() const { return downStrip_; }
  const QImage& Picture() const { return buffer_; }

  //----- Set by the owner before Show
  void SetOwnerCombo(TB_Combo* combo);
  // Tab and Shift+Tab belong to the owner of a list-box list; without a handler they are dropped.
  void SetTabHandler(std::function<void(bool forward)> handler) { tabHandler_ = std::move(handler); }
  TB_Combo* OwnerCombo() const { return combo_; }
  // The font's height is in whole points; 0 fits the items.
  EditorFont font;
  QColor textColor = Qt::black;
  QColor background = Qt::white;
  QColor selectedTextColor = Qt::white;
  QColor selectionColor = QColor(0x00, 0x1e, 0x49);
  QColor borderColor = Qt::black;
  int borderWidth = 1;
  EdgeRect layoutRect{0, 0, 100, 100};
  QRect deviceRect;
  int rotation = 0;
  bool multipleSelection = false;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  int Quarter() const { return ((rotation / 90) % 4 + 4) % 4; }
  void MeasureItems();
  QRect ComputeWindowRect();
  void LayoutItems();
  void Render();
  void DrawItems(QPainter& painter);
  void DrawStrip(QPainter& painter, const QRect& strip, bool up) const;
  // Along the list's axis: the coordinate of a point, and the start and end of a rectangle, counted from the start
  // side.
  int AxisOf(QPoint p) const;
  int AxisStart(const QRect& r) const;
  int AxisEnd(const QRect& r) const;
  bool SelectRange(int from, int to, bool exactly, bool value);
  void ScrollToShow(int item);
  void StartRepeat(int direction);
  void Repeat();
  void StopRepeat();
  void CurrentChanged(bool shift, bool ctrl);
  void EndEdit();
  QRect ToLogical(const QRect& device) const;
  QPoint ToDevice(QPointF logical) const;

  PageWindow& owner_;
  std::function<void(bool forward)> tabHandler_;
  double ratio_ = 1;
  std::vector<CListItemObj> items_;
  QImage buffer_;
  int visibleRows_ = 4;
  int itemHeight_ = 10;
  int top_ = 0;
  int shownTop_ = 0;
  int current_ = -1;
  int anchor_ = -1;
  int drag_ = 0;  // 1 selecting, -1 deselecting
  static constexpr int kStrip = 16;
  QRect upStrip_, downStrip_;
  QTimer repeat_;
  int repeatDirection_ = 0;
  std::unique_ptr<TB_Text> itemModel_;
  CXForm xform_;
  TB_Combo* combo_ = nullptr;
  bool editing_ = false;
};
