/*
 * A push button that swaps its icon under the pointer and can open a drop-down menu in place of an
 * ordinary click. Mouse and keyboard handlers both lead to TrackDropDownMenu, which loads the menu
 * by its stored name at each opening. With no menu name set, events take the normal QPushButton
 * path.
 */
#include "toolkit/controls/button/ext_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolButton>

#include "toolkit/controls/popup_menu/menu_tracking_flag.h"
#include "toolkit/controls/popup_menu/popup_menu_wnd.h"
#include "toolkit/core/resource/id_names.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::toolkit {

namespace {

QIcon pictureIcon(int id, bool* missing) {
  // Id 0 means no picture is wanted and does not count as missing. The flag is only ever raised,
  // so one variable can cover both icons.
  if (id == 0) return {};
  const QImage image = CExtResourceManager::Get().LoadBitmap(IdNames::NameOf(id));
  if (image.isNull()) *missing = true;
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

}  // namespace

CExtButton::CExtButton(QWidget* parent) : QPushButton(parent) {}

CExtButton::~CExtButton() = default;

bool CExtButton::SetIcon(int normalId, int hotId) {
  bool missing = false;
  const QIcon normal = pictureIcon(normalId, &missing);
  const QIcon hot = pictureIcon(hotId, &missing);
  SetIcon(normal, hot);
  return !missing;
}

void CExtButton::SetIcon(const QIcon& normal, const QIcon& hot) {
  normal_ = normal;
  hot_ = hot;
  // Applies the new icons at once, even if the pointer is already over the button.
  ShowHot(underMouse());
}

bool CExtButton::SetLookFlag(std::uint32_t flag, bool on) {
  const bool was = (lookFlags_ & flag) != 0;
  lookFlags_ = on ? lookFlags_ | flag : lookFlags_ & ~flag;
  if (was != on) update();
  return was;
}

void CExtButton::ShowHot(bool hot) { setIcon(hot && !hot_.isNull() ? hot_ : normal_); }

void CExtButton::SetMenu(const QString& resource, std::uint32_t trackFlags, QWidget* receiver) {
  menu_ = resource;
  menuFlags_ = trackFlags;
  menuReceiver_ = receiver;
}

bool CExtButton::TrackDropDownMenu() {
  if (menu_.isEmpty()) return false;
  QWidget* receiver = menuReceiver_ != nullptr ? menuReceiver_ : window();
  auto* menu = new CExtPopupMenuWnd;
  if (!menu->LoadMenu(receiver, menu_)) {
    delete menu;
    return false;
  }
  const QRect face(mapToGlobal(QPoint(0, 0)), size());
  const std::uint32_t align =
      isRightToLeft() ? CExtPopupMenuWnd::kAlignRightToLeft : CExtPopupMenuWnd::kAlignLeftToRight;
  // QRect's bottom and right edges lie inside the rectangle, hence the added 1. A face at (100,
  // 50) sized 80x20 has its bottom left at (100, 69), so the menu starts at (100, 70), or at (180,
  // 70) right to left.
  const QPoint corner = isRightToLeft() ? face.bottomRight() + QPoint(1, 1) : face.bottomLeft() + QPoint(0, 1);
  setDown(true);
  SetMenuTrackingFlag(true);
  const bool shown = menu->TrackPopupMenu(menuFlags_ | align | CExtPopupMenuWnd::kDoMessageLoop, corner, face);
  // Reset before the result is looked at, so a menu that failed to show leaves neither the flag
  // nor the pressed look behind.
  SetMenuTrackingFlag(false);
  setDown(false);
  if (!shown) delete menu;
  return shown;
}

void CExtButton::enterEvent(QEnterEvent* event) {
  QPushButton::enterEvent(event);
  ShowHot(true);
}

void CExtButton::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  ShowHot(false);
}

void CExtButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && !menu_.isEmpty()) {
    TrackDropDownMenu();
    // The base class does not see this press, so it starts no click.
    return;
  }
  QPushButton::mousePressEvent(event);
}

void CExtButton::keyPressEvent(QKeyEvent* event) {
  if (!menu_.isEmpty() && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Down)) {
    menuFlags_ |= CExtPopupMenuWnd::kFromKeyboard;
    TrackDropDownMenu();
    // Taken off again so that a later mouse press does not open the menu as if from the keyboard.
    menuFlags_ &= ~CExtPopupMenuWnd::kFromKeyboard;
    return;
  }
  QPushButton::keyPressEvent(event);
}

void stat_SetButtonFlatStyle(QAbstractButton* button, bool flat) {
  // Buttons of other kinds, and null, fail both casts and are left alone.
  if (auto* push = qobject_cast<QPushButton*>(button)) push->setFlat(flat);
  if (auto* tool = qobject_cast<QToolButton*>(button)) tool->setAutoRaise(flat);
}

}  // namespace velto::toolkit
