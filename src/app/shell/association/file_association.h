#pragma once

#include <QString>
#include <QStringList>

class MimeAppsList;

namespace velto::platform {
class SettingsStore;
}

// Where the association is written and what it names: the user's XDG data and configuration folders, the
// executable that the desktop entry starts, and the type description shown for the documents.
struct AssociationPlaces {
  QString dataHome;
  QString configHome;
  QString programPath;
  QString description = QStringLiteral("PDF File");

  // This user's folders and the running executable; needs no application object and no display.
  static AssociationPlaces current();
};

// Makes this program the user's handler of PDF documents, or of its own ".velto" documents only: a desktop entry
// with the program's schemes and an icon, a MIME type for "*.velto" below application/pdf, and the user's choices
// in mimeapps.list. Every write is tried even after one failed; each failure is kept with its reason. The choices
// that are replaced are kept in the program's settings ("_OLD_" and "_CUR_" + the MIME type under
// kBackupKey), so that an uninstaller can tell whether the user's choice is still this program's and what to
// restore.
class FileAssociation {
 public:
  static constexpr const char* kEntryFileName = "Dalmori.VeltoPro.desktop";
  static constexpr const char* kIconName = "Dalmori.VeltoPro";
  static constexpr const char* kMimePackageName = "Dalmori.VeltoPro.xml";
  static constexpr const char* kPdfType = "application/pdf";
  static constexpr const char* kOwnType = "application/x-velto";
  static constexpr const char* kOwnExtension = ".velto";
  static constexpr const char* kBackupKey = "Association";

  FileAssociation(AssociationPlaces places, velto::platform::SettingsStore& settings);

  // "/setdefaultviewer": PDF and the program's own type. True when every write succeeded.
  bool SetAsDefaultPdfViewer();
  // "/setdefaultveltoviewer": the program's own type alone; the user's choice for PDF stays.
  bool SetAsDefaultForOwnType();

  const QStringList& Failures() const { return failures_; }

  // The folder of desktop entries exists or can be made, and takes new files.
  bool CanWriteClassesRoot() const;
  // The desktop entry names this program's description, a command and an icon, lists both document types, and the
  // icon and the MIME type are in place.
  bool IsRegistrationComplete() const;
  // The desktop entry and the icon.
  void WriteRegistration();
  // The MIME type of the program's own extension; PDF is known to every desktop already.
  void RegisterExtensionClass(const QString& extension);
  // The program becomes the default for the type, first among the type's added associations and no longer among
  // its removed ones.
  void SetDefaultForExtension(MimeAppsList& list, const QString& mimeType);
  // Lets the desktop's caches of entries and MIME types know.
  void NotifyAssociationsChanged();

  QString EntryPath() const;
  QString IconPath() const;
  QString MimePackagePath() const;
  QString MimeAppsPath() const;

 private:
  bool SetAsDefault(const QStringList& mimeTypes);
  // The type's default becomes the entry; a different choice before it is kept first.
  void SetValueWithBackup(MimeAppsList& list, const QString& mimeType, const QString& entry);
  void RegisterOpenWith(MimeAppsList& list, const QString& mimeType);
  void WriteFile(const QString& path, const QByteArray& bytes);
  void RunTool(const QString& program, const QStringList& arguments);
  void Fail(const QString& reason) { failures_ << reason; }

  AssociationPlaces places_;
  velto::platform::SettingsStore& settings_;
  QStringList failures_;
};

// The switches' work: the operation with this user's folders and settings, each failure on standard error. The exit
// status: 0 when every write succeeded, else 1.
int RunSetDefaultViewer();
int RunSetDefaultVeltoViewer();
