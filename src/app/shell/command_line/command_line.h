#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

struct LaunchOptions;

// What the command line asks before anything is set up.
struct PreScan {
  bool single = false;            // "/single"
  bool setDefaultViewer = false;  // "/setdefaultviewer..."
};

// What the first pass found, before the language and skin are settled.
struct FirstPass {
  QString language;    // "/lang:", empty when not given
  QString skinFolder;  // "/dirskin:", empty when not given
  bool pageFaceGiven = false;
  int pageFace = 0;  // "/pageface:", stored as "DefaultViewMode"
  bool register_ = false;
  bool setDefaultOwnViewer = false;
};

// What the second pass leaves for the program to do.
struct SecondPass {
  bool registerOnly = false;  // "/register": set up, then end without a window
  QString fileToOpen;         // the path the command line names, made absolute
  // "/p" and "/pt": the named file is printed directly, without showing the window, and the run ends.
  bool printFile = false;
  // "/pt": the printer follows the file among the plain arguments.
  bool printTo = false;
};

// Reads the program's arguments (without the program's name). Switches begin with "/", as absolute paths do: an
// argument is a switch when it equals a known flag or starts with a known "name:"; anything else is a path, except
// that a "/" argument which names no file and has no second "/" is an unknown switch and ignored.
class CommandLine {
 public:
  // Hands a URL-scheme launch to the socket of another program; false when that cannot be done.
  using HandOff = std::function<bool(const std::string& host, int port, const std::string& url, const std::string& id)>;

  explicit CommandLine(QStringList arguments) : arguments_(std::move(arguments)) {}

  PreScan ScanFirst() const;
  FirstPass FirstSwitchPass() const;
  // The two default-viewer switches change the desktop's files and end, so the run needs no display.
  bool AsksForDefaultViewer() const;
  SecondPass SecondSwitchPass(LaunchOptions& options, const HandOff& handOff) const;
  // Moves the named file into openTarget when no address was given, unless "/p" prints it; an address given with a
  // file opens alone, and is not printed.
  static void ChooseDocumentToOpen(LaunchOptions& options, SecondPass& pass);

  // Whether the argument is one of the program's switches rather than a path.
  static bool IsSwitch(const QString& argument);

 private:
  QStringList arguments_;
};

// "/cookie:" values: pairs of hexadecimal digits, each one character of that code; a lone last digit is dropped.
QString DecodeHexText(const QString& hex);
// The text of a "rodazazivaz3://" or "dorododiziz://" argument after the scheme, decoded from Base64 and read as
// launch parameters; the "open_url" value. socket_url, when given, goes to the hand-off.
QString ParseSchemeArgument(const QString& argument, const CommandLine::HandOff& handOff);
QString ParseLaunchParameters(const QString& text, const CommandLine::HandOff& handOff);
// The path a "file://" argument names; other arguments as they are.
QString PathFromArgument(const QString& argument);
