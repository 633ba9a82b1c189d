#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "app/shell/program/launch_options.h"
#include "platform/command/command_router.h"

class CSorvikDoc;
class FullScreenPresentation;
class CSorvikView;
class InstanceLock;
class ShellFrameHost;
struct FirstPass;
namespace velto::app {
class CMainFrame;
}
class SingleInstanceChannel;
class StartupWarmUp;

// The program: brings the process up (settings, language, resources, the book library, the document and its main
// window, the command line) and takes it down again. One per process, made by main() after the QApplication, used on
// the GUI thread only.
class CSorvikApp : public QObject {
 public:
  // Why start-up ended without a main window.
  enum class StartResult {
    kRun,           // the main window is up: run the event loop
    kDoneNoWindow,  // the work of a switch is done ("/register"): exit with 0
    kFailed,        // start-up failed: exit with 1
  };

  // `arguments`: the process's arguments without the program name.
  explicit CSorvikApp(QStringList arguments);
  ~CSorvikApp() override;

  // The running application, or null before one is made.
  static CSorvikApp* instance();

  StartResult InitInstance();
  // Undoes what start-up made; the process's exit code.
  int ExitInstance();

  //----- What start-up found
  // The folder of the executable.
  const QString& ModuleFolder() const { return moduleFolder_; }
  // The per-user data folder and the "Resource" folder inside it that the archive is unpacked into.
  const QString& DataFolder() const { return dataFolder_; }
  const QString& ResourceFolder() const { return resourceFolder_; }
  // The user-interface language: "kor", "jpn", "eng" or another code given by "/lang:".
  const QString& Language() const { return language_; }
  // Whether the language is the system's own.
  bool LanguageMatchesSystem() const { return languageMatchesSystem_; }
  // "DorodOdiziz-<version>-B-A": the name under which windows keep their stored state.
  static QString VersionProfileName();
  LaunchOptions& Launch() { return LaunchOptions::instance(); }

  //----- The document and its window
  CSorvikDoc* Document() const { return document_.get(); }
  QWidget* MainWindow() const;
  velto::app::CMainFrame* Frame() const { return frame_.get(); }
  // The application's commands (Open, About, Exit, the recent files), last in every window's chain.
  velto::platform::CommandHandlers& Commands() { return commands_; }

  // Closes what is open (asking to save changes) and opens the path or address; false when nothing opened.
  bool OpenDocumentFile(const QString& pathOrUrl);
  // The File Open dialog; opens what the user picks.
  void OnFileOpen();
  void OnAppAbout();

 private:
  FirstPass FirstSwitchPass();
  void ResolveLanguage();
  void InstallLanguage();
  void PrepareEnvironment();
  bool CreateDocumentAndWindow();
  void ShowMainWindow();
  // "/p": prints the file and leaves the window unshown.
  void PrintWithoutWindow(const QString& path);
  void RegisterCommands();
  void OpenRecentFile(int index);
  // Asks the update library beside the program whether a newer version exists, and offers to update.
  void CheckForUpdate();

  QStringList arguments_;
  QString moduleFolder_;
  QString dataFolder_;
  QString resourceFolder_;
  QString language_;
  bool languageMatchesSystem_ = true;
  bool environmentStarted_ = false;
  int exitStatus_ = 0;
  std::unique_ptr<StartupWarmUp> warmUp_;
  std::unique_ptr<InstanceLock> instanceLock_;
  std::unique_ptr<SingleInstanceChannel> singleChannel_;
  std::unique_ptr<CSorvikDoc> document_;
  std::unique_ptr<ShellFrameHost> frameHost_;
  // Outlives the view, which leaves full screen as it goes.
  std::unique_ptr<FullScreenPresentation> fullScreen_;
  // Declared after the document, so that the window and its view go first.
  std::unique_ptr<velto::app::CMainFrame> frame_;
  CSorvikView* view_ = nullptr;
  velto::platform::CommandHandlers commands_;
};
