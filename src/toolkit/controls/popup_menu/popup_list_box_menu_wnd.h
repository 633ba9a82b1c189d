#pragma once

#include <QFrame>
#include <QPointer>
#include <functional>

class QEventLoop;
class QListWidget;
class QPainter;

namespace velto::toolkit {

// A popup that hosts an owner-drawn list box. Its owner fills the list, draws and measures its items and hears its
// selection events through callbacks; tracking shows it at a screen point and returns once it has closed.
class CExtPopupListBoxMenuWnd : public QFrame {
 public:
  enum SelectionEvent { kSelChange = 0, kSelEndOK = 1, kSelEndCancel = 2 };
  // The list box style bits it reads: strings are kept, items are owner-drawn with their own heights.
  static constexpr unsigned kHasStrings = 0x40;

  using SelectionCallback = std::function<bool(CExtPopupListBoxMenuWnd&, int event)>;
  using InitCallback = std::function<bool(CExtPopupListBoxMenuWnd&)>;
  using DrawCallback = std::function<bool(CExtPopupListBoxMenuWnd&, QPainter&, int index, const QRect&, bool)>;
  using MeasureCallback = std::function<bool(CExtPopupListBoxMenuWnd&, int index, QSize&)>;

  CExtPopupListBoxMenuWnd(unsigned listStyle, QWidget* parent);
  ~CExtPopupListBoxMenuWnd() override;

  void setSelectionCallback(SelectionCallback callback) { onSelection_ = std::move(callback); }
  void setInitCallback(InitCallback callback) { onInit_ = std::move(callback); }
  void setDrawCallback(DrawCallback callback) { onDraw_ = std::move(callback); }
  void setMeasureCallback(MeasureCallback callback) { onMeasure_ = std::move(callback); }
  void setListSize(QSize size) { listSize_ = size; }
  QSize listSize() const { return listSize_; }
  int borderWidth() const { return 1; }
  unsigned listStyle() const { return listStyle_; }

  // The list box's contents.
  int AddString(const QString& text, std::intptr_t data = 0);
  int GetCount() const;
  QString GetText(int index) const;
  std::intptr_t GetItemData(int index) const;
  int GetCurSel() const;
  void SetCurSel(int index);

  // Shows the popup at the point (screen), keeping clear of the rectangle, and waits until it closes; false when
  // it could not be shown. A popup made on the heap then belongs to its caller on false; on true it deletes itself
  // once closed, so the caller must not touch it after the call.
  bool TrackPopupMenu(QPoint screenPoint, unsigned alignment, const QRect& keepFree);
  // Chooses the item as a click would, or closes the popup without a choice.
  void Choose(int index);
  void Cancel();

  QListWidget* listWidget() const { return list_; }
  // The popup being tracked, if any.
  static CExtPopupListBoxMenuWnd* Active();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  class Delegate;
  void finish(int event);

  unsigned listStyle_;
  QListWidget* list_ = nullptr;
  QSize listSize_{150, 100};
  SelectionCallback onSelection_;
  InitCallback onInit_;
  DrawCallback onDraw_;
  MeasureCallback onMeasure_;
  bool tracking_ = false;
  bool finished_ = false;
  QEventLoop* loop_ = nullptr;
  static QPointer<CExtPopupListBoxMenuWnd> s_active;
};

}  // namespace velto::toolkit
