#pragma once

#include <QString>
#include <QStringList>

namespace velto::platform {

// Hands a file or an address to the desktop's opener, which starts the user's program for it. The target travels as
// one argument of an argument list, never through a shell, so no character in it can run anything.
class DesktopOpener {
 public:
  // A local path (made absolute) or an absolute URL with a scheme. False when the target is neither or the opener
  // could not be started.
  static bool open(const QString& target);

  // The argument the opener receives for a target: a file URL for a local path, the URL itself otherwise; empty when
  // the target cannot be opened.
  static QString argumentFor(const QString& target);

  // The opener program; "xdg-open" unless changed.
  static void setProgram(const QString& program);
  static QString program();
};

}  // namespace velto::platform
