#include "engine/graphics/font/config/global_params.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "engine/core/base/error.h"
#include "engine/core/file/directory_settings.h"
#include "engine/core/unicode/glyph_lists.h"
#include "engine/graphics/font/builtin/encodings.h"
#include "engine/graphics/font/fontfile/font_program_base.h"

GlobalParams* globalParams = nullptr;

namespace {

void addGlyphLists(NameToCharCode& names, NameToCharCode& dingbats) {
  names.reserve(adobeGlyphList().size());
  dingbats.reserve(zapfDingbatsGlyphList().size());
  for (const GlyphNameUnicode& entry : adobeGlyphList()) names.add(entry.name, entry.unicode);
  for (const GlyphNameUnicode& entry : zapfDingbatsGlyphList()) dingbats.add(entry.name, entry.unicode);
}

// The dingbat names a1 to a206 count only for dingbat fonts.
char32_t lookUpGlyphName(const NameToCharCode& names, const NameToCharCode& dingbats, std::string_view name,
                         bool dingbatFont) {
  if (dingbatFont) {
    if (const std::uint32_t u = dingbats.lookup(name)) return u;
  }
  return names.lookup(name);
}

constexpr std::size_t kMaxLinePiece = 510;
constexpr int kMaxIncludeDepth = 16;
constexpr std::size_t kMaxTempDir = 1024;

bool isConfigSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::vector<GString> tokenize(std::string_view line) {
  std::vector<GString> tokens;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && isConfigSpace(line[i])) ++i;
    if (i >= line.size()) break;
    if (line[i] == '"' || line[i] == '\'') {
      const char quote = line[i++];
      const std::size_t end = line.find(quote, i);
      tokens.emplace_back(line.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
      i = end == std::string_view::npos ? line.size() : end + 1;
    } else {
      const std::size_t start = i;
      while (i < line.size() && !isConfigSpace(line[i])) ++i;
      tokens.emplace_back(line.substr(start, i - start));
    }
  }
  return tokens;
}

bool parseYesNo(const GString& token, bool& value) {
  if (token == "yes") {
    value = true;
  } else if (token == "no") {
    value = false;
  } else {
    return false;
  }
  return true;
}

// An optional "-" and digits; converted as the C library's atoi would (a lone "-" gives 0).
bool parseInteger(const GString& token, int& value) {
  std::string_view s = token;
  if (s.empty()) return false;
  const std::size_t digits = s[0] == '-' ? 1 : 0;
  if (!std::all_of(s.begin() + static_cast<std::ptrdiff_t>(digits), s.end(),
                   [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  value = std::atoi(token.getCString());
  return true;
}

// An optional "-" and digits and points, read without the locale (so a decimal comma never interferes).
bool parseReal(const GString& token, double& value) {
  std::string_view s = token;
  if (s.empty()) return false;
  const std::size_t start = s[0] == '-' ? 1 : 0;
  if (!std::all_of(s.begin() + static_cast<std::ptrdiff_t>(start), s.end(),
                   [](char c) { return (c >= '0' && c <= '9') || c == '.'; })) {
    return false;
  }
  value = 0;
  std::from_chars(s.data(), s.data() + s.size(), value);
  return true;
}

bool hasPathSeparator(std::string_view name) { return name.find_first_of("/\\") != std::string_view::npos; }

GString joinPath(const GString& folder, std::string_view name) {
  GString path = folder;
  if (!path.empty() && path.view().back() != '/') path.append('/');
  return path.append(name);
}

std::string executableFolder() {
  char buffer[512];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof buffer - 1)) return {};
  std::string path(buffer, static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/'));
}

// The names of the stored-only yes/no settings and the name their messages use.
struct StoredSwitch {
  const char* command;
  const char* messageName;
};
constexpr StoredSwitch kStoredSwitches[] = {
    {"psCrop", "psCrop"},
    {"psExpandSmaller", "psExpandSmaller"},
    {"psShrinkLarger", "psShrinkLarger"},
    {"psCenter", "psCenter"},
    {"psDuplex", "psDuplex"},
    {"psFontPassthrough", "psFontPassthrough"},
    {"psPreload", "psPreload"},
    {"psOPI", "psOPI"},
    {"psASCIIHex", "psASCIIHex"},
    {"psUncompressPreloadedImages", "psUncompressPreloadedImages"},
    {"psRasterMono", "psRasterMono"},
    {"psAlwaysRasterize", "psAlwaysRasterize"},
    {"textPageBreaks", "textPageBreaks"},
    {"textKeepTinyChars", "textKeepTinyChars"},
    {"continuousView", "continuousView"},
    {"enableT1lib", "enableT1lib"},
    {"antialiasPrinting", "antialiasPrinting"},
    {"overprintPreview", "overprintPreview"},
    {"psEmbedType1Fonts", "psEmbedType1"},
    {"psEmbedTrueTypeFonts", "psEmbedTrueType"},
    {"psEmbedCIDPostScriptFonts", "psEmbedCIDPostScript"},
    {"psEmbedCIDTrueTypeFonts", "psEmbedCIDTrueType"},
};

// The place of a command's one argument among the values; -1 when the command has no such single argument.
int choiceOf(const std::vector<GString>& tokens, std::span<const char* const> values) {
  if (tokens.size() != 2) return -1;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (tokens[1] == values[i]) return static_cast<int>(i);
  }
  return -1;
}

// Reports a malformed command; true, since the command was still recognised.
bool reportBadCommand(std::string_view name, const GString& fileName, int line) {
  error(errConfig, -1, "Bad '{0:s}' config file command ({1:t}:{2:d})", name, fileName, line);
  return true;
}

}  // namespace

