/*
 * Keeps an ordered list of button objects and mirrors it into the actions of a QToolBar. Place and
 * Unplace are the bridge between the two: inserting and removing go through them, and a change of
 * menu or control takes the button out and puts it back. Command actions come from the command
 * manager, under the profile that Window() leads to, while separators and hosted controls get
 * actions owned by the bar. Opening a drop-down records its button's index and raises the shared
 * menu-tracking flag until the menu closes.
 */
#include "toolkit/bars/tool_bar/tool_control_bar.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

#include "toolkit/bars/bar_globals/bar_globals.h"
#include "toolkit/controls/popup_menu/menu_tracking_flag.h"
#include "toolkit/core/command/cmd_manager.h"
#include "toolkit/core/command/command_ui.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::toolkit {

namespace {

// Shows a button's control in the bar. The control is the caller's until the button takes it for good, so taking
// it out of the bar hands it back instead of deleting it.
class HostedControlAction : public QWidgetAction {
 public:
  HostedControlAction(QWidget* control, bool destroy, QObject* parent)
      : QWidgetAction(parent), control_(control), destroy_(destroy) {}

 protected:
  // Hands out the one existing control instead of making a new one, so the action can serve only
  // one bar at a time.
  QWidget* createWidget(QWidget* parent) override {
    if (!control_) return nullptr;
    control_->setParent(parent);
    return control_;
  }
  void deleteWidget(QWidget* widget) override {
    widget->hide();
    if (destroy_)
      widget->deleteLater();
    else
      widget->setParent(nullptr);
  }

 private:
  QPointer<QWidget> control_;
  bool destroy_;
};

QString profileOf(const QWidget* window) {
  const CExtCmdProfile* profile = g_CmdManager().FindProfileOfWindow(window);
  return profile != nullptr ? profile->m_sName : CExtCmdManager::kDefaultProfile;
}

// A button is at least the bar's default size, and never narrower than its picture needs: a bar too short for its
// buttons hides the last ones behind its expand button rather than squeezing pictures over their neighbours.
void KeepButtonWhole(QToolButton& button, QSize least) { button.setMinimumSize(least.expandedTo(button.sizeHint())); }

}  // namespace

CExtToolControlBar::CExtToolControlBar(QWidget* parent) : QToolBar(parent) {
  // The minimum size is renewed along with the icon size because a button's size hint depends on
  // its icon. With a default of 23x22 and a hint of 38x38, the minimum becomes 38x38. Separators
  // have no QToolButton and are passed over.
  connect(this, &QToolBar::iconSizeChanged, this, [this](const QSize& size) {
    for (const auto& button : buttons_) {
      auto* shown = button->action_ ? qobject_cast<QToolButton*>(widgetForAction(button->action_)) : nullptr;
      if (shown == nullptr) continue;
      shown->setIconSize(size);
      KeepButtonWhole(*shown, GetDefaultButtonSize());
    }
  });
}

// Unplacing must happen in the destructor body, while the button list and the QToolBar part that
// removeAction works on still exist.
CExtToolControlBar::~CExtToolControlBar() {
  // The command actions belong to the command manager and outlive the bar; only the bar's own go with it.
  for (auto& button : buttons_) Unplace(*button);
}

bool CExtToolControlBar::Create(const QString& name, QMainWindow* frame, int id) {
  if (frame == nullptr || id == 0) return false;
  setWindowTitle(name);
  SetBarId(this, id);
  frame->addToolBar(Qt::TopToolBarArea, this);
  return true;
}

QWidget* CExtToolControlBar::Window() const {
  // A bar inside a control that keeps a command profile of its own serves that control's commands.
  for (QWidget* w = parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
    const CExtCmdProfile* own = g_CmdManager().FindProfileOfWindow(w);
    // A profile counts as the control's own only if the lookup for its parent gives a different
    // one; otherwise the walk goes on upwards.
    if (own && own != g_CmdManager().FindProfileOfWindow(w->parentWidget())) return w;
  }
  return window();
}

