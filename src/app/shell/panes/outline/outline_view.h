#pragma once

#include <QModelIndex>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "book/core/notify/book_notification.h"
#include "platform/command/command_router.h"
#include "toolkit/core/dialog/resizable_dialog.h"

class CPDFBook;
class OutlineItem;
class QPushButton;
class QTreeView;

namespace velto::app {

class COutlineModel;

// The pane commands of the outline.
namespace outline_command {
inline constexpr int kSynchronize = 1094;
inline constexpr int kNewEntry = 33347;
inline constexpr int kDeleteEntry = 33348;
inline constexpr int kEditAsText = 33367;
}  // namespace outline_command

// The side pane that shows the document's outline as a tree. A click on an entry runs its action in the book; the
// user renames (F2), inserts (Ins), deletes (Del) and drags entries, or edits the whole outline as indented text.
// Every change goes into the document at once and marks the book modified. The pane also tells the search pane
// which entry covers a page.
class COutlineView : public toolkit::CExtResizableDialog {
 public:
  static constexpr const char* kPlacementSection = "VeltoReader-resizable-dialog-positions";
  static constexpr const char* kPlacementEntry = "COutlineView-Saved-Position";

  // A floating pane (the full-screen window's) is a tool window that keeps its placement between runs.
  explicit COutlineView(QWidget* parent = nullptr, bool floating = false);
  ~COutlineView() override;

  // Builds the controls and, for a floating pane, restores its saved placement; the pane then takes books.
  bool Create();
  bool created() const { return m_created; }

  // Shows the book's outline (null: none). Ignored before Create.
  void SetBookView(CPDFBook* book);
  CPDFBook* book() const { return m_book; }

  QModelIndex FindItemForPage(int page, bool exactOnly);
  // Shows and selects the entry of the page without running its action.
  void SelectItemForPage(int page, bool exactOnly);

  // The book's notifications: 0 without an open book, else 1.
  std::int64_t OnBookNotify(BookNotification code, const NotifyArg& arg);

  void OnSynchronize();
  void OnNewItem();
  void OnDeleteItem();
  void OnEditAsText();
  // Replaces the outline by the one the text describes; text equal to the outline's own leaves it alone. True when
  // the outline changed.
  bool ApplyOutlineText(const QString& text);
  // Runs the action of the selected entry, as a click does once the selection has moved to it.
  void RunSelectedAction();

  // What the user is asked; tests answer instead of a person. The text editor answers the edited text, nothing for
  // Cancel.
  void setDeleteConfirmation(std::function<bool(const QString& title)> confirm) {
    m_confirmDelete = std::move(confirm);
  }
  void setTextEditor(std::function<std::optional<QString>(const QString& text)> edit) { m_editText = std::move(edit); }

  platform::CommandTarget& commands() { return m_commands; }
  QTreeView* tree() const { return m_tree; }
  COutlineModel* model() const { return m_model; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // OK, Cancel and closing only hide the pane.
  void accept() override { hide(); }
  void reject() override { hide(); }
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void RegisterCommands();
  bool HandleKey(int key);
  void OnClicked(const QModelIndex& index);
  // Expands the entries below parent that the document keeps open, each once after its rows first appear.
  void ExpandOpenEntries(const QModelIndex& parent);
  bool bookOpen() const;

  bool m_floating;
  bool m_created = false;
  CPDFBook* m_book = nullptr;
  bool m_syncing = false;
  QPushButton* m_syncButton = nullptr;
  QTreeView* m_tree = nullptr;
  COutlineModel* m_model = nullptr;
  QSet<const OutlineItem*> m_autoExpanded;
  platform::CommandHandlers m_commands;
  std::function<bool(const QString&)> m_confirmDelete;
  std::function<std::optional<QString>(const QString&)> m_editText;
};

// The outline pane whose window exists: the one made last while it lives, else the one before it.
COutlineView* theOutlineView();

}  // namespace velto::app
