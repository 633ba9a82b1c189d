#include "app/shell/program/sorvik_app.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QMetaObject>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include "app/media/fullscreen_frame/full_screen_presentation.h"
#include "app/media/fullscreen_frame/fullscreen_frame.h"
#include "app/media/fullscreen_window/fullscreen_wnd.h"
#include "app/shell/about/about_dialog.h"
#include "app/shell/about/data_resources.h"
#include "app/shell/association/file_association.h"
#include "app/shell/command_line/command_line.h"
#include "app/shell/document/sorvik_doc.h"
#include "app/shell/frame/frame_commands.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/instances/instance_lock.h"
#include "app/shell/instances/single_instance.h"
#include "app/shell/program/shell_commands.h"
#include "app/shell/program/shell_frame_host.h"
#include "app/shell/program/shell_prompts.h"
#include "app/shell/program/shell_strings.h"
#include "app/shell/program/sibling_library.h"
#include "app/shell/program/startup_warm_up.h"
#include "app/shell/save/save_dialogs.h"
#include "app/shell/settings/app_settings.h"
#include "app/view/annotation_layer/annotation_layer.h"
#include "app/view/bookmark_layer/bookmark_layer.h"
#include "app/view/page_view/sorvik_view.h"
#include "app/view/widget_layer/widget_layer.h"
#include "book/core/environment/resource_strings.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/skins/skin_location.h"
#include "book/core/startup/engine_environment.h"
#include "book/core/tempfiles/temp_folders.h"
#include "book/forms/script/script_engine.h"
#include "book/layout/geometry/view_mode.h"
#include "book/layout/pageturn/page_turn_tool.h"
#include "book/net/notes/notes_set_up.h"
#include "engine/core/security/book_services.h"
#include "engine/render/rasterizer/image/scaled_image.h"
#include "platform/command/command_event.h"
#include "platform/folders/xdg_folders.h"
#include "platform/settings/settings_store.h"
#include "toolkit/core/globals/toolkit_globals.h"
#include "toolkit/core/resource/resource_manager.h"

namespace {

CSorvikApp* theApp = nullptr;

// The folder that holds the program's data: the stored settings' profile name names it.
constexpr const char* kProfileName = "DorodOdiziz3.0";

QString SystemLanguageCode() {
  switch (QLocale::system().language()) {
    case QLocale::Korean:
      return QStringLiteral("kor");
    case QLocale::Japanese:
      return QStringLiteral("jpn");
    default:
      return QStringLiteral("eng");
  }
}

// The resource manager's id of Japanese, which has no resources of its own and falls back to English.
constexpr int kJapanese = 1041;

int ResourceLanguageId(const QString& code) {
  if (code.compare(QLatin1String("kor"), Qt::CaseInsensitive) == 0) return velto::toolkit::CExtResourceManager::kKorean;
  if (code.compare(QLatin1String("jpn"), Qt::CaseInsensitive) == 0) return kJapanese;
  return velto::toolkit::CExtResourceManager::kEnglish;
}

// Trailing separators and blanks are no part of a folder's name.
QString TrimFolder(QString folder) {
  while (!folder.isEmpty() && QStringLiteral("\r\n\t\\/ ").contains(folder.back())) folder.chop(1);
  return folder;
}

ShellPrompts& Prompts() {
  static ShellPrompts prompts;
  return prompts;
}

// Opens files dropped onto the main window.
class DropFilter : public QObject {
 public:
  DropFilter(CSorvikApp& app, QObject* parent) : QObject(parent), app_(app) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::DragEnter) {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      for (const QUrl& url : drop->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        drop->acceptProposedAction();
        // Opened once the drop is over, so that the source is not kept waiting through a question or a dialog.
        const QString path = url.toLocalFile();
        QTimer::singleShot(0, &app_, [this, path] { app_.OpenDocumentFile(path); });
        break;
      }
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  CSorvikApp& app_;
};

}  // namespace

CSorvikApp::CSorvikApp(QStringList arguments) : arguments_(std::move(arguments)) { theApp = this; }

CSorvikApp::~CSorvikApp() {
  if (theApp == this) theApp = nullptr;
}

CSorvikApp* CSorvikApp::instance() { return theApp; }

