#include "book/core/skins/skin_download.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <array>
#include <cstdint>
#include <string>

#include "book/core/archive/zip_archive.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/skins/skin_location.h"
#include "book/core/skins/skin_profile.h"
#include "book/net/web_request.h"
#include "platform/files/atomic_write.h"

namespace {

const std::array<const char*, 4> kStateKeys = {"Plain", "Over", "Pushed", "Cleared"};

// Fetches the file at the address to the path. The whole body arrives first and then replaces the path in one
// step, so a cut download never passes for a skin file.
bool DownloadTo(const QString& address, const QString& path) {
  WebRequest request;
  if (request.SetURL(address.toStdString()) != 1 || request.Send({}, {}) != 1 || request.ReadAll() != 1) return false;
  const std::string& body = request.responseText();
  // A body that stops short of its announced length is a cut connection, not a file.
  if (request.contentLength() > 0 && static_cast<std::int64_t>(body.size()) != request.contentLength()) return false;
  return velto::platform::writeFileAtomically(path, QByteArray(body.data(), static_cast<qsizetype>(body.size())));
}

// One download of a skin and its sub-skins. Each settings file is loaded once, so a skin that names itself, or
// sub-skins that name each other, end.
class SkinDownload {
 public:
  int load(const QString& address, bool makeCurrent);

 private:
  bool fetch(const SkinProfile& profile, const QString& section, const QString& key) const {
    return FetchSkinFile(profile.valueOr(section, key), base_) == 1;
  }
  bool fetchStates(const SkinProfile& profile, const QString& section) const;
  bool fetchLogos(const SkinProfile& profile) const;
  void loadSubSkins(const SkinProfile& profile);
  bool fetchButtons(const SkinProfile& profile) const;
  void fetchPopupButtons(const SkinProfile& profile) const;

  QSet<QString> visited_;
  QString base_;
};

int SkinDownload::load(const QString& address, bool makeCurrent) {
  const qsizetype slash = address.lastIndexOf('/');
  if (slash <= 1) return 0;
  const QString base = address.left(slash + 1);
  const QString name = address.mid(slash + 1);
  if (!IsPlainSkinFileName(name) || visited_.contains(name)) return 0;
  visited_.insert(name);

  const QString path = SkinLocation::pathOf(name);
  if (!QFileInfo::exists(path)) DownloadTo(address, path);
  if (!QFileInfo::exists(path)) return 0;
  const std::optional<SkinProfile> profile = SkinProfile::load(path);
  if (!profile) return 0;

  // Sub-skin names are plain file names, so sub-skins download from the same place as their parent.
  base_ = base;
  if (!fetchLogos(*profile)) return 0;
  loadSubSkins(*profile);
  if (!fetchStates(*profile, QStringLiteral("Images")) || !fetchButtons(*profile)) return 0;
  fetchPopupButtons(*profile);
  for (const char* key : {"Next", "Prev", "NextV", "PrevV"})
    if (!fetch(*profile, QStringLiteral("PageTurnHandle"), key)) return 0;

  if (makeCurrent) SetSkinLocation(name);
  return 1;
}

bool SkinDownload::fetchStates(const SkinProfile& profile, const QString& section) const {
  for (const char* key : kStateKeys)
    if (!fetch(profile, section, key)) return false;
  return true;
}

bool SkinDownload::fetchLogos(const SkinProfile& profile) const {
  for (const char* window : {"Normal", "FullScreen", "Newspaper"})
    if (!fetch(profile, QStringLiteral("Logo"), window)) return false;
  return true;
}

void SkinDownload::loadSubSkins(const SkinProfile& profile) {
  QString list = profile.valueOr(QStringLiteral("Skin"), QStringLiteral("ExtraSubSkinList"));
  if (!list.isEmpty()) list += ',';
  list += QStringLiteral("Normal,FullScreen,Newspaper,Scrap,Print");
  for (const QString& subSkin : list.split(',', Qt::SkipEmptyParts)) {
    const QString file = profile.valueOr(QStringLiteral("Skin"), subSkin.trimmed());
    // A sub-skin's failure leaves its parent usable; one that would land outside the folder is not fetched.
    if (!file.isEmpty() && IsPlainSkinFileName(file)) load(base_ + file, false);
  }
}

bool SkinDownload::fetchButtons(const SkinProfile& profile) const {
  const int count = ReadProfileInt(profile, QStringLiteral("Buttons"), QStringLiteral("NumOfButtons"), 0);
  for (const int i : NumbersNamedUpTo(profile.sections(), QStringLiteral("Button-"), count)) {
    const QString section = QStringLiteral("Button-%1").arg(i, 2, 10, QLatin1Char('0'));
    if (profile.valueOr(section, QStringLiteral("Type")).compare(QLatin1String("BITMAP"), Qt::CaseInsensitive) != 0)
      continue;
    if (!fetchStates(profile, section)) return false;
  }
  return true;
}

void SkinDownload::fetchPopupButtons(const SkinProfile& profile) const {
  for (int i = 1; i < 100; ++i) {
    const QString image =
        profile.valueOr(QStringLiteral("PopupButton-%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Img"));
    if (image.isEmpty() || FetchSkinFile(image, base_) != 1) return;
  }
}

}  // namespace

bool IsPlainSkinFileName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains('/') &&
         !name.contains('\\') && !name.contains(QChar(0));
}

int LoadSkinFromUrl(const QString& address, bool makeCurrent) { return SkinDownload().load(address, makeCurrent); }

int FetchSkinFile(const QString& name, const QString& baseAddress) {
  if (name.isEmpty()) return 1;
  if (!IsPlainSkinFileName(name)) return 0;
  const QString path = SkinLocation::pathOf(name);
  if (QFileInfo::exists(path) && IsNamedByOwnDigest(path)) return 1;
  QFile::remove(path);
  if (!DownloadTo(baseAddress + name, path)) return 0;
  if (IsNamedByOwnDigest(path)) return 1;
  QFile::remove(path);
  return 0;
}
