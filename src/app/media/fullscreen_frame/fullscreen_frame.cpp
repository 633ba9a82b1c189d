/*
 * Builds and runs the window around a full-screen page window, either as the main view's
 * presentation or as the frame of a clip. CreateFrame takes the settings, makes the window and
 * then the page window, and only afterwards lets move and resize events do layout. Commands pass
 * through a router that asks the page window before the frame's own handlers, while notices from
 * the page window come back through a host object and are spread to the tool, the panes and the
 * owner. Panes are made at first use and must be gone before the page window, whose command target
 * some of them hold.
 */
#include "app/media/fullscreen_frame/fullscreen_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QVariantAnimation>

#include "app/media/fullscreen_window/fullscreen_keys.h"
#include "app/media/fullscreen_window/fullscreen_wnd.h"
#include "app/shell/page_box/page_text.h"
#include "app/shell/panes/annotations/annotation_view_ex.h"
#include "app/shell/panes/attachments/embedded_file_view.h"
#include "app/shell/panes/bookmarks/bookmark_view.h"
#include "app/shell/panes/layers/layers_view.h"
#include "app/shell/panes/outline/outline_view.h"
#include "app/shell/panes/search/search_view.h"
#include "app/shell/panes/thumbnails/page_thumbnail_view.h"
#include "app/shell/program/launch_options.h"
#include "app/shell/save/resource_popup_menu.h"
#include "app/shell/skin_tools/full_screen_tool.h"
#include "app/view/page_view/sorvik_view.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/skins/skin_location.h"
#include "book/core/skins/skin_profile.h"
#include "book/core/startup/engine_environment.h"
#include "book/layout/navigation/book_navigation.h"
#include "platform/command/command_event.h"
#include "platform/command/command_router.h"

using velto::app::CFullScreenTool;
using velto::platform::CommandId;
using velto::platform::CommandUpdate;

namespace {

constexpr int kSlideMs = 200;
// A pane's stored place counts only when it is larger than this both ways.
constexpr int kSmallestPlace = 10;
// The page-turn buttons follow the view's state.
constexpr int kPageTurnChanged = 32879;
// The product's home page, for a skin that names none.
const QString kProductHomePage = QStringLiteral("https://velto-player.example/");

const QString kDefaultTitle = QStringLiteral("Velto Reader");

// The commands that toggle the panes, in the order of FramePane.
constexpr int kPaneCommands[] = {CFullScreenFrame::kContentsView,   CFullScreenFrame::kSearchView,
                                 CFullScreenFrame::kPageView,       CFullScreenFrame::kBookmarkView,
                                 CFullScreenFrame::kAnnotationView, CFullScreenFrame::kAttachmentsView,
                                 CFullScreenFrame::kLayersView};

// The page window that holds the widget: a clip's frame lies in the page window's viewport.
PageWindow* AsPageWindow(QWidget* widget) {
  // The search starts with the widget itself, so a page window given directly is found at once;
  // null in gives null out.
  for (; widget != nullptr; widget = widget->parentWidget())
    if (auto* window = dynamic_cast<PageWindow*>(widget)) return window;
  return nullptr;
}

// The whole desktop: every screen together.
QRect DesktopRect() {
  QRect desktop;
  for (const QScreen* screen : QGuiApplication::screens()) desktop |= screen->geometry();
  return desktop;
}

}  // namespace

// The frame as its page window sees it.
class CFullScreenFrame::PageWindowHost : public FullScreenWndHost {
 public:
  // The frame owns this host and lets its page window go in its own destructor, so the reference
  // holds for as long as notices can come.
  explicit PageWindowHost(CFullScreenFrame& frame) : frame_(frame) {}