QString CSorvikApp::VersionProfileName() {
  QString version = GetModuleVersionText();
  version.replace(u',', u'.');
  version.remove(u' ');
  return QStringLiteral("DorodOdiziz-") + version + QStringLiteral("-B-A");
}

CSorvikApp::StartResult CSorvikApp::InitInstance() {
  warmUp_ = std::make_unique<StartupWarmUp>();
  ImageScaleLimits::raiseForDesktop();
  LaunchOptions& launch = LaunchOptions::instance();
  const CommandLine commandLine(arguments_);

  // Another "/single" instance closes before anything of this one exists.
  const PreScan scan = commandLine.ScanFirst();
  if (scan.single) {
    launch.singleInstanceRequested = true;
    singleChannel_ = std::make_unique<SingleInstanceChannel>(SingleInstanceChannel::DefaultName());
    singleChannel_->ClosePrevious();
  }

  // Every instance holds its share of the lock; only one that runs alone may empty the shared temporary folder.
  const QString temp = GetAppTempDir();
  instanceLock_ = std::make_unique<InstanceLock>(temp);
  instanceLock_->WhileAlone([&temp] { DeleteFolderTree(temp); });

  moduleFolder_ = QCoreApplication::applicationDirPath();
  language_ = ReadSettingString(QStringLiteral("Lang")).value_or(QString()).left(10);
  SkinLocation::folder() = GetUserSkinFolder(moduleFolder_);
  const FirstPass first = FirstSwitchPass();
  ResolveLanguage();
  InstallLanguage();
  PrepareEnvironment();

  // Pages start one at a time with no page-turn animation, whatever was stored; a skin may still change that.
  ViewPreferences& prefs = ViewPreferences::instance();
  prefs.defaultViewMode = static_cast<int>(ViewMode::kSinglePage);
  prefs.defaultPageTurnMode = kNoPageTurn;

  // The two default-viewer switches do their work and end the run without a window.
  if (scan.setDefaultViewer || first.setDefaultOwnViewer) {
    exitStatus_ = scan.setDefaultViewer ? RunSetDefaultViewer() : RunSetDefaultVeltoViewer();
    return StartResult::kDoneNoWindow;
  }

  SecondPass pass = commandLine.SecondSwitchPass(
      launch, [this](const std::string& host, int port, const std::string& url, const std::string& id) {
        const SiblingLibrary library(moduleFolder_, QString::fromLatin1(kHandOffLibraryFile));
        auto send = reinterpret_cast<SendMessageOnlyFunction>(library.Function(kSendMessageOnlyExport));
        if (!send) return false;
        send(host.c_str(), port, url.c_str(), id.c_str());
        return true;
      });
  if (launch.skinLocation) SetSkinLocation(*launch.skinLocation);
  ApplySkinStartupSettings(launch, prefs);
  launch.applySkinAtStart = launch.applySkin;
  CommandLine::ChooseDocumentToOpen(launch, pass);
  if (pass.registerOnly) return StartResult::kDoneNoWindow;

  if (!CreateDocumentAndWindow()) return StartResult::kFailed;
  // A print without a window has no shared notes: it neither reaches the notes server nor shows a message.
  if (pass.printFile) {
    PrintWithoutWindow(pass.fileToOpen);
    return StartResult::kDoneNoWindow;
  }
  // Shared notes reach only the server of the user's own set-up, which every document reads as it opens; the
  // "/cookie:" value is that server's login.
  SetNotesSetUpSource(velto::platform::XdgFolders::appConfigHome() + QStringLiteral("/notes.xml"), launch.cookie);
  ShowMainWindow();
  return StartResult::kRun;
}

void CSorvikApp::PrintWithoutWindow(const QString& path) {
  // The window stays hidden: the document is opened, printed directly, and the run ends.
  if (OpenDocumentFile(path)) velto::platform::deliverCommand(frame_.get(), shell_command::kFilePrint, true);
}

FirstPass CSorvikApp::FirstSwitchPass() {
  FirstPass pass = CommandLine(arguments_).FirstSwitchPass();
  if (!pass.language.isEmpty()) language_ = pass.language;
  if (!pass.skinFolder.isEmpty()) SkinLocation::folder() = pass.skinFolder;
  SkinLocation::folder() = TrimFolder(SkinLocation::folder());
  if (pass.pageFaceGiven) WriteSettingInt(QStringLiteral("DefaultViewMode"), pass.pageFace);
  return pass;
}

