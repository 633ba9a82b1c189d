/*
 * Fills a tree with the document's layer order and keeps on each item a check state that says both
 * whether its layer is on and whether it may be switched. Create must come first, then
 * SetBookView, which builds the items and reads the states from the layers. A click travels from
 * the model's toggle handler to ToggleItem, which changes the layer through the book and regreys
 * the entries below. A notification or a reset works the other way and reads the states from the
 * layers again.
 */
#include "app/shell/panes/layers/layers_view.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTreeView>

#include "app/shell/panes/layers/layers_model.h"
#include "app/shell/panes/texts/pane_texts.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/strings/pdf_text_string.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/optcontent/ocgs.h"

namespace velto::app {

namespace {

bool isOn(LayerCheck check) { return check == LayerCheck::kOn || check == LayerCheck::kOnGreyed; }

// Shows the state: a box for every state but none, ticked when on, switchable only when nothing above is off.
void setCheck(QStandardItem* item, LayerCheck check) {
  item->setData(static_cast<int>(check), CLayersModel::kCheckRole);
  // The flag is dropped first and given back only in the two switchable states, so an entry that
  // turns grey loses it. The enabled flag is left alone, which keeps a greyed entry selectable and
  // expandable.
  Qt::ItemFlags flags = item->flags() & ~Qt::ItemIsUserCheckable;
  if (check == LayerCheck::kNone) {
    item->setData(QVariant(), Qt::CheckStateRole);
  } else {
    // Written through the item, not through the model's setData, which passes a check state to the
    // toggle handler and would lead back into ToggleItem.
    item->setData(isOn(check) ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    if (check == LayerCheck::kOff || check == LayerCheck::kOn) flags |= Qt::ItemIsUserCheckable;
  }
  item->setFlags(flags);
}

QString nodeName(const OCOrderNode& node) {
  if (node.group) return PDFTextToCString(&node.group->getName());
  return node.label ? PDFTextToCString(&*node.label) : QString();
}

}  // namespace

CLayersView::CLayersView(QWidget* parent, bool floating) : CExtResizableDialog(parent), m_floating(floating) {
  RegisterCommands();
}

CLayersView::~CLayersView() { m_book = nullptr; }

bool CLayersView::Create() {
  if (m_created) return true;
  setWindowTitle(PaneText(pane_text::kLayersTitle));
  // A docked pane is a plain child of its column; a floating one a tool window of its own.
  setWindowFlags(m_floating ? Qt::Tool : Qt::Widget);
  resize(240, 400);
  m_model = new CLayersModel(this);
  m_model->setToggleHandler([this](QStandardItem* item) { ToggleItem(item); });
  m_tree = new QTreeView(this);
  m_tree->setModel(m_model);
  m_tree->setItemDelegate(new CLayersDelegate(m_tree));
  m_tree->setHeaderHidden(true);
  m_tree->setRootIsDecorated(true);
  m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_tree->setGeometry(0, 0, width(), height());
  AnchorWindow(m_tree, {0, 0}, {100, 100});
  ShowSizeGrip(false);
  if (m_floating) BindPlacementProfile(kPlacementSection, kPlacementEntry);
  m_created = true;
  return true;
}

void CLayersView::SetBookView(CPDFBook* book) {
  if (!m_created) return;
  m_book = book;
  // Clearing comes before the checks, so a null or closed book, or one without layers, leaves an
  // empty tree and thereby disabled commands.
  m_model->clear();
  if (!book || !book->IsOpen() || !book->GetPDFDoc()) return;
  const OCGs* layers = book->GetPDFDoc()->getOptionalContent();
  if (!layers || layers->getOrder().children.empty()) return;
  AddDisplayNodes(m_model->invisibleRootItem(), layers->getOrder());
  UpdateCheckImages(m_model->invisibleRootItem(), true);
}

// Adds the node's children depth first and returns how many items that made: two children, the
// first with one child of its own, give (1 + 1) + 1 = 3. The node itself gets no item, so the
// order's root can be passed in. Items hold bare layer pointers and must be rebuilt before the
// layers go away.
int CLayersView::AddDisplayNodes(QStandardItem* parent, const OCOrderNode& node) {
  int added = 0;
  for (const auto& child : node.children) {
    auto* item = new QStandardItem(nodeName(*child));
    item->setEditable(false);
    item->setData(QVariant::fromValue(static_cast<void*>(child->group)), CLayersModel::kGroupRole);
    item->setData(static_cast<int>(LayerCheck::kNone), CLayersModel::kCheckRole);
    parent->appendRow(item);
    added += 1 + AddDisplayNodes(item, *child);
  }
  return added;
}

LayerCheck CLayersView::CheckOf(const QStandardItem* item) {
  return item ? static_cast<LayerCheck>(item->data(CLayersModel::kCheckRole).toInt()) : LayerCheck::kNone;
}

// Takes the states from the layers themselves. With layer A off and B on below it, A becomes kOff
// and B kOnGreyed, since A passes false down. A heading has no state of its own and hands on what
// it was given.
void CLayersView::UpdateCheckImages(QStandardItem* parent, bool ancestorsOn) {
  for (int row = 0; row < parent->rowCount(); ++row) {
    QStandardItem* child = parent->child(row);
    const OptionalContentGroup* group = CLayersModel::groupOf(child);
    if (group) {
      const bool on = group->getState();
      setCheck(child, ancestorsOn ? (on ? LayerCheck::kOn : LayerCheck::kOff)
                                  : (on ? LayerCheck::kOnGreyed : LayerCheck::kOffGreyed));
    }
    UpdateCheckImages(child, ancestorsOn && (!group || group->getState()));
  }
}

// Unlike UpdateCheckImages, this works from the check states already shown and changes only the
// greying, not the tick: kOffGreyed becomes kOff once the entry above is on, while its own
// children stay greyed because it is off itself.
void CLayersView::UpdateGreying(QStandardItem* parent, bool on) {
  for (int row = 0; row < parent->rowCount(); ++row) {
    QStandardItem* child = parent->child(row);
    const LayerCheck check = CheckOf(child);
    const bool childOn = check != LayerCheck::kOff && check != LayerCheck::kOffGreyed;
    setCheck(child, on ? (childOn ? LayerCheck::kOn : LayerCheck::kOff)
                       : (childOn ? LayerCheck::kOnGreyed : LayerCheck::kOffGreyed));
    UpdateGreying(child, on && childOn);
  }
}

bool CLayersView::ToggleItem(QStandardItem* item) {
  if (!m_book || !item) return false;
  const LayerCheck check = CheckOf(item);
  // Greyed entries and headings without a box stop here, also when the call does not come from a
  // click.
  if (check != LayerCheck::kOn && check != LayerCheck::kOff) return false;
  const bool on = check == LayerCheck::kOff;
  setCheck(item, on ? LayerCheck::kOn : LayerCheck::kOff);
  OptionalContentGroup* group = CLayersModel::groupOf(item);
  if (group && group->getState() != on) m_book->SetLayerVisible(group, on);
  UpdateGreying(item, on);
  return true;
}

void CLayersView::RefreshChecks() {
  if (m_created) UpdateCheckImages(m_model->invisibleRootItem(), true);
}

// The result tells only whether a book is open: codes this pane ignores also give 1.
std::int64_t CLayersView::OnBookNotify(BookNotification code, const NotifyArg&) {
  if (!m_book || !m_book->IsOpen()) return 0;
  if (code == BookNotification::kLayersChanged) RefreshChecks();
  return 1;
}

bool CLayersView::canUseCommands() const { return m_created && m_book && m_book->IsOpen() && m_model->rowCount() > 0; }

void CLayersView::OnResetLayers() {
  if (!canUseCommands()) return;
  m_book->ResetLayers();
  RefreshChecks();
  if (CPDFBookView* view = m_book->GetView()) view->Invalidate();
}

QModelIndex CLayersView::SelectedOrFirst() const {
  const QModelIndex current = m_tree->currentIndex();
  // The first row exists here because the callers check canUseCommands, which requires at least
  // one row.
  return current.isValid() ? current : m_model->index(0, 0);
}

void CLayersView::ExpandSubtree(const QModelIndex& index, bool expand) {
  for (int row = 0; row < m_model->rowCount(index); ++row) ExpandSubtree(m_model->index(row, 0, index), expand);
  m_tree->setExpanded(index, expand);
}

void CLayersView::OnExpandAll() {
  if (canUseCommands()) ExpandSubtree(SelectedOrFirst(), true);
}

void CLayersView::OnCollapseAll() {
  if (canUseCommands()) ExpandSubtree(SelectedOrFirst(), false);
}

void CLayersView::RegisterCommands() {
  m_commands.on(layers_command::kResetLayers, [this](platform::CommandId) { OnResetLayers(); });
  m_commands.on(layers_command::kExpandAll, [this](platform::CommandId) { OnExpandAll(); });
  m_commands.on(layers_command::kCollapseAll, [this](platform::CommandId) { OnCollapseAll(); });
  // One handler serves the whole id range, 33330 to 33335, so a command added with an id between
  // these is enabled by the same rule.
  m_commands.onUpdateRange(layers_command::kResetLayers, layers_command::kCollapseAll,
                           [this](platform::CommandUpdate& update) { update.enable(canUseCommands()); });
}

void CLayersView::FillContextMenu(QMenu& menu) {
  const auto add = [&](int command, const char* english) {
    // The command is captured by value because the action runs after this lambda's call has ended.
    QAction* action = menu.addAction(PaneMenuText(kContextMenu, command, english), this,
                                     [this, command] { m_commands.runCommand(command); });
    platform::CommandUpdate update(command);
    m_commands.updateCommand(update);
    action->setEnabled(update.enabled());
  };
  add(layers_command::kResetLayers, "&Reset Layers");
  menu.addSeparator();
  add(layers_command::kExpandAll, "&Expand All");
  add(layers_command::kCollapseAll, "&Collapse All");
}

void CLayersView::contextMenuEvent(QContextMenuEvent* event) {
  if (!m_tree || !m_tree->geometry().contains(event->pos())) {
    CExtResizableDialog::contextMenuEvent(event);
    return;
  }
  QMenu menu(this);
  FillContextMenu(menu);
  menu.exec(event->globalPos());
}

// Ignoring the event refuses the close, so the pane stays until its owner hides or destroys it.
void CLayersView::closeEvent(QCloseEvent* event) { event->ignore(); }

void CLayersView::showEvent(QShowEvent* event) {
  CExtResizableDialog::showEvent(event);
  // A pane in the side column takes whatever size the column gives it.
  if (!m_floating) setMinimumSize(0, 0);
}

}  // namespace velto::app
