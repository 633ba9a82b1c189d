#include "app/media/players/html/html_player_host.h"
#include "app/media/players/html/html_player_module.h"
#include "app/media/players/media_dialog.h"
#include "app/media/players/media_factories.h"
#include "app/media/players/player_module.h"
#include "app/media/players/program_frame_host.h"
#include "app/media/players/viewer_failure.h"
#include "app/shell/save/resource_popup_menu.h"
#include "app/view/page_window/page_window.h"
#include "platform/command/command_router.h"
#include "toolkit/core/command/cmd_manager.h"

namespace {

using velto::platform::CommandId;
using velto::platform::CommandRouter;
using velto::platform::CommandTarget;
using velto::platform::CommandUpdate;
using velto::toolkit::g_CmdManager;

constexpr int kClipMenu = 455;

// Routes the commands of one page's clip menu to the page.
class PageCommandTarget final : public CommandTarget {
 public:
  explicit PageCommandTarget(HtmlPageCommands& commands) : commands_(commands) {}

  bool handlesCommand(CommandId id) const override { return id >= kFirst && id <= kLast; }
  void runCommand(CommandId id) override { commands_.RunCommand(id); }
  bool updateCommand(CommandUpdate& update) override {
    if (!handlesCommand(update.id())) return false;
    update.enable(commands_.CommandEnabled(update.id()));
    return true;
  }

 private:
  static constexpr CommandId kFirst = 33358;  // Resume, Pause, Stop
  static constexpr CommandId kLast = 33360;
  HtmlPageCommands& commands_;
};

// The program's side of the HTML player module.
class ProgramHtmlHost final : public ProgramFrameHost<HtmlPlayerHost> {
 public:
  void TrackClipMenu(QWidget* page, HtmlPageCommands* commands, QPoint global) override {
    if (page == nullptr || commands == nullptr) return;
    // Each page has a profile of its own, so that the menu's commands reach the page and not the frame's views.
    if (CommandRouter::of(page) == nullptr) {
      const QString profile = QStringLiteral("html-clip-%1").arg(reinterpret_cast<quintptr>(page), 0, 16);
      if (!g_CmdManager().CreateProfile(profile, page)) return;
      auto* router = new CommandRouter(page);
      auto target = std::make_shared<PageCommandTarget>(*commands);
      router->addTarget(target.get());
      QObject::connect(router, &QObject::destroyed, [profile, target] { g_CmdManager().DestroyProfile(profile); });
    }
    trackPopupMenuFromResource(page, kClipMenu, global.x(), global.y());
  }
};

ProgramHtmlHost& Host() {
  static ProgramHtmlHost host;
  return host;
}

// The module's entry, loaded on the first call; null when the module is missing or damaged.
html_player_module::Entry ModuleEntry() {
  static const html_player_module::Entry entry = reinterpret_cast<html_player_module::Entry>(
      ResolvePlayerModuleEntry(html_player_module::kFileName, html_player_module::kEntryName));
  return entry;
}

IMediaPlayer* Fail(PageWindow* owner) {
  ShowViewerFailure(owner, MediaViewer::kHtmlPlayer);
  return nullptr;
}

}  // namespace

IMediaPlayer* CreateMediaHTMLPlayer(MediaRendition* clip, PageWindow* owner, const QRect* rect) {
  const html_player_module::Entry entry = ModuleEntry();
  if (entry == nullptr || clip == nullptr) return Fail(owner);
  std::unique_ptr<IMediaPlayer> player(entry(clip, &Host()));
  if (!player || !player->Create(owner, rect != nullptr ? *rect : QRect())) return Fail(owner);
  return player.release();
}
