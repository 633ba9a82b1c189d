/*
 * Turns a resource name or string id into bytes, text or a parsed resource in the right language.
 * SearchOrder picks the languages, FindFile looks for the file of one language in every root, and
 * LoadResourceBufferEx joins the two and reads the file; the Load functions for menus, tool bars
 * and the like parse what it returns. Strings take another path: all string files of a language
 * are merged into one table on first use. String tables and parsed menus are kept in mutable
 * members, so even const calls change the object.
 */
#include "toolkit/core/resource/resource_manager.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <array>

#include "toolkit/core/resource/id_names.h"

namespace velto::toolkit {

namespace {

constexpr std::array kRightToLeft = {1025, 1037, 1056, 1065, 1094, 1113,  1120,  2049,  2080,  2144,  3073,  4097,
                                     5121, 6145, 7169, 8193, 9217, 10241, 11265, 12289, 13313, 14337, 15361, 16385};

const char* typeFolder(ResourceType type) {
  switch (type) {
    case ResourceType::kMenu:
      return "menus";
    case ResourceType::kToolBar:
      return "toolbars";
    case ResourceType::kAccelerators:
      return "accelerators";
    case ResourceType::kDialog:
      return "dialogs";
    case ResourceType::kBitmap:
      return "bitmaps";
    case ResourceType::kStrings:
      return "strings";
  }
  return "";
}

QStringList extensions(ResourceType type) {
  switch (type) {
    case ResourceType::kMenu:
      return {".menu"};
    case ResourceType::kToolBar:
      return {".toolbar"};
    case ResourceType::kAccelerators:
      return {".accel"};
    case ResourceType::kDialog:
      return {".dialog"};
    case ResourceType::kBitmap:
      return {".png", ".svg", ".bmp"};
    case ResourceType::kStrings:
      return {".strings"};
  }
  return {};
}

// The language id of the system's locale, for the languages the program knows of.
int systemLanguage() {
  switch (QLocale::system().language()) {
    case QLocale::Korean:
      return CExtResourceManager::kKorean;
    case QLocale::Arabic:
      return 1025;
    case QLocale::Hebrew:
      return 1037;
    case QLocale::Urdu:
      return 1056;
    case QLocale::Persian:
      return 1065;
    default:
      return CExtResourceManager::kEnglish;
  }
}

// Empty until Get or Install fills it. Install deletes the manager it replaces, so a reference
// from Get does not outlive that call.
std::unique_ptr<CExtResourceManager>& installed() {
  static std::unique_ptr<CExtResourceManager> manager;
  return manager;
}

QString readText(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as empty text, which parses to no entries.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

}  // namespace

bool isRightToLeftLanguage(int language) {
  return std::find(kRightToLeft.begin(), kRightToLeft.end(), language) != kRightToLeft.end();
}

CExtResourceManager::CExtResourceManager(int userLanguage)
    : userLanguage_(userLanguage ? userLanguage : systemLanguage()) {}

CExtResourceManager& CExtResourceManager::Get() {
  if (!installed()) installed() = std::make_unique<CExtResourceManager>();
  return *installed();
}

void CExtResourceManager::Install(std::unique_ptr<CExtResourceManager> manager) {
  installed() = manager ? std::move(manager) : std::make_unique<CExtResourceManager>();
}

bool CExtResourceManager::IsRightToLeft() const {
  // -1 leaves the decision to the language; 0 forces left to right and any other value right to
  // left.
  if (rtlMode_ != -1) return rtlMode_ != 0;
  // In custom language mode the chosen language is compared with 1025 alone; the table of
  // languages serves the user's language only.
  if (customLanguage_) return language_ == 1025;
  return isRightToLeftLanguage(userLanguage_);
}

int CExtResourceManager::SetRtlMode(int mode) {
  const int old = rtlMode_;
  rtlMode_ = mode;
  return old;
}

void CExtResourceManager::AddRoot(const QString& folder) {
  roots_.append(folder);
  // The merged string tables were built from the old roots and must be built again. The menus can
  // stay, since LoadMenu compares each with the file's bytes.
  strings_.clear();
}

QString CExtResourceManager::LanguageFolder(int language) {
  switch (language) {
    case kEnglish:
      return "en";
    case kKorean:
      return "ko";
    default:
      return QString("lang-%1").arg(language);
  }
}

QString CExtResourceManager::ResourceName(int id) { return IdNames::NameOf(id); }

std::vector<int> CExtResourceManager::SearchOrder(int language, int fallback) const {
  std::vector<int> order;
  // Outside custom language mode both arguments are ignored: user language 1042 gives {1042,
  // 1033}, and 1033 gives {1033}.
  if (!customLanguage_) {
    // The system's choice: the user's language, then English.
    order.push_back(userLanguage_);
    if (userLanguage_ != kEnglish) order.push_back(kEnglish);
    return order;
  }
  order.push_back(language);
  // Only the low 16 bits are compared, so that the same language is not searched twice.
  if (static_cast<std::uint16_t>(fallback) != static_cast<std::uint16_t>(language)) order.push_back(fallback);
  return order;
}

std::optional<QString> CExtResourceManager::FindFile(ResourceType type, const QString& name, int language,
                                                     int* foundLanguage) const {
  QStringList roots = roots_;
  // Appended last, so a file in an added folder takes the place of the compiled-in one.
  roots.append(":/velto");
  for (const QString& root : roots) {
    const QString folder = root + "/" + LanguageFolder(language) + "/" + typeFolder(type) + "/";
    // Extensions are tried within one root before the next root: a .bmp in the first root wins
    // over a .png in the second.
    for (const QString& extension : extensions(type)) {
      const QString path = folder + name + extension;
      if (QFile::exists(path)) {
        if (foundLanguage) *foundLanguage = language;
        return path;
      }
    }
  }
  return std::nullopt;
}

bool CExtResourceManager::LoadResourceBufferEx(QByteArray& buffer, ResourceType type, const QString& name, int language,
                                               int fallback, int* foundLanguage, QString* path) const {
  buffer.clear();
  // Set before the search, so a caller reads English here even when nothing is found. `path` is
  // written only on success.
  if (foundLanguage) *foundLanguage = kEnglish;
  // The name becomes part of a file path; an empty name, one with a slash or one with a leading
  // dot is refused before any path is built.
  if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.')) return false;
  // The language counts before the root: a Korean file compiled into the program comes before an
  // English one in an added folder when Korean is searched first.
  for (const int candidate : SearchOrder(language, fallback)) {
    if (const auto found = FindFile(type, name, candidate, foundLanguage)) {
      QFile file(*found);
      // A file that exists but cannot be opened ends the search; the fallback language is not
      // tried.
      if (!file.open(QIODevice::ReadOnly)) return false;
      buffer = file.readAll();
      if (path) *path = *found;
      return true;
    }
  }
  return false;
}

bool CExtResourceManager::LoadResourceBufferCurrent(QByteArray& buffer, ResourceType type, const QString& name,
                                                    int* foundLanguage, QString* path) const {
  // `language_` has an effect only in custom language mode, because SearchOrder ignores it
  // otherwise.
  return LoadResourceBufferEx(buffer, type, name, language_, kEnglish, foundLanguage, path);
}

// The pointer leads into `strings_` and holds only until the next table is added or AddRoot clears
// them; LoadStringEx finishes with one table before it asks for another.
const QHash<int, QString>* CExtResourceManager::StringTable(int language) const {
  auto found = strings_.find(language);
  if (found == strings_.end()) {
    std::optional<QHash<int, QString>> table;
    QStringList roots = roots_;
    roots.append(":/velto");
    for (const QString& root : roots) {
      const QDir folder(root + "/" + LanguageFolder(language) + "/strings");
      for (const QString& file : folder.entryList({"*.strings"}, QDir::Files, QDir::Name)) {
        const auto entries = parseStrings(readText(folder.filePath(file)));
        // One bad line, such as an unknown id name, makes parseStrings refuse the whole file, and
        // all its strings are left out.
        if (!entries) continue;
        if (!table) table.emplace();
        // The first root that has an id wins.
        for (const auto& [id, text] : *entries)
          if (!table->contains(id)) table->insert(id, text);
      }
    }
    // A language without a usable file is stored too, as an empty optional, so its folders are not
    // read again at each lookup. Files or id names added later are therefore not noticed until
    // AddRoot clears the tables.
    found = strings_.insert(language, table);
  }
  return found->has_value() ? &**found : nullptr;
}

bool CExtResourceManager::LoadStringEx(QString& text, int id, int language, int fallback, int* foundLanguage) const {
  text.clear();
  if (foundLanguage) *foundLanguage = kEnglish;
  for (const int candidate : SearchOrder(language, fallback)) {
    const QHash<int, QString>* table = StringTable(candidate);
    if (!table || !table->contains(id)) continue;
    text = table->value(id);
    if (foundLanguage) *foundLanguage = candidate;
    // The first table that has the id ends the search, even with an empty text: an empty Korean
    // entry gives false outside custom language mode, and English is not tried.
    return customLanguage_ || !text.isEmpty();
  }
  return false;
}

bool CExtResourceManager::LoadString(QString& text, int id, int* foundLanguage) const {
  return LoadStringEx(text, id, language_, kEnglish, foundLanguage);
}

std::optional<MenuResource> CExtResourceManager::LoadMenu(const QString& name, int* foundLanguage) const {
  QByteArray bytes;
  QString path;
  // The file is read on every call and only the parsing is saved, so a changed file takes effect
  // at the next load.
  if (!LoadResourceBufferCurrent(bytes, ResourceType::kMenu, name, foundLanguage, &path)) return std::nullopt;
  // The frame reads its menus for its commands, its keys and its menu bar: each file is parsed once while its text
  // stays the same.
  if (const auto kept = menus_.constFind(path); kept != menus_.constEnd() && kept->first == bytes) return kept->second;
  std::optional<MenuResource> menu = parseMenu(QString::fromUtf8(bytes));
  // A text that does not parse is not kept, so it is parsed again at the next call.
  if (menu) menus_.insert(path, {bytes, *menu});
  return menu;
}

std::optional<std::vector<Accelerator>> CExtResourceManager::LoadAccelerators(const QString& name) const {
  QByteArray bytes;
  // No error text is requested from the parser, so a missing file and a faulty one both come back
  // as nullopt; tool bars and dialogs do the same.
  if (!LoadResourceBufferCurrent(bytes, ResourceType::kAccelerators, name)) return std::nullopt;
  return parseAccelerators(QString::fromUtf8(bytes));
}

std::optional<ToolBarResource> CExtResourceManager::LoadToolBar(const QString& name) const {
  QByteArray bytes;
  if (!LoadResourceBufferCurrent(bytes, ResourceType::kToolBar, name)) return std::nullopt;
  return parseToolBar(QString::fromUtf8(bytes));
}

QImage CExtResourceManager::LoadBitmap(const QString& name) const {
  QByteArray bytes;
  QString path;
  if (!LoadResourceBufferCurrent(bytes, ResourceType::kBitmap, name, nullptr, &path)) return {};
  QImage image;
  // The format is taken from the extension of the file found, "png" for "open.png". Data that
  // cannot be decoded leaves a null image.
  image.loadFromData(bytes, path.section(u'.', -1).toLatin1().constData());
  return image;
}

std::optional<DialogTemplate> CExtResourceManager::LoadDialog(const QString& name) const {
  QByteArray bytes;
  if (!LoadResourceBufferCurrent(bytes, ResourceType::kDialog, name)) return std::nullopt;
  return parseDialog(QString::fromUtf8(bytes));
}

}  // namespace velto::toolkit
