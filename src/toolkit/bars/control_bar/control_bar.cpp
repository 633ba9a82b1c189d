/*
 * Puts the toolkit's bars on top of QMainWindow's docking. The constructor makes a bare dock
 * widget, and Create then gives it an id and a place in a frame. After that, questions about
 * docking are answered from the frame's current layout, with the style bits standing in while
 * there is no frame. Toggling, command updates and redrawing find a bar by the id kept on the
 * widget, which lets toolbars and dock bars be treated alike, while running and updating commands
 * is left to the command manager.
 */
#include "toolkit/bars/control_bar/control_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QStyleOptionDockWidget>
#include <QTimer>
#include <QToolBar>

#include "platform/command/command_router.h"
#include "toolkit/bars/bar_globals/bar_globals.h"
#include "toolkit/core/command/cmd_manager.h"

namespace velto::toolkit {

namespace {

Qt::DockWidgetAreas areasOf(std::uint32_t style) {
  Qt::DockWidgetAreas areas;
  if (style & bar_style::kAlignLeft) areas |= Qt::LeftDockWidgetArea;
  if (style & bar_style::kAlignTop) areas |= Qt::TopDockWidgetArea;
  if (style & bar_style::kAlignRight) areas |= Qt::RightDockWidgetArea;
  if (style & bar_style::kAlignBottom) areas |= Qt::BottomDockWidgetArea;
  return areas;
}

// The order of the tests decides where a bar with several sides starts: left and bottom together
// start at the left, and the bottom stays open to the user. A style that names no side also starts
// at the left.
Qt::DockWidgetArea firstAreaOf(std::uint32_t style) {
  if (style & bar_style::kAlignLeft) return Qt::LeftDockWidgetArea;
  if (style & bar_style::kAlignTop) return Qt::TopDockWidgetArea;
  if (style & bar_style::kAlignRight) return Qt::RightDockWidgetArea;
  if (style & bar_style::kAlignBottom) return Qt::BottomDockWidgetArea;
  return Qt::LeftDockWidgetArea;
}

}  // namespace

CExtControlBar::CExtControlBar(QWidget* parent) : QDockWidget(parent) {}

CExtControlBar::~CExtControlBar() = default;

bool CExtControlBar::Create(const QString& name, QMainWindow* frame, int id, std::uint32_t style) {
  // Id 0 is refused because BarId returns 0 for a widget that is no bar, so FindBar could not find
  // it again.
  if (frame == nullptr || id == 0) return false;
  style_ = style;
  setWindowTitle(name);
  SetBarId(this, id);
  setParent(frame);
  const Qt::DockWidgetAreas areas = areasOf(style);
  // A style without side bits means no restriction here; passing the empty set on would leave the
  // bar nowhere to dock.
  setAllowedAreas(areas == Qt::NoDockWidgetArea ? Qt::AllDockWidgetAreas : areas);
  frame->addDockWidget(firstAreaOf(style), this);
  return true;
}

QMainWindow* CExtControlBar::Frame() const { return qobject_cast<QMainWindow*>(parentWidget()); }

// Returns 0 for a bar that floats, has no frame or is not in the frame's layout; the callers below
// rely on 0 meaning "not at any side".
int CExtControlBar::DockBarId() const {
  const QMainWindow* frame = Frame();
  if (frame == nullptr || isFloating()) return 0;
  // dockWidgetArea takes a non-const pointer although it just looks the widget up, hence the cast.
  switch (frame->dockWidgetArea(const_cast<CExtControlBar*>(this))) {
    case Qt::TopDockWidgetArea:
      return kDockBarTop;
    case Qt::BottomDockWidgetArea:
      return kDockBarBottom;
    case Qt::LeftDockWidgetArea:
      return kDockBarLeft;
    case Qt::RightDockWidgetArea:
      return kDockBarRight;
    default:
      return 0;
  }
}

// A bar outside a frame counts as docked, as the themes expect of a bar that is being laid out.
bool CExtControlBar::IsDocked() const { return Frame() == nullptr || !isFloating(); }
bool CExtControlBar::IsFloating() const { return !IsDocked() && Frame() != nullptr; }

// The side the bar really sits at wins over its style. The style bits count just for a bar without
// a frame, so a floating bar is neither horizontal nor vertical.
bool CExtControlBar::IsDockedHorizontally() const {
  const int dock = DockBarId();
  if (dock != 0) return dock == kDockBarTop || dock == kDockBarBottom;
  return Frame() == nullptr && (style_ & bar_style::kHorizontalBits) != 0;
}

bool CExtControlBar::IsDockedVertically() const {
  const int dock = DockBarId();
  if (dock != 0) return dock == kDockBarLeft || dock == kDockBarRight;
  return Frame() == nullptr && (style_ & bar_style::kVerticalBits) != 0;
}

void CExtControlBar::OnTrackRowResizing(int extent) {
  QMainWindow* frame = Frame();
  if (frame == nullptr || isFloating()) return;
  // `extent` is the size across the row: the height of a bar at the top or bottom, the width of
  // one at the left or right.
  frame->resizeDocks({this}, {extent}, IsDockedHorizontally() ? Qt::Vertical : Qt::Horizontal);
}

void CExtControlBar::OnFinishRowResizing(int extent) { OnTrackRowResizing(extent); }

// Cuts the caption back to the part free of buttons. QRect's right edge is inclusive, hence the
// steps by one: for a caption from 0 to 199 with buttons starting at 184 and 168, the right edge
// goes to 183 and then 167. Taking the min or max keeps the result independent of the order of the
// buttons.
QRect CExtControlBar::ClipCaptionRectByNcButtons(const QRect& caption) const {
  QStyleOptionDockWidget option;
  initStyleOption(&option);
  QRect clipped = caption;
  for (const QStyle::SubElement button : {QStyle::SE_DockWidgetCloseButton, QStyle::SE_DockWidgetFloatButton}) {
    const QRect r = style()->subElementRect(button, &option, this);
    if (r.isEmpty() || !r.intersects(caption)) continue;
    // In a right-to-left layout the buttons sit at the left end, so the left edge moves instead.
    if (isRightToLeft())
      clipped.setLeft(std::max(clipped.left(), r.right() + 1));
    else
      clipped.setRight(std::min(clipped.right(), r.left() - 1));
  }
  return clipped;
}

void CExtControlBar::stat_EnableFrameDocking(QMainWindow* frame, std::uint32_t style, bool outerDockBars) {
  if (frame == nullptr) return;
  // This replaces the frame's whole set of dock options, including those set before the call.
  frame->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);
  // Outer dock bars run the full length of the frame at the top and bottom; the side bars fit between them.
  const Qt::DockWidgetArea top = outerDockBars ? Qt::TopDockWidgetArea : Qt::LeftDockWidgetArea;
  const Qt::DockWidgetArea bottom = outerDockBars ? Qt::BottomDockWidgetArea : Qt::LeftDockWidgetArea;
  if (style & (bar_style::kAlignTop | bar_style::kAlignBottom)) {
    frame->setCorner(Qt::TopLeftCorner, top);
    frame->setCorner(Qt::TopRightCorner, top);
    frame->setCorner(Qt::BottomLeftCorner, bottom);
    frame->setCorner(Qt::BottomRightCorner, bottom);
  }
}