void CSorvikApp::ResolveLanguage() {
  const QString system = SystemLanguageCode();
  if (language_.isEmpty()) {
    language_ = system;
    return;
  }
  const QLocale::Language systemLanguage = QLocale::system().language();
  const bool known =
      systemLanguage == QLocale::Korean || systemLanguage == QLocale::Japanese || systemLanguage == QLocale::English;
  languageMatchesSystem_ = known && language_.compare(system, Qt::CaseInsensitive) == 0;
}

void CSorvikApp::InstallLanguage() {
  using velto::toolkit::CExtResourceManager;
  velto::toolkit::InitToolkitGlobals();
  shell_command::RegisterNames();
  shell_string::RegisterNames();
  CAboutDlg::RegisterNames();
  auto manager = std::make_unique<CExtResourceManager>(ResourceLanguageId(language_));
  manager->SetLanguage(ResourceLanguageId(language_));
  // Resource files beside the program override the built-in ones.
  manager->AddRoot(moduleFolder_ + QStringLiteral("/resources"));
  CExtResourceManager::Install(std::move(manager));
  // The engine and the book ask for their texts through here.
  setResourceStringLoader([](int id) {
    QString text;
    CExtResourceManager::Get().LoadString(text, id);
    return text.toStdU16String();
  });
  // Qt's own dialogs speak the language too, where its translations are installed.
  auto* translator = new QTranslator(qApp);
  const QLocale locale(ResourceLanguageId(language_) == CExtResourceManager::kKorean       ? QLocale::Korean
                       : language_.compare(QLatin1String("jpn"), Qt::CaseInsensitive) == 0 ? QLocale::Japanese
                                                                                           : QLocale::English);
  if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
  if (!languageMatchesSystem_) {
    QFont font = QApplication::font();
    font.setFamilies({ShellString(shell_string::kUiFontFace), font.family()});
    QApplication::setFont(font);
  }
}

void CSorvikApp::PrepareEnvironment() {
  if (environmentStarted_) return;
  const QString appData = velto::platform::XdgFolders::appDataHome();
  dataFolder_ = appData + u'/' + QLatin1String(kProfileName);
  if (!QDir().mkpath(dataFolder_ + QStringLiteral("/Resource"))) dataFolder_ = moduleFolder_;
  resourceFolder_ = dataFolder_ + QStringLiteral("/Resource");
  ExtractResourceArchive(resourceFolder_);
  const double dpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchX() : 96.0;
  environmentStarted_ =
      InitEngineEnvironment(dataFolder_, moduleFolder_, dpi, loadDataResource(data_resource::kStartupScript)) != 0;
  SetScriptAlertPrompt(&Prompts());
  // Once the last window has closed the program is on its way out: no script's timer may run again meanwhile.
  QObject::connect(qApp, &QGuiApplication::lastWindowClosed, qApp, [] { EndScriptTimers(); });
  SetEngineErrorSink([](const QString& text) {
    QMetaObject::invokeMethod(
        qApp, [text] { Prompts().showMessage(text); }, Qt::QueuedConnection);
  });
  LoadAppSettings(LaunchOptions::instance(), ViewPreferences::instance());
  if (const auto skin = ReadSettingString(QStringLiteral("Skin")); skin && !skin->isEmpty()) {
    SetSkinLocation(skin->left(100));
  }
}

