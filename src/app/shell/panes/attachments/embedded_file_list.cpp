/*
 * Gathers a document's attachments into one list of entries and writes an entry's file to disk
 * only when it is asked for. The two loaders append entries that carry their stream object;
 * Extract decodes that stream into a fresh private folder and notes folder and path in the entry.
 * FileOf hands out the same copy again while it exists, under the book's lock. The entry owns its
 * copy, so clearing the list also removes the files from disk. Failures to write come back as an
 * empty path with the system's error text.
 */
#include "app/shell/panes/attachments/embedded_file_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/strings/pdf_text_string.h"
#include "engine/annot/action/link_actions.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/media/multimedia_file.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/attachments/embedded_files.h"
#include "engine/core/stream/stream.h"
#include "platform/files/atomic_write.h"
#include "platform/folders/xdg_folders.h"

namespace velto::app {

namespace {

constexpr std::size_t kBlock = 64 * 1024;
// Linux takes 255 bytes for one name; a longer one keeps its extension.
constexpr int kMaxNameBytes = 255;
constexpr int kMaxExtensionBytes = 32;
constexpr const char* kNamelessFile = "attachment";

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// Makes the folder private to the user when missing; an existing one is taken as it is.
bool makePrivateFolder(const QString& path) {
  // mkdir is tried first and EEXIST looked at afterwards, so a folder that appears in between is
  // accepted too. errno is read before stat can overwrite it.
  if (::mkdir(encoded(path).constData(), 0700) == 0) return true;
  struct stat status {};
  return errno == EEXIST && ::stat(encoded(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The limit counts bytes, not characters: 100 characters of three bytes each with ".pdf" take 304
// bytes, so the stem is chopped to 83 characters, 249 + 4 = 253 bytes.
QString shortened(QString name) {
  if (name.toUtf8().size() <= kMaxNameBytes) return name;
  const int dot = name.lastIndexOf(u'.');
  QString extension = dot > 0 ? name.mid(dot) : QString();
  if (extension.toUtf8().size() > kMaxExtensionBytes) extension.clear();
  QString stem = extension.isEmpty() ? name : name.left(dot);
  while (!stem.isEmpty() && (stem + extension).toUtf8().size() > kMaxNameBytes) stem.chop(1);
  // A surrogate pair cut in half would be no character at all.
  if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);
  return stem + extension;
}

// Copies the decoded stream into the open file; 0, or the system's error number of the write that failed.
int copyStream(Stream& stream, int fd) {
  std::vector<std::uint8_t> block(kBlock);
  stream.reset();
  int error = 0;
  for (;;) {
    const int got = stream.getBlock(block);
    if (got <= 0) break;
    if (!platform::writeFully(fd, block.data(), static_cast<std::size_t>(got))) {
      // Saved at once, since closing the stream may change errno.
      error = errno;
      break;
    }
  }
  stream.close();
  return error;
}

std::unique_ptr<EmbeddedFileEntry> annotationEntry(const MultimediaFile& file, int objectNumber, int page) {
  auto entry = std::make_unique<EmbeddedFileEntry>();
  entry->name = PDFTextToCString(file.getFileName());
  entry->description = PDFTextToCString(file.getDescription());
  entry->creationDate = PDFTextToCString(file.getCreationDate());
  entry->modificationDate = PDFTextToCString(file.getModDate());
  entry->size = file.getSize();
  entry->stream = file.getEmbeddedStream();
  // Tells the readers of key that it is an object number here and not a list index.
  entry->annotation = true;
  entry->key = objectNumber;
  entry->page = page;
  return entry;
}

}  // namespace

EmbeddedFileEntry::~EmbeddedFileEntry() { ForgetExtracted(); }

// The file goes first because rmdir takes only an empty folder. The paths are cleared, so a second
// call does nothing; Extract relies on that when it calls this before writing and again on
// failure.
void EmbeddedFileEntry::ForgetExtracted() {
  if (!extractedPath.isEmpty()) ::unlink(encoded(extractedPath).constData());
  if (!extractedFolder.isEmpty()) ::rmdir(encoded(extractedFolder).constData());
  extractedPath.clear();
  extractedFolder.clear();
  extracted = false;
}

QString EmbeddedFileList::GetFolder() {
  QString folder = platform::XdgFolders::dataHome();
  if (!QDir().mkpath(folder)) return {};
  for (const char* level : {"VeltoReader", "EmbeddedFiles"}) {
    folder += u'/' + QString::fromLatin1(level);
    if (!makePrivateFolder(folder)) return {};
  }
  return folder;
}

// Entries are held by pointer, so one handed out here stays valid while others are added, but not
// past RemoveAll.
EmbeddedFileEntry* EmbeddedFileList::Get(int index) const {
  return index >= 0 && index < GetCount() ? entries_[static_cast<std::size_t>(index)].get() : nullptr;
}

int EmbeddedFileList::LoadEmbeddedFiles(EmbeddedFiles& files) {
  int added = 0;
  const int count = files.getCount();
  for (int i = 0; i < count; ++i) {
    Object stream = files.getFileStream(i);
    if (!stream.isStream()) continue;
    auto entry = std::make_unique<EmbeddedFileEntry>();
    entry->name = TakePDFTextString(files.getName(i));
    entry->description = TakePDFTextString(files.getDescription(i));
    entry->creationDate = TakePDFTextString(files.getCreationDate(i));
    entry->modificationDate = TakePDFTextString(files.getModDate(i));
    entry->size = files.getSize(i);
    entry->stream = std::move(stream);
    // The index counts the skipped files too, so it can differ from the row: when file 1 has no
    // stream, file 2 stands in row 1 with key 2.
    entry->key = i;
    Add(std::move(entry));
    ++added;
  }
  return added;
}

int EmbeddedFileList::LoadAttachmentAnnotations(CPDFBook& book) {
  CPDFAnnotList* list = book.GetAnnotList();
  PDFDoc* doc = book.GetPDFDoc();
  Catalog* catalog = doc ? doc->getCatalog() : nullptr;
  if (!list || !catalog) return 0;
  int added = 0;
  const int pages = book.GetPageCount();
  for (int page = 1; page <= pages; ++page) {
    // Pages that were never shown keep their attachments until a later refresh finds them loaded.
    if (!catalog->isPageLoaded(page)) continue;
    ScopedPageSelection selection(list, page);
    if (!selection) continue;
    for (int j = 0; j < selection.count(); ++j) {
      const Annot* annot = list->GetEntry(j);
      if (!annot || (annot->getFlags() & (Annot::kFlagHidden | Annot::kFlagReplyComment))) continue;
      if (!annot->isType("FileAttachment")) continue;
      const auto* action = dynamic_cast<const LinkFileAttachment*>(list->GetAction("/", j));
      if (!action || !action->getFile()) continue;
      Add(annotationEntry(*action->getFile(), annot->getRef().num, page));
      ++added;
    }
  }
  return added;
}

QString EmbeddedFileList::CleanFileName(const QString& name) {
  // With neither separator both searches give -1 and the whole name is kept; "a\b/c.txt" gives
  // "c.txt", and "docs/" leaves nothing.
  QString last = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
  QString cleaned;
  for (const QChar c : last)
    if (c.category() != QChar::Other_Control) cleaned += c;
  cleaned = cleaned.trimmed();
  if (cleaned.isEmpty() || cleaned == "." || cleaned == "..") return QString::fromLatin1(kNamelessFile);
  return shortened(cleaned);
}

QString EmbeddedFileList::Extract(EmbeddedFileEntry& entry, const QString& folder, QString* error) {
  entry.ForgetExtracted();
  // The code comes by value, as errno may change during the clean-up. Folder and path are noted in
  // the entry as soon as each exists, so the clean-up finds whatever was made so far.
  const auto failed = [&](int code) {
    if (error) *error = systemText(code);
    entry.ForgetExtracted();
    return QString();
  };
  Stream* stream = entry.stream.getStream();
  if (!stream) return failed(ENOENT);
  const QString base = folder.isEmpty() ? GetFolder() : folder;
  if (base.isEmpty()) return failed(errno != 0 ? errno : EACCES);
  // A folder of its own for every entry, so that two attachments of one name never share a copy.
  QByteArray privateFolder = encoded(base + "/XXXXXX");
  // mkdtemp replaces the six X in the array itself and creates the folder with mode 0700.
  if (!::mkdtemp(privateFolder.data())) return failed(errno);
  entry.extractedFolder = QFile::decodeName(privateFolder);
  const QString path = entry.extractedFolder + u'/' + CleanFileName(entry.name);
  const int fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return failed(errno);
  entry.extractedPath = path;
  int code = copyStream(*stream, fd);
  // close runs in any case and can still report a failed write; an earlier error keeps precedence.
  if (::close(fd) != 0 && code == 0) code = errno;
  if (code != 0) return failed(code);
  entry.extracted = true;
  return path;
}

QString EmbeddedFileList::FileOf(EmbeddedFileEntry& entry, CPDFBook& book, QString* error) {
  book.Lock();
  // The flag is set only after a complete write, so a partial file is not reused; a copy deleted
  // by hand is written again.
  QString path = entry.extracted ? entry.extractedPath : QString();
  if (path.isEmpty() || !QFileInfo::exists(path)) path = Extract(entry, {}, error);
  book.Unlock();
  return path;
}

}  // namespace velto::app
