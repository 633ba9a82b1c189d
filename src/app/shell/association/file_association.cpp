#include "app/shell/association/file_association.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/shell/association/desktop_entry.h"
#include "app/shell/association/mime_apps_list.h"
#include "app/shell/association/program_icon.h"
#include "platform/files/atomic_write.h"
#include "platform/folders/xdg_folders.h"
#include "platform/settings/settings_store.h"

extern char** environ;

namespace {

// The addresses that start this program; the desktop hands them over like files.
const QStringList kSchemeTypes = {QStringLiteral("x-scheme-handler/rodazazivaz3"),
                                  QStringLiteral("x-scheme-handler/dorododiziz")};

QByteArray mimePackageText(const QString& description) {
  QString comment = description.toHtmlEscaped();
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"%1\">\n"
             "    <comment>%2</comment>\n"
             "    <sub-class-of type=\"%3\"/>\n"
             "    <glob pattern=\"*%4\"/>\n"
             "  </mime-type>\n"
             "</mime-info>\n")
      .arg(FileAssociation::kOwnType, comment, FileAssociation::kPdfType, FileAssociation::kOwnExtension)
      .toUtf8();
}

QString errorText() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

AssociationPlaces AssociationPlaces::current() {
  AssociationPlaces places;
  places.dataHome = velto::platform::XdgFolders::dataHome();
  places.configHome = velto::platform::XdgFolders::configHome();
  places.programPath = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  return places;
}

FileAssociation::FileAssociation(AssociationPlaces places, velto::platform::SettingsStore& settings)
    : places_(std::move(places)), settings_(settings) {}

QString FileAssociation::EntryPath() const { return places_.dataHome + "/applications/" + kEntryFileName; }
QString FileAssociation::IconPath() const {
  return places_.dataHome + "/icons/hicolor/scalable/apps/" + kIconName + ".svg";
}
QString FileAssociation::MimePackagePath() const { return places_.dataHome + "/mime/packages/" + kMimePackageName; }
QString FileAssociation::MimeAppsPath() const { return places_.configHome + "/mimeapps.list"; }

bool FileAssociation::SetAsDefaultPdfViewer() { return SetAsDefault({kPdfType, kOwnType}); }

bool FileAssociation::SetAsDefaultForOwnType() { return SetAsDefault({kOwnType}); }

bool FileAssociation::SetAsDefault(const QStringList& mimeTypes) {
  failures_.clear();
  if (!IsRegistrationComplete()) {
    if (CanWriteClassesRoot()) {
      WriteRegistration();
    } else {
      Fail(QStringLiteral("cannot write desktop entries in %1").arg(QFileInfo(EntryPath()).absolutePath()));
    }
  }
  RegisterExtensionClass(kOwnExtension);

  // The user's other choices are kept line for line, so a file that exists but cannot be read is left alone.
  QFile file(MimeAppsPath());
  if (file.exists() && !file.open(QIODevice::ReadOnly)) {
    Fail(QStringLiteral("cannot read %1: %2").arg(MimeAppsPath(), file.errorString()));
  } else {
    MimeAppsList list = MimeAppsList::fromText(file.isOpen() ? file.readAll() : QByteArray());
    file.close();
    for (const QString& type : mimeTypes) SetDefaultForExtension(list, type);
    WriteFile(MimeAppsPath(), list.toText());
  }
  if (!settings_.sync()) Fail(QStringLiteral("cannot write the settings file %1").arg(settings_.path()));
  NotifyAssociationsChanged();
  return failures_.isEmpty();
}

bool FileAssociation::CanWriteClassesRoot() const {
  const QString folder = QFileInfo(EntryPath()).absolutePath();
  if (!QDir().mkpath(folder)) return false;
  return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

bool FileAssociation::IsRegistrationComplete() const {
  QFile file(EntryPath());
  if (!file.open(QIODevice::ReadOnly)) return false;
  QString comment, exec, icon, mimeTypes;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    const qsizetype equals = line.indexOf('=');
    if (equals < 0) continue;
    const QString key = line.left(equals).trimmed(), value = line.mid(equals + 1).trimmed();
    if (key == "Comment") comment = value;
    if (key == "Exec") exec = value;
    if (key == "Icon") icon = value;
    if (key == "MimeType") mimeTypes = value;
  }
  const QStringList types = mimeTypes.split(';');
  return comment.compare(escapeDesktopValue(places_.description), Qt::CaseInsensitive) == 0 && !exec.isEmpty() &&
         !icon.isEmpty() && types.contains(kPdfType) && types.contains(kOwnType) && QFile::exists(IconPath());
}