bool CExtControlBar::stat_ToggleFrameBarCommand(QMainWindow* frame, int barId, bool delay) {
  QWidget* bar = FindBar(frame, barId);
  if (bar == nullptr) return false;
  // isVisibleTo ignores whether the frame itself is shown, so a bar in a hidden frame still
  // toggles correctly. The new state is worked out now, even when the change is delayed.
  ShowControlBar(bar, !bar->isVisibleTo(frame), delay);
  return true;
}

void CExtControlBar::stat_UpdateFrameBarCommandUI(QMainWindow* frame, platform::CommandUpdate& update,
                                                  bool checkVisible) {
  // The command's id doubles as the bar's id; a command without a bar in this frame is disabled.
  QWidget* bar = FindBar(frame, update.id());
  update.enable(bar != nullptr);
  if (checkVisible) update.setChecked(bar != nullptr && bar->isVisibleTo(frame));
}

void CExtControlBar::stat_RedrawFrameBars(QMainWindow* frame) {
  if (frame == nullptr) return;
  for (QWidget* child : frame->findChildren<QWidget*>())
    if (BarId(child) != 0) child->update();
}

void CExtControlBar::stat_RecalcAllFloatingFrames() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* dock = qobject_cast<QDockWidget*>(top);
    auto* bar = qobject_cast<QToolBar*>(top);
    // A docked bar is a child of its frame and no top-level widget, but a bar that never had a
    // parent can be in this list too, so the floating state is tested as well.
    if ((dock != nullptr && dock->isFloating()) || (bar != nullptr && bar->isFloating())) {
      top->updateGeometry();
      top->adjustSize();
      top->update();
    }
  }
}

bool CExtControlBar::stat_PreTranslateChildBars(QWidget* window, QKeyEvent* event) {
  if (window == nullptr || event == nullptr || event->type() != QEvent::KeyPress) return false;
  // Holds a single key combination, so a shortcut of several strokes, such as Ctrl+K, Ctrl+D, does
  // not match.
  const QKeySequence pressed(event->keyCombination());
  for (QToolBar* bar : window->findChildren<QToolBar*>()) {
    if (!bar->isVisible()) continue;
    for (QAction* action : bar->actions()) {
      if (action->isSeparator() || !action->shortcuts().contains(pressed)) continue;
      // The command manager decides whether the command may run.
      const int id = action->data().toInt();
      // An action without an id has no command to route and is triggered directly; the comma
      // expression then counts the key as handled. When RunCommand returns false the search goes
      // on, and another bar's action may still take the key.
      if (id != 0 ? g_CmdManager().RunCommand(window, id) : (action->trigger(), true)) return true;
    }
  }
  return false;
}

void CExtControlBar::stat_UpdateChildBarsCmdUI(QWidget* window, bool) {
  if (window != nullptr) g_CmdManager().UpdateCommands(window);
}

void CExtControlBar::stat_FillBarListMenu(QMainWindow* frame, QMenu* menu) {
  if (frame == nullptr || menu == nullptr) return;
  // The toolkit's classes have no meta-objects of their own, so they are told apart by their C++ type.
  for (QDockWidget* dock : frame->findChildren<QDockWidget*>()) {
    const auto* bar = dynamic_cast<const CExtControlBar*>(dock);
    // The menu gets the bar's own toggle action, so its check mark follows the bar's visibility
    // and the action stays owned by the bar.
    if (bar != nullptr && (bar->m_dwOptions & kOptionInBarListMenu) != 0) menu->addAction(dock->toggleViewAction());
  }
  for (QToolBar* bar : frame->findChildren<QToolBar*>())
    if (BarId(bar) != 0) menu->addAction(bar->toggleViewAction());
}

void ShowControlBar(QWidget* bar, bool show, bool delay) {
  if (bar == nullptr) return;
  if (!delay) {
    bar->setVisible(show);
    return;
  }
  // Runs once control is back in the event loop. The bar is the timer's context object, so the
  // call is dropped if the bar is destroyed before then.
  QTimer::singleShot(0, bar, [bar, show] { bar->setVisible(show); });
}

}  // namespace velto::toolkit
