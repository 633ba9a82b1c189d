#include <QApplication>

#include "app/shell/command_line/command_line.h"
#include "app/shell/program/sorvik_app.h"

namespace {

QStringList argumentsOf(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  // The default-viewer switches run from scripts and installers, often with no desktop session at all; the
  // off-screen platform lets them start where no display can be reached.
  if (CommandLine(argumentsOf(argc, argv)).AsksForDefaultViewer()) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The web engine that plays HTML clips is loaded on first use, after the application object exists; it draws
  // through contexts that must be shared from the start.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("velto-player"));
  QApplication::setApplicationVersion(QStringLiteral(VELTO_VERSION));

  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  CSorvikApp app(arguments);
  int status = 0;
  switch (app.InitInstance()) {
    case CSorvikApp::StartResult::kRun:
      status = QApplication::exec();
      break;
    case CSorvikApp::StartResult::kDoneNoWindow:
      break;
    case CSorvikApp::StartResult::kFailed:
      status = 1;
      break;
  }
  const int exitStatus = app.ExitInstance();
  return status != 0 ? status : exitStatus;
}