void FileAssociation::WriteRegistration() {
  DesktopEntry entry;
  entry.name = QStringLiteral("Velto Player");
  entry.comment = places_.description;
  entry.programPath = places_.programPath;
  entry.icon = kIconName;
  entry.mimeTypes = QStringList{kPdfType, kOwnType} + kSchemeTypes;
  WriteFile(IconPath(), ProgramIconSvg());
  WriteFile(EntryPath(), entry.toText());
}

void FileAssociation::RegisterExtensionClass(const QString& extension) {
  if (extension != kOwnExtension) return;
  const QByteArray text = mimePackageText(places_.description);
  QFile existing(MimePackagePath());
  if (existing.open(QIODevice::ReadOnly) && existing.readAll() == text) return;
  WriteFile(MimePackagePath(), text);
  RunTool(QStringLiteral("update-mime-database"), {places_.dataHome + "/mime"});
}

void FileAssociation::SetValueWithBackup(MimeAppsList& list, const QString& mimeType, const QString& entry) {
  const QStringList wanted{entry};
  if (list.entries(MimeAppsList::kDefaultApplications, mimeType) != wanted) {
    settings_.setValue(kBackupKey, "_OLD_" + mimeType, list.value(MimeAppsList::kDefaultApplications, mimeType));
  }
  list.setEntries(MimeAppsList::kDefaultApplications, mimeType, wanted);
  settings_.setValue(kBackupKey, "_CUR_" + mimeType, list.value(MimeAppsList::kDefaultApplications, mimeType));
}

void FileAssociation::RegisterOpenWith(MimeAppsList& list, const QString& mimeType) {
  // Most recent first, as the desktop reads the list: this program heads it, and is in it once.
  QStringList added = list.entries(MimeAppsList::kAddedAssociations, mimeType);
  added.removeAll(kEntryFileName);
  added.prepend(kEntryFileName);
  list.setEntries(MimeAppsList::kAddedAssociations, mimeType, added);
  QStringList removed = list.entries(MimeAppsList::kRemovedAssociations, mimeType);
  if (removed.removeAll(kEntryFileName) > 0) list.setEntries(MimeAppsList::kRemovedAssociations, mimeType, removed);
}

void FileAssociation::SetDefaultForExtension(MimeAppsList& list, const QString& mimeType) {
  RegisterOpenWith(list, mimeType);
  SetValueWithBackup(list, mimeType, kEntryFileName);
}

void FileAssociation::NotifyAssociationsChanged() {
  RunTool(QStringLiteral("update-desktop-database"), {QFileInfo(EntryPath()).absolutePath()});
}

void FileAssociation::WriteFile(const QString& path, const QByteArray& bytes) {
  const QFileInfo info(path);
  if (!QDir().mkpath(info.absolutePath())) {
    Fail(QStringLiteral("cannot make the folder %1").arg(info.absolutePath()));
    return;
  }
  // A file that is a link to one elsewhere is replaced there, and keeps its permissions.
  const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
  const QFile::Permissions permissions =
      QFile::exists(target) ? QFile::permissions(target)
                            : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
  if (!velto::platform::writeFileAtomically(target, bytes)) {
    Fail(QStringLiteral("cannot write %1: %2").arg(target, errorText()));
    return;
  }
  QFile::setPermissions(target, permissions);
}

void FileAssociation::RunTool(const QString& program, const QStringList& arguments) {
  // The caches are the desktop's; without its tools there is nothing to refresh.
  const QString found = QStandardPaths::findExecutable(program);
  if (found.isEmpty()) return;
  std::vector<QByteArray> bytes{QFile::encodeName(found)};
  for (const QString& argument : arguments) bytes.push_back(QFile::encodeName(argument));
  std::vector<char*> argv;
  for (QByteArray& b : bytes) argv.push_back(b.data());
  argv.push_back(nullptr);
  // What the tools tell of their work is no business of the switch; their complaints still reach standard error.
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = 0;
  const bool started = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  ::posix_spawn_file_actions_destroy(&actions);
  if (!started || ::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail(QStringLiteral("%1 %2 failed").arg(program, arguments.join(' ')));
  }
}

namespace {

int runAndReport(bool ownTypeOnly) {
  FileAssociation association(AssociationPlaces::current(), velto::platform::SettingsStore::application());
  const bool done = ownTypeOnly ? association.SetAsDefaultForOwnType() : association.SetAsDefaultPdfViewer();
  for (const QString& failure : association.Failures()) std::fprintf(stderr, "velto-player: %s\n", qPrintable(failure));
  return done ? 0 : 1;
}

}  // namespace

int RunSetDefaultViewer() { return runAndReport(false); }

int RunSetDefaultVeltoViewer() { return runAndReport(true); }
