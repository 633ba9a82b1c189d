/*
 * Hosts the views, bars and description strip of a property grid as direct child widgets and
 * divides its area among them. Operations that need the children call InitOnce first, which builds
 * them a single time, in an order the layout depends on. SetStore loads a store into the hidden
 * views as well as the visible one, so a view command only swaps which view is shown and lays out
 * again. Commands arrive through the router and ViewCommands, which find a child by its id and
 * pass it to OnViewCommand or OnViewCommandUpdate.
 */
#include "toolkit/grids/property/property_grid_ctrl.h"

#include <QCoreApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QThread>
#include <cstdint>

#include "toolkit/bars/bar_globals/bar_globals.h"
#include "toolkit/core/command/cmd_manager.h"
#include "toolkit/core/theme/colour/theme_colours.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager.h"
#include "toolkit/grids/property/property_grid_bars.h"
#include "toolkit/grids/property/property_grid_wnd.h"

namespace velto::toolkit {

namespace {

// Paints the description strip's drag line as a halftone band over whatever lies under it.
class DragLine : public QWidget {
 public:
  explicit DragLine(QWidget* parent) : QWidget(parent) {
    // Mouse events pass through the line to what lies below it, and with no system background the
    // gaps in the pattern stay see-through.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter dc(this);
    dc.fillRect(rect(), QBrush(palette().color(QPalette::WindowText), Qt::Dense4Pattern));
  }
};

}  // namespace

CExtPropertyGridCtrl::CExtPropertyGridCtrl(QWidget* parent) : QWidget(parent) {
  setObjectName(kClassName);
  setFocusPolicy(Qt::StrongFocus);
  // The object's address, the thread and the process id together keep the names of live controls
  // apart, so each has a command profile of its own.
  instanceName_ = QStringLiteral("ExtPropertyGridCtrl-%1-%2-%3")
                      .arg(static_cast<qlonglong>(reinterpret_cast<std::intptr_t>(this)))
                      .arg(static_cast<qlonglong>(reinterpret_cast<std::intptr_t>(QThread::currentThreadId())))
                      .arg(QCoreApplication::applicationPid());
  g_CmdManager().CreateProfile(instanceName_, this);
  router_ = new platform::CommandRouter(this);
  router_->addTarget(&commands_);
  // A control placed in a dialog builds its children once the dialog is up.
  QMetaObject::invokeMethod(
      this, [this] { InitOnce(); }, Qt::QueuedConnection);
}

CExtPropertyGridCtrl::~CExtPropertyGridCtrl() {
  store_ = nullptr;
  // The router has commands_ as a target, which is a member of this object, so it goes while that
  // member still exists.
  delete router_;
  router_ = nullptr;
  // Left to ~QWidget, the children would go only after this class's members, which they can reach
  // through their owner pointers. findChildren returns a list of its own, so the deletions do not
  // disturb the loop.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
  g_CmdManager().DestroyProfile(instanceName_, true);
}

bool CExtPropertyGridCtrl::Create(QWidget* parent, const QRect& rect) {
  setParent(parent);
  setGeometry(rect);
  // The call queued by the constructor later finds built_ set and does nothing.
  InitOnce();
  return built_;
}

void CExtPropertyGridCtrl::InitOnce() {
  if (built_) return;
  // Set before anything is built, because RecalcLayout below calls InitOnce again and would
  // otherwise recurse.
  built_ = true;
  CreateBars();
  CreateViews();
  RecalcLayout();
  g_CmdManager().UpdateCommands(this);
}

// The order of creation becomes the order of the child list, which RecalcLayout walks: the store
// list takes the top and the tool bar the space under it.
bool CExtPropertyGridCtrl::CreateBars() {
  // A child that cannot be made is left out; the ones made so far stay.
  auto* combo = new CExtPropertyGridComboBoxBar;
  if (!combo->Create(this, true)) {
    delete combo;
    return false;
  }
  auto* bar = new CExtPropertyGridToolBar;
  if (!bar->Create(this, true)) {
    delete bar;
    return false;
  }
  auto* tip = new CExtPropertyGridTipBar;
  if (!tip->Create(this, true)) {
    delete tip;
    return false;
  }
  return true;
}

// The view ids are also the command ids, which is how ChildById leads from a button to its view.
// One view starts shown and the other hidden, and OnViewCommand keeps to that.
bool CExtPropertyGridCtrl::CreateViews() {
  auto* categorized = new CExtPropertyGridWndCategorized;
  categorized->SetOwnerCtrl(this);
  if (!categorized->Create(this, kCategorizedViewId, true)) {
    delete categorized;
    return false;
  }
  auto* sorted = new CExtPropertyGridWndSorted;
  sorted->SetOwnerCtrl(this);
  if (!sorted->Create(this, kSortedViewId, false)) {
    delete sorted;
    return false;
  }
  return true;
}

QWidget* CExtPropertyGridCtrl::ChildById(int id) const {
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (BarId(child) == id) return child;
  return nullptr;
}

// isHidden tells whether the view itself was hidden, not whether it is on screen, so the order
// also holds before the control's dialog is shown. With the categorized view hidden and the sorted
// one shown, the list is sorted, categorized.
void CExtPropertyGridCtrl::ListViews(std::vector<CExtPropertyGridWnd*>& views) {
  InitOnce();
  views.clear();
  for (QObject* child : children()) {
    auto* view = dynamic_cast<CExtPropertyGridWnd*>(child);
    if (!view) continue;
    if (!view->isHidden())
      views.insert(views.begin(), view);
    else
      views.push_back(view);
  }
}

// When every view is hidden this still answers the first of them, so a caller that needs a visible
// one checks for itself, as focusInEvent does.
CExtPropertyGridWnd* CExtPropertyGridCtrl::GetActiveView() {
  InitOnce();
  std::vector<CExtPropertyGridWnd*> views;
  ListViews(views);
  return views.empty() ? nullptr : views.front();
}

// The strip comes last because its text is read from the focused row of the rebuilt active view.
void CExtPropertyGridCtrl::RebuildViews() {
  InitOnce();
  std::vector<CExtPropertyGridWnd*> views;
  ListViews(views);
  for (CExtPropertyGridWnd* view : views) view->Rebuild();
  RefreshTipBar();
}

CExtPropertyStore* CExtPropertyGridCtrl::SetStore(CExtPropertyStore* store) {
  InitOnce();
  // Swapped before the rebuild, since each view reads the store back through GetStore. Passing the
  // current store again reloads it, and null leaves the views empty.
  CExtPropertyStore* old = std::exchange(store_, store);
  RebuildViews();
  return old;
}

// repaint draws at once instead of queueing, and the strip looks up the focused item while it
// paints.
void CExtPropertyGridCtrl::RefreshTipBar() {
  InitOnce();
  if (auto* tip = dynamic_cast<CExtPropertyGridTipBar*>(ChildById(CExtPropertyGridTipBar::kId));
      tip && !tip->isHidden())
    tip->repaint();
}

// Take a control 200 by 300 with a store list 24 high, a tool bar 26 high and a strip 60 high: the
// list gets rows 0 to 23, the bar 24 to 49, the strip 240 to 299, and the visible view the rows 50
// to 239 that are left. Each height is cut to what remains, so the pieces do not overlap.
void CExtPropertyGridCtrl::RecalcLayout() {
  InitOnce();
  QRect remaining = rect();
  CExtPropertyGridWnd* shownView = nullptr;
  std::vector<CExtPropertyGridWnd*> hiddenViews;
  // In z-order: the store list and the tool bar take the top, the strip the bottom, the visible view the rest.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // The drag line is a direct child too and would otherwise be given a band at the top.
    if (child == trackerLine_) continue;
    if (auto* view = dynamic_cast<CExtPropertyGridWnd*>(child)) {
      if (view->isHidden())
        hiddenViews.push_back(view);
      else if (!shownView)
        shownView = view;
      continue;
    }
    if (child->isHidden()) continue;
    if (remaining.isEmpty()) {
      // Only a control on screen has its real size: one laid out before its dialog is shown would hide its strips
      // for good.
      if (isVisible() &&
          (dynamic_cast<CExtPropertyGridComboBoxBar*>(child) || dynamic_cast<CExtPropertyGridTipBar*>(child)))
        child->hide();
      continue;
    }
    if (auto* tip = dynamic_cast<CExtPropertyGridTipBar*>(child)) {
      // This uses up a height left by a drag, so it is asked for only once there is room to place
      // the strip.
      const int height = std::min(tip->TakeLayoutHeight(), remaining.height());
      if (height > 0) {
        tip->setGeometry(remaining.left(), remaining.bottom() + 1 - height, remaining.width(), height);
        remaining.setBottom(remaining.bottom() - height);
      }
      continue;
    }
    const int height = std::min(child->sizeHint().height(), remaining.height());
    child->setGeometry(remaining.left(), remaining.top(), remaining.width(), height);
    remaining.setTop(remaining.top() + height);
  }
  if (shownView) {
    shownView->setGeometry(remaining);
    // A provisional size: when a hidden view is shown, OnViewCommand runs the layout again and it
    // gets the remaining area.
    for (CExtPropertyGridWnd* view : hiddenViews) view->setGeometry(rect());
  }
}

