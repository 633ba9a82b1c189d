#include "app/shell/frame/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

#include "app/shell/buttons/combo_button.h"
#include "app/shell/buttons/edit_button.h"
#include "app/shell/frame/annotation_property_bar.h"
#include "app/shell/frame/annotation_toolbar.h"
#include "app/shell/frame/bar_state_lock.h"
#include "app/shell/frame/frame_commands.h"
#include "app/shell/frame/frame_links.h"
#include "app/shell/frame/menu_mnemonics.h"
#include "app/shell/frame/missing_commands.h"
#include "app/shell/frame/toolbar_groups.h"
#include "app/shell/frame/view_link.h"
#include "app/shell/icons/frame_icons.h"
#include "app/shell/page_box/toolbar_controls.h"
#include "app/shell/pane_container/pane_container.h"
#include "app/shell/panes/annotations/reviewer_menu.h"
#include "app/shell/panes/bookmarks/bookmark_view.h"
#include "app/shell/panes/outline/outline_view.h"
#include "app/shell/panes/search/search_view.h"
#include "app/shell/panes/side_panes/side_panes.h"
#include "app/shell/panes/thumbnails/page_thumbnail_view.h"
#include "app/shell/program/launch_options.h"
#include "app/shell/program/shell_commands.h"
#include "app/shell/skin_tools/skinned_tool.h"
#include "app/view/annotation_layer/annotation_commands.h"
#include "app/view/bookmark_layer/bookmark_commands.h"
#include "app/view/commands/view_commands.h"
#include "app/view/page_view/sorvik_view.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/skins/skin_location.h"
#include "book/core/skins/skin_profile.h"
#include "toolkit/bars/bar_globals/bar_globals.h"
#include "toolkit/bars/control_bar/control_bar.h"
#include "toolkit/bars/menu_bar/menu_control_bar.h"
#include "toolkit/bars/tool_bar/tool_control_bar.h"
#include "toolkit/controls/label/ext_label.h"
#include "toolkit/controls/popup_menu/popup_menu_wnd.h"
#include "toolkit/core/command/cmd_manager.h"
#include "toolkit/core/command/command_ui.h"
#include "toolkit/core/resource/resource_manager.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager.h"
#include "toolkit/core/theme/style/theme_style.h"