void GlobalParams::ensureNameLists() const {
  std::call_once(nameListsBuilt_, [this] {
    const EncodingTable& macRoman = macOsRomanEncoding();
    for (int code = 255; code >= 0; --code) {
      if (const char* name = macRoman[static_cast<std::size_t>(code)])
        macRomanReverseMap_.add(name, static_cast<std::uint32_t>(code));
    }
    addGlyphLists(nameToUnicode_, dingbatNameToUnicode_);
  });
}

GlobalParams::GlobalParams(const char* configFileName) {
  for (const StoredSwitch& s : kStoredSwitches) storedSwitches_[s.command] = false;
  registerUnicodeMaps();
  readConfigFile(configFileName);
}

GlobalParams::~GlobalParams() = default;

void GlobalParams::registerUnicodeMaps() {
  // The Symbol and ZapfDingbats maps encode each value by the code of its glyph in the font's built-in encoding.
  auto builtin = [this](const char* name, const EncodingTable& encoding, bool dingbats) {
    std::vector<UnicodeMap::Range> ranges;
    for (std::size_t code = 0; code < 256; ++code) {
      if (!encoding[code]) continue;
      const char32_t u = mapNameToUnicode(encoding[code], dingbats);
      if (u) ranges.push_back({u, u, static_cast<std::uint32_t>(code), 1});
    }
    std::sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ranges.erase(
        std::unique(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        ranges.end());
    return std::make_shared<const UnicodeMap>(name, std::move(ranges));
  };
  residentUnicodeMaps_.add("Latin1", UnicodeMap::latin1());
  residentUnicodeMaps_.add("ASCII7", UnicodeMap::ascii7());
  residentUnicodeMaps_.add("Symbol", builtin("Symbol", kSymbolEncoding, false));
  residentUnicodeMaps_.add("ZapfDingbats", builtin("ZapfDingbats", kZapfDingbatsEncoding, true));
  residentUnicodeMaps_.add("UTF-8", UnicodeMap::utf8());
  residentUnicodeMaps_.add("UCS-2", UnicodeMap::ucs2());
  residentUnicodeMaps_.add("UCS-2LE", UnicodeMap::ucs2LittleEndian());
  residentUnicodeMaps_.add("PDFDOC", UnicodeMap::pdfDoc());
}

void GlobalParams::readConfigFile(const char* configFileName) {
  if (configFileName && *configFileName && parseFile(configFileName)) return;
  if (parseFile(getHomeDir().str() + "/tarnrc")) return;
  const std::string exeFolder = executableFolder();
  if (!exeFolder.empty()) parseFile(exeFolder + "/tarnrc");
}

bool GlobalParams::parseFile(const std::string& path) {
  auto text = readWholeFile(path);
  if (!text) return false;
  parseText(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), GString(path));
  return true;
}

