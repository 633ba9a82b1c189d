#include "app/media/players/media_player_manager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

#include "app/media/players/animation/media_animation_player.h"
#include "app/media/players/media_factories.h"
#include "app/media/players/media_swf_player.h"
#include "app/media/players/pdf_clip/media_pdf_player.h"
#include "app/media/players/protect_dialog.h"
#include "app/view/page_window/page_window.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/tempfiles/temp_folders.h"
#include "engine/annot/media/media_rendition.h"
#include "platform/settings/settings_store.h"

// The players' tracing is for developers: off in normal use, on with QT_LOGGING_RULES="velto.media.players.debug=true".
Q_LOGGING_CATEGORY(lcMediaPlayers, "velto.media.players", QtInfoMsg)

namespace {

const QString kTrustedKey = QStringLiteral("TrustedDocs/MultiMedia");

// The player of a kind that no registration chose.
MediaPlayerFactory BuiltInFactory(int kind) {
  switch (kind) {
    case MediaPlayerManager::kKindShockwaveFlash:
      return &CreateMediaSWFPlayer;
    case 15:  // a GIF
    case 16:  // a zipped slide show
    case 17:  // a zipped animation
    case 19:  // a still image
      return &CreateMediaAnimationPlayer;
    case MediaPlayerManager::kKindHtmlPackage:
      return &CreateMediaHTMLPlayer;
    case MediaPlayerManager::kKindPdfClip:
      return nullptr;  // played only by a registered player
    default:
      return &CreateMediaWMPlayer;  // sound and video of every other type
  }
}

}  // namespace

