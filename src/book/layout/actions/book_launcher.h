#pragma once

#include <QString>
#include <QStringList>

// What the book asks of the desktop when an action leads outside the document: the user's program for a file, the
// user's browser for an address, or another instance of this program. Everything travels as separate arguments of
// an argument list, never through a shell. The program hands the book its launcher; tests record the calls.
// Used on the GUI thread.
class BookLauncher {
 public:
  virtual ~BookLauncher() = default;

  // Opens a local file (an absolute path) with the desktop's opener. False when the opener could not be started.
  virtual bool openFile(const QString& path) = 0;
  // Opens an absolute address with a scheme in the desktop's URL opener. False when it could not be started.
  virtual bool openUrl(const QString& url) = 0;
  // Starts another instance of this program with the arguments.
  virtual bool startInstance(const QStringList& arguments) = 0;
};

// The launcher of the desktop the program runs on: its opener for files and addresses, and this program's own
// executable for new instances.
BookLauncher& DesktopBookLauncher();

// Whether the text is an absolute address with a scheme of two letters or more, which is all an address action
// may hand the URL opener: a path or a command line is never one.
bool IsOpenableUrl(const QString& text);
