#include "app/shell/association/file_association.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "app/shell/association/desktop_entry.h"
#include "platform/settings/settings_store.h"

namespace {

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// desktop-file-validate's verdict on an entry: empty when it passes, else what it said.
QString validationErrors(const QString& path) {
  QProcess validate;
  validate.start("desktop-file-validate", {path});
  if (!validate.waitForFinished(30000)) return "desktop-file-validate did not run";
  const QString said = QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError());
  return validate.exitCode() == 0 && !said.contains("error:") ? QString() : said;
}

int countLines(const QByteArray& text, const QByteArray& line) {
  int count = 0;
  for (const QByteArray& l : text.split('\n')) count += l == line ? 1 : 0;
  return count;
}

class FileAssociationTest : public ::testing::Test {
 protected:
  AssociationPlaces places(const QString& program = "/usr/bin/velto-player") const {
    AssociationPlaces p;
    p.dataHome = dir_.filePath("data");
    p.configHome = dir_.filePath("config");
    p.programPath = program;
    return p;
  }
  QString mimeApps() const { return dir_.filePath("config/mimeapps.list"); }

  QTemporaryDir dir_;
  velto::platform::SettingsStore settings_{dir_.filePath("settings.conf")};
};

constexpr const char* kOurs = "Dalmori.VeltoPro.desktop";

TEST_F(FileAssociationTest, RunningTwiceLeavesOneValidEntryAndOneChoicePerType) {
  FileAssociation association(places(), settings_);
  ASSERT_TRUE(association.SetAsDefaultPdfViewer()) << association.Failures().join('\n').toStdString();
  ASSERT_TRUE(association.SetAsDefaultPdfViewer()) << association.Failures().join('\n').toStdString();

  const QStringList entries = QDir(dir_.filePath("data/applications")).entryList({"*.desktop"}, QDir::Files);
  EXPECT_EQ(entries, QStringList{kOurs});
  EXPECT_EQ(validationErrors(association.EntryPath()), QString());
  const QByteArray entry = readAll(association.EntryPath());
  EXPECT_TRUE(entry.contains("Exec=/usr/bin/velto-player %U\n"));
  EXPECT_TRUE(entry.contains("Icon=Dalmori.VeltoPro\n"));
  EXPECT_TRUE(entry.contains("x-scheme-handler/rodazazivaz3;x-scheme-handler/dorododiziz;"));
  EXPECT_TRUE(QFile::exists(association.IconPath()));

  const QByteArray list = readAll(mimeApps());
  EXPECT_EQ(countLines(list, "[Default Applications]"), 1);
  EXPECT_EQ(countLines(list, "application/pdf=Dalmori.VeltoPro.desktop;"), 2);  // the default and the added one
  EXPECT_EQ(countLines(list, "application/x-velto=Dalmori.VeltoPro.desktop;"), 2);
  EXPECT_EQ(countLines(list, "[Added Associations]"), 1);
  EXPECT_TRUE(association.IsRegistrationComplete());
}

TEST_F(FileAssociationTest, TheUsersOtherChoicesStayAndTheFormerDefaultIsKept) {
  ASSERT_TRUE(QDir().mkpath(dir_.filePath("config")));
  const QByteArray before =
      "# chosen by hand\n"
      "[Default Applications]\n"
      "text/plain=editor.desktop;\n"
      "application/pdf=other-viewer.desktop;\n"
      "\n"
      "[Added Associations]\n"
      "application/pdf=other-viewer.desktop;Dalmori.VeltoPro.desktop;\n"
      "[Removed Associations]\n"
      "application/pdf=Dalmori.VeltoPro.desktop;broken.desktop;\n"
      "image/png=gimp.desktop;";  // no line break at the end
  ASSERT_TRUE(writeAll(mimeApps(), before));

  FileAssociation association(places(), settings_);
  ASSERT_TRUE(association.SetAsDefaultPdfViewer());
  const QByteArray after = readAll(mimeApps());
  EXPECT_EQ(after,
            "# chosen by hand\n"
            "[Default Applications]\n"
            "text/plain=editor.desktop;\n"
            "application/pdf=Dalmori.VeltoPro.desktop;\n"
            "application/x-velto=Dalmori.VeltoPro.desktop;\n"
            "\n"
            "[Added Associations]\n"
            "application/pdf=Dalmori.VeltoPro.desktop;other-viewer.desktop;\n"
            "application/x-velto=Dalmori.VeltoPro.desktop;\n"
            "[Removed Associations]\n"
            "application/pdf=broken.desktop;\n"
            "image/png=gimp.desktop;\n");
  EXPECT_EQ(settings_.textOr("Association", "_OLD_application/pdf"), "other-viewer.desktop;");
  EXPECT_EQ(settings_.textOr("Association", "_CUR_application/pdf"), "Dalmori.VeltoPro.desktop;");

  // Once the choice is this program's, a second run keeps the former default rather than copying its own.
  settings_.setValue("Association", "_CUR_application/pdf", QString());
  ASSERT_TRUE(association.SetAsDefaultPdfViewer());
  EXPECT_EQ(readAll(mimeApps()), after);
  EXPECT_EQ(settings_.textOr("Association", "_OLD_application/pdf"), "other-viewer.desktop;");
  EXPECT_EQ(settings_.textOr("Association", "_CUR_application/pdf"), "Dalmori.VeltoPro.desktop;");
  // The store was written to its file, not only kept in memory.
  velto::platform::SettingsStore reread(settings_.path());
  EXPECT_EQ(reread.textOr("Association", "_OLD_application/pdf"), "other-viewer.desktop;");
}