  void forwardNotification(BookNotification code, const NotifyArg& arg) override { frame_.OnBookNotify(code, arg); }
  void viewStateChanged() override { frame_.OnBookNotify(BookNotification::kViewState, 0); }
  void closeFrame() override {
    // Queued, so that the page window's handler that asked for the closing returns before the
    // frame goes through it; the guarded pointer turns a late call into nothing.
    QMetaObject::invokeMethod(
        &frame_, [frame = QPointer<CFullScreenFrame>(&frame_)] { frame && frame->close(); }, Qt::QueuedConnection);
  }
  void pointerMoved(QPoint global) override {
    if (frame_.docked_ >= kDockedSliding) frame_.TrackToolHover(frame_.pageWindow_->globalToClient(global));
  }
  bool showContextMenu(int menuResource, QPoint globalPosition) override {
    return trackPopupMenuFromResource(&frame_, menuResource, globalPosition.x(), globalPosition.y());
  }
  bool postFrameCommand(int command) override {
    // The router is asked first: a command it does not take is reported as not done instead of
    // being delivered.
    CommandUpdate update(command);
    if (!frame_.router_->update(update)) return false;
    return velto::platform::deliverCommand(&frame_, command, false);
  }
  void setDocumentModified(bool modified) override {
    // The document is the main view's.
    if (auto* view = dynamic_cast<CSorvikView*>(frame_.owner_.data()); view && view->host())
      view->host()->setDocumentModified(modified);
  }
  void setDocumentPath(const QString& path) override {
    // The window reloaded the streamed document; the main view takes its file for the document and the recent
    // files, and reopens nothing.
    if (!frame_.fullScreen_ || path.isEmpty()) return;
    // This is the number that OnBookNotify reads as the arrival of the whole file.
    frame_.sendToOwner(BookNotification::kDownload, static_cast<std::int64_t>(0x7fffffff));
  }
  ViewSettings settings() const override {
    // The owner's settings: the main view's, or those of the page window that shows the clip.
    if (auto* view = dynamic_cast<CSorvikView*>(frame_.owner_.data()); view && view->host())
      return view->host()->settings();
    if (auto* window = dynamic_cast<CFullScreenWnd*>(frame_.owner_.data()); window && window->host())
      return window->host()->settings();
    // Reached when the owner is neither a view nor a full-screen window with a host: the program's
    // preferences and launch options stand in.
    const ViewPreferences& prefs = ViewPreferences::instance();
    ViewSettings s;
    s.initialFitSingle = LaunchOptions::instance().initialFitSingle;
    s.initialFitDouble = LaunchOptions::instance().initialFitDouble;
    s.slideShowInterval = prefs.slideShowInterval;
    s.slideShowRepeat = prefs.slideShowRepeat;
    return s;
  }

 private:
  CFullScreenFrame& frame_;
};

// Every command goes to the page window first; when it takes one, it gets the focus.
class CFullScreenFrame::PageWindowFirst : public velto::platform::CommandTarget {
 public:
  explicit PageWindowFirst(CFullScreenFrame& frame) : frame_(frame) {}
  bool handlesCommand(CommandId id) const override { return frame_.pageWindow_->commandTarget().handlesCommand(id); }
  void runCommand(CommandId id) override {
    frame_.pageWindow_->commandTarget().runCommand(id);
    if (frame_.pageWindow_) frame_.pageWindow_->giveFocus();
  }
  bool updateCommand(CommandUpdate& update) override {
    // Asking for a command's state leaves the focus alone; only running one moves it to the page
    // window.
    return frame_.pageWindow_->commandTarget().updateCommand(update);
  }

 private:
  CFullScreenFrame& frame_;
};

// A clip's frame starts with closing_ set, so its first close is a plain one. A presentation
// starts with it clear, and its first close becomes a request to the owner instead.
CFullScreenFrame::CFullScreenFrame(bool fullScreen)
    : closing_(!fullScreen), skin_(SkinLocation::fileName()), fullScreen_(fullScreen) {
  // The presentation holds the frame in a unique_ptr; deleting on close as well would destroy it
  // twice.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Closing the main window ends the program even while this one shows.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFocusPolicy(Qt::StrongFocus);
  host_ = std::make_unique<PageWindowHost>(*this);
  pageWindow_ = CFullScreenWnd::Make(fullScreen, this);
  pageWindow_->setHost(host_.get());
  pageWindow_->hide();
  router_ = new velto::platform::CommandRouter(this);
  pageWindowFirst_ = std::make_unique<PageWindowFirst>(*this);
  commands_ = std::make_unique<velto::platform::CommandHandlers>();
  // Targets are added in order of precedence: a command known to both must run in the page window,
  // not in the frame.
  router_->addTarget(pageWindowFirst_.get());
  router_->addTarget(commands_.get());
  registerCommands();
}

// The order matters: the event filter goes first, so that no event reaches a half-destroyed frame,
// and the targets leave the router while they still exist. The panes go before the page window
// because some of them keep a pointer to its command target.
CFullScreenFrame::~CFullScreenFrame() {
  closing_ = true;
  qApp->removeEventFilter(this);
  if (slide_) slide_->stop();
  router_->removeTarget(pageWindowFirst_.get());
  router_->removeTarget(commands_.get());
  destroyChildWindows();
  pageWindow_.reset();
}

void CFullScreenFrame::destroyChildWindows() {
  tool_.reset();
  // The panes let the book go first, as the main frame's do: its jobs may still report to them.
  CPDFBook* const shown = std::exchange(book_, nullptr);
  attachPanes();
  // Only the panes were to lose the book; the frame keeps its own pointer.
  book_ = shown;
  for (QPointer<QWidget>& pane : panes_) {
    // The slots are guarded pointers, so a pane already deleted elsewhere reads as null, and
    // deleting null does nothing.
    delete pane.data();
    pane = nullptr;
  }
}

