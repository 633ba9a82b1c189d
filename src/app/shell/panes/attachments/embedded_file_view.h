#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/shell/panes/attachments/embedded_file_list.h"
#include "book/core/notify/book_notification.h"
#include "platform/command/command_router.h"
#include "toolkit/core/dialog/resizable_dialog.h"

class CPDFBook;
class QMenu;
class QTableWidget;
class QToolButton;

namespace velto::app {

// The commands of the attachments pane's menu.
namespace attachments_command {
inline constexpr int kOpenButton = 1177;
inline constexpr int kSaveButton = 1178;
inline constexpr int kOpen = 33370;
inline constexpr int kSave = 33371;
inline constexpr int kAddFiles = 33372;
inline constexpr int kDelete = 33373;
}  // namespace attachments_command

// The side pane that lists every file attached to the document, its own and those of file-attachment annotations,
// with an icon for the file's type, the annotation's page, the modification date and the size. It opens a file
// with the desktop's program for it after a warning, saves a copy elsewhere, attaches new files and removes them.
// Commands go first to the page window, whose layers may take them. GUI thread only.
class CEmbeddedFileViewEx : public toolkit::CExtResizableDialog {
 public:
  static constexpr int kPaneCommand = 33290;
  static constexpr int kPaneTitle = 2530;
  static constexpr int kPaneBitmap = 40007;
  static constexpr int kMenu = 469;
  static constexpr const char* kPlacementSection = "VeltoReader-resizable-dialog-positions";
  static constexpr const char* kPlacementEntry = "CEmbeddedFileViewEx-Saved-Position";

  // The questions the pane asks; tests answer for the user.
  struct Questions {
    // Yes to open the file despite the warning.
    std::function<bool(QWidget* parent, const QString& text, const QString& caption)> openAnyway;
    // Where the copy goes (empty: cancelled), proposing a bare file name.
    std::function<QString(QWidget* parent, const QString& proposed, const QString& filter, const QString& suffix)>
        savePath;
    // The files to attach (empty: cancelled).
    std::function<QStringList(QWidget* parent)> filesToAdd;
    // Yes to remove one of the document's own attachments.
    std::function<bool(QWidget* parent)> removeFile;
    // Says why a file could not be written.
    std::function<void(QWidget* parent, const QString& text)> showError;
  };

  explicit CEmbeddedFileViewEx(QWidget* parent = nullptr, bool floating = false);
  ~CEmbeddedFileViewEx() override;

  bool Create();

  // The owner stores the book (null: none) and refreshes whenever a document is shown, reopened or closed.
  void setBook(CPDFBook* book) { book_ = book; }
  CPDFBook* book() const { return book_; }
  // The page window's commands, offered the pane's commands first; null offers them to nobody.
  void setPageWindowCommands(platform::CommandTarget* target) { pageWindow_ = target; }
  Questions& questions() { return questions_; }

  // Lists the book's attachments again, deleting the copies written so far; 0 without an open book, else 1.
  int Refresh();
  // Code 50: an attachment annotation added or removed, or one to open. 0 without a book.
  std::int64_t OnBookNotify(BookNotification code, const NotifyArg& arg);

  // The pane's actions, as its buttons and menu run them.
  void OpenAttachment(EmbeddedFileEntry& entry);
  void SaveAttachment(EmbeddedFileEntry& entry);
  void AddFiles();
  void DeleteSelected();
  // The entry of the selected row, or null.
  EmbeddedFileEntry* selected() const;

  // What the Size column shows for a size in bytes.
  static QString SizeText(std::int64_t size);

  // Runs a command of the pane as its buttons and menus do: the page window first.
  void runPaneCommand(int command);
  platform::CommandTarget& commands() { return commands_; }
  EmbeddedFileList& files() { return files_; }
  QTableWidget* list() const { return list_; }
  QToolButton* openButton() const { return open_; }
  QToolButton* saveButton() const { return save_; }
  QToolButton* optionButton() const { return option_; }
  QMenu* optionMenu() const { return options_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void reject() override {}

 private:
  void buildControls();
  void RegisterCommands();
  void PlaceControls();
  // The width the tool buttons take with their texts beside their icons, measured again only when a text or the
  // font has changed.
  int ButtonsWidthWithTexts();
  // Each column title as much as its column shows.
  void FitColumnTitles();
  void FillRows();
  void FillMenu(QMenu& menu, bool withEditing);
  bool hasOpenBook() const;
  bool hasPageWindow() const;
  // Code 11 to the page window: select the annotation of the entry.
  void SelectAnnotationOf(const EmbeddedFileEntry& entry);
  void OnRowClicked();
  void OpenAnnotationAttachment(std::int64_t objectNumber);
  void ShowError(const QString& name, const QString& error);
  // The entry's copy on disk; empty, after saying why, when it cannot be written.
  QString FileOnDisk(EmbeddedFileEntry& entry);

  bool floating_;
  bool created_ = false;
  CPDFBook* book_ = nullptr;
  platform::CommandTarget* pageWindow_ = nullptr;
  Questions questions_;
  EmbeddedFileList files_;
  platform::CommandHandlers commands_;

  QToolButton* open_ = nullptr;
  QToolButton* save_ = nullptr;
  QToolButton* option_ = nullptr;
  QMenu* options_ = nullptr;
  QTableWidget* list_ = nullptr;
  QStringList columnTitles_;
  // What ButtonsWidthWithTexts measured, and for which texts and font.
  int buttonsWidth_ = 0;
  QStringList measuredTexts_;
  QString measuredFont_;
  // Whether the buttons show their texts now; none before the first layout.
  std::optional<bool> textsShown_;
};

}  // namespace velto::app
