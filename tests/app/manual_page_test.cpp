// The manual page against the command line: the page must list every switch that the program knows, and no other,
// and must format cleanly.

#include <gtest/gtest.h>

#include <QProcess>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/test_data.h"

namespace {

std::string SourceRoot() { return sourceRoot(); }

const char* kManualPage = "resources/man/velto-player.1";
const char* kCommandLine = "src/app/shell/command_line/command_line.cpp";

std::string ReadSource(const std::string& relative) {
  std::ifstream file(SourceRoot() + "/" + relative);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The quoted names in one of the command line's tables of switches, "constexpr std::array NAME = {...};".
std::set<std::string> SwitchTable(const std::string& source, const std::string& table) {
  std::set<std::string> names;
  std::smatch body;
  if (!std::regex_search(source, body, std::regex("std::array " + table + " = \\{([^}]*)\\}"))) return names;
  const std::string entries = body[1].str();
  const std::regex quoted("\"(/[^\"]*)\"");
  for (auto it = std::sregex_iterator(entries.begin(), entries.end(), quoted); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1].str());
  return names;
}

// The switches that the entries of the page's SWITCHES section begin with: ".B /f" gives "/f", ".BI /page: N" gives
// "/page:".
std::set<std::string> ManualSwitches(const std::string& page) {
  std::set<std::string> names;
  std::istringstream lines(page);
  std::string line;
  bool inSection = false, afterTag = false;
  const std::regex entry("^\\.BI? (/[^ ]+)");
  while (std::getline(lines, line)) {
    if (line.rfind(".SH", 0) == 0) inSection = line == ".SH SWITCHES";
    std::smatch match;
    if (inSection && afterTag && std::regex_search(line, match, entry)) names.insert(match[1].str());
    afterTag = line == ".TP";
  }
  return names;
}

}  // namespace

TEST(ManualPage, ListsEveryKnownSwitchAndNoOther) {
  const std::string source = ReadSource(kCommandLine);
  std::set<std::string> known = SwitchTable(source, "kFlags");
  const std::set<std::string> named = SwitchTable(source, "kNamed");
  ASSERT_FALSE(known.empty() || named.empty()) << "the tables kFlags and kNamed are no longer in " << kCommandLine
                                               << "; point this test at the switches' new home";
  known.insert(named.begin(), named.end());

  const std::set<std::string> listed = ManualSwitches(ReadSource(kManualPage));
  ASSERT_FALSE(listed.empty()) << kManualPage << " lists no switches";
  for (const std::string& name : known)
    EXPECT_TRUE(listed.count(name)) << name << " is missing from the SWITCHES section of " << kManualPage;
  for (const std::string& name : listed)
    EXPECT_TRUE(known.count(name)) << kManualPage << " lists " << name << ", which the command line does not know";
}

TEST(ManualPage, FormatsWithoutWarnings) {
  QProcess groff;
  groff.start("groff", {"-man", "-Tutf8", "-ww", "-z", QString::fromStdString(SourceRoot() + "/" + kManualPage)});
  ASSERT_TRUE(groff.waitForFinished(30000)) << "groff did not run";
  EXPECT_EQ(groff.exitCode(), 0);
  EXPECT_EQ(groff.readAllStandardError().toStdString(), "");
}