void CFullScreenFrame::setToolWindow(std::unique_ptr<CFullScreenTool> tool) {
  tool_ = std::move(tool);
  setToolDragModes();
}

void CFullScreenFrame::setDocked(int docked) {
  docked_ = docked;
  setToolDragModes();
}

void CFullScreenFrame::setToolDragModes() {
  if (!tool_) return;
  // A floating tool is dragged on its own; a clip's docked bar takes its window along, as a title bar would.
  tool_->m_dragMovesSelf = docked_ == kDockedFloating;
  tool_->m_dragMovesParent = !fullScreen_ && docked_ >= 1 && docked_ <= 4;
}

//----- Creation

bool CFullScreenFrame::CreateFrame(QWidget* owner, CPDFBook* book, const QString* skin, FrameStyle style,
                                   std::optional<QRect> rect, const QString* title) {
  // Owner, book and skin are set first because the later steps read them: the parent of the
  // window, the docking mode and the tool all depend on them. A false return leaves created_
  // false, so stray move and resize events do no layout.
  owner_ = owner;
  book_ = book;
  // Without a given skin, the one taken from SkinLocation in the constructor stays.
  if (skin) skin_ = *skin;
  pageWindow_->setContextMenuHidden(contextMenuHidden_);
  // Held until the window is made, which then binds it.
  pageWindow_->SetBook(book);
  // Must come before the choice of toolShown_, which depends on the docking mode.
  readSkinSettings();
  // A docked tool starts as the user last left it; the clip player sets its own.
  if (fullScreen_ && docked_ != kDockedSliding) toolShown_ = LaunchOptions::instance().fullScreenToolBar;
  if (!createWindow(style, rect, title)) return false;
  pageWindow_->setGeometry(QRect(0, 0, width(), height()));
  pageWindow_->show();
  if (!pageWindow_->Create()) return false;
  readBookProperties();
  if (toolShown_) {
    ShowToolWindow(true);
  } else if (docked_ == kDockedSliding && !tool_) {
    // Made now but left hidden: TrackToolHover does nothing without a tool, so the pointer could
    // never bring it in.
    createToolWindow();
  }
  pageWindow_->CreatePopupButtons(skin_);
  if (fullScreen_) {
    setAcceptDrops(true);
    raise();
    activateWindow();
  }
  // Keys of the frame's other windows (its tool, its panes) go through the frame's rules; the page window's first
  // paint starts a streamed document's download, as the main view's does.
  qApp->installEventFilter(this);
  downloadAfterPaint_ = true;
  // From here on, moves and resizes do layout. Those caused by the set-up above were ignored,
  // hence the explicit RecalcLayout next.
  created_ = true;
  RecalcLayout();
  return true;
}

void CFullScreenFrame::readSkinSettings() {
  // Without a settings file the tool slides in at the top.
  if (auto profile = OpenSkinProfile(skin_)) docked_ = profile->intOr("View", "Docked", 4);
}

bool CFullScreenFrame::createWindow(FrameStyle style, std::optional<QRect> rect, const QString* title) {
  // The presentation is a top-level window without a parent, so the owner serves only to find the
  // screen; a clip's frame becomes a child or tool window of its owner.
  QWidget* parent = fullScreen_ ? nullptr : owner_.data();
  Qt::WindowFlags flags;
  switch (style) {
    case FrameStyle::kFullScreen:
      flags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
      break;
    case FrameStyle::kClipFloating:
      flags = Qt::Tool | Qt::FramelessWindowHint;
      break;
    case FrameStyle::kClipFloatingTitled:
      flags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
      break;
    case FrameStyle::kClipFullScreen:
      flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
      break;
    case FrameStyle::kClipChild:
      flags = Qt::Widget;
      break;
  }
  // A clip needs its host; the presentation stands alone.
  if (!fullScreen_ && !parent) return false;
  // Qt hides a widget when it is given a new parent, so the place is set before anything shows.
  // Only the presentation is shown in this function.
  setParent(parent, flags);
  setWindowTitle(title ? *title : kDefaultTitle);
  setGeometry(rect.value_or(QRect()));
  if (style != FrameStyle::kFullScreen) return true;
  // Over the whole screen of the owner's window; the smallest size is counted in device pixels.
  QScreen* screen = owner_ ? owner_->screen() : QGuiApplication::primaryScreen();
  if (!screen) return false;
  const qreal ratio = screen->devicePixelRatio();
  // Device pixels are divided by the screen's ratio: a minimum of 800 would become 400 at a ratio
  // of 2. The cap at the screen's size keeps the minimum from exceeding the maximum set below.
  setMinimumSize(std::min(screen->geometry().width(), qRound(kMinimumSize.width() / ratio)),
                 std::min(screen->geometry().height(), qRound(kMinimumSize.height() / ratio)));
  setMaximumSize(screen->geometry().size());
  setGeometry(screen->geometry());
  show();
  return isVisible();
}