bool CExtToolControlBar::LoadToolBarResource(const QString& resource, std::optional<unsigned> transparent) {
  std::vector<int> ids;
  // The resource goes into the profile before any button is removed, so a failure here leaves the
  // bar unchanged. It also has to precede InsertButton, which refuses commands the profile lacks.
  if (!g_CmdManager().LoadToolBarResourceIntoProfile(profileOf(Window()), resource, &ids, false, true,
                                                     transparent ? std::optional<QRgb>(*transparent) : std::nullopt))
    return false;
  while (!buttons_.empty()) RemoveButton(GetButtonsCount() - 1, false);
  // Set while the bar is empty, so the new buttons start out with this icon size.
  if (const auto description = CExtResourceManager::Get().LoadToolBar(resource))
    setIconSize(QSize(description->imageWidth, description->imageHeight));
  for (const int id : ids) InsertButton(-1, id, false);
  Relayout();
  g_CmdManager().UpdateCommands(Window());
  return true;
}

int CExtToolControlBar::FindButtonByCommand(int id) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i]->GetCmdID() == id) return static_cast<int>(i);
  return -1;
}

bool CExtToolControlBar::InsertButton(int index, int commandId, bool relayout) {
  // Id 0 skips the lookup, since a separator has no command.
  if (commandId != 0 && g_CmdManager().GetCommand(profileOf(Window()), commandId) == nullptr) return false;
  return InsertButtonObject(index, std::make_unique<CExtBarButton>(this, commandId), relayout);
}

bool CExtToolControlBar::InsertButtonObject(int index, std::unique_ptr<CExtBarButton> button, bool relayout) {
  if (!button) return false;
  // Any index outside the list means the end: with 3 buttons, -1 and 7 both become 3, while 1
  // stays 1.
  const int at = index < 0 || index > GetButtonsCount() ? GetButtonsCount() : index;
  button->bar_ = this;
  CExtBarButton& placed = *button;
  // The button must be in the list before Place runs, because Place looks for its right-hand
  // neighbour from index + 1.
  buttons_.insert(buttons_.begin() + at, std::move(button));
  Place(placed, at);
  if (relayout) Relayout();
  return true;
}

bool CExtToolControlBar::RemoveButton(int index, bool relayout) {
  if (index < 0 || index >= GetButtonsCount()) return false;
  // Erasing destroys the button object, so its action has to leave the bar first.
  Unplace(*buttons_[static_cast<std::size_t>(index)]);
  buttons_.erase(buttons_.begin() + index);
  if (relayout) Relayout();
  return true;
}

CExtBarButton* CExtToolControlBar::GetButtonAt(int index) const {
  return index >= 0 && index < GetButtonsCount() ? buttons_[static_cast<std::size_t>(index)].get() : nullptr;
}

void CExtToolControlBar::Place(CExtBarButton& button, int index) {
  QAction* before = nullptr;
  // Finds the next button that has an action, skipping those without one. If button 1 has none,
  // button 0 goes before button 2's action; if nothing is found, null appends at the end.
  for (std::size_t i = static_cast<std::size_t>(index) + 1; i < buttons_.size() && before == nullptr; ++i)
    before = buttons_[i]->action_;
  if (button.ctrl_) {
    auto* host = new HostedControlAction(button.ctrl_, button.destroyCtrl_, this);
    host->setData(button.id_);
    insertAction(before, host);
    button.action_ = host;
    return;
  }
  if (button.IsSeparator()) {
    button.action_ = insertSeparator(before);
    return;
  }
  QAction* action = g_CmdManager().Action(profileOf(Window()), button.id_);
  // Without an action the button stays in the list but is not shown, and its Rect() is empty.
  if (action == nullptr) return;
  insertAction(before, action);
  button.action_ = action;
  if (auto* shown = qobject_cast<QToolButton*>(widgetForAction(action))) {
    KeepButtonWhole(*shown, GetDefaultButtonSize());
    if (button.menu_) {
      shown->setMenu(button.menu_);
      // The flags are read only here, so a later change of kSeparateDropDown shows once the button
      // is placed again. Without that flag the whole button opens the menu.
      shown->setPopupMode((button.flags_ & CExtBarButton::kSeparateDropDown) != 0 ? QToolButton::MenuButtonPopup
                                                                                  : QToolButton::InstantPopup);
    }
  }
}

