/*
 * Makes sound and video players from a separately loaded library and lends that library the
 * program's services. The factory resolves the library's entry, gives it the clip and the one
 * shared host object, then runs the player's Create. The player calls back through that host for
 * frames, texts and notifications. A failure at any of these steps ends in the same message and a
 * null answer.
 */
#include <memory>

#include "app/media/players/media_dialog.h"
#include "app/media/players/media_factories.h"
#include "app/media/players/player_module.h"
#include "app/media/players/program_frame_host.h"
#include "app/media/players/sound_video/media_player_host.h"
#include "app/media/players/sound_video/media_player_module.h"
#include "app/media/players/viewer_failure.h"
#include "app/view/page_window/page_window.h"
#include "toolkit/core/resource/resource_manager.h"

namespace {

// The program's side of the sound and video player's library.
class ProgramMediaHost final : public ProgramFrameHost<MediaPlayerHost> {
 public:
  qreal FramePixelRatio(CMediaDlg* frame) override { return frame->pixelRatio(); }
  void EndFrameClip(CMediaDlg* frame) override { frame->EndClip(); }
  void FailFrameClip(CMediaDlg* frame, const QString& message) override { frame->FailClip(message); }
  void TellClipFailure(PageWindow* owner, const QString& message) override {
    ShowClipFailure(owner != nullptr ? owner->widget() : nullptr, message);
  }
  // The owner must not be null here, unlike in TellClipFailure.
  void ClipEnded(PageWindow* owner, MediaRendition* clip) override {
    owner->postNotify(BookNotification::kMediaStop, NotifyArg::object<MediaRendition*>(clip));
  }
  QString Text(int id, const char* english) override {
    QString text;
    if (velto::toolkit::CExtResourceManager::Get().LoadString(text, id)) return text;
    return QString::fromUtf8(english);
  }
};

ProgramMediaHost& Host() {
  static ProgramMediaHost host;
  return host;
}

// The library's entry, loaded on the first call; null when the library is missing or damaged.
media_player_module::Entry LibraryEntry() {
  // Resolved once and kept, a null result too: a library missing at the first clip is not looked
  // for again in this run.
  static const media_player_module::Entry entry = reinterpret_cast<media_player_module::Entry>(
      ResolvePlayerModuleEntry(media_player_module::kFileName, media_player_module::kEntryName));
  return entry;
}

}  // namespace

IMediaPlayer* CreateMediaWMPlayer(MediaRendition* clip, PageWindow* owner, const QRect* rect) {
  const media_player_module::Entry entry = LibraryEntry();
  // The pointer owns the player until Create succeeds; release then passes ownership to the
  // caller.
  std::unique_ptr<IMediaPlayer> player(entry != nullptr && clip != nullptr ? entry(clip, &Host()) : nullptr);
  if (player && player->Create(owner, rect != nullptr ? *rect : QRect())) return player.release();
  player.reset();
  ShowViewerFailure(owner, MediaViewer::kMediaPlayer);
  return nullptr;
}
