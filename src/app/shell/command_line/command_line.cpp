#include "app/shell/command_line/command_line.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <array>
#include <charconv>
#include <cstring>

#include "app/shell/document/http_address.h"
#include "app/shell/program/launch_options.h"
#include "book/core/environment/text_helpers.h"
#include "engine/core/crypto/base64.h"

namespace {

// Switches that stand alone, compared with the whole lower-cased argument.
constexpr std::array kFlags = {"/f",
                               "/skin",
                               "/noskin",
                               "/forceskin",
                               "/fast_open_all",
                               "/fast_open",
                               "/enc_temp",
                               "/no_temp_doc",
                               "/register",
                               "/print",
                               "/openmem",
                               "/p",
                               "/pt",
                               "/single",
                               "/setdefaultviewer",
                               "/setdefaultveltoviewer"};
// Switches that carry a value after their name.
constexpr std::array kNamed = {
    "/skin:",        "/logo:",    "/s:",         "/page:", "/url:",     "/cookie:",  "/title:",
    "/prnnotifyee:", "/devmode:", "/mergefile:", "/lang:", "/dirskin:", "/pageface:"};

constexpr const char* kSchemes[] = {"rodazazivaz3://", "dorododiziz://"};

QString StripQuotes(QString text) {
  while (text.startsWith(u'"')) text.remove(0, 1);
  while (text.endsWith(u'"')) text.chop(1);
  return text;
}

bool StartsWith(const QString& lower, const char* name) { return lower.startsWith(QLatin1String(name)); }

// The value after a switch's name, from the argument as given so that its case stays.
QString ValueOf(const QString& argument, const char* name) {
  return StripQuotes(argument.mid(static_cast<qsizetype>(std::strlen(name))));
}

// A decimal number, 0 when the text is none (leading digits count, as the C library reads them).
long long DecimalOf(const QString& text) {
  QByteArray bytes = text.trimmed().toLatin1();
  // from_chars takes no plus sign, which the C library allows.
  if (bytes.startsWith('+')) bytes.remove(0, 1);
  long long value = 0;
  std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
  return value;
}

std::string ToLocalText(const QString& text) { return text.toStdString(); }

}  // namespace

bool CommandLine::IsSwitch(const QString& argument) {
  const QString lower = argument.toLower();
  for (const char* flag : kFlags)
    if (lower == QLatin1String(flag)) return true;
  for (const char* name : kNamed)
    if (StartsWith(lower, name)) return true;
  // Anything else that begins with "/" is a path when a file is there or it has a second "/", else an unknown
  // switch, which is ignored.
  return argument.startsWith(u'/') && !QFileInfo::exists(argument) && argument.indexOf(u'/', 1) < 0;
}

PreScan CommandLine::ScanFirst() const {
  PreScan scan;
  for (const QString& argument : arguments_) {
    const QString lower = argument.toLower();
    if (lower == QLatin1String("/single")) scan.single = true;
    if (lower.startsWith(QLatin1String("/setdefaultviewer"))) scan.setDefaultViewer = true;
  }
  return scan;
}

bool CommandLine::AsksForDefaultViewer() const {
  return ScanFirst().setDefaultViewer || FirstSwitchPass().setDefaultOwnViewer;
}

FirstPass CommandLine::FirstSwitchPass() const {
  FirstPass pass;
  for (const QString& argument : arguments_) {
    if (!IsSwitch(argument)) continue;
    const QString lower = argument.toLower();
    if (StartsWith(lower, "/lang:")) {
      const QString value = ValueOf(argument, "/lang:");
      if (!value.isEmpty()) pass.language = value;
    } else if (StartsWith(lower, "/register")) {
      pass.register_ = true;
    } else if (StartsWith(lower, "/dirskin:")) {
      pass.skinFolder = ValueOf(argument, "/dirskin:");
    } else if (StartsWith(lower, "/pageface:")) {
      pass.pageFaceGiven = true;
      pass.pageFace = static_cast<int>(DecimalOf(ValueOf(argument, "/pageface:")));
    } else if (StartsWith(lower, "/setdefaultveltoviewer")) {
      pass.setDefaultOwnViewer = true;
    }
  }
  return pass;
}