void CFullScreenFrame::readBookProperties() {
  CPropertyMap* properties = book_ ? book_->GetProperties() : nullptr;
  if (!properties) return;
  // A missing key leaves the flag as it was; a stored 0 turns it off and any other number turns it
  // on.
  const auto take = [properties](const char* key, bool& flag) {
    if (properties->HasKey(key)) flag = properties->GetInt(key) != 0;
  };
  take("EnableAnnotation", annotationsEnabled_);
  take("EnableBookmark", bookmarksEnabled_);
  take("EnableAttachments", attachmentsEnabled_);
  take("Layers", layersEnabled_);
}

void CFullScreenFrame::createToolWindow() {
  // ShowToolWindow calls this at every showing, so an existing tool is kept.
  if (tool_) return;
  tool_ = std::make_unique<CFullScreenTool>(this, &skin_, docked_);
  setToolDragModes();
  tool_->Create(this);
  tool_->hide();
  tool_->raise();
}

//----- The tool window

QRect CFullScreenFrame::toolHome() const {
  const QSize t = tool_ ? tool_->size() : QSize();
  // Centred at the top: a tool 800 wide in a frame of 1920 starts at x = 560, y = 0.
  return QRect(QPoint((width() - t.width()) / 2, 0), t);
}

// Divides the frame between tool and page window. A docked bar takes its strip away from the page:
// mode 2 with a tool 40 high in a frame of 1920 by 1080 leaves the page 1040 high, starting at y
// 40. A floating or sliding tool lies over the page, which then keeps the whole frame. Modes 1, 2
// and 3 mean left, top and right; a value with no case of its own docks at the bottom.
void CFullScreenFrame::RecalcLayout() {
  QRect page = rect();
  if (tool_ && toolShown_) {
    const int w = tool_->width(), h = tool_->height();
    const int W = width(), H = height();
    QRect place;
    switch (docked_) {
      case kDockedFloating:
        place = QRect(W - w, H - h, w, h);
        break;
      case 1:
        place = QRect(0, 0, w, H);
        page = QRect(w, 0, W - w, H);
        break;
      case 2:
        place = QRect(0, 0, W, h);
        page = QRect(0, h, W, H - h);
        break;
      case 3:
        place = QRect(W - w, 0, w, H);
        page = QRect(0, 0, W - w, H);
        break;
      case kDockedSliding:
        place = toolHome();
        break;
      default:
        place = QRect(0, H - h, W, h);
        page = QRect(0, 0, W, H - h);
        break;
    }
    // While a slide runs, the animation decides where the tool is; setting the place here would
    // make it jump.
    if (!slide_) tool_->setGeometry(place);
    tool_->show();
    tool_->raise();
  } else if (tool_ && docked_ == kDockedSliding) {
    if (!slide_) {
      tool_->setGeometry(toolHome());
      tool_->hide();
    }
  } else if (tool_) {
    tool_->hide();
  }
  // An unchanged place is not set again, which spares the page window needless work.
  if (pageWindow_->geometry() != page) pageWindow_->setGeometry(page);
  if (isVisible()) pageWindow_->giveFocus();
  velto::platform::deliverCommand(this, kPageBox, false);
}

// toolShown_ records what is wanted, and the visible state follows it: RecalcLayout, the toolbar
// command's check mark and TrackToolHover all read the flag. It therefore changes before any
// layout or slide starts.
void CFullScreenFrame::ShowToolWindow(bool show) {
  if (show) {
    toolShown_ = true;
    createToolWindow();
  } else {
    toolShown_ = false;
    if (tool_) {
      if (docked_ == kDockedSliding && tool_->isVisible()) {
        slideTool(false);
      } else {
        tool_->hide();
      }
    }
  }
  // The setting belongs to the presentation's docked tools.
  if (docked_ != kDockedSliding && fullScreen_) LaunchOptions::instance().fullScreenToolBar = toolShown_;
  // A docked bar changes the room left for the page, so both showing and hiding it need a new
  // layout of frame and pages. The other modes only cover the page and go on below.
  if (docked_ >= 1 && docked_ <= 4) {
    RecalcLayout();
    pageWindow_->Relayout(-1);
    return;
  }
  // Hiding was finished above; what remains is to show a floating or sliding tool.
  if (!show || !tool_) return;
  if (docked_ == kDockedFloating) {
    tool_->move(width() - tool_->width(), height() - tool_->height());
    tool_->show();
    tool_->raise();
  } else {
    slideTool(true);
    pageWindow_->giveFocus();
  }
}

