#include "toolkit/controls/popup_menu/popup_list_box_menu_wnd.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "toolkit/core/theme/draw/screen_functions.h"

namespace velto::toolkit {

QPointer<CExtPopupListBoxMenuWnd> CExtPopupListBoxMenuWnd::s_active;

class CExtPopupListBoxMenuWnd::Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(CExtPopupListBoxMenuWnd* owner) : QStyledItemDelegate(owner), owner_(owner) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    if (owner_->onDraw_ && owner_->onDraw_(*owner_, *painter, index.row(), option.rect, selected)) return;
    QStyledItemDelegate::paint(painter, option, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size(10, 10);
    if (owner_->onMeasure_ && owner_->onMeasure_(*owner_, index.row(), size)) return size;
    return QStyledItemDelegate::sizeHint(option, index);
  }

 private:
  CExtPopupListBoxMenuWnd* owner_;
};

CExtPopupListBoxMenuWnd::CExtPopupListBoxMenuWnd(unsigned listStyle, QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint), listStyle_(listStyle) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(borderWidth());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(borderWidth(), borderWidth(), borderWidth(), borderWidth());
  list_ = new QListWidget(this);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setItemDelegate(new Delegate(this));
  list_->setUniformItemSizes(false);
  list_->setMouseTracking(true);
  layout->addWidget(list_);
  QObject::connect(list_, &QListWidget::currentRowChanged, this, [this](int) {
    if (tracking_ && onSelection_) onSelection_(*this, kSelChange);
  });
  QObject::connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { Choose(list_->row(item)); });
}

CExtPopupListBoxMenuWnd::~CExtPopupListBoxMenuWnd() {
  if (loop_) loop_->quit();
}

CExtPopupListBoxMenuWnd* CExtPopupListBoxMenuWnd::Active() { return s_active.data(); }

int CExtPopupListBoxMenuWnd::AddString(const QString& text, std::intptr_t data) {
  auto* item = new QListWidgetItem(text, list_);
  item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(data));
  return list_->count() - 1;
}

int CExtPopupListBoxMenuWnd::GetCount() const { return list_->count(); }
QString CExtPopupListBoxMenuWnd::GetText(int index) const {
  const QListWidgetItem* item = list_->item(index);
  return item ? item->text() : QString();
}
std::intptr_t CExtPopupListBoxMenuWnd::GetItemData(int index) const {
  const QListWidgetItem* item = list_->item(index);
  return item ? static_cast<std::intptr_t>(item->data(Qt::UserRole).toLongLong()) : 0;
}
int CExtPopupListBoxMenuWnd::GetCurSel() const { return list_->currentRow(); }
void CExtPopupListBoxMenuWnd::SetCurSel(int index) { list_->setCurrentRow(index); }

bool CExtPopupListBoxMenuWnd::TrackPopupMenu(QPoint screenPoint, unsigned, const QRect& keepFree) {
  if (tracking_) return false;
  if (onInit_ && !onInit_(*this)) return false;
  const QSize size(listSize_.width() + 2 * borderWidth(), listSize_.height() + 2 * borderWidth());
  // Below the rectangle to keep free, or above it when the screen has no room below.
  QRect placed(QPoint(keepFree.isEmpty() ? screenPoint.x() : keepFree.left(),
                      keepFree.isEmpty() ? screenPoint.y() : keepFree.bottom() + 1),
               size);
  const MonitorInfo monitor = stat_GetMonitorInfoFromPoint(screenPoint);
  if (placed.bottom() > monitor.workArea.bottom() && !keepFree.isEmpty()) placed.moveBottom(keepFree.top() - 1);
  placed = alignRectToArea(placed, monitor.workArea, true);
  setGeometry(placed);
  tracking_ = true;
  finished_ = false;
  s_active = this;
  show();
  list_->setFocus();
  if (!isVisible()) {
    tracking_ = false;
    return false;
  }
  QEventLoop loop;
  loop_ = &loop;
  QPointer<CExtPopupListBoxMenuWnd> alive(this);
  if (!finished_) loop.exec();
  if (!alive) return true;
  loop_ = nullptr;
  tracking_ = false;
  if (s_active == this) s_active = nullptr;
  // The callbacks may refer to the caller's frame, which ends with this call.
  onSelection_ = nullptr;
  onInit_ = nullptr;
  onDraw_ = nullptr;
  onMeasure_ = nullptr;
  deleteLater();
  return true;
}

void CExtPopupListBoxMenuWnd::finish(int event) {
  if (finished_) return;
  finished_ = true;
  if (onSelection_) onSelection_(*this, event);
  hide();
  if (loop_) loop_->quit();
}

void CExtPopupListBoxMenuWnd::Choose(int index) {
  if (index < 0 || index >= list_->count()) return;
  list_->setCurrentRow(index);
  finish(kSelEndOK);
}

void CExtPopupListBoxMenuWnd::Cancel() { finish(kSelEndCancel); }

void CExtPopupListBoxMenuWnd::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Cancel();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (list_->currentRow() >= 0)
      Choose(list_->currentRow());
    else
      Cancel();
    return;
  }
  QFrame::keyPressEvent(event);
}

void CExtPopupListBoxMenuWnd::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  if (tracking_ && !finished_) finish(kSelEndCancel);
}

}  // namespace velto::toolkit
