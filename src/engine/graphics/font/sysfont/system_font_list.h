#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/ghash.h"
#include "engine/core/base/gstring.h"

enum class SystemFontType : int {
  Type1Pfa = 0,
  Type1Pfb = 1,
  TrueType = 2,
  TrueTypeCollection = 3,
  OpenTypeCff = 4,
};

// The family and PostScript names stored in a face's 'name' table, in the system's language, else in the Macintosh
// record, else in US English; UTF-8.
struct FaceNames {
  std::optional<GString> family;
  std::optional<GString> postScript;
};
FaceNames readFaceNames(const std::string& path, int faceIndex);

// A name with spaces, commas, hyphens and "@" removed and its style suffixes ("Regular", "Italic", "Oblique",
// "Bold", "MT", "PS", "IdentityH") taken off, with the styles they named.
struct NormalizedFontName {
  GString name;
  bool bold = false;
  bool italic = false;
};
NormalizedFontName normalizeFontName(std::string_view name);

// One face of an installed or resource font file.
struct SystemFontInfo {
  GString name;  // normalised face name
  bool bold = false;
  bool italic = false;
  GString path;
  SystemFontType type = SystemFontType::TrueType;
  int faceIndex = 0;
  std::optional<GString> familyName;
  std::optional<GString> postScriptName;
  std::optional<GString> normalizedFamilyName;
  std::optional<GString> normalizedPostScriptName;

  // Sets the names and their normalised forms; each normalisation sets the style flags, the PostScript name last.
  void setNames(std::optional<GString> family, std::optional<GString> postScript);
  // Whether this face answers the query with that italic flag; exact demands equal names, otherwise the query may
  // be a prefix of one.
  bool match(const GString& query, bool italic, bool exact) const;
};

// The faces that the engine knows besides the configured font files, and the aliases between names. Used under
// the settings' lock.
class SystemFontList {
 public:
  // The first face for name (normalised when asked, with its style), trying aliases, then plainer styles.
  const SystemFontInfo* find(const GString& name, bool normalize, bool skipAliases) const;
  const SystemFontInfo* findByPostScriptName(const GString& name) const;

  // Lists the installed fonts from the font configuration's cache, without opening a font file. The metric twins
  // of Arial, Times New Roman and Courier New become aliases of those names when the originals are missing.
  void addInstalledFonts();
  // Adds the faces of every font file in folder, once per folder.
  void scanFolder(const GString& folder);
  void scanFontFile(const GString& path);

  void addAlias(const GString& from, const GString& to, bool replace);
  std::optional<GString> alias(const GString& name) const;

  void add(SystemFontInfo info) { fonts_.push_back(std::move(info)); }
  const std::vector<SystemFontInfo>& fonts() const { return fonts_; }
  bool isSetupDone() const { return setupDone_; }

 private:
  const SystemFontInfo* findStyled(const GString& query, bool bold, bool italic) const;
  const SystemFontInfo* findWithFallbacks(const GString& query, bool bold, bool italic, bool skipAliases) const;

  std::vector<SystemFontInfo> fonts_;
  bool setupDone_ = false;
  GHash<int> scannedFolders_;
  GHash<GString> aliases_;
};

// Whether the face has a glyph for every UTF-16 unit of sample.
bool fontCoversSample(const GString& path, int faceIndex, std::u16string_view sample);