void CFullScreenFrame::slideTool(bool in) {
  // Two animations must not move the tool in turn. Stopping one before its end does not emit
  // finished, so an interrupted slide out does not hide the tool that is now coming in.
  if (slide_) slide_->stop();
  const QRect home = toolHome();
  // Just above the upper edge: a tool 40 high travels between y = -40 and y = 0.
  const QPoint out(home.x(), -home.height());
  auto* animation = new QVariantAnimation(this);
  animation->setDuration(kSlideMs);
  animation->setStartValue(in ? out : home.topLeft());
  animation->setEndValue(in ? home.topLeft() : out);
  CFullScreenTool* tool = tool_.get();
  // The tool is the context object of both connections, so they end with it and the captured
  // pointer is not used after its deletion.
  connect(animation, &QVariantAnimation::valueChanged, tool,
          [tool](const QVariant& value) { tool->move(value.toPoint()); });
  connect(animation, &QVariantAnimation::finished, tool, [this, tool, in, home] {
    if (!in) {
      tool->hide();
      // Back to its home while hidden, so that the tool does not stay parked outside the frame.
      tool->move(home.topLeft());
    }
  });
  slide_ = animation;
  if (in) {
    // Moved out of sight before it is shown; otherwise it would flash at its old place first.
    tool->move(out);
    tool->show();
    tool->raise();
  }
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Shows the tool while the pointer is in its band and hides it when the pointer leaves. The result
// tells whether the tool is wanted afterwards.
bool CFullScreenFrame::TrackToolHover(QPoint client) {
  if (docked_ < kDockedSliding || !tool_) return toolShown_;
  const QPoint point = mapFromGlobal(pageWindow_->clientToGlobal(client));
  // The sliding tool is measured by its home, because its real place is wrong while it moves.
  const QRect band = docked_ == kDockedSliding ? toolHome() : tool_->geometry();
  // For the sliding tool only the height counts: with a tool 40 high, y from 0 to 39 calls it in
  // anywhere across the frame. A floating tool needs the pointer inside its rectangle.
  const bool inside =
      docked_ == kDockedSliding ? point.y() >= band.top() && point.y() <= band.bottom() : band.contains(point);
  // Acts on a change only; otherwise each move of the pointer would start the slide afresh.
  if (inside != toolShown_) ShowToolWindow(inside);
  return toolShown_;
}

//----- Commands

void CFullScreenFrame::registerCommands() {
  // The table and the enum must stay in step, and the count of seven recurs in attachPanes: a new
  // pane needs all three.
  for (int i = 0; i < 7; ++i) registerPaneCommand(kPaneCommands[i], static_cast<FramePane>(i));
  commands_->on(kToolbar, [this](CommandId) { ShowToolWindow(!toolShown_); });
  commands_->onUpdate(kToolbar, [this](CommandUpdate& u) {
    u.enable(true);
    u.setChecked(toolShown_);
  });
  commands_->on(kPageBox, [this](CommandId) { refreshPageBox(); });
  commands_->on(kGotoPage, [this](CommandId) { goToPageInBox(); });
  commands_->onUpdate(kGotoPage, [](CommandUpdate& u) { u.enable(true); });
  commands_->on(kExit, [this](CommandId) { exitProgram(); });
  commands_->on(kLogo, [this](CommandId) { openSkinHomePage(); });
  commands_->onUpdate(kLogo, [](CommandUpdate& u) { u.enable(true); });
}

void CFullScreenFrame::registerPaneCommand(int command, FramePane kind) {
  // The pane's kind is captured by value, since the handler runs long after this function has
  // returned.
  commands_->on(command, [this, kind](CommandId) { TogglePane(kind); });
  commands_->onUpdate(command, [this, kind](CommandUpdate& u) { u.enable(paneEnabled(kind)); });
}

bool CFullScreenFrame::executeCommand(int command) { return router_->execute(command); }

void CFullScreenFrame::refreshPageBox() {
  if (!tool_ || !book_ || !book_->IsOpen()) return;
  const int page = book_->Navigation().CurrentPage(), count = book_->GetPageCount();
  // A book with page labels shows the label along with the page's number; others show the number
  // and the count alone.
  if (velto::app::HasPageLabels(*book_)) {
    QString label;
    book_->Navigation().GetPageLabel(page, label);
    tool_->ShowPagePosition(label, page, count);
  } else {
    tool_->ShowPageCount(page, count);
  }
}

void CFullScreenFrame::goToPageInBox() {
  if (!tool_ || !book_ || !book_->IsOpen()) return;
  const int page = velto::app::parseGotoPageText(*book_, tool_->pageBoxText());
  book_->Navigation().TurnToPage(page);
  // The focus has to leave the box: while an edit box holds it, PreTranslateKey passes every key
  // by.
  pageWindow_->giveFocus();
}

void CFullScreenFrame::exitProgram() {
  // The frame closes nothing itself. The request goes to whoever set it; in the presentation, that
  // first asks about the document, and the user may cancel there.
  if (fullScreen_ && exitRequest_) exitRequest_();
}

void CFullScreenFrame::openSkinHomePage() {
  QString address = GetSkinHomePageUrls();
  if (address.isEmpty()) address = kProductHomePage;
  OpenUrlInHtmlBrowser(address);
}

//----- Panes

bool CFullScreenFrame::paneEnabled(FramePane kind) const {
  switch (kind) {
    case FramePane::kBookmarks:
      return bookmarksEnabled_;
    case FramePane::kAnnotations:
      return annotationsEnabled_;
    case FramePane::kAttachments:
      return attachmentsEnabled_;
    case FramePane::kLayers:
      return layersEnabled_;
    default:
      // Outline, search and thumbnails have no switch of their own in the book's properties.
      return true;
  }
}

void CFullScreenFrame::TogglePane(FramePane kind) {
  // The menu state already reflects this, but a pane can also be asked for directly, so the rule
  // is checked again.
  if (!paneEnabled(kind)) return;
  QPointer<QWidget>& slot = panes_[static_cast<int>(kind)];
  // Made at the first request; later calls only hide or show it, so the pane keeps its contents
  // and place.
  if (!slot) {
    slot = makePane(kind);
    if (!slot) return;
    placeNewPane(*slot, kind);
    // Without an open book the pane stays empty until the kBookShown notice attaches all panes.
    if (book_ && book_->IsOpen()) attachPane(kind);
  }
  if (slot->isVisible()) {
    slot->hide();
  } else {
    slot->show();
    slot->raise();
  }
}

QWidget* CFullScreenFrame::makePane(FramePane kind) {
  using namespace velto::app;
  switch (kind) {
    case FramePane::kOutline: {
      auto* pane = new COutlineView(this, true);
      pane->Create();
      return pane;
    }
    case FramePane::kSearch: {
      auto* pane = new CSearchView(this);
      pane->setWindowFlags(Qt::Tool);
      // A search asked for at start-up runs in the first search pane, here or in the main window.
      LaunchOptions& launch = LaunchOptions::instance();
      if (!launch.searchText.isEmpty())
        pane->SetInitialSearch(std::exchange(launch.searchText, QString()), launch.startPage);
      return pane;
    }
    case FramePane::kThumbnails: {
      auto* pane = new CPageThumbnailView(this, true);
      pane->Create();
      return pane;
    }
    case FramePane::kBookmarks: {
      auto* pane = new CBookmarkView(this);
      pane->setWindowFlags(Qt::Tool);
      // The pane borrows this pointer, so it must not outlive the page window; destroyChildWindows
      // sees to that.
      pane->setPageWindowCommands(&pageWindow_->commandTarget());
      return pane;
    }
    case FramePane::kAnnotations: {
      auto* pane = new CAnnotationViewEx(this, true);
      pane->Create();
      pane->setPageWindowCommands(&pageWindow_->commandTarget());
      return pane;
    }
    case FramePane::kAttachments: {
      auto* pane = new CEmbeddedFileViewEx(this, true);
      pane->Create();
      pane->setPageWindowCommands(&pageWindow_->commandTarget());
      return pane;
    }
    case FramePane::kLayers: {
      auto* pane = new CLayersView(this, true);
      pane->Create();
      return pane;
    }
  }
  return nullptr;
}

void CFullScreenFrame::placeNewPane(QWidget& pane, FramePane kind) {
  // Tool windows of the frame, so above it.
  pane.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  const QRect stored = pane.geometry();
  // WA_Moved tells a place that was really set from Qt's default one. A place that touches no
  // present screen, as after a monitor was unplugged, is dropped, and the pane gets a computed
  // one.
  const bool restored = pane.testAttribute(Qt::WA_Moved) && stored.width() > kSmallestPlace &&
                        stored.height() > kSmallestPlace && stored.intersects(DesktopRect());
  if (restored) {
    pane.setGeometry(stored);
    return;
  }
  const QRect area(pageWindow_->mapToGlobal(QPoint(0, 0)), pageWindow_->size());
  // At least 240 by 320, then at most half the page window each way: a hint of 300 by 700 over an
  // area of 1920 by 1080 gives 300 by 540.
  QSize size = pane.sizeHint().expandedTo(QSize(240, 320));
  size.setHeight(std::min(size.height(), area.height() / 2));
  size.setWidth(std::min(size.width(), area.width() / 2));
  const int middle = area.top() + area.height() / 2;
  // Outline and annotations sit on the left above the middle, search on the left below it,
  // bookmarks on the right above it and the others on the right below it. In an area of 1920 by
  // 1080 at the origin, a thumbnail pane of 300 by 540 goes to x = 1620, y = 540.
  const bool left = kind == FramePane::kOutline || kind == FramePane::kAnnotations || kind == FramePane::kSearch;
  const bool bottomAtMiddle =
      kind == FramePane::kOutline || kind == FramePane::kAnnotations || kind == FramePane::kBookmarks;
  const int x = left ? area.left() : area.left() + area.width() - size.width();
  const int y = bottomAtMiddle ? middle - size.height() : middle;
  pane.setGeometry(QRect(QPoint(x, y), size));
  // TogglePane hides a pane it finds visible, so a new one has to come out hidden to be shown by
  // that same call.
  pane.hide();
}

void CFullScreenFrame::attachPane(FramePane kind) {
  using namespace velto::app;
  // The casts below rely on makePane having put exactly these types into the slots; both switches
  // must change together. A null book is passed on too, which is how destroyChildWindows detaches
  // the panes.
  QWidget* widget = pane(kind);
  if (!widget) return;
  switch (kind) {
    case FramePane::kOutline:
      static_cast<COutlineView*>(widget)->SetBookView(book_);
      break;
    case FramePane::kSearch:
      static_cast<CSearchView*>(widget)->SetBookView(book_);
      break;
    case FramePane::kThumbnails: {
      auto* thumbnails = static_cast<CPageThumbnailView*>(widget);
      // The book goes in before the list is rebuilt, so that the list is drawn from the new book.
      thumbnails->setBook(book_);
      thumbnails->SetBookView();
      break;
    }
    case FramePane::kBookmarks: {
      auto* bookmarks = static_cast<CBookmarkView*>(widget);
      bookmarks->setBook(book_);
      bookmarks->Refresh();
      break;
    }
    case FramePane::kAnnotations:
      static_cast<CAnnotationViewEx*>(widget)->SetBookView(book_);
      break;
    case FramePane::kAttachments: {
      auto* attachments = static_cast<CEmbeddedFileViewEx*>(widget);
      attachments->setBook(book_);
      attachments->Refresh();
      break;
    }
    case FramePane::kLayers:
      static_cast<CLayersView*>(widget)->SetBookView(book_);
      break;
  }
}

void CFullScreenFrame::attachPanes() {
  for (int i = 0; i < 7; ++i) attachPane(static_cast<FramePane>(i));
}

//----- Notifications

void CFullScreenFrame::sendToOwner(BookNotification code, const NotifyArg& arg) {
  if (PageWindow* owner = AsPageWindow(owner_)) owner->sendNotify(code, arg);
}

std::int64_t CFullScreenFrame::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  using namespace velto::app;
  // Panes never opened are null here, so each use below is checked first.
  auto* thumbnails = static_cast<CPageThumbnailView*>(pane(FramePane::kThumbnails));
  auto* annotations = static_cast<CAnnotationViewEx*>(pane(FramePane::kAnnotations));
  const auto pageBox = [this] { velto::platform::deliverCommand(this, kPageBox, false); };
  switch (code) {
    case BookNotification::kCurrentPage:
      pageBox();
      // A hidden thumbnail list is not moved along by this notice, whereas a change of the visible
      // range updates it in either case.
      if (thumbnails && thumbnails->isVisible()) thumbnails->OnCurrentPageChanged();
      if (annotations) annotations->OnBookNotify(code, arg);
      break;
    case BookNotification::kVisibleRange:
      pageBox();
      if (thumbnails) thumbnails->OnCurrentPageChanged();
      break;
    case BookNotification::kSelection:
      if (thumbnails) thumbnails->OnCurrentPageChanged();
      break;
    case BookNotification::kThumbnailReady:
      if (thumbnails) thumbnails->OnThumbnailNotice(arg.number());
      break;
    case BookNotification::kBookmarksChanged:
      if (auto* bookmarks = static_cast<CBookmarkView*>(pane(FramePane::kBookmarks)))
        bookmarks->OnBookNotify(code, arg);
      break;
    case BookNotification::kDownload:
      // The whole file has arrived (and, in the window, was reloaded): the annotation pane lists it afresh.
      if ((arg.number() == 0x7fffffff || arg.number() == 0x7ffffffe) && annotations) annotations->SetBookView(book_);
      break;
    case BookNotification::kViewState:
      if (thumbnails) thumbnails->UpdateList(-1);
      for (int command : {velto::app::kZoomElement, kPageBox, kPageTurnChanged})
        velto::platform::deliverCommand(this, command, false);
      break;
    case BookNotification::kBookShown:
      // Armed again for the new book: the next paint of the page window starts its download.
      downloadAfterPaint_ = true;
      // The page window takes the book before the panes do, since they act on what it shows.
      pageWindow_->SetBook(book_);
      attachPanes();
      pageBox();
      if (isVisible()) {
        // Making the search pane takes the start-up text and empties it, so this happens for one
        // book only.
        if (!LaunchOptions::instance().searchText.isEmpty()) TogglePane(FramePane::kSearch);
        pageWindow_->Relayout(-1);
      }
      if (book_) setWindowTitle(book_->GetFilePath());
      if (tool_) tool_->UpdateTitle();
      break;
    case BookNotification::kReopened:
      // A clip's frame keeps this notice to itself; only the presentation passes it to its owner.
      if (fullScreen_) sendToOwner(code, arg);
      break;
    default:
      break;
  }
  return 1;
}

