#include "app/shell/program/shell_frame_host.h"

#include "app/shell/document/sorvik_doc.h"
#include "app/shell/program/launch_options.h"
#include "app/shell/program/sorvik_app.h"
#include "app/shell/save/save_dialogs.h"
#include "app/view/page_view/sorvik_view.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/prefs/view_preferences.h"

namespace {

LaunchOptions& Launch() { return LaunchOptions::instance(); }

}  // namespace

QString ShellFrameHost::registryKey() const { return QStringLiteral("Dalmori"); }
QString ShellFrameHost::profileName() const { return QStringLiteral("DorodOdiziz3.0"); }
QString ShellFrameHost::versionProfileName() const { return CSorvikApp::VersionProfileName(); }

QString ShellFrameHost::openTarget() const { return Launch().openTarget; }
void ShellFrameHost::setOpenTarget(const QString& target) { Launch().openTarget = target; }
QString ShellFrameHost::mergeFile() const { return Launch().mergeFile; }
void ShellFrameHost::setMergeFile(const QString& path) { Launch().mergeFile = path; }
bool ShellFrameHost::startFullScreen() const { return Launch().startFullScreen; }
void ShellFrameHost::setStartFullScreen(bool on) { Launch().startFullScreen = on; }
bool ShellFrameHost::applySkinAtStart() const { return Launch().applySkinAtStart; }
void ShellFrameHost::setApplySkinAtStart(bool on) { Launch().applySkinAtStart = on; }
bool ShellFrameHost::applySkin() const { return Launch().applySkin; }
void ShellFrameHost::setApplySkin(bool on) { Launch().applySkin = on; }
bool ShellFrameHost::skinForced() const { return Launch().skinForced; }
bool ShellFrameHost::printAndExit() const { return Launch().printAndExit; }
void ShellFrameHost::setStartPage(int page) { Launch().startPage = page; }

bool ShellFrameHost::OpenDocumentFile(const QString& path) { return app_.OpenDocumentFile(path); }
CPDFBook* ShellFrameHost::documentBook() const { return &document_.Book(); }
bool ShellFrameHost::SaveModified() { return document_.SaveModified(); }
bool ShellFrameHost::IsModified() const { return document_.IsModified(); }
void ShellFrameHost::SetModified(bool modified) { document_.SetModifiedFlag(modified); }
bool ShellFrameHost::OnOpenDocument(const QString& pathOrAddress) { return document_.OnOpenDocument(pathOrAddress); }
void ShellFrameHost::OnNewDocument() { document_.OnNewDocument(); }
void ShellFrameHost::SetTitle(const QString& title) { document_.SetTitle(title); }
void ShellFrameHost::SetPathName(const QString& path) { document_.SetPathName(path, true); }
void ShellFrameHost::MarkUntitled() { document_.MarkUntitledMerge(); }

void ShellFrameHost::InitialUpdateFrame() {
  if (view_) view_->AttachBook(&document_.Book());
}

ViewSettings ShellFrameHost::viewSettings() const {
  const ViewPreferences& prefs = ViewPreferences::instance();
  ViewSettings settings;
  settings.initialFitSingle = Launch().initialFitSingle;
  settings.initialFitDouble = Launch().initialFitDouble;
  settings.slideShowInterval = prefs.slideShowInterval;
  settings.slideShowRepeat = prefs.slideShowRepeat;
  settings.applySkin = Launch().applySkin;
  settings.autoSaveBookmarks = Launch().autoSaveBookmarksOnClose;
  settings.autoSaveAnnotations = Launch().autoSaveAnnotationsOnClose;
  return settings;
}

int ShellFrameHost::takeStartPage() { return std::exchange(Launch().startPage, 0); }

QString ShellFrameHost::askSaveCopyPath(const BookFileNames& book) {
  return ::askSaveCopyPath(true, app_.MainWindow(), book);
}
