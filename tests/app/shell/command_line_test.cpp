#include "app/shell/command_line/command_line.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "app/shell/program/launch_options.h"

namespace {

struct Parsed {
  LaunchOptions options;
  SecondPass pass;
};

Parsed SecondPassOf(const QStringList& arguments, const CommandLine::HandOff& handOff = {}) {
  Parsed run;
  run.pass = CommandLine(arguments).SecondSwitchPass(run.options, handOff);
  CommandLine::ChooseDocumentToOpen(run.options, run.pass);
  return run;
}

QString SchemeArgument(const char* scheme, const QByteArray& parameters, const char* tail = "") {
  return QString::fromLatin1(scheme) + QString::fromLatin1(parameters.toBase64()) + QString::fromLatin1(tail);
}

}  // namespace

TEST(CommandLineTest, SwitchesAndAPathTogether) {
  const Parsed run = SecondPassOf({"/PAGE:7", "/title:My Book", "/bogus", "/tmp/some/book.pdf"});
  EXPECT_EQ(run.options.startPage, 7);
  EXPECT_EQ(run.options.windowTitle, "My Book");
  EXPECT_EQ(run.options.openTarget, "/tmp/some/book.pdf");
}

TEST(CommandLineTest, EachSwitchSetsItsValue) {
  struct Case {
    QStringList arguments;
    std::function<bool(const LaunchOptions&)> holds;
    const char* what;
  };
  const std::vector<Case> cases = {
      {{"/F"}, [](const LaunchOptions& o) { return o.startFullScreen; }, "upper-case /F"},
      {{"/fx"}, [](const LaunchOptions& o) { return !o.startFullScreen; }, "/fx is no /f"},
      {{"/fast_open", "/fast_open_all"}, [](const LaunchOptions& o) { return o.urlOpenMode == 2; }, "later wins"},
      {{"/fast_open_all", "/fast_open"}, [](const LaunchOptions& o) { return o.urlOpenMode == 1; }, "later wins"},
      {{"/no_temp_doc"}, [](const LaunchOptions& o) { return o.tempDocMode == 3; }, "/no_temp_doc"},
      {{"/skin", "/noskin"},
       [](const LaunchOptions& o) { return !o.applySkin && !o.skinChosenOnCommandLine && o.skinLocation == ""; },
       "/noskin after /skin"},
      {{"/forceskin"}, [](const LaunchOptions& o) { return o.applySkin && o.skinForced; }, "/forceskin"},
      {{"/skin:Blue"}, [](const LaunchOptions& o) { return o.skinLocation == "Blue" && o.applySkin; }, "/skin:"},
      {{"/logo:Red"}, [](const LaunchOptions& o) { return o.skinLocation == "Red" && !o.applySkin; }, "/logo:"},
      {{"/url:\"http://h/x.pdf\""},
       [](const LaunchOptions& o) { return o.openTarget == "http://h/x.pdf"; },
       "quoted /url:"},
      {{"/cookie:613D31"}, [](const LaunchOptions& o) { return o.cookie == "a=1"; }, "hex cookie"},
      {{"/page:x"}, [](const LaunchOptions& o) { return o.startPage == 0; }, "no number"},
      {{"/page:+12th"}, [](const LaunchOptions& o) { return o.startPage == 12; }, "sign and leading digits"},
      {{"/print", "/prnnotifyee:1234"},
       [](const LaunchOptions& o) { return o.printAndExit && o.printNotifyWindow == 1234; },
       "print switches"},
      {{"/TITLE:Mixed Case"}, [](const LaunchOptions& o) { return o.windowTitle == "Mixed Case"; }, "value keeps case"},
      {{"/s:needle", "/mergefile:/tmp/m.pdf", "/devmode:/tmp/d"},
       [](const LaunchOptions& o) {
         return o.searchText == "needle" && o.mergeFile == "/tmp/m.pdf" && o.devModeFile == "/tmp/d";
       },
       "values"},
  };
  for (const Case& c : cases) {
    const Parsed run = SecondPassOf(c.arguments);
    EXPECT_TRUE(c.holds(run.options)) << c.what;
  }
}

