#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/ghash.h"
#include "engine/core/base/glist.h"
#include "engine/core/base/gstring.h"
#include "engine/core/unicode/name_to_char_code.h"
#include "engine/core/unicode/unicode_map.h"
#include "engine/graphics/font/cmap/char_code_to_unicode.h"
#include "engine/graphics/font/cmap/cmap.h"
#include "engine/graphics/font/sysfont/system_font_list.h"

// A font file and the face in it.
struct FontFileRecord {
  GString path;
  int faceIndex = 0;
};

// A key binding of the configuration text: key code, modifier bits (1 shift, 2 ctrl, 4 alt), context bits and the
// commands to run.
struct KeyBinding {
  int code = 0;
  int modifiers = 0;
  int context = 0;
  std::vector<GString> commands;
};

// The engine's one settings object: where CMaps, ToUnicode files and fonts live, the rendering switches, the glyph
// name and Unicode output tables and the caches of parsed character maps. Built once from the configuration text,
// reached through globalParams. The main lock (re-entrant) guards everything but the CMap cache, which has its own
// lock, always taken before the main one.
class GlobalParams {
 public:
  // Reads the configuration file (a UTF-8 path, or null or empty to look for "tarnrc" in the home folder and then
  // beside the program). A missing file leaves the defaults.
  explicit GlobalParams(const char* configFileName);
  ~GlobalParams();
  GlobalParams(const GlobalParams&) = delete;
  GlobalParams& operator=(const GlobalParams&) = delete;

  // Parses configuration text as the lines of fileName.
  void parseText(std::string_view text, const GString& fileName);
  // Tokenises one line and carries out its command.
  void parseLine(std::string_view line, const GString& fileName, int lineNumber);

  // Unicode of a glyph name; 0 when unknown. The dingbat names a1 to a206 count only for dingbat fonts.
  char32_t mapNameToUnicode(std::string_view name, bool dingbatFont = false) const;
  // The Mac OS Roman code of a glyph name; 0 when none.
  std::uint32_t macRomanCode(std::string_view name) const {
    ensureNameLists();
    return macRomanReverseMap_.lookup(name);
  }

  std::shared_ptr<const UnicodeMap> getResidentUnicodeMap(std::string_view encodingName);
  std::shared_ptr<const CharCodeToUnicode> getCIDToUnicode(const GString& collection);
  std::shared_ptr<const CharCodeToUnicode> getUnicodeToUnicode(const GString& fontName);
  // The bytes of a CMap file of the collection, or of a ToUnicode file. Names holding a path separator are refused,
  // so that a document cannot open files outside the configured folders; only regular files are read.
  std::optional<std::vector<std::uint8_t>> findCMapFile(const GString& collection, const GString& cMapName);
  std::optional<std::vector<std::uint8_t>> findToUnicodeFile(const GString& name);
  std::shared_ptr<const CMap> getCMap(const GString& collection, const GString& cMapName);

  bool getEnableFreeType();
  bool getDisableFreeTypeHinting();
  bool getAntialias();
  bool getVectorAntialias() const { return vectorAntialias_; }
  bool getStrokeAdjust();
  bool getDrawAnnotations();
  bool getMapNumericCharNames();
  bool getMapUnknownCharNames();
  bool getPrintCommands();
  double getMinLineWidth();
  int getScreenType();
  int getScreenSize();
  int getScreenDotRadius();
  double getScreenGamma();
  double getScreenBlackThreshold();
  double getScreenWhiteThreshold();
  GString getTextEncoding();
  GString getPreferredLanguage();
  // "yes" or "no"; false for anything else, which changes nothing.
  bool setAntialias(std::string_view value);
  bool setPSPaperSize(std::string_view paperName);
  // Adds a font file for name unless name already has one.
  void addFontFile(const GString& name, const GString& path);

  // What the configuration text set, for tests and diagnostics.
  std::vector<GString> getCMapDirs(const GString& collection);
  std::vector<GString> getToUnicodeDirs();
  std::vector<GString> getFontDirs();
  std::optional<FontFileRecord> getConfiguredFontFile(const GString& name);
  std::optional<GString> getCIDToUnicodeFile(const GString& collection);
  std::optional<bool> getStoredSwitch(std::string_view name);
  std::vector<KeyBinding> getKeyBindings();

  // System fonts and font lookup.
  void setupBaseFonts(const char* folder);
  std::optional<FontFileRecord> findFontFile(const GString& fontName);
  // A system font's path, type (SystemFontType) and face.
  struct SystemFontHit {
    GString path;
    SystemFontType type;
    int faceIndex;
  };
  std::optional<SystemFontHit> findSystemFontFile(const GString& fontName);
  std::optional<SystemFontHit> findSystemFontByPSName(const GString& fontName);
  std::optional<GString> getSysFontFamilyName(const GString& fontName, bool* bold = nullptr, bool* italic = nullptr);
  std::optional<GString> getSysFontPostScriptName(const GString& fontName, bool* bold = nullptr,
                                                  bool* italic = nullptr);
  std::optional<FontFileRecord> findCCFontFile(const GString& collection);
  void setupSystemFonts();
  bool isZapfDingbatsUsable();
  // The alias that the set-up chose or a FontMap file gave for name.
  std::optional<GString> getFontAlias(const GString& name);

