#include "platform/desktop/desktop_opener.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace velto::platform {

namespace {

QString& openerProgram() {
  static QString program = QStringLiteral("xdg-open");
  return program;
}

}  // namespace

void DesktopOpener::setProgram(const QString& program) { openerProgram() = program; }
QString DesktopOpener::program() { return openerProgram(); }

QString DesktopOpener::argumentFor(const QString& target) {
  if (target.isEmpty()) return {};
  if (target.startsWith(u'/') || target.startsWith(u'.') || target.startsWith(u'~')) {
    QString path = target;
    if (path.startsWith(u'~')) path.replace(0, 1, qEnvironmentVariable("HOME"));
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
  }
  const QUrl url(target, QUrl::TolerantMode);
  // A scheme of one letter is a drive name of another system, not an address.
  if (url.isValid() && url.scheme().size() > 1) return url.toString(QUrl::FullyEncoded);
  // Anything else is a file name relative to the current folder; as a URL it can never read as an option.
  return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

bool DesktopOpener::open(const QString& target) {
  const QString argument = argumentFor(target);
  if (argument.isEmpty()) return false;
  return QProcess::startDetached(openerProgram(), {argument});
}

}  // namespace velto::platform