void GlobalParams::parseText(std::string_view text, const GString& fileName) {
  int lineNumber = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A line ends after LF, CR or CR LF; a longer one is handed over in pieces, each counted as a line.
    std::size_t end = pos;
    while (end < text.size() && end - pos < kMaxLinePiece && text[end] != '\n' && text[end] != '\r') ++end;
    if (end < text.size() && end - pos < kMaxLinePiece) {
      if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
      ++end;
    }
    parseLine(text.substr(pos, end - pos), fileName, ++lineNumber);
    pos = end;
  }
}

void GlobalParams::parseLine(std::string_view line, const GString& fileName, int lineNumber) {
  const std::vector<GString> tokens = tokenize(line);
  if (tokens.empty() || tokens[0].view().starts_with("#")) return;
  const std::string_view command = tokens[0];
  const std::size_t n = tokens.size();
  std::lock_guard lock(mutex_);
  auto bad = [&](std::string_view name) {
    error(errConfig, -1, "Bad '{0:s}' config file command ({1:t}:{2:d})", name, fileName, lineNumber);
  };
  if (command == "include") {
    if (n != 2) return bad("include");
    if (includeDepth_ >= kMaxIncludeDepth) {
      error(errConfig, -1, "Config files include each other too deeply ({0:t}:{1:d})", fileName, lineNumber);
      return;
    }
    ++includeDepth_;
    if (!parseFile(tokens[1].str())) {
      error(errConfig, -1, "Couldn't find included config file: '{0:t}' ({1:t}:{2:d})", tokens[1], fileName,
            lineNumber);
    }
    --includeDepth_;
  } else if (command == "nameToUnicode") {
    if (n != 2) return bad("nameToUnicode");
    parseNameToUnicode(tokens, fileName, lineNumber);
  } else if (command == "cidToUnicode" || command == "unicodeToUnicode" || command == "unicodeMap") {
    if (n != 3) return bad(command);
    auto& table = command == "cidToUnicode"       ? cidToUnicodes_
                  : command == "unicodeToUnicode" ? unicodeToUnicodes_
                                                  : unicodeMaps_;
    table.add(tokens[1], tokens[2]);
  } else if (command == "cMapDir") {
    if (n != 3) return bad("cMapDir");
    std::vector<GString>* dirs = cMapDirs_.find(tokens[1]);
    if (!dirs) {
      cMapDirs_.add(tokens[1], {});
      dirs = cMapDirs_.find(tokens[1]);
    }
    dirs->push_back(tokens[2]);
  } else if (command == "toUnicodeDir") {
    if (n != 2) return bad("toUnicodeDir");
    toUnicodeDirs_.push_back(tokens[1]);
  } else if (command == "fontFile" || command == "displayFontTT" || command == "displayNamedCIDFontTT") {
    parseFontFile(tokens, fontFiles_, "fontFile", fileName, lineNumber);
  } else if (command == "fontFileCC" || command == "displayCIDFontTT") {
    parseFontFile(tokens, ccFontFiles_, "fontFileCC", fileName, lineNumber);
  } else if (command == "fontDir") {
    if (n != 2) return bad("fontDir");
    fontDirs_.push_back(tokens[1]);
  } else if (command == "tempDir") {
    if (n == 2 && !tokens[1].empty()) setTempDir(tokens[1].view().substr(0, kMaxTempDir));
  } else if (command == "bind" || command == "unbind") {
    parseBind(tokens, command == "bind", fileName, lineNumber);
  } else if (!parseSetting(tokens, fileName, lineNumber)) {
    error(errConfig, -1, "Unknown config file command '{0:t}' ({1:t}:{2:d})", tokens[0], fileName, lineNumber);
    if (command == "displayFontX" || command == "displayNamedCIDFontX" || command == "displayCIDFontX") {
      error(errConfig, -1, "Tarn no longer supports X fonts");
    } else if (command == "t1libControl" || command == "freetypeControl") {
      error(errConfig, -1,
            "The t1libControl and freetypeControl options have been replaced by the enableT1lib, enableFreeType, "
            "and antialias options");
    } else if (command == "fontpath" || command == "fontmap") {
      error(errConfig, -1, "The config file format has changed since Tarn 0.9x");
    }
  }
}