 private:
  struct Command;
  void readConfigFile(const char* configFileName);
  bool parseFile(const std::string& path);
  void parseNameToUnicode(const std::vector<GString>& tokens, const GString& fileName, int line);
  void parseFontFile(const std::vector<GString>& tokens, GHash<FontFileRecord>& table, const char* command,
                     const GString& fileName, int line);
  void parseBind(const std::vector<GString>& tokens, bool bind, const GString& fileName, int line);
  // A setting command: the numbers and switches, the texts and choices, the PostScript output's. Each step is true
  // for a command it knows, also a malformed one (that is reported).
  bool parseSetting(const std::vector<GString>& tokens, const GString& fileName, int line);
  bool parseNumberSetting(const std::vector<GString>& tokens, const GString& fileName, int line);
  bool parseTextSetting(const std::vector<GString>& tokens, const GString& fileName, int line);
  bool parsePostScriptSetting(const std::vector<GString>& tokens, const GString& fileName, int line);
  void registerUnicodeMaps();
  std::optional<std::vector<std::uint8_t>> readFromFolders(const std::vector<GString>& folders, const GString& name);
  void chooseCCFontFile(const GString& collection, std::span<const char* const> families, std::u16string_view sample);
  void chooseCCTrueTypeAlias(const GString& collection, std::span<const char* const> families,
                             std::u16string_view sample);
  void readFontMap(const GString& folder);

  std::recursive_mutex mutex_;

  // The glyph-name lists, built when a name is first looked up: a process that never maps a glyph name does not pay
  // for them at start.
  void ensureNameLists() const;
  mutable std::once_flag nameListsBuilt_;
  mutable NameToCharCode macRomanReverseMap_;
  mutable NameToCharCode nameToUnicode_;
  mutable NameToCharCode dingbatNameToUnicode_;
  GHash<GString> cidToUnicodes_;
  GHash<GString> unicodeToUnicodes_;
  GHash<std::shared_ptr<const UnicodeMap>> residentUnicodeMaps_;
  GHash<GString> unicodeMaps_;
  GHash<std::vector<GString>> cMapDirs_;
  std::vector<GString> toUnicodeDirs_;
  GHash<FontFileRecord> fontFiles_;
  std::vector<GString> fontDirs_;
  GHash<FontFileRecord> ccFontFiles_;
  SystemFontList sysFonts_;

  // Read settings.
  bool enableFreeType_ = true;
  bool disableFreeTypeHinting_ = false;
  bool antialias_ = true;
  bool vectorAntialias_ = true;
  bool strokeAdjust_ = false;
  bool drawAnnotations_ = true;
  bool mapNumericCharNames_ = true;
  bool mapUnknownCharNames_ = false;
  bool printCommands_ = false;
  bool errQuiet_ = false;
  int screenType_ = 0;
  int screenSize_ = -1;
  int screenDotRadius_ = -1;
  double screenGamma_ = 1.0;
  double screenBlackThreshold_ = 0.0;
  double screenWhiteThreshold_ = 1.0;
  double minLineWidth_ = 0.0;
  double psRasterResolution_ = 300;
  GString textEncoding_ = "UTF-8";
  int textEOL_ = 0;
  GString initialZoom_ = "125";
  GString preferredLanguage_;
  bool zapfDingbatsUsable_ = false;
  // Settings that nothing reads: stored by name.
  std::map<std::string, bool, std::less<>> storedSwitches_;
  std::map<std::string, GString, std::less<>> storedStrings_;
  struct PaperSize {
    int width = -1, height = -1;
    int imageable[4] = {0, 0, -1, -1};
  } psPaper_;
  int psLevel_ = 2;
  GHash<GString> psResidentFonts_;
  struct ResidentFont16 {
    GString name;
    int writingMode;
    GString psName;
    GString encoding;
  };
  std::vector<ResidentFont16> psResidentFonts16_, psResidentFontsCC_;
  std::vector<KeyBinding> keyBindings_;
  int includeDepth_ = 0;

  CharCodeToUnicodeCache cidToUnicodeCache_;
  CharCodeToUnicodeCache unicodeToUnicodeCache_;
  CMapCache cMapCache_;
};

// The process's settings; null before they are built and after they are destroyed.
extern GlobalParams* globalParams;

// Unicode of a glyph name through the process's settings, or through the built-in glyph lists alone in a process that
// runs the engine without them: the names a font's encoding gives are the engine's own data and must map either way.
char32_t glyphNameToUnicode(std::string_view name, bool dingbatFont = false);