TEST(CommandLineTest, TellsSwitchesFromPaths) {
  QTemporaryDir dir;
  EXPECT_TRUE(CommandLine::IsSwitch("/bogus"));             // no file, no second slash: ignored
  EXPECT_FALSE(CommandLine::IsSwitch("/tmp/missing.pdf"));  // a path that gives its own message
  EXPECT_FALSE(CommandLine::IsSwitch("relative.pdf"));
  EXPECT_TRUE(CommandLine::IsSwitch("/page:3"));
  // A file at the root whose name looks like no switch is a path.
  EXPECT_FALSE(CommandLine::IsSwitch("/tmp"));
  const Parsed run = SecondPassOf({"/bogus"});
  EXPECT_TRUE(run.options.openTarget.isEmpty());
}

TEST(CommandLineTest, FileUrlsNameLocalFiles) {
  const Parsed run = SecondPassOf({"file:///tmp/with%20space.pdf"});
  EXPECT_EQ(run.options.openTarget, "/tmp/with space.pdf");
}

TEST(CommandLineTest, TheFirstOfSeveralPathsOpens) {
  const Parsed run = SecondPassOf({"/tmp/x/first.pdf", "/page:2", "/tmp/x/second.pdf"});
  EXPECT_EQ(run.options.openTarget, "/tmp/x/first.pdf");
}

TEST(CommandLineTest, AnAddressWinsOverAFile) {
  const Parsed run = SecondPassOf({"/tmp/a/file.pdf", "HTTP://Host/Doc.pdf"});
  EXPECT_EQ(run.options.openTarget, "HTTP://Host/Doc.pdf");
}

TEST(CommandLineTest, SchemeLaunchReadsItsParametersRaw) {
  std::vector<std::string> handedOff;
  const auto handOff = [&](const std::string& host, int port, const std::string& url, const std::string& id) {
    handedOff.push_back(host + ":" + std::to_string(port) + " " + url + " " + id);
    return true;
  };
  // Base64 is case-sensitive: the address comes back with its capitals, and a trailing "/" is a browser's.
  const QByteArray parameters =
      " uuid = U1 | open_url=http://127.0.0.1:8080/Book.PDF|socket_ip=10.0.0.1|"
      "socket_port=99|socket_url=http://s/x ";
  for (const char* tail : {"", "/"}) {
    handedOff.clear();
    const Parsed run = SecondPassOf({SchemeArgument("dorododiziz://", parameters, tail)}, handOff);
    EXPECT_EQ(run.options.openTarget, "http://127.0.0.1:8080/Book.PDF") << tail;
    ASSERT_EQ(handedOff.size(), 1u);
    EXPECT_EQ(handedOff[0], "10.0.0.1:99 http://s/x U1");
  }
  handedOff.clear();
  const Parsed quiet = SecondPassOf({SchemeArgument("rodazazivaz3://", "open_url=|uuid=2")}, handOff);
  EXPECT_TRUE(quiet.options.openTarget.isEmpty());
  EXPECT_TRUE(handedOff.empty());
  // A hand-off that cannot happen still opens the address.
  const Parsed missing = SecondPassOf({SchemeArgument("dorododiziz://", "open_url=http://h/a.pdf|socket_url=u")}, {});
  EXPECT_EQ(missing.options.openTarget, "http://h/a.pdf");
}

TEST(CommandLineTest, SchemeTextThatIsNotUtf8IsReadInTheLanguagesCodePage) {
  const QByteArray saved = qgetenv("LC_ALL");
  qputenv("LC_ALL", "ko_KR.UTF-8");
  // An address that ends in the Korean word for "Korean script", in CP949 and in UTF-8.
  const Parsed legacy = SecondPassOf({SchemeArgument("dorododiziz://", "open_url=http://h/\xc7\xd1\xb1\xdb.pdf")});
  const Parsed modern =
      SecondPassOf({SchemeArgument("dorododiziz://", "open_url=http://h/\xed\x95\x9c\xea\xb8\x80.pdf")});
  if (saved.isNull())
    qunsetenv("LC_ALL");
  else
    qputenv("LC_ALL", saved);
  EXPECT_EQ(legacy.options.openTarget, QString::fromUtf8("http://h/\xed\x95\x9c\xea\xb8\x80.pdf"));
  EXPECT_EQ(modern.options.openTarget, legacy.options.openTarget);
}

