#pragma once

#include <QRect>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "app/media/players/media_player.h"

namespace velto::platform {
class SettingsStore;
}

// The players of every page window, one per clip, and the temporary media files extracted for each window. The link
// layer asks it for a clip's player; the manager checks that the user allows multimedia for the document first.
//
// Process-wide (`instance`), used on the GUI thread only. Every operation takes one recursive mutex, which the
// modal trust dialog may re-enter from its event loop. The iteration cursor is shared by all callers, so a caller
// walks the players (First, Next, TakeCurrent) only between Lock and Unlock, and only when its Lock was the first
// entry.
class MediaPlayerManager {
 public:
  // The trusted documents are read from and written to the application's settings, or to `settings`.
  MediaPlayerManager();
  explicit MediaPlayerManager(velto::platform::SettingsStore& settings);
  ~MediaPlayerManager();
  MediaPlayerManager(const MediaPlayerManager&) = delete;
  MediaPlayerManager& operator=(const MediaPlayerManager&) = delete;

  // The program's manager, over the application's settings; made on first use.
  static MediaPlayerManager& instance();

  // The media kinds of the clip records (the book derives them from the MIME type).
  static constexpr int kKindShockwaveFlash = 10;
  static constexpr int kKindFirstUntrusted = 15;  // from here on (images, packages, PDF clips) nothing asks
  static constexpr int kKindHtmlPackage = 18;
  static constexpr int kKindPdfClip = 20;

  // The trust states of a clip record.
  static constexpr int kTrustNotAsked = 0;
  static constexpr int kTrustRefused = 1;
  static constexpr int kTrustOnce = 2;
  static constexpr int kTrustTrusted = 3;

  // Enters the factories of players that are chosen by registration rather than by kind: the PDF clip's.
  void RegisterFactory();
  // Makes `factory` the player of `kind` unless that kind has one already.
  void RegisterFactory(int kind, MediaPlayerFactory factory);

  // The clip's player in this owner, made when it has none: null when the clip is playing already, the user refused
  // it, the owner or its document went away while the trust dialog was open, or the player's control could not be
  // made (its factory has shown why). `rect` is the clip's rectangle in the owner's client pixels.
  IMediaPlayer* GetPlayer(MediaRendition* clip, PageWindow* owner, const QRect* rect);

  // Whether the clip may play, asking the user with `CProtectDlg` when the document is not trusted yet.
  bool CheckTrust(MediaRendition* clip, PageWindow* owner);

  // The owner's player of that clip record, or null. Compares the record's address only, so it tells whether a
  // record that a posted notification carries still belongs to a live player before anyone reads it.
  IMediaPlayer* PlayerFor(PageWindow* owner, const MediaRendition* clip);

  // Enters the mutex; true unless this thread held it already (then it must not iterate).
  [[nodiscard]] bool Lock();
  void Unlock();

  // The owner's first player, or null when it has none; moves the shared cursor there.
  IMediaPlayer* First(PageWindow* owner);
  // The player after the cursor, or null at the end.
  IMediaPlayer* Next();
  // Removes the cursor's player from the tables and hands it over; Next then answers the one after it.
  std::unique_ptr<IMediaPlayer> TakeCurrent();

  // Deletes the player when the owner holds it (its frame dialog calls this when it goes with its owner).
  void Destroy(PageWindow* owner, IMediaPlayer* player);
  // Deletes every player of the owner and forgets the owner. The temporary files stay.
  void DestroyAll(PageWindow* owner);
  // Deletes every temporary file and folder recorded for the owner, and forgets them.
  void DeleteTempFiles(PageWindow* owner);

 private:
  // One owner's players. The serial tells a map made again after DestroyAll from the one a caller saw before.
  struct OwnerPlayers {
    std::uint64_t serial = 0;
    std::map<MediaRendition*, std::unique_ptr<IMediaPlayer>> players;
  };
  struct Cursor {
    PageWindow* owner = nullptr;
    MediaRendition* clip = nullptr;  // the key of the current entry; compared, never read
    bool valid = false;
  };
  struct TrustedDocuments {
    bool loaded = false;
    std::map<QString, QString> nameByPath;
    std::map<QString, QString> pathByName;
  };
  enum class TrustAnswer { kRefused, kOnce, kTrusted };
  class Hold;

  // The owner's serial, registering the owner with an empty map when it has none.
  std::uint64_t Register(PageWindow* owner);
  IMediaPlayer* FindPlayer(PageWindow* owner, const MediaRendition* clip) const;
  IMediaPlayer* CreatePlayer(MediaRendition* clip, PageWindow* owner, const QRect* rect);
  // Whether the owner is still registered as it was when the serial was taken.
  bool IsOwnerLive(PageWindow* owner, std::uint64_t serial) const;
  bool CheckTrust(MediaRendition* clip, PageWindow* owner, std::uint64_t serial);
  // The answer that needs no question, when there is one.
  std::optional<bool> TrustWithoutAsking(MediaRendition* clip);
  TrustAnswer AskTrust(PageWindow* owner);
  bool ApplyTrustAnswer(MediaRendition* clip, TrustAnswer answer);
  void LoadTrustedDocuments();
  void AddTrustedDocument(const QString& path);
  void RecordTempFile(PageWindow* owner, const QString& path);

  velto::platform::SettingsStore& Settings() const;

  velto::platform::SettingsStore* settings_ = nullptr;  // null: the application's, whichever it is at the time
  std::recursive_mutex mutex_;
  int lockDepth_ = 0;
  std::map<PageWindow*, OwnerPlayers> players_;
  std::uint64_t nextSerial_ = 1;
  bool anyPlayerRequested_ = false;
  std::multimap<PageWindow*, QString> tempFiles_;  // equal owners keep the order recorded
  std::map<int, MediaPlayerFactory> factories_;
  Cursor cursor_;
  TrustedDocuments trusted_;
};