namespace velto::app {

namespace {

using toolkit::CExtResourceManager;
using toolkit::g_CmdManager;

QString resourceName(int id) { return CExtResourceManager::ResourceName(id); }

// The menus and tool bars whose commands the profile describes, in the order they are read; the later menus are the
// drop-down and context menus of bars and panes. Those not built yet are simply missing.
constexpr int kMenusBeforeBars[] = {frame_id::kFrameMenu,      frame_id::kZoomMenu, 157, 152, 200,
                                    frame_id::kFindOptionsMenu};
constexpr int kProfileBars[] = {frame_id::kExtraToolBar, frame_id::kMainToolBar};
constexpr int kMenusAfterBars[] = {228, 212, 222, 201, 202, 214,
                                   219, 211, 203, 224, 213, frame_id::kInternalCommandTexts};

// The commands that tracked menus always show. The numbers are those of commands whose features are not built yet;
// they get their names with their handlers.
const std::vector<int> kBasicCommands = {shell_command::kFileOpen,
                                         shell_command::kFileClose,
                                         view_command::kDocumentProperties,
                                         33399,
                                         33400,
                                         thumbnail_command::kFilePrint,
                                         shell_command::kFilePrintSetup,
                                         shell_command::kAppExit,
                                         shell_command::kAppAbout,
                                         frame_id::kViewHelp,
                                         view_command::kCopy,
                                         frame_id::kFind,
                                         frame_id::kMenuBar,
                                         frame_id::kStandardToolBar,
                                         toolkit::kStatusBarId,
                                         bookmark_command::kShowAll,
                                         bookmark_command::kHideAll,
                                         bookmark_command::kExport,
                                         bookmark_command::kImport,
                                         bookmark_command::kEditBookmark,
                                         shell_command::kFileSave,
                                         shell_command::kFileSaveAs,
                                         view_command::kDelete,
                                         32941,
                                         32940,
                                         32939,
                                         32947,
                                         32948,
                                         32936,
                                         32942,
                                         32943,
                                         32944,
                                         33187,
                                         33294,
                                         33188,
                                         33189,
                                         33295,
                                         32946,
                                         33168,
                                         33169,
                                         33194,
                                         32949,
                                         32999,
                                         33000,
                                         33001,
                                         33002,
                                         33003,
                                         33004,
                                         33005,
                                         33006,
                                         33008,
                                         33165,
                                         33161,
                                         33162,
                                         33163,
                                         33164,
                                         33032,
                                         33031,
                                         33033,
                                         33154,
                                         33153,
                                         33151,
                                         33137,
                                         33138,
                                         33139,
                                         33152,
                                         33172,
                                         33173,
                                         33176,
                                         33175,
                                         33142,
                                         33141,
                                         33148,
                                         33035,
                                         33036,
                                         33150,
                                         frame_id::kFindBar,
                                         pane_command::kOutline,
                                         CSearchView::kPaneCommand,
                                         pane_command::kThumbnails,
                                         CBookmarkView::kPaneCommand,
                                         33157,
                                         frame_id::kPageBox,
                                         frame_id::kZoomBox,
                                         frame_id::kFindBox,
                                         view_command::kZoomInTool,
                                         view_command::kZoomOutTool,
                                         view_command::kZoomIn,
                                         view_command::kZoomOut,
                                         view_command::kPreviousPage,
                                         view_command::kNextPage,
                                         view_command::kFitPage,
                                         view_command::kFitWidth,
                                         view_command::kFitHeight,
                                         view_command::kZoom100,
                                         view_command::kSinglePage,
                                         view_command::kTwoPages,
                                         view_command::kOneColumn,
                                         view_command::kTwoColumns,
                                         view_command::kFullScreen,
                                         view_command::kRotateClockwise,
                                         view_command::kRotateCounterClockwise,
                                         view_command::kHandTool,
                                         view_command::kTextSelectTool,
                                         view_command::kAutomaticTurnDirection,
                                         view_command::kHorizontalTurn,
                                         view_command::kVerticalTurn,
                                         view_command::kPageTurnAnimation,
                                         thumbnail_command::kEnlarge,
                                         thumbnail_command::kReduce,
                                         thumbnail_command::kPrintSelected,
                                         view_command::kFindMatchCase,
                                         view_command::kFindWholeWords,
                                         33285};

constexpr int kBoxHeight = 20;

}  // namespace

CMainFrame::CMainFrame(FrameHost& host, QWidget* parent)
    : QMainWindow(parent), host_(host), router_(new platform::CommandRouter(this)) {
  setObjectName("MainFrame");
  router_->addTarget(&commands_);
  RegisterCommands();
}

CMainFrame::~CMainFrame() {
  // The view may outlive its host adapter by a moment as the frame's children go.
  if (sorvikView_) sorvikView_->setHost(nullptr);
  router_->removeTarget(&commands_);
  if (created_ && m_shownOnce && !stored_) StoreBeforeClose();
  if (view_ != nullptr && view_->commands() != nullptr) router_->removeTarget(view_->commands());
  if (paneContainer_ != nullptr) router_->removeTarget(&paneContainer_->commands());
  if (sidePanes_) router_->removeTarget(sidePanes_.get());
}

namespace {

// Widens every menu of line widths as it opens, so that the samples have room beside the item texts.
class LineSampleMenus : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    constexpr int kWidth = 220;
    auto* menu = event->type() == QEvent::Show ? qobject_cast<QMenu*>(watched) : nullptr;
    if (menu == nullptr || menu->minimumWidth() >= kWidth) return false;
    for (const QAction* action : menu->actions()) {
      const int command = action->data().toInt();
      if (command >= annot_command::kFirstLineWidth && command <= annot_command::kLastLineWidth) {
        menu->setMinimumWidth(kWidth);
        break;
      }
    }
    return false;
  }
};

}  // namespace

