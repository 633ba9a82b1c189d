// The frame's own commands: bars, find, window state, themes, tool-bar groups, help, updates and the delayed open.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>

#include "app/shell/buttons/edit_button.h"
#include "app/shell/frame/frame_commands.h"
#include "app/shell/frame/frame_links.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/menu_mnemonics.h"
#include "app/shell/frame/toolbar_groups.h"
#include "app/shell/page_box/page_text.h"
#include "app/shell/panes/side_panes/side_panes.h"
#include "app/shell/panes/thumbnails/page_thumbnail_view.h"
#include "app/shell/program/shell_commands.h"
#include "app/shell/program/shell_strings.h"
#include "app/shell/program/sibling_library.h"
#include "app/view/commands/view_commands.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/search/text_find_tool.h"
#include "platform/desktop/desktop_opener.h"
#include "toolkit/bars/bar_globals/bar_globals.h"
#include "toolkit/bars/control_bar/control_bar.h"
#include "toolkit/bars/tool_bar/tool_control_bar.h"
#include "toolkit/core/command/cmd_manager.h"
#include "toolkit/core/resource/resource_manager.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager_office2003.h"
#include "toolkit/core/theme/style/theme_style.h"

namespace velto::app {

namespace {

using platform::CommandUpdate;
using toolkit::CExtControlBar;

// The update library's function that runs the update: (address, program path, 1), answering 1 when an update was
// started and the program is to quit.
using ModuleUpdateFunction = int (*)(const char* address, const char* modulePath, int flags);
constexpr const char* kModuleUpdateExport = "ModuleUpdateEx";
constexpr const char* kSkinFile = "VeltoReader.skn";

QString stringOf(int id) {
  QString text;
  toolkit::CExtResourceManager::Get().LoadString(text, id);
  return text;
}

bool searchRunning() { return CTextFindTool::GetJobCount() > 0; }

// The themes, each with the test that it is already the installed one (themes derive from one another).
struct Theme {
  int command;
  const char* className;
  bool (*installed)(const toolkit::CExtPaintManager*);
};
template <class T>
bool isA(const toolkit::CExtPaintManager* manager) {
  return dynamic_cast<const T*>(manager) != nullptr;
}
const Theme kThemes[] = {
    {frame_id::kThemeClassic, "CExtPaintManager",
     [](const toolkit::CExtPaintManager* m) { return !isA<toolkit::CExtPaintManagerXP>(m); }},
    {frame_id::kThemeXp, "CExtPaintManagerXP",
     [](const toolkit::CExtPaintManager* m) {
       return isA<toolkit::CExtPaintManagerXP>(m) && !isA<toolkit::CExtPaintManagerOffice2003>(m);
     }},
    {frame_id::kThemeOffice2003, "CExtPaintManagerOffice2003",
     [](const toolkit::CExtPaintManager* m) {
       return isA<toolkit::CExtPaintManagerOffice2003>(m) && !isA<toolkit::CExtPaintManagerStudio2005>(m);
     }},
    {frame_id::kThemeStudio2005, "CExtPaintManagerStudio2005",
     [](const toolkit::CExtPaintManager* m) { return isA<toolkit::CExtPaintManagerStudio2005>(m); }},
};

}  // namespace

void CMainFrame::RegisterCommands() {
  RegisterBarCommands();
  RegisterFindCommands();
  RegisterWindowCommands();
  RegisterThemeCommands();
  RegisterPageCommands();
  RegisterSkinCommands();
  auto& c = commands_;
  c.on(frame_id::kPageBox, [this](int) { RefreshPageBox(); });
  c.on(frame_id::kPageCount, [this](int) { RefreshPageBox(); });
  c.on(frame_id::kGoToPage, [this](int) { OnGoToPage(); });
  c.on(frame_id::kZoomBox, [this](int) { RefreshZoomBox(); });
  c.on(frame_id::kSetZoom, [this](int) { OnApplyZoomBox(); });
  c.onUpdate(frame_id::kStatusButtonGoto, [](CommandUpdate& u) { u.enable(true); });
  c.onUpdate(frame_id::kStatusButtonZoom, [](CommandUpdate& u) { u.enable(true); });
  c.on(frame_id::kFileDelayedOpen, [this](int) { OnDelayedOpen(); });
  c.on(frame_id::kAboutSite, [this](int) { OnAboutSite(); });
  c.on(frame_id::kCheckUpdates, [this](int) { OnCheckUpdates(); });
  // Without its library beside the program the check can do nothing, and its item says so by being greyed.
  c.onUpdate(frame_id::kCheckUpdates, [](CommandUpdate& u) {
    u.enable(QFileInfo::exists(QDir(QCoreApplication::applicationDirPath()).filePath(kUpdateLibraryFile)));
  });
  c.on(frame_id::kViewHelp, [this](int) { OnViewHelp(); });
  // Exit closes the main window, which asks about unsaved changes first; the program ends with its last window.
  c.on(shell_command::kAppExit, [this](int) { close(); });
  c.onUpdate(frame_id::kViewHelp, [](CommandUpdate& u) {
    u.enable(
        QFileInfo::exists(QDir(QCoreApplication::applicationDirPath()).filePath(stringOf(frame_text::kManualFile))));
  });
}

void CMainFrame::RegisterPageCommands() {
  auto& c = commands_;
  namespace cmd = thumbnail_command;
  // The thumbnail pane's page edits on the book's current page.
  const auto pane = [this]() -> CPageThumbnailView* {
    CPageThumbnailView* view = sidePanes_ ? sidePanes_->thumbnails() : nullptr;
    if (view && !view->book()) view->setBook(book());
    return view;
  };
  const auto editable = [this](int minimumPages) {
    CPDFBook* b = book();
    return b && b->IsOpen() && b->CanModify() && b->GetPageCount() >= minimumPages;
  };
  c.on(cmd::kInsertBlankPage, [=](int) {
    if (CPageThumbnailView* view = pane()) view->InsertBlankPage(false);
  });
  c.on(cmd::kDeletePages, [=, this](int) {
    CPageThumbnailView* view = pane();
    if (!view) return;
    const bool yes = askDeletePage ? askDeletePage()
                                   : QMessageBox::question(this, ShellString(shell_string::kDeletePageCaption),
                                                           ShellString(shell_string::kDeletePageQuestion),
                                                           QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (yes) view->DeletePages(false);
  });
  c.on(cmd::kDuplicatePages, [=](int) {
    if (CPageThumbnailView* view = pane()) view->DuplicatePages(false);
  });
  c.on(cmd::kRotateRight, [=](int) {
    if (CPageThumbnailView* view = pane()) view->RotatePagesRight(false);
  });
  c.on(cmd::kRotateLeft, [=](int) {
    if (CPageThumbnailView* view = pane()) view->RotatePagesLeft(false);
  });
  c.onUpdate(cmd::kInsertBlankPage, [=](CommandUpdate& u) { u.enable(editable(0)); });
  c.onUpdate(cmd::kDeletePages, [=](CommandUpdate& u) { u.enable(editable(2)); });
  c.onUpdate(cmd::kDuplicatePages, [=](CommandUpdate& u) { u.enable(editable(2)); });
  c.onUpdate(cmd::kRotateRight, [=](CommandUpdate& u) { u.enable(editable(1)); });
  c.onUpdate(cmd::kRotateLeft, [=](CommandUpdate& u) { u.enable(editable(1)); });
}

void CMainFrame::RegisterBarCommands() {
  auto& c = commands_;
  for (const int bar :
       {frame_id::kMenuBar, frame_id::kStandardToolBar, frame_id::kFindBar, frame_id::kAnnotationPropertyBar}) {
    c.on(bar, [this](int id) {
      // A menu bar that shows only for the menu opened by its letter is not checked: choosing it keeps the bar.
      if (id == frame_id::kMenuBar && menuMnemonics_ != nullptr && menuMnemonics_->keepShown()) return;
      CExtControlBar::stat_ToggleFrameBarCommand(this, id, false);
    });
    c.onUpdate(bar, [this](CommandUpdate& u) {
      CExtControlBar::stat_UpdateFrameBarCommandUI(this, u, true);
      if (u.id() == frame_id::kMenuBar && menuMnemonics_ != nullptr && menuMnemonics_->showsOnlyForMenu())
        u.setChecked(false);
    });
  }
  for (const int other : frame_id::kOtherBarToggles) {
    c.on(other, [this](int id) { CExtControlBar::stat_ToggleFrameBarCommand(this, id, false); });
    c.onUpdate(other, [this](CommandUpdate& u) { CExtControlBar::stat_UpdateFrameBarCommandUI(this, u, true); });
  }
  for (const ToolBarGroup& group : toolBarGroups()) {
    c.on(group.command, [this](int id) { ApplyToolbarLayout(id); });
    c.onUpdate(group.command, [this, &group](CommandUpdate& u) {
      u.setChecked(toolBar_ != nullptr && IsToolBarGroupOn(*toolBar_, group));
    });
  }
}

void CMainFrame::RegisterFindCommands() {
  auto& c = commands_;
  c.on(frame_id::kFindBox, [](int) {});
  c.on(frame_id::kSearchOption, [](int) {});
  const auto find = [this](int id) {
    const QString text = FindBoxText();
    if (text.isEmpty() || view_ == nullptr) return;
    if (id == frame_id::kFindNext)
      view_->FindNext(text);
    else
      view_->FindPrevious(text);
  };
  c.on(frame_id::kFindNext, find);
  c.on(frame_id::kFindPrevious, find);
  const auto canFind = [this](CommandUpdate& u) { u.enable(!searchRunning() && !FindBoxText().isEmpty()); };
  c.onUpdate(frame_id::kFindNext, canFind);
  c.onUpdate(frame_id::kFindPrevious, canFind);
  c.on(frame_id::kStopSearch, [this](int) {
    if (CPDFBook* b = book(); b != nullptr && b->IsOpen()) CTextFindTool::CancelAllJobs();
  });
  c.onUpdate(frame_id::kStopSearch, [](CommandUpdate& u) { u.enable(searchRunning()); });
  c.on(frame_id::kFind, [this](int) {
    ShowBar(findBar_, true, false);
    // The box is laid out in the bar that was just shown once the current event is done.
    if (findBox_)
      QTimer::singleShot(0, findBox_.get(), [box = findBox_.get()] { box->setFocus(Qt::ShortcutFocusReason); });
  });
  c.onUpdate(frame_id::kFind, [](CommandUpdate& u) { u.enable(!searchRunning()); });
}

void CMainFrame::RegisterWindowCommands() {
  auto& c = commands_;
  c.on(frame_id::kAppMinimize, [this](int) {
    if (!isMinimized()) showMinimized();
  });
  c.onUpdate(frame_id::kAppMinimize, [this](CommandUpdate& u) { u.enable(!isMinimized()); });
  const auto maximizeOrRestore = [this](int) {
    if (isMaximized())
      showNormal();
    else
      showMaximized();
  };
  c.on(frame_id::kAppMaximize, maximizeOrRestore);
  c.on(frame_id::kAppRestore, maximizeOrRestore);
}

void CMainFrame::RegisterThemeCommands() {
  auto& c = commands_;
  for (const Theme& theme : kThemes) {
    c.on(theme.command, [this, &theme](int) {
      if (theme.installed(&toolkit::g_PaintManager().theme())) return;
      // Through the style, so that Qt's own widgets of every open window take the theme's look as well.
      toolkit::ThemeStyle::applyTheme(theme.className);
      update();
      CExtControlBar::stat_RecalcAllFloatingFrames();
      CExtControlBar::stat_RedrawFrameBars(this);
    });
    c.onUpdate(theme.command,
               [&theme](CommandUpdate& u) { u.setRadio(theme.installed(&toolkit::g_PaintManager().theme())); });
  }
  for (const auto& docking : {std::pair{frame_id::kDockingByTheme, -1}, std::pair{frame_id::kDocking2003, 0},
                              std::pair{frame_id::kDocking2005, 1}}) {
    // Plain variables: not every compiler takes a structured binding into a lambda's captures.
    const int command = docking.first;
    const int style = docking.second;
    c.on(command, [style](int) { toolkit::SetDockingStyle(style); });
    c.onUpdate(command, [style](CommandUpdate& u) { u.setRadio(toolkit::theDockingStyle() == style); });
  }
}

void CMainFrame::ApplyToolbarLayout(int group) {
  if (toolBar_ == nullptr || !ToggleToolBarGroup(*toolBar_, group, groupControls())) return;
  // A page box put back on the bar starts blank; it shows the current page again at once.
  if (group == frame_id::kGroupPages) RefreshPageBox();
}

GroupControls CMainFrame::groupControls() const { return {pageBox_.get(), pageCount_.get(), zoomBox_.get()}; }

QString CMainFrame::FindBoxText() const { return findBox_ ? trimBlanks(findBox_->text()) : QString(); }

void CMainFrame::SetStatusText(const QString& text) {
  if (auto* status = findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) status->showMessage(text);
}

void CMainFrame::FocusView() {
  if (view_ != nullptr && view_->widget() != nullptr) view_->widget()->setFocus(Qt::OtherFocusReason);
}

// The page-layout button of the tool bar follows the layout the view chose, when the bar has no button of that
// layout: the first layout button takes its command.
void CMainFrame::OnUpdatePageFace(int command) {
  if (toolBar_ == nullptr || toolBar_->FindButtonByCommand(command) >= 0) return;
  for (const int layout :
       {view_command::kSinglePage, view_command::kTwoPages, view_command::kOneColumn, view_command::kTwoColumns}) {
    const int index = toolBar_->FindButtonByCommand(layout);
    if (index < 0) continue;
    toolBar_->GetButtonAt(index)->SetCmdID(command);
    toolBar_->update();
    return;
  }
}

void CMainFrame::OnAboutSite() {
  const toolkit::CExtCmdItem* item = toolkit::g_CmdManager().GetCommand(profile(), frame_id::kAboutSite);
  if (item == nullptr) return;
  const QString address = item->GetToolTip();
  if (address.isEmpty() || !platform::DesktopOpener::open(address))
    platform::deliverCommand(this, shell_command::kAppAbout, false);
}

void CMainFrame::OnCheckUpdates() {
  QString address = stringOf(frame_text::kUpdateAddress);
  if (address.isEmpty()) address = "---";
  const SiblingLibrary library(QCoreApplication::applicationDirPath(), kUpdateLibraryFile);
  const auto update = reinterpret_cast<ModuleUpdateFunction>(library.Function(kModuleUpdateExport));
  if (update == nullptr) return;
  const bool started = update(address.toLocal8Bit().constData(),
                              QCoreApplication::applicationFilePath().toLocal8Bit().constData(), 1) == 1;
  if (started) platform::deliverCommand(this, shell_command::kAppExit, false);
}

void CMainFrame::OnViewHelp() {
  const QString folder = QCoreApplication::applicationDirPath();
  const QString manual = QDir(folder).filePath(stringOf(frame_text::kManualFile));
  if (!QFileInfo::exists(manual)) return;
  QStringList arguments{manual};
  if (const QString title = stringOf(frame_text::kManualTitle); !title.isEmpty()) arguments << "/title:" + title;
  arguments << QString("/skin:") + kSkinFile;
  if (toolkit::CExtResourceManager::Get().GetLanguage() == toolkit::CExtResourceManager::kKorean)
    arguments << "/lang:kor";
  QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments, folder);
}

}  // namespace velto::app
