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
  m_normal = normal;
  m_hot = hot;
  ShowHot(underMouse());
}

bool CExtButton::SetLookFlag(std::uint32_t flag, bool on) {
  const bool was = (m_lookFlags & flag) != 0;
  m_lookFlags = on ? m_lookFlags | flag : m_lookFlags & ~flag;
  if (was != on) update();
  return was;
}

void CExtButton::ShowHot(bool hot) { setIcon(hot && !m_hot.isNull() ? m_hot : m_normal); }

void CExtButton::SetMenu(const QString& resource, std::uint32_t trackFlags, QWidget* receiver) {
  m_menu = resource;
  m_menuFlags = trackFlags;
  m_menuReceiver = receiver;
}

bool CExtButton::TrackDropDownMenu() {
  if (m_menu.isEmpty()) return false;
  QWidget* receiver = m_menuReceiver != nullptr ? m_menuReceiver : window();
  auto* menu = new CExtPopupMenuWnd;
  if (!menu->LoadMenu(receiver, m_menu)) {
    delete menu;
    return false;
  }
  const QRect face(mapToGlobal(QPoint(0, 0)), size());
  const std::uint32_t align =
      isRightToLeft() ? CExtPopupMenuWnd::kAlignRightToLeft : CExtPopupMenuWnd::kAlignLeftToRight;
  const QPoint corner = isRightToLeft() ? face.bottomRight() + QPoint(1, 1) : face.bottomLeft() + QPoint(0, 1);
  setDown(true);
  SetMenuTrackingFlag(true);
  const bool shown = menu->TrackPopupMenu(m_menuFlags | align | CExtPopupMenuWnd::kDoMessageLoop, corner, face);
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
  if (event->button() == Qt::LeftButton && !m_menu.isEmpty()) {
    TrackDropDownMenu();
    return;
  }
  QPushButton::mousePressEvent(event);
}

void CExtButton::keyPressEvent(QKeyEvent* event) {
  if (!m_menu.isEmpty() && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Down)) {
    m_menuFlags |= CExtPopupMenuWnd::kFromKeyboard;
    TrackDropDownMenu();
    m_menuFlags &= ~CExtPopupMenuWnd::kFromKeyboard;
    return;
  }
  QPushButton::keyPressEvent(event);
}

void stat_SetButtonFlatStyle(QAbstractButton* button, bool flat) {
  if (auto* push = qobject_cast<QPushButton*>(button)) push->setFlat(flat);
  if (auto* tool = qobject_cast<QToolButton*>(button)) tool->setAutoRaise(flat);
}

}  // namespace velto::toolkit