bool CMainFrame::DrawLineWidthSample(QPainter& painter, const QAction& action, const QRect& item, bool rtl) {
  const int command = action.data().toInt();
  if (command < annot_command::kFirstLineWidth || command > annot_command::kLastLineWidth) return false;
  // A bar as thick as the width in pixels, centred on the item.
  const int thickness = command - annot_command::kLineWidthNone;
  // Every bar of the menu starts at one place: after the widest text, that of the last width.
  const auto widthOf = [&painter](QString text) { return painter.fontMetrics().horizontalAdvance(text.remove(u'&')); };
  int textWidth = widthOf(action.text());
  if (const auto* menu = dynamic_cast<const QMenu*>(painter.device())) {
    for (const QAction* other : menu->actions())
      if (other->data().toInt() == annot_command::kLastLineWidth)
        textWidth = std::max(textWidth, widthOf(other->text()));
  }
  const int left = item.left() + (rtl ? 40 : 50) + textWidth, right = item.right() - (rtl ? 30 : 20);
  if (right - left < 8) return false;
  const int top = item.top() + item.height() / 2 - thickness / 2;
  painter.fillRect(QRect(QPoint(left, top), QPoint(right, top + thickness - 1)),
                   toolkit::g_PaintManager().theme().GetColor(6));
  return true;
}

QString CMainFrame::profile() const { return host_.versionProfileName(); }

CPDFBook* CMainFrame::book() const {
  if (CPDFBook* documentBook = host_.documentBook()) return documentBook;
  return view_ != nullptr ? view_->book() : nullptr;
}

bool CMainFrame::create() {
  // The commands come first: they need no font, and the list of fonts may still be loading at start.
  if (!LoadProfile()) return false;
  // The bars, boxes and menus are Qt's widgets: they wear the installed theme through its style.
  if (dynamic_cast<toolkit::ThemeStyle*>(QApplication::style()) == nullptr)
    QApplication::setStyle(new toolkit::ThemeStyle());
  toolkit::ThemeStyle::setMenuItemOverlay(&DrawLineWidthSample);
  static LineSampleMenus* const lineSampleMenus = [] {
    auto* filter = new LineSampleMenus(qApp);
    qApp->installEventFilter(filter);
    return filter;
  }();
  (void)lineSampleMenus;
  if (!CreateMenuBar() || !CreateStandardBar()) return false;
  // A frame without its page box, page-count label, zoom box or find box would report pages and zoom to nobody.
  if (!CreateBoxes() || !CreateFindBar()) return false;
  PrepareBarIcons();
  if (!CreatePaneBar()) return false;
  CreatePropertyBar();
  SetUpDocking();
  g_CmdManager().SetBasicCommands(profile(), kBasicCommands, true);
  LoadStoredState();
  // Tracked menus show all their items, and rarely used ones look like the others.
  toolkit::CExtPopupMenuWnd::SetMenuOption(toolkit::CExtPopupMenuWnd::kShowBasicCommandsOnly, false);
  toolkit::CExtPopupMenuWnd::SetMenuOption(toolkit::CExtPopupMenuWnd::kPaintRarelyUsedItems, false);
  SizeBoxesForStart();
  setMinimumSize(minimumTrackSize());
  HideMissingCommands();
  created_ = true;
  return true;
}

bool CMainFrame::LoadProfile() {
  if (!g_CmdManager().CreateProfile(profile(), this)) return false;
  for (const int menu : kMenusBeforeBars) g_CmdManager().LoadMenuResourceIntoProfile(profile(), resourceName(menu));
  for (const int bar : kProfileBars)
    g_CmdManager().UpdateFromToolBarResource(profile(), resourceName(bar), nullptr, false, true, 0xF2F2F2);
  for (const int menu : kMenusAfterBars) g_CmdManager().LoadMenuResourceIntoProfile(profile(), resourceName(menu));
  // The frame's keys work whether or not the menu bar is shown.
  toolkit::LoadAccelerators(this, profile(), resourceName(frame_id::kFrameMenu));
  applyCommandIcons(profile());
  return g_CmdManager().GetCommand(profile(), frame_id::kMenuBar) != nullptr;
}