TEST_F(FileAssociationTest, TheOwnTypeAloneLeavesPdfAloneAndSitsBelowPdf) {
  ASSERT_TRUE(QDir().mkpath(dir_.filePath("config")));
  ASSERT_TRUE(writeAll(mimeApps(), "[Default Applications]\napplication/pdf=other-viewer.desktop;\n"));
  FileAssociation association(places(), settings_);
  ASSERT_TRUE(association.SetAsDefaultForOwnType());

  const QByteArray list = readAll(mimeApps());
  EXPECT_TRUE(list.contains("application/pdf=other-viewer.desktop;\n"));
  EXPECT_FALSE(list.contains("application/pdf=Dalmori"));
  EXPECT_TRUE(list.contains("application/x-velto=Dalmori.VeltoPro.desktop;\n"));
  EXPECT_FALSE(settings_.value("Association", "_CUR_application/pdf").has_value());

  const QByteArray package = readAll(association.MimePackagePath());
  EXPECT_TRUE(package.contains("<mime-type type=\"application/x-velto\">"));
  EXPECT_TRUE(package.contains("<sub-class-of type=\"application/pdf\"/>"));
  EXPECT_TRUE(package.contains("<glob pattern=\"*.velto\"/>"));
  // The desktop's MIME database was rebuilt with the new type.
  EXPECT_TRUE(readAll(dir_.filePath("data/mime/globs2")).contains("application/x-velto:*.velto"));
  EXPECT_TRUE(readAll(dir_.filePath("data/mime/subclasses")).contains("application/x-velto application/pdf"));
}

TEST_F(FileAssociationTest, EveryWriteIsTriedAndEachFailureReported) {
  // The configuration folder is a file: mimeapps.list cannot be written, but the entry still is.
  ASSERT_TRUE(writeAll(dir_.filePath("config"), "not a folder"));
  FileAssociation association(places(), settings_);
  EXPECT_FALSE(association.SetAsDefaultPdfViewer());
  ASSERT_EQ(association.Failures().size(), 1);
  EXPECT_TRUE(association.Failures()[0].contains("config")) << association.Failures()[0].toStdString();
  EXPECT_TRUE(QFile::exists(association.EntryPath()));
  EXPECT_TRUE(QFile::exists(association.MimePackagePath()));
}

TEST_F(FileAssociationTest, AnUnreadableChoiceFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  ASSERT_TRUE(QDir().mkpath(dir_.filePath("config")));
  ASSERT_TRUE(writeAll(mimeApps(), "[Default Applications]\ntext/plain=editor.desktop;\n"));
  ASSERT_TRUE(QFile::setPermissions(mimeApps(), QFile::WriteOwner));
  FileAssociation association(places(), settings_);
  EXPECT_FALSE(association.SetAsDefaultPdfViewer());
  QFile::setPermissions(mimeApps(), QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(readAll(mimeApps()), "[Default Applications]\ntext/plain=editor.desktop;\n");
}

TEST_F(FileAssociationTest, TheSwitchesAnswerAnExitStatus) {
  qputenv("XDG_DATA_HOME", dir_.filePath("data").toUtf8());
  qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toUtf8());
  EXPECT_EQ(RunSetDefaultVeltoViewer(), 0);
  EXPECT_EQ(RunSetDefaultViewer(), 0);
  EXPECT_TRUE(readAll(mimeApps()).contains("application/pdf=Dalmori.VeltoPro.desktop;"));
  ASSERT_TRUE(QFile::remove(mimeApps()));
  ASSERT_TRUE(QDir().mkpath(mimeApps()));  // a folder where the file belongs
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunSetDefaultViewer(), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("mimeapps.list"), std::string::npos);
  qunsetenv("XDG_DATA_HOME");
  qunsetenv("XDG_CONFIG_HOME");
}

TEST(DesktopEntryTest, ExecArgumentsAreQuotedWhereTheyMustBe) {
  const struct {
    const char* path;
    const char* exec;
  } cases[] = {
      {"/usr/bin/velto-player", "/usr/bin/velto-player"},
      {"/opt/My Apps/velto", "\"/opt/My Apps/velto\""},
      {"/opt/100%/velto", "/opt/100%%/velto"},
      {"/opt/$x\"y\\z/velto", "\"/opt/\\$x\\\"y\\\\z/velto\""},
      {"/opt/a;b/velto", "\"/opt/a;b/velto\""},
  };
  for (const auto& c : cases) EXPECT_EQ(quoteExecArgument(c.path), c.exec) << c.path;
}

TEST_F(FileAssociationTest, AProgramPathWithBlanksAndBackslashesStillValidates) {
  FileAssociation association(places("/opt/Velto Player/bin\\x/velto-player"), settings_);
  ASSERT_TRUE(association.SetAsDefaultPdfViewer());
  EXPECT_EQ(validationErrors(association.EntryPath()), QString());
  // The string escape doubles the backslashes that the quoting put there.
  EXPECT_TRUE(readAll(association.EntryPath()).contains("Exec=\"/opt/Velto Player/bin\\\\\\\\x/velto-player\" %U\n"));
}

}  // namespace
