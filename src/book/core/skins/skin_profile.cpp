/*
 * Reads texts, logos and the home page address out of skin settings files. The look-ups for the
 * current skin go through OpenCurrentSkin, which turns the name held by SkinLocation into a loaded
 * profile, and they return an empty value when there is none. Images take a further step: the name
 * found in the profile is resolved in the same folder and must match the file's digest.
 */
#include "book/core/skins/skin_profile.h"

#include <QFileInfo>
#include <algorithm>

#include "book/core/archive/zip_archive.h"
#include "book/core/environment/resource_strings.h"
#include "book/core/skins/skin_location.h"

namespace {

std::unique_ptr<SkinProfile> OpenCurrentSkin() {
  if (SkinLocation::fileName().isEmpty()) return nullptr;
  return OpenSkinProfile(SkinLocation::fileName());
}

// A view without ownership: the byte array must outlive the span.
std::span<const std::uint8_t> BytesOf(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

std::unique_ptr<SkinProfile> OpenSkinProfile(const QString& name) {
  if (name.isEmpty()) return nullptr;
  const QString path = SkinLocation::pathOf(name);
  // Also turns away a name that leads to a folder.
  if (!QFileInfo(path).isFile()) return nullptr;
  std::optional<SkinProfile> profile = SkinProfile::load(path);
  if (!profile) return nullptr;
  return std::make_unique<SkinProfile>(std::move(*profile));
}

std::unique_ptr<SkinProfile> OpenSkinProfile(int stringId) { return OpenSkinProfile(LoadResString(stringId)); }

QImage LoadSkinImageFile(const QString& name) {
  if (name.isEmpty()) return {};
  const QString path = SkinLocation::pathOf(name);
  // The digest is compared before decoding, so a file that fails the test never gets as far as
  // QImage.
  if (!IsNamedByOwnDigest(path)) return {};
  return QImage(path);
}

QImage LoadSkinImageFile(int stringId) { return LoadSkinImageFile(LoadResString(stringId)); }

QImage LoadSkinLogoImage(const QString& windowName) {
  const auto profile = OpenCurrentSkin();
  if (!profile) return {};
  return LoadSkinImageFile(profile->valueOr(QStringLiteral("Logo"), windowName));
}

QString GetSkinHomePageUrls() {
  const auto profile = OpenCurrentSkin();
  if (!profile) return {};
  const QString address = profile->valueOr(QStringLiteral("URL"), QStringLiteral("HomePage"));
  const QString digest = profile->valueOr(QStringLiteral("URLX"), QStringLiteral("HomePage")).left(32);
  if (digest.isEmpty()) return {};
  // The temporary from toUtf8 lives until the end of this full expression, so the span stays valid
  // while DigestText reads it.
  const QString expected = QString::fromStdString(DigestText(BytesOf(address.toUtf8())));
  return digest.compare(expected, Qt::CaseInsensitive) == 0 ? address : QString();
}

QString GetSkinString(const QString& name) {
  const auto profile = OpenCurrentSkin();
  if (!profile) return {};
  return profile->valueOr(QStringLiteral("String"), name);
}

// Walks the names rather than counting up to count, so the work depends on the size of the file.
// With prefix "Button-" and count 5, the names "Button-03", "button-01", "Button-1" and
// "Button-12" give 1 and 3.
std::vector<int> NumbersNamedUpTo(const QStringList& names, const QString& prefix, int count) {
  std::vector<int> numbers;
  for (const QString& name : names) {
    if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
    const QString digits = name.mid(prefix.size());
    bool ok = false;
    const int number = digits.toInt(&ok);
    // Writing the number out again and comparing rejects other spellings that toInt accepts, such
    // as "1" or "+3", because callers rebuild the section name in the padded form.
    if (ok && number >= 1 && number <= count && digits == QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')))
      numbers.push_back(number);
  }
  std::sort(numbers.begin(), numbers.end());
  // std::unique drops only neighbouring duplicates, hence the sort before it. Names differing in
  // case alone can yield the same number twice.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}