bool CMainFrame::CreateMenuBar() {
  menuBar_ = new toolkit::CExtMenuControlBar(this);
  toolkit::SetBarId(menuBar_, frame_id::kMenuBar);
  setMenuBar(menuBar_);
  if (!menuBar_->LoadMenuBar(resourceName(frame_id::kFrameMenu), this)) return false;
  menuMnemonics_ = new MenuMnemonics(*menuBar_);
  for (QAction* top : menuBar_->actions())
    if (QMenu* popup = top->menu())
      connect(popup, &QMenu::aboutToShow, this, [this, popup] {
        // The Annotations menu names the book's reviewers, each with its filter command.
        if (CPDFBook* b = book(); b != nullptr && b->GetAnnotManager() != nullptr)
          FillReviewerMenu(*popup, *b->GetAnnotManager(), b->GetTalkClient(), profile());
        hideMissingCommands(*popup, *router_);
        HideEmptyRecentFiles(*popup);
      });
  return true;
}

// Only the first slot of the recent files stands in, greyed, for an empty list: the others show only with a file.
void CMainFrame::HideEmptyRecentFiles(QMenu& menu) {
  for (QAction* action : menu.actions()) {
    const int id = action->data().toInt();
    if (id <= shell_command::kRecentFile1 || id >= shell_command::kRecentFile1 + shell_command::kRecentFileCount)
      continue;
    platform::CommandUpdate update(id);
    if (router_->update(update) && update.enableSet()) action->setVisible(update.enabled());
  }
}

bool CMainFrame::CreateStandardBar() {
  toolBar_ = new toolkit::CExtToolControlBar(this);
  if (!CreateToolBar(frame_text::kStandardBar, *toolBar_, *this, frame_id::kMainToolBar, frame_id::kStandardToolBar))
    return false;
  toolBar_->setIconSize(QSize(32, 32));
  return true;
}

bool CMainFrame::CreateBoxes() {
  pageBox_ = std::make_unique<CComboButton>(this, frame_id::kGoToPage);
  pageBox_->SetControlId(frame_id::kPageBox);
  pageBox_->resize(60, kBoxHeight);
  pageCount_ = std::make_unique<toolkit::CExtLabel>(" ");
  pageCount_->resize(60, kBoxHeight);
  zoomBox_ = std::make_unique<CEditButton>(this, frame_id::kSetZoom);
  zoomBox_->SetControlId(frame_id::kZoomBox);
  // Wide enough for the largest zoom the book takes.
  zoomBox_->setFixedSize(std::max(50, MeasureText(*zoomBox_, "6400 %").width() + 8), kBoxHeight + 2);
  if (!AttachPageBox(*toolBar_, *pageBox_) || !AttachPageCountLabel(*toolBar_, *pageCount_) ||
      !AttachToolBarControl(*toolBar_, frame_id::kZoomBox, *zoomBox_))
    return false;
  // Focusing the zoom box selects the number of "150 %".
  zoomBox_->SetStopCharacters(" %");
  const std::vector<int> all = {306, 309, 323, 324};
  AttachGroupMenus(*toolBar_, all, true);
  AttachAnnotationsMenu(*toolBar_);
  // The talk classes are the talk server's, known once the document is shown.
  const auto talkClient = [this]() -> CTalkClient* { return book() != nullptr ? book()->GetTalkClient() : nullptr; };
  if (const int annotations = toolBar_->FindButtonByCommand(annot_command::kShowHideAnnotations); annotations >= 0) {
    if (QMenu* menu = toolBar_->GetButtonMenu(annotations)) ListTalkClassesOnShow(*menu, profile(), talkClient);
  }
  for (QAction* top : menuBar_->actions())
    if (top->menu() != nullptr) ListTalkClassesOnShow(*top->menu(), profile(), talkClient);
  return true;
}

