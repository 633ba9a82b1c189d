#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "book/core/notify/book_notification.h"
#include "platform/command/command_router.h"
#include "toolkit/core/dialog/resizable_dialog.h"

class CPDFBook;
class QMenu;
class QToolButton;

namespace velto::app {

class CThumbnailListCtrl;

// The pane commands of the thumbnails.
namespace thumbnail_command {
inline constexpr int kEnlarge = 32866;
inline constexpr int kReduce = 32867;
inline constexpr int kPrintSelected = 32934;
inline constexpr int kInsertBlankPage = 33341;
inline constexpr int kDeletePages = 33342;
inline constexpr int kExportPages = 33343;
inline constexpr int kImportPages = 33344;
inline constexpr int kDuplicatePages = 33350;
inline constexpr int kSwapPages = 33351;
inline constexpr int kRotateRight = 33368;
inline constexpr int kRotateLeft = 33369;
// The menu of the option button and of the list's context menu.
inline constexpr int kSizeMenu = 152;
// What printing the selected pages asks the page window's frame to do.
inline constexpr int kFilePrint = 57607;
}  // namespace thumbnail_command

// The side pane that shows every page as a thumbnail under an option button whose menu, like the list's context
// menu, makes the thumbnails larger or smaller. The selected pages can be printed.
class CPageThumbnailView : public toolkit::CExtResizableDialog {
 public:
  static constexpr const char* kPlacementSection = "VeltoReader-resizable-dialog-positions";
  static constexpr const char* kPlacementEntry = "CPageThumbnailView-Saved-Position";
  // Each step of Enlarge and Reduce.
  static constexpr int kSizeStep = 20;
  // The string of the option button's text, shared with the bookmark pane's.
  static constexpr int kOptionText = 2637;

  explicit CPageThumbnailView(QWidget* parent = nullptr, bool floating = false);
  ~CPageThumbnailView() override;

  // Builds the option button and the list and, for a floating pane, restores its saved placement.
  bool Create();

  // The owner stores the book first, then asks the pane to show it.
  void setBook(CPDFBook* book) { m_book = book; }
  CPDFBook* book() const { return m_book; }
  // Gives the list the pane's book with an empty selection, laid out afresh and scrolled to the top.
  void SetBookView();

  // A thumbnail became ready (its page), or the view's state changed (-1: only the layers are looked at).
  void UpdateList(int page);
  // The book's notice that the page's thumbnail is ready or went stale; 0 or less: every page's went stale.
  void OnThumbnailNotice(std::int64_t page);
  void OnCurrentPageChanged();
  std::int64_t OnBookNotify(BookNotification code, const NotifyArg& arg);

  void OnEnlarge();
  void OnReduce();
  // Leaves the selected pages, as runs, for the print dialog and asks the page window's frame to print.
  void PrintSelectedPages();

  // The page edits, on the selected pages (useSelection) or on the book's current page; each tells the page window
  // before and after and goes to the page that the edit leaves in view.
  void InsertBlankPage(bool useSelection);
  void DeletePages(bool useSelection);
  void DuplicatePages(bool useSelection);
  void RotatePagesRight(bool useSelection);
  void RotatePagesLeft(bool useSelection);
  void SwapPages();
  // The selected pages, together and in their order, in front of the former page n.
  void MovePagesBefore(int n);
  // Writes the selected pages, as runs, into a new file that the user names.
  void ExportPages();
  // Puts the pages of a file the user picks after the selected or the current page.
  void ImportPages();

  // Asks where the export goes and which file to import; the file dialogs unless replaced.
  std::function<QString()> askExportPath;
  std::function<QString()> askImportPath;

  platform::CommandTarget& commands() { return m_commands; }
  CThumbnailListCtrl* list() const { return m_list; }
  QToolButton* optionButton() const { return m_option; }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override {}
  void showEvent(QShowEvent* event) override;

 private:
  void RegisterCommands();
  // The thumbnail-size menu, its items enabled as their commands are.
  void FillSizeMenu(QMenu& menu);
  // Whether the book is open, may be changed and has a page window.
  bool CanEditPages() const;
  // The pages an edit works on, ascending: the selection or the current page.
  std::vector<int> TargetPages(bool useSelection) const;
  // Tells the page window that pages are about to change.
  void BeginPageEdit();
  // After an edit that changed pages: the modified flag, the page window told, and the page shown.
  void EndPageEdit(int goToPage);
  void RotatePages(bool useSelection, int delta);
  // The save dialog for the exported pages; empty when cancelled.
  QString AskExportPath();

  bool m_floating;
  CPDFBook* m_book = nullptr;
  CThumbnailListCtrl* m_list = nullptr;
  QToolButton* m_option = nullptr;
  QMenu* m_optionMenu = nullptr;
  platform::CommandHandlers m_commands;
};

}  // namespace velto::app