void GlobalParams::parseNameToUnicode(const std::vector<GString>& tokens, const GString& fileName, int line) {
  auto text = readWholeFile(tokens[1].str());
  if (!text) {
    error(errConfig, -1, "Couldn't open 'nameToUnicode' file '{0:t}'", tokens[1]);
    return;
  }
  const std::string_view all(reinterpret_cast<const char*>(text->data()), text->size());
  int lineNumber = 0;
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::size_t end = all.find('\n', pos);
    if (end == std::string_view::npos) end = all.size();
    const std::vector<GString> fields = tokenize(all.substr(pos, std::min<std::size_t>(end - pos, 255)));
    ++lineNumber;
    pos = end + 1;
    std::uint32_t value = 0;
    const bool hex =
        fields.size() >= 2 &&
        std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), value, 16).ec == std::errc();
    if (!hex) {
      error(errConfig, -1, "Bad line in 'nameToUnicode' file ({0:t}:{1:d})", tokens[1], lineNumber);
      continue;
    }
    ensureNameLists();
    nameToUnicode_.add(fields[1], value);
  }
  (void)fileName;
  (void)line;
}

void GlobalParams::parseFontFile(const std::vector<GString>& tokens, GHash<FontFileRecord>& table, const char* command,
                                 const GString& fileName, int line) {
  if (tokens.size() != 3 && tokens.size() != 4) {
    error(errConfig, -1, "Bad '{0:s}' config file command ({1:t}:{2:d})", command, fileName, line);
    return;
  }
  if (table.contains(tokens[1])) return;
  if (::access(tokens[2].getCString(), R_OK) != 0) {
    error(errConfig, -1, "No display font ({0:t}:{1:t})", tokens[1], tokens[2]);
    return;
  }
  table.add(tokens[1], FontFileRecord{tokens[2], tokens.size() == 4 ? std::atoi(tokens[3].getCString()) : 0});
}

bool GlobalParams::parseSetting(const std::vector<GString>& tokens, const GString& fileName, int line) {
  return parseNumberSetting(tokens, fileName, line) || parseTextSetting(tokens, fileName, line) ||
         parsePostScriptSetting(tokens, fileName, line);
}

bool GlobalParams::parseNumberSetting(const std::vector<GString>& tokens, const GString& fileName, int line) {
  const std::string_view command = tokens[0];
  const std::size_t n = tokens.size();
  struct Switch {
    const char* name;
    bool* value;
  };
  const Switch switches[] = {{"enableFreeType", &enableFreeType_},
                             {"disableFreeTypeHinting", &disableFreeTypeHinting_},
                             {"antialias", &antialias_},
                             {"vectorAntialias", &vectorAntialias_},
                             {"strokeAdjust", &strokeAdjust_},
                             {"drawAnnotations", &drawAnnotations_},
                             {"mapNumericCharNames", &mapNumericCharNames_},
                             {"mapUnknownCharNames", &mapUnknownCharNames_},
                             {"printCommands", &printCommands_},
                             {"errQuiet", &errQuiet_}};
  for (const Switch& s : switches) {
    if (command != s.name) continue;
    if (n != 2 || !parseYesNo(tokens[1], *s.value)) reportBadCommand(s.name, fileName, line);
    return true;
  }
  for (const StoredSwitch& s : kStoredSwitches) {
    if (command != s.command) continue;
    bool value;
    if (n != 2 || !parseYesNo(tokens[1], value)) return reportBadCommand(s.messageName, fileName, line);
    storedSwitches_[s.command] = value;
    return true;
  }
  struct IntSetting {
    const char* name;
    int* value;
  };
  for (const IntSetting& s :
       {IntSetting{"screenSize", &screenSize_}, IntSetting{"screenDotRadius", &screenDotRadius_}}) {
    if (command != s.name) continue;
    int value;
    if (n != 2 || !parseInteger(tokens[1], value)) return reportBadCommand(s.name, fileName, line);
    *s.value = value;
    return true;
  }
  struct RealSetting {
    const char* name;
    double* value;
  };
  for (const RealSetting& s :
       {RealSetting{"screenGamma", &screenGamma_}, RealSetting{"screenBlackThreshold", &screenBlackThreshold_},
        RealSetting{"screenWhiteThreshold", &screenWhiteThreshold_}, RealSetting{"minLineWidth", &minLineWidth_},
        RealSetting{"psRasterResolution", &psRasterResolution_}}) {
    if (command != s.name) continue;
    double value;
    if (n != 2 || !parseReal(tokens[1], value)) return reportBadCommand(s.name, fileName, line);
    *s.value = value;
    return true;
  }
  return false;
}