bool CMainFrame::CreateFindBar() {
  findBar_ = new toolkit::CExtToolControlBar(this);
  if (!CreateToolBar(frame_text::kFindBarTitle, *findBar_, *this, frame_id::kFindToolBar, frame_id::kFindBar))
    return false;
  // A row of its own, so that the search box never ends up behind the standard bar's overflow button.
  insertToolBarBreak(findBar_);
  // Like every box of the frame, the find box claims only the keys that editing a line needs (letters, Delete,
  // Home, Ctrl+X and the like); the frame's other keys, Ctrl+Q and F3 among them, work while it has the focus.
  findBox_ = std::make_unique<CEditButton>(this, frame_id::kFindNext);
  findBox_->SetControlId(frame_id::kFindBox);
  findBox_->SetCopyElsewhere(view_command::kCopy);
  findBox_->setFixedSize(160, kBoxHeight + 4);
  if (!AttachToolBarControl(*findBar_, frame_id::kFindBox, *findBox_)) return false;
  const int options = findBar_->FindButtonByCommand(frame_id::kSearchOption);
  if (options >= 0) {
    AttachButtonMenu(*findBar_, frame_id::kFindOptionsMenu, false, false, options);
    toolkit::CExtCmdItem item(frame_id::kSearchOption);
    if (const toolkit::CExtCmdItem* known = g_CmdManager().GetCommand(profile(), frame_id::kSearchOption))
      item = *known;
    QString findText;
    CExtResourceManager::Get().LoadString(findText, frame_text::kFindButton);
    item.SetMenuText(findText);
    g_CmdManager().SetupCommand(profile(), item, true);
    if (QAction* action = findBar_->GetButtonAt(options)->Action())
      if (auto* button = qobject_cast<QToolButton*>(findBar_->widgetForAction(action)))
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  }
  return true;
}

// The bars' pictures are parsed on a worker while the rest of the frame and the document are made, ready for the
// frame's first paint.
void CMainFrame::PrepareBarIcons() {
  std::vector<int> commands;
  for (const QToolBar* bar : {static_cast<QToolBar*>(toolBar_), static_cast<QToolBar*>(findBar_)})
    for (const QAction* action : bar->actions())
      if (const int command = action->data().toInt(); command != 0) commands.push_back(command);
  prepareIconsAhead(commands);
}

void CMainFrame::CreatePropertyBar() {
  propertyBar_ = new CAnnotationPropertyBar(this, *router_, [this](BookNotification code, const NotifyArg& arg) {
    // The page view hands the request to its layers, where the annotation layer changes the selected annotation.
    if (CPDFBook* b = book(); b != nullptr && b->GetView() != nullptr) b->GetView()->SendNotify(code, arg);
  });
  toolkit::SetBarId(propertyBar_, frame_id::kAnnotationPropertyBar);
  addToolBar(propertyBar_);
}

bool CMainFrame::CreatePaneBar() {
  paneBar_ = new CFixedControlBar(this);
  if (!paneBar_->Create(QString(), this, frame_id::kPaneBar, toolkit::bar_style::kAlignLeft)) return false;
  paneContainer_ = new CMainPaneWnd();
  toolkit::SetBarId(paneContainer_, frame_id::kPaneContainer);
  paneBar_->SetContainer(paneContainer_);
  router_->addTarget(&paneContainer_->commands(), true);
  sidePanes_ = std::make_unique<CSidePanes>(*paneContainer_);
  router_->addTarget(sidePanes_.get());
  paneContainer_->AddPane(CBookmarkView::kPaneCommand, CBookmarkView::kPaneTitle, CBookmarkView::kPaneBitmap,
                          [this] { return MakeBookmarkPane(); });
  paneContainer_->AddPane(CSearchView::kPaneCommand, CSearchView::kPaneTitle, CSearchView::kPaneBitmap,
                          [this] { return MakeSearchPane(); });
  // "/s:" searches once the document is shown, whichever pane shows then.
  if (!LaunchOptions::instance().searchText.isEmpty()) paneContainer_->MakePane(CSearchView::kPaneCommand);
  paneContainer_->setCurrent(pane_command::kOutline);
  paneContainer_->SelectPane(pane_command::kOutline);
  return true;
}

QWidget* CMainFrame::MakeBookmarkPane() {
  bookmarkPane_ = new CBookmarkView(paneContainer_);
  if (panesBook_) BindBookmarkPane();
  return bookmarkPane_;
}