// Holds the mutex for one operation, counting the entry like Lock does, so that a caller's Lock inside the trust
// dialog's event loop learns that it is nested.
class MediaPlayerManager::Hold {
 public:
  explicit Hold(MediaPlayerManager& manager) : manager_(manager) { (void)manager_.Lock(); }
  ~Hold() { manager_.Unlock(); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  MediaPlayerManager& manager_;
};

MediaPlayerManager::MediaPlayerManager() = default;

MediaPlayerManager::MediaPlayerManager(velto::platform::SettingsStore& settings) : settings_(&settings) {}

MediaPlayerManager::~MediaPlayerManager() = default;

MediaPlayerManager& MediaPlayerManager::instance() {
  // Never destroyed: players still registered at exit belong to windows that are gone by then.
  static auto* manager = new MediaPlayerManager();
  return *manager;
}

void MediaPlayerManager::RegisterFactory() {
  // A PDF clip plays in a book of its own; every other kind has its built-in player.
  RegisterFactory(kKindPdfClip, CreateMediaPDFPlayer);
}

void MediaPlayerManager::RegisterFactory(int kind, MediaPlayerFactory factory) {
  Hold hold(*this);
  factories_.try_emplace(kind, factory);
}

velto::platform::SettingsStore& MediaPlayerManager::Settings() const {
  return settings_ ? *settings_ : velto::platform::SettingsStore::application();
}

bool MediaPlayerManager::Lock() {
  mutex_.lock();
  return ++lockDepth_ == 1;
}

void MediaPlayerManager::Unlock() {
  --lockDepth_;
  mutex_.unlock();
}

//----- Players

IMediaPlayer* MediaPlayerManager::GetPlayer(MediaRendition* clip, PageWindow* owner, const QRect* rect) {
  if (!clip || !owner) return nullptr;
  Hold hold(*this);
  anyPlayerRequested_ = true;
  if (clip->isTemporary) RecordTempFile(owner, QString::fromStdU16String(clip->filePath));
  const std::uint64_t serial = Register(owner);

  if (IMediaPlayer* existing = FindPlayer(owner, clip)) {
    if (existing->IsPlaying()) return nullptr;
    if (!CheckTrust(clip, owner, serial)) return nullptr;
    // The trust dialog runs an event loop, in which the player may have ended.
    return FindPlayer(owner, clip);
  }
  if (!CheckTrust(clip, owner, serial)) return nullptr;
  if (IMediaPlayer* madeMeanwhile = FindPlayer(owner, clip)) {
    return madeMeanwhile->IsPlaying() ? nullptr : madeMeanwhile;
  }

  std::unique_ptr<IMediaPlayer> player(CreatePlayer(clip, owner, rect));
  qCDebug(lcMediaPlayers) << "MediaPlayerManager::GetPlayer";
  // A failing factory shows its message box, and with it an event loop: the owner may have gone meanwhile.
  if (!player || !IsOwnerLive(owner, serial)) return nullptr;
  IMediaPlayer* made = player.get();
  players_[owner].players[clip] = std::move(player);
  return made;
}

IMediaPlayer* MediaPlayerManager::CreatePlayer(MediaRendition* clip, PageWindow* owner, const QRect* rect) {
  const auto registered = factories_.find(clip->kind);
  const MediaPlayerFactory factory = registered != factories_.end() ? registered->second : BuiltInFactory(clip->kind);
  return factory ? factory(clip, owner, rect) : nullptr;
}

std::uint64_t MediaPlayerManager::Register(PageWindow* owner) {
  OwnerPlayers& entry = players_[owner];
  if (entry.serial == 0) entry.serial = nextSerial_++;
  return entry.serial;
}

IMediaPlayer* MediaPlayerManager::FindPlayer(PageWindow* owner, const MediaRendition* clip) const {
  const auto entry = players_.find(owner);
  if (entry == players_.end()) return nullptr;
  const auto found = entry->second.players.find(const_cast<MediaRendition*>(clip));
  return found != entry->second.players.end() ? found->second.get() : nullptr;
}

IMediaPlayer* MediaPlayerManager::PlayerFor(PageWindow* owner, const MediaRendition* clip) {
  Hold hold(*this);
  return FindPlayer(owner, clip);
}

bool MediaPlayerManager::IsOwnerLive(PageWindow* owner, std::uint64_t serial) const {
  const auto entry = players_.find(owner);
  return entry != players_.end() && entry->second.serial == serial;
}

IMediaPlayer* MediaPlayerManager::First(PageWindow* owner) {
  Hold hold(*this);
  cursor_ = Cursor{owner, nullptr, false};
  const auto entry = players_.find(owner);
  if (entry == players_.end() || entry->second.players.empty()) return nullptr;
  const auto first = entry->second.players.begin();
  cursor_.clip = first->first;
  cursor_.valid = true;
  return first->second.get();
}

IMediaPlayer* MediaPlayerManager::Next() {
  Hold hold(*this);
  if (!cursor_.valid) return nullptr;
  const auto entry = players_.find(cursor_.owner);
  if (entry == players_.end()) {
    cursor_.valid = false;
    return nullptr;
  }
  // Looked up by key, so entries removed meanwhile cannot leave the cursor dangling.
  const auto next = entry->second.players.upper_bound(cursor_.clip);
  if (next == entry->second.players.end()) {
    cursor_.valid = false;
    return nullptr;
  }
  cursor_.clip = next->first;
  return next->second.get();
}

std::unique_ptr<IMediaPlayer> MediaPlayerManager::TakeCurrent() {
  Hold hold(*this);
  if (!cursor_.valid) return nullptr;
  const auto entry = players_.find(cursor_.owner);
  if (entry == players_.end()) return nullptr;
  const auto current = entry->second.players.find(cursor_.clip);
  if (current == entry->second.players.end()) return nullptr;
  std::unique_ptr<IMediaPlayer> player = std::move(current->second);
  entry->second.players.erase(current);
  return player;
}

void MediaPlayerManager::Destroy(PageWindow* owner, IMediaPlayer* player) {
  if (!player) return;
  Hold hold(*this);
  const auto entry = players_.find(owner);
  if (entry == players_.end()) return;
  const auto found = entry->second.players.find(player->clip());
  if (found != entry->second.players.end() && found->second.get() == player) {
    // Out of the table before it goes, so that its destructor finds the tables consistent.
    std::unique_ptr<IMediaPlayer> taken = std::move(found->second);
    entry->second.players.erase(found);
    taken.reset();
  }
  qCDebug(lcMediaPlayers) << "MediaPlayerManager::Destroy";
}

void MediaPlayerManager::DestroyAll(PageWindow* owner) {
  Hold hold(*this);
  if (anyPlayerRequested_) qCDebug(lcMediaPlayers) << "MediaPlayerManager::DestroyAll step 1";
  const auto entry = players_.find(owner);
  if (entry == players_.end()) {
    if (anyPlayerRequested_) qCDebug(lcMediaPlayers) << "MediaPlayerManager::DestroyAll mediaPlayerMap empty";
    return;
  }
  OwnerPlayers taken = std::move(entry->second);
  players_.erase(entry);
  if (cursor_.owner == owner) cursor_.valid = false;
  for (auto& [clip, player] : taken.players) player.reset();
  if (anyPlayerRequested_) qCDebug(lcMediaPlayers) << "MediaPlayerManager::DestroyAll";
}

//----- Temporary files

void MediaPlayerManager::RecordTempFile(PageWindow* owner, const QString& path) {
  const auto [begin, end] = tempFiles_.equal_range(owner);
  for (auto it = begin; it != end; ++it) {
    if (it->second == path) return;  // paths are case-sensitive: only the same text is the same path
  }
  tempFiles_.emplace(owner, path);
}

void MediaPlayerManager::DeleteTempFiles(PageWindow* owner) {
  Hold hold(*this);
  if (tempFiles_.empty()) return;
  qCDebug(lcMediaPlayers).noquote() << QStringLiteral("tempFileList size = %1").arg(tempFiles_.size());
  const auto [begin, end] = tempFiles_.equal_range(owner);
  for (auto it = begin; it != end; ++it) {
    const QFileInfo info(it->second);
    if (info.isDir() && !info.isSymLink()) {
      DeleteFolderTree(it->second);
      QDir().rmdir(it->second);
    } else if (info.exists() || info.isSymLink()) {
      QFile::remove(it->second);  // a link goes itself; what it points to stays
    }
  }
  tempFiles_.erase(begin, end);
}

//----- Trust

bool MediaPlayerManager::CheckTrust(MediaRendition* clip, PageWindow* owner) {
  if (!clip || !owner) return false;
  Hold hold(*this);
  return CheckTrust(clip, owner, Register(owner));
}

bool MediaPlayerManager::CheckTrust(MediaRendition* clip, PageWindow* owner, std::uint64_t serial) {
  if (const std::optional<bool> known = TrustWithoutAsking(clip)) return *known;
  const TrustAnswer answer = AskTrust(owner);
  // While the dialog was open the document may have closed, taking the clip record with it, or the window gone.
  if (!IsOwnerLive(owner, serial) || !owner->book() || !owner->book()->IsOpen()) return false;
  return ApplyTrustAnswer(clip, answer);
}

std::optional<bool> MediaPlayerManager::TrustWithoutAsking(MediaRendition* clip) {
  if (clip->kind >= kKindFirstUntrusted && clip->kind <= kKindPdfClip) {
    // Images, packages and PDF clips play nothing the user must allow.
    clip->trustState = kTrustTrusted;
    return true;
  }
  if (clip->trustState == kTrustRefused) return false;
  if (clip->trustState != kTrustNotAsked && clip->trustState != kTrustOnce) return true;
  if (!clip->documentPath) return std::nullopt;
  LoadTrustedDocuments();
  if (trusted_.nameByPath.contains(QString::fromStdU16String(*clip->documentPath))) {
    clip->trustState = kTrustTrusted;
    return true;
  }
  return std::nullopt;
}

MediaPlayerManager::TrustAnswer MediaPlayerManager::AskTrust(PageWindow* owner) {
  // The dialog is the window's child, so it goes if the window does while it is open.
  QPointer<CProtectDlg> dialog = new CProtectDlg(owner->widget());
  const int result = dialog->exec();
  if (!dialog) return TrustAnswer::kRefused;
  const bool trustDocument = dialog->trustDocument();
  delete dialog;
  if (result != QDialog::Accepted) return TrustAnswer::kRefused;
  return trustDocument ? TrustAnswer::kTrusted : TrustAnswer::kOnce;
}

bool MediaPlayerManager::ApplyTrustAnswer(MediaRendition* clip, TrustAnswer answer) {
  switch (answer) {
    case TrustAnswer::kRefused:
      clip->trustState = kTrustRefused;
      return false;
    case TrustAnswer::kOnce:
      clip->trustState = kTrustOnce;
      return true;
    case TrustAnswer::kTrusted:
      clip->trustState = kTrustTrusted;
      if (clip->documentPath) AddTrustedDocument(QString::fromStdU16String(*clip->documentPath));
      return true;
  }
  return false;
}

void MediaPlayerManager::LoadTrustedDocuments() {
  if (trusted_.loaded) return;
  trusted_.loaded = true;
  const velto::platform::SettingsStore& settings = Settings();
  for (const QString& name : settings.valueNames(kTrustedKey)) {
    const std::optional<velto::platform::SettingValue> value = settings.value(kTrustedKey, name);
    const QString* path = value ? std::get_if<QString>(&*value) : nullptr;
    if (!path || trusted_.nameByPath.contains(*path)) continue;  // the first value of a path wins
    trusted_.nameByPath.emplace(*path, name);
    trusted_.pathByName.emplace(name, *path);
  }
}

void MediaPlayerManager::AddTrustedDocument(const QString& path) {
  LoadTrustedDocuments();
  auto number = trusted_.pathByName.size() + 1;
  while (trusted_.pathByName.contains(QString::number(number))) ++number;
  const QString name = QString::number(number);
  trusted_.nameByPath.emplace(path, name);
  trusted_.pathByName.emplace(name, path);
  velto::platform::SettingsStore& settings = Settings();
  settings.setValue(kTrustedKey, name, path);
  (void)settings.sync();  // a failed write keeps the value pending for the next sync
}
