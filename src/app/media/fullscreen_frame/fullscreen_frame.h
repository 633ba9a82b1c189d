#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "book/core/notify/book_notification.h"

class CFullScreenWnd;
class CPDFBook;
class QKeyEvent;
class QVariantAnimation;

namespace velto::app {
class CFullScreenTool;
}

namespace velto::platform {
class CommandRouter;
class CommandHandlers;
}  // namespace velto::platform

// How the frame's window stands on the desktop.
enum class FrameStyle {
  // Full screen: a frameless top-level window that stays above the others.
  kFullScreen,
  // A floating clip: a tool window over its host, with or without a title bar.
  kClipFloating,
  kClipFloatingTitled,
  // A clip over the whole screen: a frameless tool window.
  kClipFullScreen,
  // A clip inside the page: a child of the host's page window.
  kClipChild,
};

// The side panes the frame shows as tool windows of its own, in the order of their commands.
enum class FramePane { kOutline, kSearch, kThumbnails, kBookmarks, kAnnotations, kAttachments, kLayers };

// The full-screen presentation's frame, and in clip mode the frame of a PDF clip inside or over a page. It holds one
// page window that shows the book, the tool window that a skin describes (or the clip's own buttons) and up to seven
// side panes as tool windows of its own, so that they stay above it. Commands go to the page window first, then to
// the frame's own table; the book's notifications that the page window does not consume come here for the panes and
// the tool window. The frame tells its owner (the main view, or the clip's host page window) when it ends.
// GUI thread only.
class CFullScreenFrame : public QWidget {
 public:
  // The frame's own commands.
  static constexpr int kContentsView = 23368;
  static constexpr int kSearchView = 23341;
  static constexpr int kPageView = 32864;
  static constexpr int kBookmarkView = 32892;
  static constexpr int kAnnotationView = 33157;
  static constexpr int kAttachmentsView = 33290;
  static constexpr int kLayersView = 33327;
  static constexpr int kToolbar = 32910;
  static constexpr int kPageBox = 1099;
  static constexpr int kGotoPage = 32801;
  static constexpr int kExit = 57665;
  static constexpr int kLogo = 32903;
  // The page window's end of full screen and the return of a clip.
  static constexpr int kFullScreen = 32800;
  static constexpr int kReturn = 32854;
  // Where the tool window sits: 0 floating at the bottom right, 1 left, 2 top, 3 right, 4 bottom, 5 sliding in at
  // the top centre.
  static constexpr int kDockedFloating = 0;
  static constexpr int kDockedSliding = 5;
  // The smallest size a full-screen frame may be given.
  static constexpr QSize kMinimumSize{400, 600};

  // fullScreen: the presentation; false: a clip.
  explicit CFullScreenFrame(bool fullScreen);
  ~CFullScreenFrame() override;

  // Creates the window and its page window for the owner (the main view, or the page window that hosts the clip)
  // and binds the book; skin null keeps the current skin, rect null is an empty rectangle, title null "Velto Reader".
  // False when the window or its page window could not be made.
  [[nodiscard]] bool CreateFrame(QWidget* owner, CPDFBook* book, const QString* skin, FrameStyle style,
                                 std::optional<QRect> rect, const QString* title);

  CFullScreenWnd& pageWindow() { return *pageWindow_; }
  bool isFullScreen() const { return fullScreen_; }
  bool isClosing() const { return closing_; }
  QWidget* owner() const { return owner_; }
  const QString& skinName() const { return skin_; }

  //----- The tool window
  // Shows or hides the tool window, making it on first show.
  void ShowToolWindow(bool show);
  // The page window's mouse moves while docked is above 4 (client point): the tool slides in while the pointer is
  // within its band and out when it leaves. Answers whether the tool is shown afterwards.
  bool TrackToolHover(QPoint client);
  // Places the tool window by docked and gives the page window the rest.
  void RecalcLayout();

  // Set by the clip player before CreateFrame.
  void setClipId(int id) { clipId_ = id; }
  int clipId() const { return clipId_; }
  void setToolShown(bool shown) { toolShown_ = shown; }
  bool toolShown() const { return toolShown_; }
  void setDocked(int docked);
  int docked() const { return docked_; }
  void setContextMenuHidden(bool hidden) { contextMenuHidden_ = hidden; }
  // The clip player's own tool; the frame owns it from here.
  void setToolWindow(std::unique_ptr<velto::app::CFullScreenTool> tool);
  velto::app::CFullScreenTool* toolWindow() const { return tool_.get(); }

  //----- Panes
  // The pane of that kind, null until first shown.
  QWidget* pane(FramePane kind) const { return panes_[static_cast<int>(kind)]; }
  bool paneEnabled(FramePane kind) const;
  // Shows a hidden pane or hides a shown one, making it on first use; nothing for a disabled kind.
  void TogglePane(FramePane kind);

  //----- Commands, keys and notifications
  // Runs a command as a menu would: the page window first, then the frame's table. False when nobody took it.
  bool executeCommand(int command);
  velto::platform::CommandRouter& router() const { return *router_; }
  // A key press before the shortcuts: the edit-box rules, then the frame's keys. True when taken.
  bool PreTranslateKey(QKeyEvent& event);
  // A notification the page window did not consume; answers 1.
  std::int64_t OnBookNotify(BookNotification code, const NotifyArg& arg);
  // What Exit asks of the program in full screen: whether the document may close, and then the main window's
  // closing. Without one Exit does nothing.
  void setExitRequest(std::function<void()> request) { exitRequest_ = std::move(request); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  class PageWindowHost;
  class PageWindowFirst;

  bool createWindow(FrameStyle style, std::optional<QRect> rect, const QString* title);
  void readSkinSettings();
  void readBookProperties();
  void createToolWindow();
  void setToolDragModes();
  void registerCommands();
  void registerPaneCommand(int command, FramePane kind);
  void refreshPageBox();
  void goToPageInBox();
  void exitProgram();
  void openSkinHomePage();
  void placeNewPane(QWidget& pane, FramePane kind);
  QWidget* makePane(FramePane kind);
  void attachPane(FramePane kind);
  void attachPanes();
  void sendToOwner(BookNotification code, const NotifyArg& arg);
  bool belongsHere(const QWidget* widget) const;
  bool runKeyTable(const QKeyEvent& event);
  void slideTool(bool in);
  QRect toolHome() const;
  void destroyChildWindows();

  std::unique_ptr<PageWindowHost> host_;
  std::unique_ptr<CFullScreenWnd> pageWindow_;
  bool toolShown_ = false;
  std::unique_ptr<velto::app::CFullScreenTool> tool_;
  std::array<QPointer<QWidget>, 7> panes_;
  bool bookmarksEnabled_ = true;
  bool annotationsEnabled_ = true;
  bool attachmentsEnabled_ = true;
  bool layersEnabled_ = true;
  QPointer<QWidget> owner_;
  CPDFBook* book_ = nullptr;
  bool closing_;
  QString skin_;
  bool fullScreen_;
  int docked_ = kDockedSliding;
  bool contextMenuHidden_ = true;
  int clipId_ = 0;
  bool created_ = false;
  // A streamed document's download starts once the page window has shown it.
  bool downloadAfterPaint_ = false;
  QPointer<QVariantAnimation> slide_;
  std::function<void()> exitRequest_;
  std::unique_ptr<PageWindowFirst> pageWindowFirst_;
  std::unique_ptr<velto::platform::CommandHandlers> commands_;
  velto::platform::CommandRouter* router_ = nullptr;
};
