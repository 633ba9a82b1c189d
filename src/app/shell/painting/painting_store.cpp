/*
 * Keeps one document's painted pages in a map by page number and moves them to and from PNG files.
 * Load starts a fresh map from the key's folder, GetPage and SetPage work on memory alone, and
 * Save writes the map back. Removing a page from the map leaves its file on disk, and deleting
 * files leaves the map as it is, so erasing a page for good takes both.
 */
#include "app/shell/painting/painting_store.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

#include "app/shell/painting/painting_folder.h"
#include "platform/files/atomic_write.h"
#include "platform/folders/xdg_folders.h"

namespace {

constexpr const char* kProfileFolder = "DorodOdiziz3.0";
constexpr const char* kPaintingFolder = "Painting";

// Empty when encoding fails, which Save counts as a failed write. The conversion undoes the
// premultiplied form that Load gives the pictures.
QByteArray PngBytes(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG")) return {};
  return bytes;
}

}  // namespace

CPaintingToolData::CPaintingToolData(QString dataFolder)
    : dataFolder_(dataFolder.isEmpty() ? velto::platform::XdgFolders::appDataHome() : std::move(dataFolder)) {}

CPaintingToolData CPaintingToolData::InMemory() {
  // A non-empty folder keeps the constructor from asking for the user's data folder; the flag then
  // stops all file work.
  CPaintingToolData store(QStringLiteral("."));
  store.inMemory_ = true;
  return store;
}

QString CPaintingToolData::paintingFolder() const {
  return dataFolder_ + u'/' + QLatin1String(kProfileFolder) + u'/' + QLatin1String(kPaintingFolder);
}

QString CPaintingToolData::FolderOf(const QString& documentKey) const {
  if (documentKey.isEmpty()) return paintingFolder();
  return paintingFolder() + u'/' + painting_folder::FolderNameForKey(documentKey);
}

// The pointer leads into the map itself: it stays good while other pages are added, but not after
// this page is removed or after Clear or Load.
QImage* CPaintingToolData::GetPage(int page) {
  if (!pages_) return nullptr;
  const auto found = pages_->find(page);
  return found == pages_->end() ? nullptr : &found->second;
}

void CPaintingToolData::SetPage(int page, QImage picture) {
  if (!pages_) return;
  if (picture.isNull()) {
    pages_->erase(page);
  } else {
    (*pages_)[page] = std::move(picture);
  }
}

void CPaintingToolData::Clear() { pages_.reset(); }

void CPaintingToolData::Load(const QString& documentKey) {
  Clear();
  pages_.emplace();
  documentKey_ = documentKey;
  if (inMemory_) return;
  const QDir folder(FolderOf(documentKey));
  const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.png")}, QDir::Files | QDir::Hidden);
  for (const QFileInfo& file : files) {
    // "3.png" gives page 3, while "03.png" and "3.bak.png" give 0 and are passed over. A file that
    // cannot be read or decoded is skipped without stopping the rest.
    const int page = painting_folder::PageOfFileName(file.fileName());
    if (page <= 0) continue;
    QFile in(file.filePath());
    if (!in.open(QIODevice::ReadOnly)) continue;
    QImage picture = QImage::fromData(in.readAll(), "PNG");
    if (!picture.isNull()) (*pages_)[page] = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
}

bool CPaintingToolData::Save(const QString& documentKey) {
  if (!pages_ || pages_->empty() || inMemory_) return true;
  const QString folder = FolderOf(documentKey);
  if (!QDir().mkpath(folder)) return false;
  bool written = true;
  for (const auto& [page, picture] : *pages_) {
    const QByteArray bytes = PngBytes(picture);
    const QString path = folder + u'/' + QString::number(page) + QStringLiteral(".png");
    // The earlier result comes last in the condition, so one failed page does not keep the later
    // pages from being written.
    written = !bytes.isEmpty() && velto::platform::writeFileAtomically(path, bytes) && written;
  }
  return written;
}

void CPaintingToolData::DeleteAllFiles(const QString& documentKey) {
  if (inMemory_) return;
  const QDir folder(FolderOf(documentKey));
  if (!folder.exists()) return;
  // Subfolders are not listed, so with an empty key the folders of other documents stay.
  for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
    QFile::remove(file.filePath());
}

void CPaintingToolData::DeletePageFile(const QString& documentKey, int page) {
  if (inMemory_) return;
  const QDir folder(FolderOf(documentKey));
  if (!folder.exists()) return;
  const QString number = QString::number(page);
  for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
    // For a document with a key, any extension matches: page 3 removes "3.png" and "3.bak", but
    // not "3.old.png", whose base name is "3.old".
    if (file.completeBaseName().compare(number, Qt::CaseInsensitive) != 0) continue;
    if (documentKey.isEmpty() && file.suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0) continue;
    QFile::remove(file.filePath());
  }
}
