#include "app/shell/frame/app_frame_host.h"

#include "app/shell/app/launch_options.h"
#include "app/shell/app/sorvik_app.h"
#include "app/shell/document/sorvik_doc.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/save/save_dialogs.h"
#include "app/shell/settings/app_settings.h"
#include "app/shell/skin_dialog/progress_dlg.h"
#include "app/view/page_view/sorvik_view.h"

namespace velto::app {

namespace {
LaunchOptions& launch() { return LaunchOptions::instance(); }
}  // namespace

QString AppFrameHost::registryKey() const { return QStringLiteral("Dalmori"); }
QString AppFrameHost::profileName() const { return QStringLiteral("DorodOdiziz3.0"); }
QString AppFrameHost::versionProfileName() const { return CSorvikApp::VersionProfileName(); }
QString AppFrameHost::openTarget() const { return launch().openTarget; }
void AppFrameHost::setOpenTarget(const QString& target) { launch().openTarget = target; }
QString AppFrameHost::mergeFile() const { return launch().mergeFile; }
void AppFrameHost::setMergeFile(const QString& path) { launch().mergeFile = path; }
bool AppFrameHost::startFullScreen() const { return launch().startFullScreen; }
void AppFrameHost::setStartFullScreen(bool on) { launch().startFullScreen = on; }
bool AppFrameHost::applySkinAtStart() const { return launch().applySkinAtStart; }
void AppFrameHost::setApplySkinAtStart(bool on) { launch().applySkinAtStart = on; }
bool AppFrameHost::printAndExit() const { return launch().printAndExit; }
void AppFrameHost::setStartPage(int page) { launch().startPage = page; }
bool AppFrameHost::OpenDocumentFile(const QString& path) { return m_app.OpenDocumentFile(path); }
CPDFBook* AppFrameHost::documentBook() const { return &m_document.Book(); }
bool AppFrameHost::SaveModified() { return m_document.SaveModified(); }
bool AppFrameHost::IsModified() const { return m_document.IsModified(); }
void AppFrameHost::SetModified(bool modified) { m_document.SetModifiedFlag(modified); }
bool AppFrameHost::OnOpenDocument(const QString& pathOrAddress) { return m_document.OnOpenDocument(pathOrAddress); }
void AppFrameHost::OnNewDocument() { m_document.OnNewDocument(); }
void AppFrameHost::SetTitle(const QString& title) { m_document.SetTitle(title); }
void AppFrameHost::SetPathName(const QString& path) { m_document.SetPathName(path, true); }
void AppFrameHost::MarkUntitled() { m_document.SetPathName(QString(), false); }

void AppFrameHost::InitialUpdateFrame() {
  if (m_view) m_view->AttachBook(&m_document.Book());
}

ViewSettings AppFrameHost::viewSettings() const {
  ViewSettings settings;
  settings.initialFitSingle = launch().initialFitSingle;
  settings.initialFitDouble = launch().initialFitDouble;
  settings.slideShowInterval = ReadSettingIntOr(QStringLiteral("SlideShowInterval"), settings.slideShowInterval);
  settings.slideShowRepeat = ReadSettingBool(QStringLiteral("SlideShowRepeat"), settings.slideShowRepeat) != 0;
  settings.applySkin = launch().applySkin;
  return settings;
}

int AppFrameHost::takeStartPage() { return std::exchange(launch().startPage, 0); }

QString AppFrameHost::askSaveCopyPath(CPDFBook& book) { return ::askSaveCopyPath(true, m_document.MainWindow(), book); }

std::unique_ptr<CMainFrame> CreateMainFrame(CSorvikApp& app, CSorvikDoc& document) {
  auto host = std::make_unique<AppFrameHost>(app, document);
  auto frame = std::make_unique<CMainFrame>(*host);
  if (!frame->create()) return nullptr;
  auto* view = new CSorvikView();
  host->SetView(view);
  frame->AttachSorvikView(*view);
  frame->router().addTarget(&document.Commands());
  frame->router().addTarget(&app.Commands());
  CMainFrame* window = frame.get();
  document.onTitleChanged = [window](const QString& title) { window->setWindowTitle(title); };
  window->setWindowTitle(document.GetTitle());
  document.SetMainWindow(window);
  frame->AdoptHost(std::move(host));
  return frame;
}

std::unique_ptr<BookProgress> OpenProgressWindow(QWidget* parent, const QString& title) {
  return std::make_unique<ProgressWindow>(title, parent);
}

}  // namespace velto::app