QWidget* CMainFrame::MakeSearchPane() {
  searchPane_ = new CSearchView(paneContainer_);
  // "/s:" searches from the "/page:" page; the text is handed over only once.
  searchPane_->SetInitialSearch(std::exchange(LaunchOptions::instance().searchText, QString()),
                                LaunchOptions::instance().startPage);
  // The search lists outline titles and follows its results in the outline when its options ask for it.
  if (QPointer<COutlineView> outline = sidePanes_->outline()) {
    searchPane_->setOutlineLink({[outline](int page, bool exact) {
                                   return outline ? outline->FindItemForPage(page, exact).data().toString() : QString();
                                 },
                                 [outline](int page, bool exact) {
                                   if (outline) outline->SelectItemForPage(page, exact);
                                 }});
  }
  if (panesBook_) searchPane_->SetBookView(panesBook_);
  return searchPane_;
}

void CMainFrame::SetUpDocking() {
  paneBar_->setAllowedAreas(Qt::LeftDockWidgetArea);
  toolBar_->setAllowedAreas(Qt::TopToolBarArea);
  findBar_->setAllowedAreas(Qt::TopToolBarArea);
  toolkit::CExtControlBar::stat_EnableFrameDocking(this, toolkit::bar_style::kAlignAny, true);
}

void CMainFrame::LoadStoredState() {
  {
    BarStateLock lock;
    g_CmdManager().SaveOrLoadProfileState(profile(), host_.registryKey(), host_.profileName(), false);
  }
  if (!host_.applySkinAtStart() && !host_.startFullScreen()) SaveOrLoadBarState(kLayoutNormal, false);
  // The menu bar starts hidden; the bars' context menu and its key bring it back.
  ShowBar(menuBar_, false, false);
  m_storedPlacement = LoadWindowPlacement(host_.registryKey() + "/" + host_.profileName()).value_or(WindowPlacement{});
}

void CMainFrame::SizeBoxesForStart() {
  bool resized = ResizeIfNeeded(*pageBox_, MeasurePageBox(*pageBox_, "9999"));
  resized |= ResizeIfNeeded(*pageCount_, MeasureInitialPageCountLabel(*pageCount_));
  if (resized) toolBar_->updateGeometry();
}

QSize CMainFrame::minimumTrackSize() {
  // Read once per run: the skin's settings file, or the one its "Normal" entry names.
  static const QSize size = [] {
    auto profile = OpenSkinProfile(SkinLocation::fileName());
    if (profile) {
      const QString normal = profile->valueOr("Skin", "Normal");
      if (!normal.isEmpty())
        if (auto redirected = OpenSkinProfile(normal)) profile = std::move(redirected);
    }
    if (!profile) return QSize(600, 400);
    return QSize(profile->intOr("View", "MinWidth", 600), profile->intOr("View", "MinHeight", 400));
  }();
  return size;
}

void CMainFrame::SetView(FrameView* view) {
  if (view_ != nullptr && view_->commands() != nullptr) router_->removeTarget(view_->commands());
  view_ = view;
  if (view_ == nullptr) return;
  if (view_->commands() != nullptr) router_->addTarget(view_->commands(), true);
  if (QWidget* widget = view_->widget()) setCentralWidget(widget);
  HideMissingCommands();
}

void CMainFrame::AttachSorvikView(CSorvikView& view) {
  viewHost_ = std::make_unique<FrameViewHost>(*this, host_);
  view.setHost(viewHost_.get());
  sorvikView_ = &view;
  ownView_ = std::make_unique<SorvikFrameView>(view);
  SetView(ownView_.get());
}

void CMainFrame::ShowBar(QWidget* bar, bool show, bool delay) {
  if (bar == nullptr) return;
  if (!delay) {
    pendingBars_.erase(bar);
    bar->setVisible(show);
    return;
  }
  pendingBars_[bar] = show;
  if (pendingPosted_) return;
  pendingPosted_ = true;
  QTimer::singleShot(0, this, [this] {
    pendingPosted_ = false;
    const auto pending = std::exchange(pendingBars_, {});
    for (const auto& [target, visible] : pending) target->setVisible(visible);
  });
}