//----- Closing

void CFullScreenFrame::closeEvent(QCloseEvent* event) {
  if (!closing_) {
    // Full screen ends through its owner, which takes the book back and then destroys this frame.
    closing_ = true;
    if (owner_) velto::platform::deliverCommand(owner_, kReturn, false);
    owner_ = nullptr;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
  // Only a clip's frame with an owner, a book and a clip number reports its end; 0 stands for no
  // clip.
  if (fullScreen_ || !owner_ || !book_ || clipId_ == 0) return;
  if (PageWindow* owner = AsPageWindow(owner_)) owner->postNotify(BookNotification::kFullscreenEnded, clipId_);
}

//----- Focus, place and size

void CFullScreenFrame::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  pageWindow_->giveFocus();
}

void CFullScreenFrame::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // The buttons are placed again after a move, but not during creation, when the page window may
  // not be ready.
  if (created_) pageWindow_->UpdateScrollerButtons();
}

void CFullScreenFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (created_) RecalcLayout();
}

void CFullScreenFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that carry URLs are taken, as files dragged from a desktop do.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CFullScreenFrame::dropEvent(QDropEvent* event) {
  // The program opens dropped files wherever they land: the main window takes them.
  if (QWidget* main = owner_ ? owner_->window() : nullptr) QCoreApplication::sendEvent(main, event);
}

