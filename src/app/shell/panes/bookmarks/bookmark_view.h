#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/shell/panes/bookmarks/bookmark_list_model.h"
#include "book/core/notify/book_notification.h"

class CPDFBook;
struct CPageViewInfo;
class QHBoxLayout;
class QMenu;
class QToolButton;
class QTableView;

namespace velto::platform {
class CommandTarget;
}
namespace velto::toolkit {
class CExtColorButton;
}

// The side pane of the reader's personal bookmarks: it lists them by page with their colours, adds one for the
// current page, deletes, renames and recolours them, and goes to a bookmark's page. The bookmarks live in the book's
// tag manager and are mirrored into the list kept inside the PDF; the page window's bookmark layer draws them and
// hears of every change through notification 7, as this pane hears of the layer's. Commands of the pane's menu go
// first to the page window, whose bookmark layer takes them. GUI thread only.
class CBookmarkView : public QWidget {
 public:
  static constexpr int kColorButton = 1106;
  static constexpr int kColorControl = 32894;
  // The frame's command that shows the pane, and the string of its title.
  static constexpr int kPaneCommand = 32892;
  static constexpr int kPaneTitle = 2513;
  static constexpr int kPaneBitmap = 40005;

  explicit CBookmarkView(QWidget* parent = nullptr);

  // The owner stores the book and refreshes whenever a document is shown or the bookmarks were reloaded.
  void setBook(CPDFBook* book) { book_ = book; }
  CPDFBook* book() const { return book_; }
  // Refills the list (at once when shown, else when next shown); whether a book is open.
  bool Refresh();
  // Notification 7; 0 without a book, else 1.
  std::int64_t OnBookNotify(BookNotification code, const NotifyArg& arg);

  // The page window's commands, offered the pane's commands first; null offers them to nobody.
  void setPageWindowCommands(velto::platform::CommandTarget* target) { pageWindow_ = target; }
  // Asks before bookmarks are deleted; tests answer for the user.
  void setDeleteQuestion(std::function<bool(QWidget* parent)> ask) { askDelete_ = std::move(ask); }

  // The buttons and the list's actions, as a click runs them.
  void AddBookmark();
  void DeleteSelected();
  void GoToSelected();
  // "&Edit Bookmark": the title of the one selected row goes into editing.
  void EditSelected();
  bool canEditSelected() const;
  // The title of the bookmark, as editing it in the list ends; false when nothing changed.
  bool RenameBookmark(CPageViewInfo& tag, const QString& title);
  // The colour popup's choice (-1: the automatic entry) for the notification id; the selected rows take the colour.
  void OnColorChosen(std::int64_t color, int notifyId);
  // A click on the colour button's face: the next colour of the cycle.
  void TakeNextColor();
  std::uint32_t currentColor() const;
  // Selects the row of the bookmark at that index of the tag manager; -1 selects the current page's.
  void SelectRow(int tagIndex);

  QTableView* list() const { return list_; }
  BookmarkListModel& rows() { return model_; }
  QToolButton* addButton() const { return add_; }
  QToolButton* deleteButton() const { return delete_; }
  QMenu* optionMenu() const { return options_; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildControls();
  void placeOptionButton();
  void refill();
  void updateButtons();
  bool hasOpenBook() const;
  bool canAnnotate() const;
  bool hasPageWindow() const;
  std::vector<CPageViewInfo*> selectedTags() const;
  void post(std::uint32_t reason, std::int64_t index);
  void insertBookmark(std::unique_ptr<CPageViewInfo> tag, const QString& title);
  void runMenuCommand(int command);
  void updateMenu();

  CPDFBook* book_ = nullptr;
  velto::platform::CommandTarget* pageWindow_ = nullptr;
  std::function<bool(QWidget*)> askDelete_;
  BookmarkListModel model_;
  bool stale_ = false;

  velto::toolkit::CExtColorButton* color_ = nullptr;
  QToolButton* add_ = nullptr;
  QToolButton* delete_ = nullptr;
  QToolButton* option_ = nullptr;
  QHBoxLayout* buttonRow_ = nullptr;
  // Holds the Option button when the pane is too narrow for all four buttons in one row.
  QHBoxLayout* overflowRow_ = nullptr;
  QMenu* options_ = nullptr;
  QTableView* list_ = nullptr;
};
