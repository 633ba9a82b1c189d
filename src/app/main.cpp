#include <QApplication>

#include "app/shell/app/sorvik_app.h"

int main(int argc, char** argv) {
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
