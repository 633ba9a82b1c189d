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
      : QWidgetAction(parent), m_control(control), m_destroy(destroy) {}

 protected:
  QWidget* createWidget(QWidget* parent) override {
    if (!m_control) return nullptr;
    m_control->setParent(parent);
    return m_control;
  }
  void deleteWidget(QWidget* widget) override {
    widget->hide();
    if (m_destroy)
      widget->deleteLater();
    else
      widget->setParent(nullptr);
  }

 private:
  QPointer<QWidget> m_control;
  bool m_destroy;
};

QString profileOf(const QWidget* window) {
  const CExtCmdProfile* profile = g_CmdManager().FindProfileOfWindow(window);
  return profile != nullptr ? profile->m_sName : CExtCmdManager::kDefaultProfile;
}

}  // namespace

CExtToolControlBar::CExtToolControlBar(QWidget* parent) : QToolBar(parent) {}

CExtToolControlBar::~CExtToolControlBar() {
  // The command actions belong to the command manager and outlive the bar; only the bar's own go with it.
  for (auto& button : m_buttons) Unplace(*button);
}

bool CExtToolControlBar::Create(const QString& name, QMainWindow* frame, int id) {
  if (frame == nullptr || id == 0) return false;
  setWindowTitle(name);
  SetBarId(this, id);
  frame->addToolBar(Qt::TopToolBarArea, this);
  return true;
}

QWidget* CExtToolControlBar::Window() const { return window(); }

bool CExtToolControlBar::LoadToolBarResource(const QString& resource, std::optional<unsigned> transparent) {
  std::vector<int> ids;
  if (!g_CmdManager().LoadToolBarResourceIntoProfile(profileOf(Window()), resource, &ids, false, true,
                                                     transparent ? std::optional<QRgb>(*transparent) : std::nullopt))
    return false;
  while (!m_buttons.empty()) RemoveButton(GetButtonsCount() - 1, false);
  if (const auto description = CExtResourceManager::Get().LoadToolBar(resource))
    setIconSize(QSize(description->imageWidth, description->imageHeight));
  for (const int id : ids) InsertButton(-1, id, false);
  Relayout();
  g_CmdManager().UpdateCommands(Window());
  return true;
}

int CExtToolControlBar::FindButtonByCommand(int id) const {
  for (std::size_t i = 0; i < m_buttons.size(); ++i)
    if (m_buttons[i]->GetCmdID() == id) return static_cast<int>(i);
  return -1;
}

bool CExtToolControlBar::InsertButton(int index, int commandId, bool relayout) {
  if (commandId != 0 && g_CmdManager().GetCommand(profileOf(Window()), commandId) == nullptr) return false;
  return InsertButtonObject(index, std::make_unique<CExtBarButton>(this, commandId), relayout);
}

bool CExtToolControlBar::InsertButtonObject(int index, std::unique_ptr<CExtBarButton> button, bool relayout) {
  if (!button) return false;
  const int at = index < 0 || index > GetButtonsCount() ? GetButtonsCount() : index;
  button->m_bar = this;
  CExtBarButton& placed = *button;
  m_buttons.insert(m_buttons.begin() + at, std::move(button));
  Place(placed, at);
  if (relayout) Relayout();
  return true;
}

bool CExtToolControlBar::RemoveButton(int index, bool relayout) {
  if (index < 0 || index >= GetButtonsCount()) return false;
  Unplace(*m_buttons[static_cast<std::size_t>(index)]);
  m_buttons.erase(m_buttons.begin() + index);
  if (relayout) Relayout();
  return true;
}

CExtBarButton* CExtToolControlBar::GetButtonAt(int index) const {
  return index >= 0 && index < GetButtonsCount() ? m_buttons[static_cast<std::size_t>(index)].get() : nullptr;
}

void CExtToolControlBar::Place(CExtBarButton& button, int index) {
  QAction* before = nullptr;
  for (std::size_t i = static_cast<std::size_t>(index) + 1; i < m_buttons.size() && before == nullptr; ++i)
    before = m_buttons[i]->m_action;
  if (button.m_ctrl) {
    auto* host = new HostedControlAction(button.m_ctrl, button.m_destroyCtrl, this);
    host->setData(button.m_id);
    insertAction(before, host);
    button.m_action = host;
    return;
  }
  if (button.IsSeparator()) {
    button.m_action = insertSeparator(before);
    return;
  }
  QAction* action = g_CmdManager().Action(profileOf(Window()), button.m_id);
  if (action == nullptr) return;
  insertAction(before, action);
  button.m_action = action;
  if (auto* shown = qobject_cast<QToolButton*>(widgetForAction(action))) {
    shown->setMinimumSize(GetDefaultButtonSize());
    if (button.m_menu) {
      shown->setMenu(button.m_menu);
      shown->setPopupMode((button.m_flags & CExtBarButton::kSeparateDropDown) != 0 ? QToolButton::MenuButtonPopup
                                                                                   : QToolButton::InstantPopup);
    }
  }
}

void CExtToolControlBar::Unplace(CExtBarButton& button) {
  QAction* action = button.m_action.data();
  button.m_action = nullptr;
  if (action == nullptr) return;
  removeAction(action);
  // Separators and hosted controls are the bar's own actions.
  if (button.m_ctrl || button.IsSeparator()) delete action;
}

bool CExtToolControlBar::SetButtonMenu(int index, const QString& menuResource, bool relayout) {
  CExtBarButton* button = GetButtonAt(index);
  if (button == nullptr || button->IsSeparator()) return false;
  QMenu* menu = nullptr;
  if (!menuResource.isEmpty()) {
    const auto resource = CExtResourceManager::Get().LoadMenu(menuResource);
    if (!resource) return false;
    const MenuEntry* popup = nullptr;
    for (const MenuEntry& entry : resource->entries)
      if (entry.kind == MenuEntry::Kind::kPopup && popup == nullptr) popup = &entry;
    if (popup == nullptr) return false;
    menu = BuildMenu(Window(), profileOf(Window()), popup->text, popup->children, this);
    connect(menu, &QMenu::aboutToShow, this, [this, button] {
      for (int i = 0; i < GetButtonsCount(); ++i)
        if (m_buttons[static_cast<std::size_t>(i)].get() == button) m_trackingButton = i;
      SetMenuTrackingFlag(true);
    });
    connect(menu, &QMenu::aboutToHide, this, [this] {
      m_trackingButton = -1;
      SetMenuTrackingFlag(false);
    });
  }
  Unplace(*button);
  if (button->m_menu) button->m_menu->deleteLater();
  button->m_menu = menu;
  button->ModifyFlags(menu != nullptr ? CExtBarButton::kHasMenu : 0, menu != nullptr ? 0 : CExtBarButton::kHasMenu);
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
  Unplace(*button);
  if (button->m_ctrl && button->m_destroyCtrl && button->m_ctrl != control) delete button->m_ctrl.data();
  button->m_ctrl = control;
  button->m_destroyCtrl = destroyWithButton;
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
  const auto* expand = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
  return expand != nullptr && expand->isVisibleTo(this);
}

QSize CExtToolControlBar::sizeHint() const {
  if (m_buttons.empty()) return GetDefaultButtonSize();
  return QToolBar::sizeHint();
}

void CExtToolControlBar::Relayout() {
  updateGeometry();
  update();
}

}  // namespace velto::toolkit
