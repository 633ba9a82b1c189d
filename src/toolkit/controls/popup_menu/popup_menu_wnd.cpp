#include "toolkit/controls/popup_menu/popup_menu_wnd.h"

#include <QAction>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHideEvent>
#include <QScreen>
#include <QStyleOptionMenuItem>

#include "toolkit/core/command/cmd_manager.h"
#include "toolkit/core/command/command_ui.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::toolkit {

namespace {

struct MenuOptions {
  std::array<bool, CExtPopupMenuWnd::kOptionCount> on{true, true, true, true, true, true};
  int animation = 4;
};

MenuOptions& options() {
  static MenuOptions table;
  return table;
}

QPointer<CExtPopupMenuWnd>& tracked() {
  static QPointer<CExtPopupMenuWnd> menu;
  return menu;
}

QString profileOf(const QWidget* receiver) {
  const CExtCmdProfile* profile = g_CmdManager().FindProfileOfWindow(receiver);
  return profile != nullptr ? profile->m_sName : CExtCmdManager::kDefaultProfile;
}

bool setBit(std::uint8_t& byte, int bit, bool on) {
  const bool was = (byte >> bit & 1) != 0;
  byte = static_cast<std::uint8_t>(on ? byte | 1u << bit : byte & ~(1u << bit));
  return was;
}

constexpr const char* kRadioProperty = "velto.radio";

}  // namespace

bool CExtPopupMenuWnd::MENUITEMDATA::SetRadioFlag(bool on) { return setBit(flags2, kRadioBit, on); }
bool CExtPopupMenuWnd::MENUITEMDATA::SetFlagBit7(bool on) { return setBit(flags1, kAboveRarelyUsedBit, on); }

bool CExtPopupMenuWnd::MenuOption(int option) {
  return option >= 0 && option < kOptionCount && options().on[static_cast<std::size_t>(option)];
}
void CExtPopupMenuWnd::SetMenuOption(int option, bool on) {
  if (option >= 0 && option < kOptionCount) options().on[static_cast<std::size_t>(option)] = on;
}
int CExtPopupMenuWnd::AnimationKind() { return options().animation; }
void CExtPopupMenuWnd::SetAnimationKind(int kind) { options().animation = kind; }

CExtPopupMenuWnd::CExtPopupMenuWnd() = default;

CExtPopupMenuWnd::~CExtPopupMenuWnd() { CExtPopupMenuTracker::Forget(this); }

bool CExtPopupMenuWnd::CreatePopupMenu(QWidget* owner) {
  if (owner == nullptr) return false;
  receiver_ = owner;
  // A top-level popup parented to its owner: it closes with the owner's window and never outlives it.
  setParent(owner, windowFlags() | Qt::Popup);
  return true;
}

bool CExtPopupMenuWnd::LoadMenu(QWidget* receiver, const QString& resource, bool popupMenu, bool runUpdate) {
  const auto menu = CExtResourceManager::Get().LoadMenu(resource);
  if (!menu) return false;
  if (!popupMenu) return UpdateFromMenu(receiver, menu->entries, runUpdate);
  for (const MenuEntry& entry : menu->entries)
    if (entry.kind == MenuEntry::Kind::kPopup) return UpdateFromMenu(receiver, entry.children, runUpdate);
  return false;
}

bool CExtPopupMenuWnd::UpdateFromMenu(QWidget* receiver, const std::vector<MenuEntry>& entries, bool runUpdate) {
  if (receiver == nullptr || entries.empty()) return false;
  if (receiver_ != receiver && !CreatePopupMenu(receiver)) return false;
  clear();
  const QString profile = profileOf(receiver);
  CExtCmdManager& manager = g_CmdManager();
  manager.LoadMenuHandleIntoProfile(profile, MenuResource{entries}, false, true, true);
  for (const MenuEntry& entry : entries) {
    switch (entry.kind) {
      case MenuEntry::Kind::kSeparator:
        addSeparator();
        break;
      case MenuEntry::Kind::kPopup:
        addMenu(BuildMenu(receiver, profile, entry.text, entry.children, this));
        break;
      case MenuEntry::Kind::kItem:
        if (QAction* action = manager.Action(profile, entry.id)) addAction(action);
        break;
    }
  }
  if (runUpdate) {
    connect(this, &QMenu::aboutToShow, this, [this] {
      if (receiver_) g_CmdManager().UpdateCommands(receiver_);
    });
  }
  return true;
}

