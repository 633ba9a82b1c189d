#include "book/layout/actions/book_launcher.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUrl>

#include "platform/desktop/desktop_opener.h"

namespace {

class DesktopLauncher : public BookLauncher {
 public:
  bool openFile(const QString& path) override { return velto::platform::DesktopOpener::open(path); }
  bool openUrl(const QString& url) override { return IsOpenableUrl(url) && velto::platform::DesktopOpener::open(url); }
  bool startInstance(const QStringList& arguments) override {
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
  }
};

}  // namespace

BookLauncher& DesktopBookLauncher() {
  static DesktopLauncher launcher;
  return launcher;
}

bool IsOpenableUrl(const QString& text) {
  const QUrl url(text, QUrl::TolerantMode);
  // A scheme of one letter is a drive name of another system, so the text is a path there.
  return url.isValid() && url.scheme().size() > 1;
}