//----- Keys

bool CFullScreenFrame::belongsHere(const QWidget* widget) const {
  // Walks the parents by hand because QWidget::isAncestorOf stops at window borders, and the tool
  // and the panes may be windows of their own.
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (w == this) return true;
  return false;
}

bool CFullScreenFrame::runKeyTable(const QKeyEvent& event) {
  const std::optional<int> command = FullScreenKeyCommand(QKeySequence(event.keyCombination()));
  if (!command) return false;
  executeCommand(*command);
  // A key in the table counts as used whether or not its command did anything, so it does not
  // travel on to other widgets.
  return true;
}

bool CFullScreenFrame::PreTranslateKey(QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress) return false;
  // In an edit box every key edits its text: none is a shortcut there.
  if (qobject_cast<QLineEdit*>(QApplication::focusWidget())) return false;
  return runKeyTable(event);
}

bool CFullScreenFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && downloadAfterPaint_ && watched == pageWindow_->viewport()) {
    // Cleared before the call is queued, so that further paints do not queue it again.
    downloadAfterPaint_ = false;
    // After the paint, never inside it: the download's window may show.
    QMetaObject::invokeMethod(
        this,
        [this] {
          // The book is looked at when the call runs, as it may have been closed or replaced since
          // the paint.
          if (book_ && book_->IsOpen()) book_->ShowDownloadProgress();
        },
        Qt::QueuedConnection);
    return false;
  }
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // The page window has its keys of its own, from the same table.
  if (!widget || !belongsHere(widget) || pageWindow_->isAncestorOf(widget) || widget == pageWindow_.get()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (qobject_cast<QLineEdit*>(widget)) {
    // The box edits its text with every key; the frame's keys wait until it loses the focus.
    if (event->type() == QEvent::ShortcutOverride) event->accept();
    // Accepting the override makes Qt deliver the key to the box as plain typing instead of firing
    // a shortcut.
    return false;
  }
  // Qt offers an unused key press to each parent in turn, and this filter sees every offer; acting
  // only for the focus widget runs the command once.
  if (event->type() != QEvent::KeyPress || widget != QApplication::focusWidget()) return false;
  return runKeyTable(*key);
}
