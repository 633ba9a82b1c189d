// The default styles of new annotations and "Defaults.xml", which the program's instances share.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <thread>

#include "book/annots/folders/annotation_folder.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/xml/xml_doc.h"
#include "platform/folders/xdg_folders.h"

namespace {

// While one instance reads or writes the file, the others wait for it, trying again every 200 ms.
constexpr std::chrono::milliseconds kDefaultsLockRetry{200};

// Missing parent folders are made too, and a folder that already exists is left as it is.
QString MadeFolder(const QString& path) {
  QDir().mkpath(path);
  return path;
}

// The file lock beside "Defaults.xml", held from construction to destruction.
class DefaultsLock {
 public:
  // EWOULDBLOCK means that another holder has the lock and EINTR that a signal cut the call short;
  // both are tried again after the pause. O_CLOEXEC keeps the descriptor out of programs started
  // meanwhile, since an inherited copy would keep the lock alive after this object is gone.
  explicit DefaultsLock(const QString& path) {
    fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) break;
      std::this_thread::sleep_for(kDefaultsLockRetry);
    }
  }
  // Closing the only descriptor gives up the flock; the lock file itself stays on disk for the
  // next holder.
  ~DefaultsLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor twice.
  DefaultsLock(const DefaultsLock&) = delete;
  DefaultsLock& operator=(const DefaultsLock&) = delete;

 private:
  int fd_ = -1;
};

// The folder is made first, because O_CREAT makes the lock file but not its folder. The lock is
// built straight in the caller's variable, so returning it needs no copy.
DefaultsLock AcquireDefaultsMutex() { return DefaultsLock(GetDefaultsFolder() + QStringLiteral("/Defaults.xml.lock")); }

// The folder, not made here.
QString DefaultsFolderPath() {
  return velto::platform::XdgFolders::dataHome() + u'/' + kAnnotationProfileFolder + QStringLiteral("/Annotation");
}

}  // namespace

QString GetDefaultsFolder() { return MadeFolder(DefaultsFolderPath()); }

// Asking for the path leaves the disk untouched, so LoadDefaults can test for the file without
// making a folder.
QString CVeltoAnnotManager::DefaultsFilePath() { return DefaultsFolderPath() + QStringLiteral("/Defaults.xml"); }

// The style stays owned by defaultStyles: the pointer ends when LoadDefaults clears the table. A
// style made here reaches the file only with the next SaveDefaults.
CVeltoAnnotation* CVeltoAnnotManager::GetDefault(int key) {
  auto found = defaultStyles.find(key);
  if (found != defaultStyles.end()) return found->second.get();
  std::unique_ptr<CVeltoAnnotation> style = CreateAnnotation(key);
  if (!style) return nullptr;
  return defaultStyles.emplace(key, std::move(style)).first->second.get();
}

bool CVeltoAnnotManager::ApplyDefault(CVeltoAnnotation& annotation) {
  const auto found = defaultStyles.find(StyleKey(annotation));
  if (found == defaultStyles.end() || !found->second) return false;
  annotation.CopyFrom(found->second.get());
  // The author is set after the copy, so that defaultAuthor wins over the one in the style.
  if (!defaultAuthor.isEmpty()) annotation.author = defaultAuthor;
  return true;
}

int CVeltoAnnotManager::SaveAsDefault(const CVeltoAnnotation& annotation) {
  const int key = StyleKey(annotation);
  auto found = defaultStyles.find(key);
  if (found != defaultStyles.end() && found->second) {
    // An existing style is overwritten in place, which keeps pointers from GetDefault valid.
    found->second->CopyFrom(&annotation);
  } else if (std::unique_ptr<CVeltoAnnotation> style = CreateAnnotation(annotation.type)) {
    style->CopyFrom(&annotation);
    defaultStyles[key] = std::move(style);
  }
  return SaveDefaults() > 0 ? 1 : 0;
}

void CVeltoAnnotManager::LoadDefaults() {
  defaultStyles.clear();
  // Without a file there is nothing to wait for: writers replace it whole.
  if (!QFileInfo::exists(DefaultsFilePath())) return;
  CXMLDoc xml;
  XmlNode document;
  {
    // The lock covers only the reading; the styles are built from the parsed document after its
    // release.
    const DefaultsLock held = AcquireDefaultsMutex();
    document = xml.LoadFile(DefaultsFilePath());
  }
  if (!document) return;
  for (const XmlNode& element : document.SelectNodes("Annotations/Annotation")) {
    std::unique_ptr<CVeltoAnnotation> style =
        CreateAnnotation(static_cast<int>(CXMLElement(element).GetAttrInt("type")));
    if (!style) continue;
    style->ReadXML(element);
    // A later record of the same key replaces an earlier one.
    const int key = StyleKey(*style);
    defaultStyles[key] = std::move(style);
  }
}

// Gives the number of styles written, or 0 when saving failed or there was none.
int CVeltoAnnotManager::SaveDefaults() {
  CXMLDoc xml;
  XmlNode document = xml.NewDocument(QStringLiteral("UTF-8"));
  if (!document) return 0;
  const XmlNode root = document.SetDocumentElement(document.CreateElement("Annotations"));
  if (!root) return 0;
  int count = 0;
  for (const auto& [key, style] : defaultStyles) {
    if (!style) continue;
    XmlNode element = document.CreateElement("Annotation");
    style->WriteXML(document, element);
    XmlNode(root).AppendChild(element);
    ++count;
  }
  GetDefaultsFolder();
  // The document is complete before the lock is taken, so other instances wait only for the write.
  const DefaultsLock held = AcquireDefaultsMutex();
  return xml.SaveFile(DefaultsFilePath()) ? count : 0;
}