namespace {

// One switch of the second pass; the first test that matches wins, so longer names come before their prefixes.
void ApplySwitch(const QString& argument, LaunchOptions& o, SecondPass& pass) {
  const QString lower = argument.toLower();
  const auto value = [&](const char* name) { return ValueOf(argument, name); };
  if (lower == QLatin1String("/f")) {
    o.startFullScreen = true;
  } else if (StartsWith(lower, "/skin:")) {
    o.applySkin = true;
    o.skinChosenOnCommandLine = true;
    if (!value("/skin:").isEmpty()) o.skinLocation = value("/skin:");
  } else if (lower == QLatin1String("/skin")) {
    o.applySkin = true;
    o.skinChosenOnCommandLine = true;
  } else if (StartsWith(lower, "/logo:")) {
    if (!value("/logo:").isEmpty()) o.skinLocation = value("/logo:");
  } else if (lower == QLatin1String("/noskin")) {
    o.skinLocation = QString();
    o.applySkin = false;
    o.skinChosenOnCommandLine = false;
  } else if (lower == QLatin1String("/forceskin")) {
    o.applySkin = true;
    o.skinChosenOnCommandLine = true;
    o.skinForced = true;
  } else if (StartsWith(lower, "/s:")) {
    o.searchText = value("/s:");
  } else if (StartsWith(lower, "/page:")) {
    o.startPage = static_cast<int>(DecimalOf(value("/page:")));
  } else if (StartsWith(lower, "/url:")) {
    o.openTarget = value("/url:");
  } else if (lower == QLatin1String("/fast_open_all")) {
    o.urlOpenMode = 2;
  } else if (lower == QLatin1String("/fast_open")) {
    o.urlOpenMode = 1;
  } else if (lower == QLatin1String("/enc_temp")) {
    o.tempDocMode = 2;
  } else if (lower == QLatin1String("/no_temp_doc")) {
    o.tempDocMode = 3;
  } else if (StartsWith(lower, "/cookie:")) {
    o.cookie = DecodeHexText(value("/cookie:"));
  } else if (StartsWith(lower, "/title:")) {
    o.windowTitle = value("/title:");
  } else if (lower == QLatin1String("/register")) {
    pass.registerOnly = true;
  } else if (lower == QLatin1String("/print")) {
    o.printAndExit = true;
  } else if (StartsWith(lower, "/prnnotifyee:")) {
    o.printNotifyWindow = DecimalOf(value("/prnnotifyee:"));
  } else if (StartsWith(lower, "/devmode:")) {
    o.devModeFile = value("/devmode:");
  } else if (StartsWith(lower, "/mergefile:")) {
    o.mergeFile = value("/mergefile:");
  } else if (lower == QLatin1String("/openmem")) {
    o.openFromMemory = true;
  } else if (lower == QLatin1String("/p")) {
    pass.printFile = true;
  } else if (lower == QLatin1String("/pt")) {
    pass.printFile = true;
    pass.printTo = true;
  }
}

}  // namespace

SecondPass CommandLine::SecondSwitchPass(LaunchOptions& options, const HandOff& handOff) const {
  SecondPass pass;
  bool printerNamed = false;
  for (const QString& argument : arguments_) {
    if (IsSwitch(argument)) {
      ApplySwitch(argument, options, pass);
      continue;
    }
    bool scheme = false;
    for (const char* prefix : kSchemes) scheme = scheme || argument.startsWith(QLatin1String(prefix));
    if (scheme) {
      options.openTarget = ParseSchemeArgument(argument, handOff);
    } else if (IsHttpAddress(argument)) {
      options.openTarget = StripQuotes(argument);
    } else if (pass.fileToOpen.isEmpty()) {
      // One document opens: the first path named, as the framework kept its first plain argument.
      pass.fileToOpen = QFileInfo(PathFromArgument(StripQuotes(argument))).absoluteFilePath();
    } else if (pass.printTo && !printerNamed) {
      // "/pt FILE PRINTER DRIVER PORT": the argument after the file names the printer; driver and port say
      // nothing that the printer's name does not.
      options.directPrinterName = StripQuotes(argument);
      printerNamed = true;
    }
  }
  return pass;
}

void CommandLine::ChooseDocumentToOpen(LaunchOptions& options, SecondPass& pass) {
  if (!options.openTarget.isEmpty())
    pass.printFile = false;
  else if (!pass.printFile)
    options.openTarget = pass.fileToOpen;
  // "/openmem" belongs to the file named here and to no file opened later.
  if (options.openFromMemory) {
    const QString& named = pass.printFile ? pass.fileToOpen : options.openTarget;
    if (!pass.fileToOpen.isEmpty() && named == pass.fileToOpen) {
      options.openFromMemoryPath = pass.fileToOpen;
    } else {
      options.openFromMemory = false;
    }
  }
}

QString DecodeHexText(const QString& hex) {
  QString text;
  for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
    bool ok = false;
    const int code = hex.mid(i, 2).toInt(&ok, 16);
    text.append(QChar(ok ? code : 0));
  }
  return text;
}

QString ParseSchemeArgument(const QString& argument, const CommandLine::HandOff& handOff) {
  // Read as given: the Base64 text is case-sensitive, and a URL parser would fold its case.
  QString packed = StripQuotes(argument.mid(argument.indexOf(QLatin1String("://")) + 3));
  if (packed.endsWith(u'/')) packed.chop(1);
  const QByteArray ascii = packed.toLatin1();
  const std::vector<std::uint8_t> bytes = base64Decode(std::string_view(ascii.constData(), ascii.size()));
  // The web page packs text in its own encoding: UTF-8 when valid, else the legacy code page of the user's language.
  const QString text = AnsiToCString(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return ParseLaunchParameters(text, handOff);
}

QString ParseLaunchParameters(const QString& text, const CommandLine::HandOff& handOff) {
  QString uuid, openUrl, socketIp, socketPort, socketUrl;
  for (const QString& rawPiece : text.split(u'|')) {
    const QString piece = rawPiece.trimmed();
    if (piece.isEmpty()) continue;
    const qsizetype equals = piece.indexOf(u'=');
    const QString key = (equals < 0 ? piece : piece.left(equals)).trimmed();
    const QString value = equals < 0 ? QString() : piece.mid(equals + 1).trimmed();
    if (value.isEmpty()) continue;
    if (key == QLatin1String("uuid"))
      uuid = value;
    else if (key == QLatin1String("open_url"))
      openUrl = value;
    else if (key == QLatin1String("socket_ip"))
      socketIp = value;
    else if (key == QLatin1String("socket_port"))
      socketPort = value;
    else if (key == QLatin1String("socket_url"))
      socketUrl = value;
  }
  if (!socketUrl.isEmpty() && handOff) {
    (void)handOff(ToLocalText(socketIp), static_cast<int>(DecimalOf(socketPort)), ToLocalText(socketUrl),
                  ToLocalText(uuid));
  }
  return openUrl;
}

QString PathFromArgument(const QString& argument) {
  if (argument.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) {
    const QUrl url(argument);
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return argument;
}