void CExtToolControlBar::Unplace(CExtBarButton& button) {
  QAction* action = button.action_.data();
  // The guard is already null if the action was deleted elsewhere, and then nothing is left to
  // remove.
  button.action_ = nullptr;
  if (action == nullptr) return;
  removeAction(action);
  // Separators and hosted controls are the bar's own actions.
  if (button.ctrl_ || button.IsSeparator()) delete action;
}

bool CExtToolControlBar::SetButtonMenu(int index, const QString& menuResource, bool relayout) {
  return SetButtonMenu(index, menuResource, 0, relayout);
}

bool CExtToolControlBar::SetButtonMenu(int index, const QString& menuResource, int popupIndex, bool relayout) {
  CExtBarButton* button = GetButtonAt(index);
  if (button == nullptr || button->IsSeparator()) return false;
  QMenu* menu = nullptr;
  if (!menuResource.isEmpty()) {
    const auto resource = CExtResourceManager::Get().LoadMenu(menuResource);
    if (!resource) return false;
    const MenuEntry* popup = nullptr;
    int popups = 0;
    // Counts popups only, not plain items. For an item, popup A and popup B with popupIndex 1, A
    // is compared as 0 and B as 1, so B is taken.
    for (const MenuEntry& entry : resource->entries)
      if (entry.kind == MenuEntry::Kind::kPopup && popup == nullptr && popups++ == popupIndex) popup = &entry;
    if (popup == nullptr) return false;
    menu = BuildMenu(Window(), profileOf(Window()), popup->text, popup->children, this);
    // The index is looked up at each opening because inserting or removing other buttons may have
    // shifted it. The captured pointer is only compared.
    connect(menu, &QMenu::aboutToShow, this, [this, button] {
      for (int i = 0; i < GetButtonsCount(); ++i)
        if (buttons_[static_cast<std::size_t>(i)].get() == button) trackingButton_ = i;
      SetMenuTrackingFlag(true);
    });
    connect(menu, &QMenu::aboutToHide, this, [this] {
      trackingButton_ = -1;
      SetMenuTrackingFlag(false);
    });
  }
  Unplace(*button);
  // Deferred deletion keeps the old menu alive until control returns to the event loop, in case it
  // is still handling an event.
  if (button->menu_) button->menu_->deleteLater();
  button->menu_ = menu;
  button->ModifyFlags(menu != nullptr ? CExtBarButton::kHasMenu : 0, menu != nullptr ? 0 : CExtBarButton::kHasMenu);
  // Placing anew is what gives the tool button its menu and popup mode.
  Place(*button, index);
  if (relayout) Relayout();
  return true;
}

QMenu* CExtToolControlBar::GetButtonMenu(int index) const {
  const CExtBarButton* button = GetButtonAt(index);
  return button != nullptr ? button->GetPopupMenu() : nullptr;
}

bool CExtToolControlBar::SetButtonCtrl(int index, QWidget* control, bool destroyWithButton) {
  CExtBarButton* button = GetButtonAt(index);
  if (button == nullptr) return false;
  // Has to run before ctrl_ changes: Unplace deletes the action if the button has a control, so
  // setting ctrl_ first would make it delete a command manager's action.
  Unplace(*button);
  if (button->ctrl_ && button->destroyCtrl_ && button->ctrl_ != control) delete button->ctrl_.data();
  button->ctrl_ = control;
  button->destroyCtrl_ = destroyWithButton;
  Place(*button, index);
  Relayout();
  return true;
}

bool CExtToolControlBar::SetButtonCtrlOption(int index, bool on) {
  CExtBarButton* button = GetButtonAt(index);
  if (button == nullptr) return false;
  button->ModifyFlags(on ? CExtBarButton::kCtrlOption : 0, on ? 0 : CExtBarButton::kCtrlOption);
  return true;
}

bool CExtToolControlBar::IsContentExpandShown() const {
  // This is the object name Qt gives a tool bar's own extension button.
  const auto* expand = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
  return expand != nullptr && expand->isVisibleTo(this);
}

QSize CExtToolControlBar::sizeHint() const {
  // An empty bar still takes the room of one button.
  if (buttons_.empty()) return GetDefaultButtonSize();
  return QToolBar::sizeHint();
}

void CExtToolControlBar::Relayout() {
  updateGeometry();
  update();
}

}  // namespace velto::toolkit