TEST(CommandLineTest, OpenFromMemoryBelongsToTheNamedFileOnly) {
  const Parsed named = SecondPassOf({"/openmem", "/tmp/x/x.tmp"});
  EXPECT_TRUE(named.options.openFromMemory);
  EXPECT_EQ(named.options.openFromMemoryPath, "/tmp/x/x.tmp");
  // Without a file it must not wait for whatever the user opens later.
  const Parsed alone = SecondPassOf({"/openmem"});
  EXPECT_FALSE(alone.options.openFromMemory);
  const Parsed address = SecondPassOf({"/openmem", "/url:http://h/x.pdf"});
  EXPECT_FALSE(address.options.openFromMemory);
}

TEST(CommandLineTest, FirstPassReadsLanguageSkinFolderAndPageFace) {
  const FirstPass pass = CommandLine({"/lang:KOR", "/dirskin:/skins/", "/pageface:3", "/page:2"}).FirstSwitchPass();
  EXPECT_EQ(pass.language, "KOR");
  EXPECT_EQ(pass.skinFolder, "/skins/");
  EXPECT_TRUE(pass.pageFaceGiven);
  EXPECT_EQ(pass.pageFace, 3);
  const PreScan scan = CommandLine({"/SINGLE", "/setdefaultviewer"}).ScanFirst();
  EXPECT_TRUE(scan.single);
  EXPECT_TRUE(scan.setDefaultViewer);
}

TEST(CommandLineTest, DecodeHexTextDropsALoneLastDigit) {
  EXPECT_EQ(DecodeHexText("414243"), "ABC");
  EXPECT_EQ(DecodeHexText("41424"), "AB");
  EXPECT_EQ(DecodeHexText(""), "");
}

TEST(CommandLineTest, OnlyTheDefaultViewerSwitchesRunWithoutADisplay) {
  EXPECT_TRUE(CommandLine({"/SetDefaultViewer"}).AsksForDefaultViewer());
  EXPECT_TRUE(CommandLine({"/setdefaultveltoviewer"}).AsksForDefaultViewer());
  EXPECT_FALSE(CommandLine({"/print", "/page:2"}).AsksForDefaultViewer());
}

TEST(CommandLineTest, APrintSwitchPrintsTheFileRatherThanOpeningIt) {
  const Parsed printed = SecondPassOf({"/P", "/tmp/x/report.pdf"});
  EXPECT_TRUE(printed.pass.printFile);
  EXPECT_EQ(printed.pass.fileToOpen, "/tmp/x/report.pdf");
  EXPECT_TRUE(printed.options.openTarget.isEmpty());
  // An address given as well opens alone, and nothing is printed.
  const Parsed address = SecondPassOf({"/p", "/tmp/x/report.pdf", "/url:http://h/a.pdf"});
  EXPECT_FALSE(address.pass.printFile);
  EXPECT_EQ(address.options.openTarget, "http://h/a.pdf");
  // "/pt FILE PRINTER DRIVER PORT" prints to the named printer; the names after the file are no documents.
  const Parsed printTo = SecondPassOf({"/pt", "/tmp/x/report.pdf", "Office Laser", "driver", "port"});
  EXPECT_TRUE(printTo.pass.printFile);
  EXPECT_EQ(printTo.pass.fileToOpen, "/tmp/x/report.pdf");
  EXPECT_EQ(printTo.options.directPrinterName, "Office Laser");
  EXPECT_TRUE(printTo.options.openTarget.isEmpty());
  // The printed file is the one that "/openmem" hands over.
  const Parsed handed = SecondPassOf({"/openmem", "/p", "/tmp/x/x.tmp"});
  EXPECT_TRUE(handed.options.openFromMemory);
  EXPECT_EQ(handed.options.openFromMemoryPath, "/tmp/x/x.tmp");
}