bool CMainFrame::SaveOrLoadBarState(const QString& layout, bool save) {
  // Only the layouts this run has read are written back, so that a look never used leaves its record alone.
  static QMap<QString, QString> layoutKeys;
  const QString name = layout.isNull() ? kLayoutNormal : layout;
  const QString key = profile() + "/" + name;
  if (save && !layoutKeys.contains(key)) return true;
  if (!save && !layoutKeys.contains(key)) layoutKeys.insert(key, layout);
  bool done = false;
  {
    BarStateLock lock;
    done = save ? toolkit::CExtControlBar::stat_SaveBarStateToRegistry(this, host_.registryKey(), host_.profileName(),
                                                                       key, false, true, true)
                : toolkit::CExtControlBar::stat_LoadBarStateFromRegistry(this, host_.registryKey(), host_.profileName(),
                                                                         key, false, true, true);
  }
  if (!save && !done) {
    ApplyDefaultBarVisibility(name);
    return true;
  }
  return done;
}

void CMainFrame::ApplyDefaultBarVisibility(const QString& layout) {
  const bool skinned = layout.compare(kLayoutSkinned, Qt::CaseInsensitive) == 0;
  ShowBar(menuBar_, !skinned, true);
  ShowBar(toolBar_, !skinned, true);
  ShowBar(findBar_, false, true);
  ShowBar(propertyBar_, false, true);
}

void CMainFrame::ShowAfterCreate() {
  if (host_.startFullScreen()) {
    // "/f": the frame stays out of sight and the pages go straight to the whole screen, with the file named at
    // start-up opened first. The frame's first show comes when full screen ends.
    hide();
    host_.setStartFullScreen(false);
    if (!host_.openTarget().isEmpty() || !host_.mergeFile().isEmpty())
      platform::deliverCommand(this, frame_id::kFileDelayedOpen, false);
    platform::deliverCommand(this, view_command::kFullScreen, false);
    return;
  }
  // A skin at start: the switch to the skinned look shows the frame.
  if (host_.applySkinAtStart()) {
    hide();
    host_.setApplySkinAtStart(false);
    platform::deliverCommand(this, frame_id::kApplySkin, false);
    return;
  }
  if (!m_shownOnce) {
    // A frame stored minimised comes back restored: only a maximised one keeps its state.
    WindowPlacement first = m_storedPlacement;
    if (first.showCmd != WindowPlacement::kShowMaximized) first.showCmd = WindowPlacement::kShowNormal;
    first.applyTo(*this);
    m_shownOnce = true;
  }
  show();
  if (!host_.openTarget().isEmpty() || !host_.mergeFile().isEmpty())
    platform::deliverCommand(this, frame_id::kFileDelayedOpen, false);
  else if (host_.printAndExit())
    // Nothing to print: a print run ends at once.
    platform::deliverCommand(this, shell_command::kAppExit, false);
}

void CMainFrame::StoreBeforeClose() {
  stored_ = true;
  SaveWindowPlacement(host_.registryKey() + "/" + host_.profileName(), WindowPlacement::of(*this));
  QString layout = kLayoutNormal;
  if (m_pSkinTool) {
    hide();
    m_pSkinTool.reset();
    layout = kLayoutSkinned;
  }
  SaveOrLoadBarState(layout, true);
  ShowBar(toolBar_, false, false);
  ShowBar(findBar_, false, false);
  BindPanes(nullptr);
  g_CmdManager().UnbindWindowFromProfile(this);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (!host_.SaveModified()) {
    event->ignore();
    return;
  }
  if (!stored_) StoreBeforeClose();
  event->accept();
}

void CMainFrame::HideMissingCommands() {
  if (menuBar_ != nullptr) hideMissingCommands(*menuBar_, *router_);
  for (toolkit::CExtToolControlBar* bar : {toolBar_, findBar_})
    if (bar != nullptr) hideMissingCommands(*bar, *router_);
}

QMenu* CMainFrame::createPopupMenu() {
  auto* menu = new QMenu(this);
  // The skinned look keeps its bars out of the list.
  if (!host_.applySkin())
    for (const int id : {frame_id::kMenuBar, frame_id::kStandardToolBar, frame_id::kFindBar})
      if (QAction* action = g_CmdManager().Action(profile(), id)) menu->addAction(action);
  connect(menu, &QMenu::aboutToShow, this, [this] { g_CmdManager().UpdateCommands(this); });
  return menu;
}

}  // namespace velto::app