bool CSorvikApp::CreateDocumentAndWindow() {
  document_ = std::make_unique<CSorvikDoc>(&Prompts());
  document_->openDocumentFile = [this](const QString& path) { return OpenDocumentFile(path); };
  RegisterCommands();

  frameHost_ = std::make_unique<ShellFrameHost>(*this, *document_);
  frame_ = std::make_unique<velto::app::CMainFrame>(*frameHost_);
  // The document's and the application's commands join the chain before the frame builds its menus, which show
  // only the commands that somebody carries out.
  frame_->router().addTarget(&document_->Commands());
  frame_->router().addTarget(&commands_);
  // Quitting from a script's message box goes the way of the quit command, once the script has ended.
  Prompts().SetQuit([this] {
    if (frame_) velto::platform::deliverCommand(frame_.get(), shell_command::kAppExit, false);
  });
  if (!frame_->create()) {
    frame_.reset();
    return false;
  }
  // The frame takes the view into its centre and owns it from then on.
  view_ = new CSorvikView;
  view_->SetPaintingStore(&document_->PaintingStore());
  fullScreen_ = std::make_unique<FullScreenPresentation>(
      FullScreenPresentation::Program{[this] { return document_->SaveModified(); },
                                      [this] {
                                        if (!frame_->close()) return;
                                        // The main window was hidden; the full-screen window would turn the
                                        // program's ending into a Return. Once its command is over, it goes first.
                                        QTimer::singleShot(0, qApp, [this] {
                                          if (fullScreen_) fullScreen_->Leave();
                                          QCoreApplication::quit();
                                        });
                                      },
                                      [this](QWidget* parent) {
                                        QWidget* owner = parent ? parent : frame_.get();
                                        Prompts().SetParent(owner);
                                        document_->SetMainWindow(owner);
                                      }});
  view_->setFullScreenMode(fullScreen_.get());
  frame_->AttachSorvikView(*view_);
  frameHost_->SetView(view_);
  // No tool may work on into the next document, whatever closes or replaces this one.
  document_->beforeDocumentChange = [this] {
    if (view_) view_->PrepareForDocumentChange();
  };
  // The field or note being edited is in the window that shows the book: the full-screen one while it is on.
  const auto shownLayer = [this](const char* name) -> CLayerBase* {
    PageWindow* shown = view_;
    if (CFullScreenFrame* frame = fullScreen_ ? fullScreen_->frame() : nullptr) shown = &frame->pageWindow();
    return shown ? shown->findLayer(QString::fromLatin1(name)) : nullptr;
  };
  const auto widgetLayer = [shownLayer] { return dynamic_cast<CLayerWidget*>(shownLayer(CLayerWidget::kName)); };
  // A note's or a free text's editor keeps its text until it loses the focus, which a save by key never takes.
  const auto annotationLayer = [shownLayer] {
    return dynamic_cast<CLayerAnnotation*>(shownLayer(CLayerAnnotation::kName));
  };
  document_->hasUncommittedEdit = [widgetLayer, annotationLayer] {
    CLayerWidget* fields = widgetLayer();
    CLayerAnnotation* annotations = annotationLayer();
    return (fields && fields->HasUncommittedEdit()) || (annotations && annotations->HasUncommittedEdits());
  };
  document_->commitOpenEdit = [widgetLayer, annotationLayer] {
    if (CLayerWidget* layer = widgetLayer()) layer->CommitFieldEdit();
    if (CLayerAnnotation* layer = annotationLayer()) layer->CommitOpenEdits();
  };
  document_->autoSaveBookmarks = [this] {
    if (auto* layer = view_ ? dynamic_cast<CLayerBookmark*>(view_->findLayer(QStringLiteral("BOOKMARK"))) : nullptr)
      layer->AutoSaveBookmarks();
  };
  velto::app::CMainFrame* window = frame_.get();
  window->setAcceptDrops(true);
  window->installEventFilter(new DropFilter(*this, window));
  Prompts().SetParent(window);
  document_->SetMainWindow(window);
  document_->onTitleChanged = [window](const QString& title) { window->setWindowTitle(title); };
  document_->SetTitle(ShellString(shell_string::kUnOpened));
  frameHost_->InitialUpdateFrame();
  return true;
}

QWidget* CSorvikApp::MainWindow() const { return frame_.get(); }

void CSorvikApp::ShowMainWindow() {
  LaunchOptions& launch = LaunchOptions::instance();
  if (!launch.openTarget.isEmpty() && !launch.windowTitle.isEmpty()) frame_->setWindowTitle(launch.windowTitle);
  // The first show places the window as stored (maximised the first time) and opens the launch target.
  frame_->ShowAfterCreate();
  CheckForUpdate();
  if (launch.singleInstanceRequested && singleChannel_) {
    QPointer<QWidget> window = frame_.get();
    singleChannel_->Listen([window] {
      if (window) window->close();
    });
  }
}