// A tool bar toggles, while a view acts like a radio button: choosing the one already shown
// changes nothing but still counts as handled. A null child fails both casts and gives false.
bool CExtPropertyGridCtrl::OnViewCommand(QWidget* child, int id) {
  if (auto* bar = dynamic_cast<CExtToolControlBar*>(child)) {
    bar->setVisible(bar->isHidden());
    RecalcLayout();
    g_CmdManager().UpdateCommands(this);
    return true;
  }
  auto* view = dynamic_cast<CExtPropertyGridWnd*>(child);
  if (!view) return false;
  if (!view->isHidden()) return true;
  std::vector<CExtPropertyGridWnd*> views;
  ListViews(views);
  if (views.size() <= 1) return true;
  // The others are hidden before the layout runs, because RecalcLayout gives the space to the
  // first visible view it meets.
  for (CExtPropertyGridWnd* other : views)
    if (other != view && !other->isHidden()) other->hide();
  view->show();
  RecalcLayout();
  view->setFocus(Qt::OtherFocusReason);
  RefreshTipBar();
  // The other button's check mark follows at once.
  g_CmdManager().UpdateCommands(this);
  (void)id;
  return true;
}

bool CExtPropertyGridCtrl::OnViewCommandUpdate(QWidget* child, platform::CommandUpdate& update) {
  if (!dynamic_cast<CExtToolControlBar*>(child) && !dynamic_cast<CExtPropertyGridWnd*>(child)) return false;
  update.enable(true);
  // The check mark is read from the child itself, so there is no second state to keep in step.
  update.setChecked(!child->isHidden());
  return true;
}