QRect CExtPopupMenuWnd::PlacementFor(std::uint32_t flags, QPoint point, const QRect& exclude) {
  const QSize size = sizeHint();
  QRect place(point, size);
  if ((flags & kAlignMask) == kAlignRightToLeft) place.moveRight(point.x() - 1);
  const QScreen* screen = QGuiApplication::screenAt(point);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(place);
  if (!exclude.isEmpty() && place.intersects(exclude)) {
    place.moveTop(exclude.bottom() + 1);
    if (place.bottom() > area.bottom()) place.moveBottom(exclude.top() - 1);
  }
  if (place.right() > area.right()) place.moveRight(area.right());
  if (place.left() < area.left()) place.moveLeft(area.left());
  if (place.bottom() > area.bottom()) place.moveBottom(area.bottom());
  if (place.top() < area.top()) place.moveTop(area.top());
  return place;
}

bool CExtPopupMenuWnd::TrackPopupMenu(std::uint32_t flags, QPoint point, const QRect& exclude) {
  if (!receiver_ || actions().isEmpty()) return false;
  const QRect place = PlacementFor(flags, point, exclude);
  tracked_ = true;
  CExtPopupMenuTracker::Track(this);
  QEventLoop loop;
  if ((flags & kDoMessageLoop) != 0) connect(this, &QMenu::aboutToHide, &loop, &QEventLoop::quit);
  popup(place.topLeft());
  // Qt may nudge a popup by its frame; the place worked out above is the one that keeps `exclude` free.
  if (pos() != place.topLeft()) move(place.topLeft());
  if ((flags & kFromKeyboard) != 0) {
    for (QAction* action : actions()) {
      if (!action->isSeparator() && action->isEnabled() && action->isVisible()) {
        setActiveAction(action);
        break;
      }
    }
  }
  // The menu deletes itself once it has closed, so nothing of it is touched after the loop.
  if ((flags & kDoMessageLoop) != 0 && isVisible()) loop.exec();
  return true;
}

CExtPopupMenuWnd::MENUITEMDATA CExtPopupMenuWnd::ItemGetInfo(int index) const {
  MENUITEMDATA data;
  const QList<QAction*> items = actions();
  if (index < 0 || index >= items.size()) return data;
  const QAction* action = items[index];
  data.separator = action->isSeparator();
  if (action->menu() != nullptr) data.flags1 |= 1u << MENUITEMDATA::kHasPopupBit;
  if (action == activeAction()) data.flags1 |= 1u << MENUITEMDATA::kActiveBit;
  if (action->isChecked()) data.flags1 |= 1u << MENUITEMDATA::kCheckedBit;
  if (action->isEnabled()) data.flags1 |= 1u << MENUITEMDATA::kEnabledBit;
  if (action->property(kRadioProperty).toBool()) data.flags2 |= 1u << MENUITEMDATA::kRadioBit;
  if (!data.separator) {
    QStyleOptionMenuItem option;
    initStyleOption(&option, const_cast<QAction*>(action));
    data.iconColumnWidth = option.maxIconWidth;
  }
  return data;
}

void CExtPopupMenuWnd::ItemSetRadio(int index, bool on) {
  const QList<QAction*> items = actions();
  if (index < 0 || index >= items.size()) return;
  items[index]->setProperty(kRadioProperty, on);
  update();
}

void CExtPopupMenuWnd::hideEvent(QHideEvent* event) {
  QMenu::hideEvent(event);
  CExtPopupMenuTracker::Forget(this);
  // A chosen item's command is triggered after the menu hides; deleting later lets it run first.
  if (tracked_) {
    tracked_ = false;
    deleteLater();
  }
}

bool CExtPopupMenuTracker::IsActive() { return !tracked().isNull() && tracked()->isVisible(); }

void CExtPopupMenuTracker::Cancel() {
  if (CExtPopupMenuWnd* menu = tracked()) menu->close();
}

CExtPopupMenuWnd* CExtPopupMenuTracker::Tracked() { return tracked(); }

void CExtPopupMenuTracker::Track(CExtPopupMenuWnd* menu) {
  if (tracked() && tracked() != menu) tracked()->close();
  tracked() = menu;
}

void CExtPopupMenuTracker::Forget(CExtPopupMenuWnd* menu) {
  if (tracked() == menu) tracked() = nullptr;
}

}  // namespace velto::toolkit
