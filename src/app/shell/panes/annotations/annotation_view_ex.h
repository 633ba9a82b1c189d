#pragma once

#include <QHash>
#include <QPointer>
#include <array>
#include <cstdint>
#include <unordered_map>

#include "app/shell/panes/annotations/annotation_groups.h"
#include "app/view/popup_note/popup_note_dlg.h"
#include "book/core/notify/book_notification.h"
#include "platform/command/command_router.h"
#include "toolkit/core/dialog/resizable_dialog.h"

class CPDFBook;
class CTalk;
class CTalkClient;
class CVeltoAnnotManager;
class CVeltoAnnotation;
class QToolButton;
class QTreeWidgetItem;

namespace velto::toolkit {
class CExtLabel;
class CTreeCtrlEx;
}  // namespace velto::toolkit

namespace velto::app {

class CQuenBitButton;

// The commands of the annotation pane and its menus.
namespace annotation_pane_command {
inline constexpr int kSortByPage = 33161;
inline constexpr int kSortByDate = 33162;
inline constexpr int kSortByAuthor = 33163;
inline constexpr int kSortByType = 33164;
inline constexpr int kOpenReply = 33137;
inline constexpr int kCloseReply = 33138;
inline constexpr int kAddReply = 33139;
inline constexpr int kDeleteReply = 33152;
inline constexpr int kOpenNote = 33172;
inline constexpr int kCloseNote = 33173;
inline constexpr int kProperties = 33175;
inline constexpr int kDelete = 33176;
}  // namespace annotation_pane_command

// The side pane that lists the book's annotations as a tree: groups by page, creation day, author or type, the
// annotations in them, and the replies of their shared notes below each. A palette of annotation tools sits above
// the tree; its buttons, and the pane's option menu, go to the page window first, whose annotation layer takes them.
// A click on an annotation selects it in the page window; the book's annotation notifications keep the tree up to
// date, and the manager tells the pane of every object it destroys, so that the tree never points at one. The pane
// also opens the notes of replies, adds and deletes replies, and starts the loading of every page's annotations the
// first time it is shown for a document. GUI thread only.
class CAnnotationViewEx : public toolkit::CExtResizableDialog {
 public:
  static constexpr int kPaneCommand = 33157;
  static constexpr int kPaneTitle = 2516;
  static constexpr int kPaneBitmap = 40006;
  static constexpr int kOptionMenu = 202;
  static constexpr int kSortMenu = 219;
  static constexpr int kReplyMenu = 212;
  static constexpr int kNoteMenu = 222;
  static constexpr int kToolCount = 12;
  static constexpr const char* kPlacementSection = "VeltoReader-resizable-dialog-positions";
  static constexpr const char* kPlacementEntry = "CAnnotationViewEx-Saved-Position";
  // The tool palette's buttons, in their order.
  static const std::array<int, kToolCount> kToolCommands;

  // A floating pane (the full-screen window's) keeps its placement.
  explicit CAnnotationViewEx(QWidget* parent = nullptr, bool floating = false);
  ~CAnnotationViewEx() override;

  bool Create();
  // Lists the book's annotations (null: none), as the frame does whenever a document is shown, reopened or closed.
  void SetBookView(CPDFBook* book);
  CPDFBook* book() const { return book_; }
  // The page window's commands, which the pane's buttons and menus offer their commands first; null: none.
  void setPageWindowCommands(platform::CommandTarget* target) { pageWindow_ = target; }

  // Codes 11 (annotations changed) and 12 (current tool changed); 0 without a book, its manager or its notes.
  std::int64_t OnBookNotify(BookNotification code, const NotifyArg& arg);
  // Draws the tool buttons of this pane pressed for the command, released for every other.
  void MarkCurrentTool(int command);

  //----- Commands
  void OnSort(int command);
  AnnotationSort sortKind() const { return sort_; }
  void OnOpenNote();
  void ClosePopupNote();
  void OnAddReply();
  void OnDeleteReply();
  void OnDelete();
  void OnProperties();
  // Selects the annotation of the tree's current item in the page window.
  void SelectInView();
  void ShowTools(bool shown);
  bool toolsShown() const { return toolsShown_; }
  // As a tool button sends its command: to the page window when it takes it, else to the pane's own handlers.
  bool OfferCommand(int command);