// The lookup does not build the children, so no command is handled before InitOnce has run.
bool CExtPropertyGridCtrl::ViewCommands::handlesCommand(platform::CommandId id) const {
  return control_.ChildById(id) != nullptr;
}

void CExtPropertyGridCtrl::ViewCommands::runCommand(platform::CommandId id) {
  control_.OnViewCommand(control_.ChildById(id), id);
}

bool CExtPropertyGridCtrl::ViewCommands::updateCommand(platform::CommandUpdate& update) {
  QWidget* child = control_.ChildById(update.id());
  return child && control_.OnViewCommandUpdate(child, update);
}

void CExtPropertyGridCtrl::ShowTrackerLine(const QRect& line) {
  if (line.isEmpty()) {
    if (trackerLine_) trackerLine_->hide();
    return;
  }
  // Made on first use and then kept, hidden between drags. It is raised each time so that it lies
  // above the other children.
  if (!trackerLine_) trackerLine_ = new DragLine(this);
  trackerLine_->setGeometry(line);
  trackerLine_->raise();
  trackerLine_->show();
}

QRect CExtPropertyGridCtrl::TrackerLine() const {
  return trackerLine_ && !trackerLine_->isHidden() ? trackerLine_->geometry() : QRect();
}

void CExtPropertyGridCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A minimised window keeps its last layout.
  if (!isMinimized()) RecalcLayout();
}

void CExtPropertyGridCtrl::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // The control takes focus only to pass it on, so that keys reach the rows of the visible view.
  if (CExtPropertyGridWnd* view = GetActiveView(); view && !view->isHidden()) view->setFocus(Qt::OtherFocusReason);
}

void CExtPropertyGridCtrl::paintEvent(QPaintEvent*) {
  QPainter dc(this);
  dc.fillRect(rect(), g_PaintManager()->GetColor(element_color::kFace, this));
}

}  // namespace velto::toolkit