void CSorvikApp::RegisterCommands() {
  namespace cmd = shell_command;
  commands_.on(cmd::kFileOpen, [this](int) { OnFileOpen(); });
  commands_.on(cmd::kFileOpenAlternate, [this](int) { OnFileOpen(); });
  commands_.on(cmd::kAppAbout, [this](int) { OnAppAbout(); });
  commands_.onRange(cmd::kRecentFile1, cmd::kRecentFile1 + cmd::kRecentFileCount - 1,
                    [this](int id) { OpenRecentFile(id - cmd::kRecentFile1); });
  commands_.onUpdateRange(cmd::kRecentFile1, cmd::kRecentFile1 + cmd::kRecentFileCount - 1,
                          [this](velto::platform::CommandUpdate& update) {
                            const int index = update.id() - cmd::kRecentFile1;
                            const QStringList& entries = document_->Recent().Entries();
                            update.enable(index < entries.size());
                            if (index < entries.size())
                              update.setText(QStringLiteral("&%1 %2").arg(index + 1).arg(entries[index]));
                          });
}

void CSorvikApp::OpenRecentFile(int index) {
  const QStringList& entries = document_->Recent().Entries();
  if (index < 0 || index >= entries.size()) return;
  const QString path = entries[index];
  if (!OpenDocumentFile(path) && !QFileInfo::exists(path)) {
    // A file that has gone leaves the list.
    document_->Recent().Remove(index);
    auto& store = velto::platform::SettingsStore::application();
    document_->Recent().Save(store);
    (void)store.sync();
  }
}

bool CSorvikApp::OpenDocumentFile(const QString& pathOrUrl) {
  if (!document_ || pathOrUrl.isEmpty()) return false;
  if (document_->IsOpen() && !document_->SaveModified()) return false;
  if (!document_->OnOpenDocument(pathOrUrl)) return false;
  frameHost_->InitialUpdateFrame();
  return true;
}

void CSorvikApp::OnFileOpen() {
  QFileDialog dialog(frame_.get(), ShellString(shell_string::kFileOpenTitle));
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilter(ShellString(shell_string::kOpenFilters));
  FitDetailColumns(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().constFirst();
  if (!QFileInfo::exists(path)) {
    QMessageBox::warning(nullptr, ShellString(shell_string::kNoFileCaption), ShellString(shell_string::kNoFile));
    return;
  }
  OpenDocumentFile(path);
}

void CSorvikApp::OnAppAbout() {
  CAboutDlg about(frame_.get());
  about.DoModal();
}

void CSorvikApp::CheckForUpdate() {
  // The update information lives at the maker's address, which this build leaves empty.
  const QByteArray information = QByteArrayLiteral("---");
  const QByteArray modulePath = QFile::encodeName(QCoreApplication::applicationFilePath());
  const SiblingLibrary library(moduleFolder_, QString::fromLatin1(kUpdateLibraryFile));
  auto check = reinterpret_cast<ModuleCheckFunction>(library.Function(kModuleCheckExport));
  if (!check || check(information.constData(), modulePath.constData(), 1) != 0) return;
  const auto answer =
      QMessageBox::question(frame_.get(), ShellString(shell_string::kAppTitle),
                            ShellString(shell_string::kUpdateQuestion), QMessageBox::Yes | QMessageBox::No);
  if (answer == QMessageBox::Yes)
    velto::platform::deliverCommand(frame_.get(), velto::app::frame_id::kCheckUpdates, true);
}

int CSorvikApp::ExitInstance() {
  EndScriptTimers();
  warmUp_.reset();
  SaveAppSettingsAtExit(LaunchOptions::instance());
  // The window, the view and the book go before the engine's settings that they use; full screen first, whose
  // window shows the book.
  if (fullScreen_) fullScreen_->Leave();
  if (document_) document_->OnCloseDocument();
  if (view_) view_->AttachBook(nullptr);
  frame_.reset();
  view_ = nullptr;
  frameHost_.reset();
  document_.reset();
  if (environmentStarted_) {
    ReleaseEngineEnvironment();
    environmentStarted_ = false;
  }
  (void)velto::platform::SettingsStore::application().sync();
  singleChannel_.reset();
  instanceLock_.reset();
  return exitStatus_;
}