bool GlobalParams::parseTextSetting(const std::vector<GString>& tokens, const GString& fileName, int line) {
  const std::string_view command = tokens[0];
  const std::size_t n = tokens.size();
  if (command == "launchCommand" || command == "urlCommand" || command == "movieCommand" || command == "psFile") {
    if (n != 2) return reportBadCommand(command, fileName, line);
    storedStrings_[std::string(command)] = tokens[1];
  } else if (command == "textEncoding") {
    if (n != 2) return reportBadCommand("textEncoding", fileName, line);
    textEncoding_ = tokens[1];
  } else if (command == "initialZoom") {
    if (n != 2) return reportBadCommand("initialZoom", fileName, line);
    initialZoom_ = tokens[1];
  } else if (command == "textEOL") {
    constexpr const char* values[] = {"unix", "dos", "mac"};
    const int choice = choiceOf(tokens, values);
    if (choice < 0) return reportBadCommand("textEOL", fileName, line);
    textEOL_ = choice;
  } else if (command == "screenType") {
    constexpr const char* values[] = {"dispersed", "clustered", "stochasticClustered"};
    const int choice = choiceOf(tokens, values);
    if (choice < 0) return reportBadCommand("screenType", fileName, line);
    screenType_ = choice + 1;
  } else {
    return false;
  }
  return true;
}

bool GlobalParams::parsePostScriptSetting(const std::vector<GString>& tokens, const GString& fileName, int line) {
  const std::string_view command = tokens[0];
  const std::size_t n = tokens.size();
  if (command == "psPaperSize") {
    if (n == 2 && setPSPaperSize(tokens[1])) return true;
    if (n != 3) return reportBadCommand("psPaperSize", fileName, line);
    psPaper_.width = std::atoi(tokens[1].getCString());
    psPaper_.height = std::atoi(tokens[2].getCString());
    psPaper_.imageable[0] = psPaper_.imageable[1] = 0;
    psPaper_.imageable[2] = psPaper_.width;
    psPaper_.imageable[3] = psPaper_.height;
  } else if (command == "psImageableArea") {
    if (n != 5) return reportBadCommand("psImageableArea", fileName, line);
    for (int i = 0; i < 4; ++i) psPaper_.imageable[i] = std::atoi(tokens[static_cast<std::size_t>(i) + 1].getCString());
  } else if (command == "psLevel") {
    constexpr const char* values[] = {"level1", "level1sep", "level2", "level2sep", "level3", "level3Sep"};
    const int choice = choiceOf(tokens, values);
    if (choice < 0) return reportBadCommand("psLevel", fileName, line);
    psLevel_ = choice;
  } else if (command == "psResidentFont") {
    if (n != 3) return reportBadCommand("psResidentFont", fileName, line);
    psResidentFonts_.add(tokens[1], tokens[2]);
  } else if (command == "psResidentFont16" || command == "psResidentFontCC") {
    if (n != 5) return reportBadCommand(command, fileName, line);
    if (tokens[2] != "H" && tokens[2] != "V") {
      error(errConfig, -1, "Bad wMode in {0:s} config file command ({1:t}:{2:d})", command, fileName, line);
      return true;
    }
    auto& list = command == "psResidentFont16" ? psResidentFonts16_ : psResidentFontsCC_;
    list.push_back({tokens[1], tokens[2] == "V" ? 1 : 0, tokens[3], tokens[4]});
  } else {
    return false;
  }
  return true;
}

