#pragma once

#include <cstdint>

#include "book/core/notify/book_notification.h"
#include "platform/command/command_router.h"
#include "toolkit/core/dialog/resizable_dialog.h"

class CPDFBook;
class QMenu;
class QStandardItem;
class QTreeView;
struct OCOrderNode;

namespace velto::app {

class CLayersModel;

// The pane commands of the layers.
namespace layers_command {
inline constexpr int kResetLayers = 33330;
inline constexpr int kExpandAll = 33332;
inline constexpr int kCollapseAll = 33335;
}  // namespace layers_command

// What an entry's check box says: whether its layer is on, and whether every entry above it is on. An entry under
// one that is off is greyed and cannot be switched; a heading without a layer counts as on.
enum class LayerCheck : int { kNone = 0, kOff = 1, kOn = 2, kOffGreyed = 3, kOnGreyed = 4 };

// The side pane that lists the document's layers in the document's own order and switches each on or off with its
// check box. Switching goes through the book, which repaints the pages; changes made elsewhere arrive as the book's
// "layers changed" notification.
class CLayersView : public toolkit::CExtResizableDialog {
 public:
  static constexpr const char* kPlacementSection = "VeltoReader-resizable-dialog-positions";
  static constexpr const char* kPlacementEntry = "CLayersView-Saved-Position";
  // The menu of the tree's context menu, in the language in force.
  static constexpr int kContextMenu = 261;

  explicit CLayersView(QWidget* parent = nullptr, bool floating = false);
  ~CLayersView() override;

  bool Create();
  bool created() const { return m_created; }

  // Lists the layers of the book (null: none). Ignored before Create.
  void SetBookView(CPDFBook* book);
  CPDFBook* book() const { return m_book; }

  std::int64_t OnBookNotify(BookNotification code, const NotifyArg& arg);

  // Switches the entry's check box when it may be switched: its layer, when it has one, follows, and the entries
  // below it are greyed or set free. False for a greyed entry or one without a check box.
  bool ToggleItem(QStandardItem* item);
  // Every check box again from the layers' states.
  void RefreshChecks();
  void OnResetLayers();
  void OnExpandAll();
  void OnCollapseAll();

  static LayerCheck CheckOf(const QStandardItem* item);
  // The context menu's commands, each enabled as the pane's update handler says.
  void FillContextMenu(QMenu& menu);

  platform::CommandTarget& commands() { return m_commands; }
  QTreeView* tree() const { return m_tree; }
  CLayersModel* model() const { return m_model; }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void reject() override {}

 private:
  void RegisterCommands();
  bool canUseCommands() const;
  int AddDisplayNodes(QStandardItem* parent, const OCOrderNode& node);
  void UpdateCheckImages(QStandardItem* parent, bool ancestorsOn);
  void UpdateGreying(QStandardItem* parent, bool on);
  void ExpandSubtree(const QModelIndex& index, bool expand);
  QModelIndex SelectedOrFirst() const;

  bool m_floating;
  bool m_created = false;
  CPDFBook* m_book = nullptr;
  QTreeView* m_tree = nullptr;
  CLayersModel* m_model = nullptr;
  platform::CommandHandlers m_commands;
};

}  // namespace velto::app