  // The pane's own commands, for the frame's command chain.
  platform::CommandTarget& commands() { return commands_; }
  toolkit::CTreeCtrlEx* tree() const { return tree_; }
  CPopupNoteDlg* popupNote() const { return popup_; }
  QTreeWidgetItem* itemOf(const CVeltoAnnotation* annotation) const;
  const std::array<CQuenBitButton*, kToolCount>& toolButtons() const { return tools_; }
  // The talk of an item of the tree: its annotation's note or the reply it shows; null for a group.
  CTalk* talkOf(const QTreeWidgetItem* item) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override {}

 private:
  // Offers the pane's commands to the page window first, for the menus that the pane shows.
  class PageWindowFirst : public platform::CommandTarget {
   public:
    explicit PageWindowFirst(CAnnotationViewEx& pane) : pane_(pane) {}
    bool handlesCommand(platform::CommandId id) const override;
    void runCommand(platform::CommandId id) override;
    bool updateCommand(platform::CommandUpdate& update) override;

   private:
    CAnnotationViewEx& pane_;
  };

  void RegisterCommands();
  void CreateToolButtons();
  void LayoutTools();
  void ShowMenu(int menu, QToolButton* under);
  void ShowContextMenu(QPoint at);
  void OnTreeClick(QPoint at);

  CVeltoAnnotManager* manager() const;
  CTalkClient* notes() const;
  bool isOpen() const;
  bool canAnnotate() const;
  void Listen(CVeltoAnnotManager* manager);
  void ClearTree();
  void BuildTree();
  QTreeWidgetItem* MakeGroupItem(const QString& label, int type) const;
  QTreeWidgetItem* MakeAnnotationItem(CVeltoAnnotation& annotation);
  void AddReplies(QTreeWidgetItem* item, const CTalk& talk);
  QString ItemText(const CVeltoAnnotation& annotation, const CTalk* talk) const;
  void SetItemText(QTreeWidgetItem* item, const QString& text) const;
  void AddAnnotation(CVeltoAnnotation* annotation);
  void RemoveAnnotation(const CVeltoAnnotation* annotation);
  // The manager destroys the object: its item goes, and the note window forgets it. Runs under the manager's lock.
  void Forget(const CVeltoAnnotation* annotation);
  void AddMissing();
  void QueueLoading();
  void OnAnnotsChanged(const NotifyArg& arg);
  void SelectForNotification(std::uint32_t reason, int index, const NotifyArg& arg);
  QTreeWidgetItem* FindItemByTalk(const QString& talkId) const;
  void RefreshItem(QTreeWidgetItem* item);
  CVeltoAnnotation* AnnotationOfItem(const QTreeWidgetItem* item) const;
  CVeltoAnnotation* RootAnnotation(const CTalk& talk) const;
  void SendToPage(BookNotification code, const NotifyArg& arg);
  void PostToPage(BookNotification code, NotifyArg arg);
  QTreeWidgetItem* current() const;
  // The page window selects the chosen annotation, then runs its own command on it.
  void RunOnSelection(int pageCommand);
  // The command profile of the window the pane lives in, whose items and pictures its menus and bars show.
  QString profileName() const;

  bool floating_;
  bool created_ = false;
  CPDFBook* book_ = nullptr;
  CVeltoAnnotManager* listened_ = nullptr;
  platform::CommandTarget* pageWindow_ = nullptr;
  toolkit::CTreeCtrlEx* tree_ = nullptr;
  QToolButton* option_ = nullptr;
  QToolButton* view_ = nullptr;
  QToolButton* toolsButton_ = nullptr;
  toolkit::CExtLabel* label_ = nullptr;
  std::array<CQuenBitButton*, kToolCount> tools_{};
  std::unordered_map<const CVeltoAnnotation*, QTreeWidgetItem*> items_;
  QHash<QString, QTreeWidgetItem*> groups_;
  QPointer<CPopupNoteDlg> popup_;
  AnnotationSort sort_ = AnnotationSort::kPage;
  bool ready_ = true;
  bool loaded_ = false;
  bool toolsShown_ = false;
  platform::CommandHandlers commands_;
  PageWindowFirst pageFirst_{*this};
  platform::CommandRouter* router_ = nullptr;
};

}  // namespace velto::app