namespace {

// A key token: modifier prefixes, then a key name or one printable character; false when it is neither.
bool parseKey(std::string_view key, int& code, int& modifiers) {
  modifiers = 0;
  for (bool more = true; more;) {
    more = false;
    for (auto [prefix, bit] : {std::pair{"shift-", 1}, std::pair{"ctrl-", 2}, std::pair{"alt-", 4}}) {
      if (key.starts_with(prefix) && key.size() > std::strlen(prefix)) {
        modifiers |= bit;
        key.remove_prefix(std::strlen(prefix));
        more = true;
      }
    }
  }
  struct Named {
    const char* name;
    int code;
  };
  constexpr Named named[] = {{"space", 32},         {"tab", 0x1000},    {"return", 0x1001}, {"enter", 0x1002},
                             {"backspace", 0x1003}, {"insert", 0x1004}, {"delete", 0x1005}, {"home", 0x1006},
                             {"end", 0x1007},       {"pgup", 0x1008},   {"pgdn", 0x1009},   {"left", 0x100A},
                             {"right", 0x100B},     {"up", 0x100C},     {"down", 0x100D}};
  for (const Named& k : named) {
    if (key == k.name) {
      code = k.code;
      return true;
    }
  }
  auto number = [](std::string_view digits, int low, int high, int& value) {
    if (digits.empty() || digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return false;
    value = std::atoi(std::string(digits).c_str());
    return value >= low && value <= high;
  };
  int n;
  if (key.size() > 1 && key[0] == 'f' && number(key.substr(1), 1, 35, n)) {
    code = 0x1100 + n - 1;
    return true;
  }
  for (auto [prefix, base] : {std::pair{"mousePress", 0x2000}, std::pair{"mouseRelease", 0x2100}}) {
    if (key.starts_with(prefix) && number(key.substr(std::strlen(prefix)), 1, 32, n)) {
      code = base + n;
      return true;
    }
  }
  if (key.size() == 1 && key[0] >= ' ' && key[0] <= '~') {
    code = key[0];
    return true;
  }
  return false;
}

bool parseContext(std::string_view text, int& context) {
  context = 0;
  if (text == "any") return true;
  constexpr std::pair<const char*, int> names[] = {
      {"fullScreen", 0x1}, {"window", 0x2},   {"continuous", 0x4}, {"singlePage", 0x8},  {"overLink", 0x10},
      {"offLink", 0x20},   {"outline", 0x40}, {"mainWin", 0x80},   {"scrLockOn", 0x100}, {"scrLockOff", 0x200}};
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    const auto* hit = std::find_if(std::begin(names), std::end(names), [&](const auto& p) { return part == p.first; });
    if (hit == std::end(names)) return false;
    context |= hit->second;
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

void GlobalParams::parseBind(const std::vector<GString>& tokens, bool bind, const GString& fileName, int line) {
  const char* command = bind ? "bind" : "unbind";
  if ((bind && tokens.size() < 4) || (!bind && tokens.size() != 3)) {
    error(errConfig, -1, "Bad '{0:s}' config file command ({1:t}:{2:d})", command, fileName, line);
    return;
  }
  int code, modifiers, context;
  if (!parseKey(tokens[1], code, modifiers)) {
    error(errConfig, -1, "Bad key/modifier in '{0:s}' config file command ({1:t}:{2:d})", command, fileName, line);
    return;
  }
  if (!parseContext(tokens[2], context)) {
    error(errConfig, -1, "Bad context in '{0:s}' config file command ({1:t}:{2:d})", command, fileName, line);
    return;
  }
  auto same = std::find_if(keyBindings_.begin(), keyBindings_.end(), [&](const KeyBinding& b) {
    return b.code == code && b.modifiers == modifiers && b.context == context;
  });
  if (same != keyBindings_.end()) keyBindings_.erase(same);
  if (bind) keyBindings_.push_back({code, modifiers, context, std::vector<GString>(tokens.begin() + 3, tokens.end())});
}

char32_t GlobalParams::mapNameToUnicode(std::string_view name, bool dingbatFont) const {
  ensureNameLists();
  return lookUpGlyphName(nameToUnicode_, dingbatNameToUnicode_, name, dingbatFont);
}

char32_t glyphNameToUnicode(std::string_view name, bool dingbatFont) {
  if (globalParams) return globalParams->mapNameToUnicode(name, dingbatFont);
  struct BuiltIn {
    NameToCharCode names, dingbats;
    BuiltIn() { addGlyphLists(names, dingbats); }
  };
  static const BuiltIn builtIn;
  return lookUpGlyphName(builtIn.names, builtIn.dingbats, name, dingbatFont);
}

std::shared_ptr<const UnicodeMap> GlobalParams::getResidentUnicodeMap(std::string_view encodingName) {
  std::lock_guard lock(mutex_);
  const auto* map = residentUnicodeMaps_.find(encodingName);
  return map ? *map : nullptr;
}

std::optional<std::vector<std::uint8_t>> GlobalParams::readFromFolders(const std::vector<GString>& folders,
                                                                       const GString& name) {
  if (name.empty() || hasPathSeparator(name) || name == "." || name == "..") return std::nullopt;
  for (const GString& folder : folders) {
    if (auto bytes = readWholeFile(joinPath(folder, name).str())) return bytes;
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> GlobalParams::findCMapFile(const GString& collection,
                                                                    const GString& cMapName) {
  std::lock_guard lock(mutex_);
  if (hasPathSeparator(collection)) return std::nullopt;
  const std::vector<GString>* folders = cMapDirs_.find(collection);
  return folders ? readFromFolders(*folders, cMapName) : std::nullopt;
}

std::optional<std::vector<std::uint8_t>> GlobalParams::findToUnicodeFile(const GString& name) {
  std::lock_guard lock(mutex_);
  return readFromFolders(toUnicodeDirs_, name);
}

std::shared_ptr<const CMap> GlobalParams::getCMap(const GString& collection, const GString& cMapName) {
  return cMapCache_.getCMap(collection, cMapName);
}

std::shared_ptr<const CharCodeToUnicode> GlobalParams::getCIDToUnicode(const GString& collection) {
  std::lock_guard lock(mutex_);
  if (auto hit = cidToUnicodeCache_.get(collection)) return hit;
  if (hasPathSeparator(collection)) return nullptr;
  std::shared_ptr<CharCodeToUnicode> map;
  if (auto text = readFromFolders(toUnicodeDirs_, GString(collection.str() + "-UCS2"))) {
    map = CharCodeToUnicode::parseCMap(*text, 16);
  } else if (const GString* file = cidToUnicodes_.find(collection)) {
    map = CharCodeToUnicode::parseCIDToUnicode(file->str(), collection);
  }
  if (!map) return nullptr;
  map->setTag(collection);
  cidToUnicodeCache_.add(map);
  return map;
}

std::shared_ptr<const CharCodeToUnicode> GlobalParams::getUnicodeToUnicode(const GString& fontName) {
  std::lock_guard lock(mutex_);
  const GString* file = nullptr;
  for (const auto& [pattern, fileName] : unicodeToUnicodes_) {
    if (fontName.view().find(pattern) != std::string_view::npos) {
      file = &fileName;
      break;
    }
  }
  if (!file) return nullptr;
  if (auto hit = unicodeToUnicodeCache_.get(*file)) return hit;
  auto map = CharCodeToUnicode::parseUnicodeToUnicode(file->str());
  if (map) unicodeToUnicodeCache_.add(map);
  return map;
}

bool GlobalParams::getEnableFreeType() {
  std::lock_guard lock(mutex_);
  return enableFreeType_;
}
bool GlobalParams::getDisableFreeTypeHinting() {
  std::lock_guard lock(mutex_);
  return disableFreeTypeHinting_;
}
bool GlobalParams::getAntialias() {
  std::lock_guard lock(mutex_);
  return antialias_;
}
bool GlobalParams::getStrokeAdjust() {
  std::lock_guard lock(mutex_);
  return strokeAdjust_;
}
bool GlobalParams::getDrawAnnotations() {
  std::lock_guard lock(mutex_);
  return drawAnnotations_;
}
bool GlobalParams::getMapNumericCharNames() {
  std::lock_guard lock(mutex_);
  return mapNumericCharNames_;
}
bool GlobalParams::getMapUnknownCharNames() {
  std::lock_guard lock(mutex_);
  return mapUnknownCharNames_;
}
bool GlobalParams::getPrintCommands() {
  std::lock_guard lock(mutex_);
  return printCommands_;
}
double GlobalParams::getMinLineWidth() {
  std::lock_guard lock(mutex_);
  return minLineWidth_;
}
int GlobalParams::getScreenType() {
  std::lock_guard lock(mutex_);
  return screenType_;
}
int GlobalParams::getScreenSize() {
  std::lock_guard lock(mutex_);
  return screenSize_;
}
int GlobalParams::getScreenDotRadius() {
  std::lock_guard lock(mutex_);
  return screenDotRadius_;
}
double GlobalParams::getScreenGamma() {
  std::lock_guard lock(mutex_);
  return screenGamma_;
}
double GlobalParams::getScreenBlackThreshold() {
  std::lock_guard lock(mutex_);
  return screenBlackThreshold_;
}
double GlobalParams::getScreenWhiteThreshold() {
  std::lock_guard lock(mutex_);
  return screenWhiteThreshold_;
}
GString GlobalParams::getTextEncoding() {
  std::lock_guard lock(mutex_);
  return textEncoding_;
}
GString GlobalParams::getPreferredLanguage() {
  std::lock_guard lock(mutex_);
  return preferredLanguage_;
}

bool GlobalParams::setAntialias(std::string_view value) {
  std::lock_guard lock(mutex_);
  return parseYesNo(GString(value), antialias_);
}

bool GlobalParams::setPSPaperSize(std::string_view paperName) {
  std::lock_guard lock(mutex_);
  struct Paper {
    const char* name;
    int width, height;
  };
  constexpr Paper papers[] = {
      {"match", -1, -1}, {"letter", 612, 792}, {"legal", 612, 1008}, {"A4", 595, 842}, {"A3", 842, 1190}};
  for (const Paper& p : papers) {
    if (paperName != p.name) continue;
    psPaper_.width = p.width;
    psPaper_.height = p.height;
    psPaper_.imageable[0] = psPaper_.imageable[1] = 0;
    psPaper_.imageable[2] = p.width;
    psPaper_.imageable[3] = p.height;
    return true;
  }
  return false;
}

void GlobalParams::addFontFile(const GString& name, const GString& path) {
  std::lock_guard lock(mutex_);
  if (!fontFiles_.contains(name)) fontFiles_.add(name, FontFileRecord{path, 0});
}

std::vector<GString> GlobalParams::getCMapDirs(const GString& collection) {
  std::lock_guard lock(mutex_);
  const auto* dirs = cMapDirs_.find(collection);
  return dirs ? *dirs : std::vector<GString>{};
}

std::vector<GString> GlobalParams::getToUnicodeDirs() {
  std::lock_guard lock(mutex_);
  return toUnicodeDirs_;
}

std::vector<GString> GlobalParams::getFontDirs() {
  std::lock_guard lock(mutex_);
  return fontDirs_;
}

std::optional<FontFileRecord> GlobalParams::getConfiguredFontFile(const GString& name) {
  std::lock_guard lock(mutex_);
  const auto* record = fontFiles_.find(name);
  return record ? std::optional(*record) : std::nullopt;
}

std::optional<GString> GlobalParams::getCIDToUnicodeFile(const GString& collection) {
  std::lock_guard lock(mutex_);
  const auto* file = cidToUnicodes_.find(collection);
  return file ? std::optional(*file) : std::nullopt;
}

std::optional<bool> GlobalParams::getStoredSwitch(std::string_view name) {
  std::lock_guard lock(mutex_);
  auto it = storedSwitches_.find(name);
  return it == storedSwitches_.end() ? std::nullopt : std::optional(it->second);
}

std::vector<KeyBinding> GlobalParams::getKeyBindings() {
  std::lock_guard lock(mutex_);
  return keyBindings_;
}
