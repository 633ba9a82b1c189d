/*
 * Builds a list of font faces and finds faces in it by name and style. Faces come from the
 * fontconfig listing or from files opened with FreeType, and both end up in fonts_, whose order
 * decides between equal matches. A search converts the query to UTF-8, normalises it if asked, and
 * then goes through findWithFallbacks and findStyled down to each face's match. Results are
 * pointers into fonts_, so they must be used or copied before another face is added.
 */
#include "engine/graphics/font/sysfont/system_font_list.h"

#include <dirent.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <sys/stat.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "engine/core/unicode/ansi_code_page.h"
#include "engine/graphics/font/fontfile/font_reader.h"
#include "engine/graphics/font/sysfont/font_name_text.h"

namespace {

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Removes suffix when the name is longer than the suffix (so a name of exactly "Bold" stays).
bool stripSuffix(std::string& s, std::string_view suffix) {
  if (s.size() > suffix.size() && endsWith(s, suffix)) {
    s.resize(s.size() - suffix.size());
    return true;
  }
  return false;
}

// Folds ASCII letters only, whatever the locale, so the bytes of UTF-8 characters pass unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equalNoCase(s.substr(0, prefix.size()), prefix);
}

// library is null when FreeType fails to start, so users test it first. Declare it before any Face
// that uses it: locals are destroyed in reverse order, and a face must be released before its
// library.
struct FreeTypeLibrary {
  FT_Library library = nullptr;
  FreeTypeLibrary() {
    if (FT_Init_FreeType(&library)) library = nullptr;
  }
  ~FreeTypeLibrary() {
    if (library) FT_Done_FreeType(library);
  }
};

// face is null when the file or the face index cannot be opened.
struct Face {
  FT_Face face = nullptr;
  Face(FT_Library library, const char* path, int index) {
    if (FT_New_Face(library, path, index, &face)) face = nullptr;
  }
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

}  // namespace

// Suffixes come off from the end inwards, so the order of the steps matters.
// "TimesNewRomanPS-BoldMT" loses the hyphen, then "MT", then "Bold", which sets the flag, then
// "PS", and leaves "TimesNewRoman". The second "MT" step is for names such as "ArialMT-Bold",
// where it shows only once the style is gone. The suffixes are case-sensitive.
NormalizedFontName normalizeFontName(std::string_view name) {
  std::string s;
  for (char c : name) {
    if (c != ' ' && c != ',' && c != '-' && c != '@') s += c;
  }
  NormalizedFontName result;
  stripSuffix(s, "MT");
  stripSuffix(s, "Regular");
  result.italic = stripSuffix(s, "Italic") || stripSuffix(s, "Oblique");
  result.bold = stripSuffix(s, "Bold");
  stripSuffix(s, "MT");
  stripSuffix(s, "PS");
  stripSuffix(s, "IdentityH");
  result.name = GString(std::move(s));
  return result;
}

// Flags set by the caller survive only when both names are absent. With family "Arial" and
// PostScript name "Arial-BoldMT", the first pass clears bold and the second sets it.
void SystemFontInfo::setNames(std::optional<GString> family, std::optional<GString> postScript) {
  familyName = std::move(family);
  postScriptName = std::move(postScript);
  for (auto [source, target] :
       {std::pair{&familyName, &normalizedFamilyName}, std::pair{&postScriptName, &normalizedPostScriptName}}) {
    if (!*source) continue;
    NormalizedFontName n = normalizeFontName(**source);
    *target = n.name;
    bold = n.bold;
    italic = n.italic;
  }
}

// Bold is not checked here; findStyled does that. An empty query is refused because every name
// begins with it.
bool SystemFontInfo::match(const GString& query, bool wantItalic, bool exact) const {
  if (italic != wantItalic || query.empty()) return false;
  auto test = [&](std::string_view candidate) {
    // The query may be the shorter text, never the longer: "Arial" finds "ArialNarrow", but
    // "ArialNarrow" does not find "Arial".
    return exact ? equalNoCase(candidate, query) : startsWithNoCase(candidate, query);
  };
  if (test(name)) return true;
  for (const auto* s : {&familyName, &postScriptName, &normalizedFamilyName, &normalizedPostScriptName}) {
    if (*s && test(**s)) return true;
  }
  return false;
}

// Both style flags must agree exactly; trying other styles is left to findWithFallbacks.
const SystemFontInfo* SystemFontList::findStyled(const GString& query, bool bold, bool italic) const {
  // An exact name wins over a longer one that merely begins with the query (Arial over ArialNarrow).
  for (bool exact : {true, false}) {
    for (const SystemFontInfo& info : fonts_) {
      if (info.bold == bold && info.match(query, italic, exact)) return &info;
    }
  }
  return nullptr;
}

const SystemFontInfo* SystemFontList::findWithFallbacks(const GString& query, bool bold, bool italic,
                                                        bool skipAliases) const {
  auto search = [&](bool b, bool i) -> const SystemFontInfo* {
    if (const SystemFontInfo* hit = findStyled(query, b, i)) return hit;
    if (!skipAliases) {
      // An alias is followed one step only, as its target is searched without aliases. Two names
      // that point at each other therefore cannot loop.
      if (const GString* to = aliases_.find(query)) return findStyled(*to, b, i);
    }
    return nullptr;
  };
  // Bold italic is tried as such, then as italic, then as plain. Each step includes the alias, so
  // an aliased font in the wanted style wins over a direct match in a plainer one.
  if (const SystemFontInfo* hit = search(bold, italic)) return hit;
  if (bold) {
    if (const SystemFontInfo* hit = search(false, italic)) return hit;
  }
  if (bold || italic) return search(false, false);
  return nullptr;
}

const SystemFontInfo* SystemFontList::find(const GString& name, bool normalize, bool skipAliases) const {
  // The list holds UTF-8 names: a UTF-16 query is converted first.
  const GString query = name.hasUnicodeMarker() ? utf16ToUtf8(name) : name;
  auto search = [&](const GString& text) -> const SystemFontInfo* {
    if (text.empty()) return nullptr;
    // Without normalising, no style is read from the name, so only upright, non-bold faces can
    // match.
    if (!normalize) return findWithFallbacks(text, false, false, skipAliases);
    const NormalizedFontName n = normalizeFontName(text);
    if (n.name.empty()) return nullptr;
    return findWithFallbacks(n.name, n.bold, n.italic, skipAliases);
  };
  if (const SystemFontInfo* hit = search(query)) return hit;
  // A name from a document made on a system of another language may be in that system's code page.
  const bool highBytes = std::adjacent_find(query.view().begin(), query.view().end(), [](char a, char b) {
                           return (a & 0x80) && (b & 0x80);
                         }) != query.view().end();
  // Conversion is tried only for names that are not valid UTF-8 and have two high bytes in a row,
  // so a name that is already UTF-8 is never decoded twice. If it fails, there is no match.
  if (query.size() > 2 && highBytes && !isUtf8(query)) {
    if (auto converted = ansiToUtf8(query.view())) return search(GString(std::move(*converted)));
  }
  return nullptr;
}

const SystemFontInfo* SystemFontList::findByPostScriptName(const GString& name) const {
  for (const SystemFontInfo& info : fonts_) {
    if (info.postScriptName && *info.postScriptName == name) return &info;
  }
  return nullptr;
}

void SystemFontList::addAlias(const GString& from, const GString& to, bool replace) {
  if (replace || !aliases_.contains(from)) aliases_.add(from, to);
}

std::optional<GString> SystemFontList::alias(const GString& name) const {
  if (const GString* to = aliases_.find(name)) return *to;
  return std::nullopt;
}

void SystemFontList::addInstalledFonts() {
  // A configuration of our own, destroyed afterwards, rather than the process-wide one that lives until exit.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return;
  // An empty pattern matches every font; the object set names the properties to be returned.
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_FAMILYLANG, FC_POSTSCRIPT_NAME,
                                          FC_FONTFORMAT, FC_WEIGHT, FC_SLANT, nullptr);
  FcFontSet* set = FcFontList(config, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!set) {
    FcConfigDestroy(config);
    return;
  }
  // Files with a second face are collections.
  std::map<std::string, int> facesOfFile;
  // A pass of its own, because the type of a file's first face depends on whether a later entry
  // shows a second one. The low 16 bits of the index are the face number: 0x10001 is face 1, so
  // the file has at least two faces.
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* file;
    int index = 0;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
    int& faces = facesOfFile[reinterpret_cast<const char*>(file)];
    faces = std::max(faces, (index & 0xFFFF) + 1);
  }
  std::vector<SystemFontInfo> found;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    FcChar8 *file, *format, *family = nullptr, *postScript = nullptr;
    // These values stand when the pattern lacks the property.
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) {
      continue;
    }
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    if (index > 0xFFFF) continue;  // a named instance of a variable font repeats its face
    // Prefer the family name written in English.
    for (int f = 0;; ++f) {
      FcChar8 *name, *lang;
      if (FcPatternGetString(font, FC_FAMILY, f, &name) != FcResultMatch) break;
      // The first family name is kept in case none is marked as English.
      if (!family) family = name;
      if (FcPatternGetString(font, FC_FAMILYLANG, f, &lang) == FcResultMatch &&
          std::strcmp(reinterpret_cast<const char*>(lang), "en") == 0) {
        family = name;
        break;
      }
    }
    FcPatternGetString(font, FC_POSTSCRIPT_NAME, 0, &postScript);
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    const std::string_view kind = reinterpret_cast<const char*>(format);
    const std::string path = reinterpret_cast<const char*>(file);
    SystemFontInfo info;
    info.path = GString(path);
    info.faceIndex = index;
    // The format and the file ending together decide the type. Whatever fits no branch is left
    // out, such as a CFF font whose path does not end in ".otf" or ".OTF".
    if (kind == "TrueType") {
      info.type = facesOfFile[path] > 1 ? SystemFontType::TrueTypeCollection : SystemFontType::TrueType;
    } else if (kind == "CFF" && (endsWith(path, ".otf") || endsWith(path, ".OTF"))) {
      info.type = SystemFontType::OpenTypeCff;
    } else if (kind == "Type 1") {
      info.type = endsWith(path, ".pfa") || endsWith(path, ".t1") ? SystemFontType::Type1Pfa : SystemFontType::Type1Pfb;
    } else {
      continue;
    }
    const std::string familyText = family ? reinterpret_cast<const char*>(family) : "";
    info.name = normalizeFontName(familyText).name;
    if (info.name.empty()) continue;
    // Demi-bold lies below this limit and counts as not bold, while oblique counts as italic on
    // the next line.
    info.bold = weight >= FC_WEIGHT_BOLD;
    info.italic = slant != FC_SLANT_ROMAN;
    // Type 1 faces keep the flags from weight and slant. For the others setNames replaces those
    // flags with the styles read from the names.
    if (info.type != SystemFontType::Type1Pfa && info.type != SystemFontType::Type1Pfb) {
      info.setNames(family ? std::optional<GString>(familyText) : std::nullopt,
                    postScript ? std::optional<GString>(reinterpret_cast<const char*>(postScript)) : std::nullopt);
    }
    found.push_back(std::move(info));
  }
  // The strings read above belong to the patterns in set, so it is released only after they have
  // been copied into found.
  FcFontSetDestroy(set);
  FcConfigDestroy(config);
  // Keep the fontconfig order stable across runs: by path, then face.
  std::stable_sort(found.begin(), found.end(), [](const SystemFontInfo& a, const SystemFontInfo& b) {
    return a.path != b.path ? a.path < b.path : a.faceIndex < b.faceIndex;
  });
  for (SystemFontInfo& info : found) fonts_.push_back(std::move(info));
  struct Twin {
    const char* original;
    const char* twin;
  };
  for (const Twin& t : {Twin{"Arial", "LiberationSans"}, Twin{"TimesNewRoman", "LiberationSerif"},
                        Twin{"CourierNew", "LiberationMono"}}) {
    // The keys are normalised names, so "Times New Roman" reaches its twin through a normalising
    // search. Only the plain style is checked, but the alias serves all styles: bold Arial leads
    // to bold LiberationSans if that is listed.
    if (!findStyled(t.original, false, false) && findStyled(t.twin, false, false)) addAlias(t.original, t.twin, false);
  }
}

void SystemFontList::scanFolder(const GString& folder) {
  // Set before anything can fail, so a folder that cannot be opened does not make the set-up run
  // again.
  setupDone_ = true;
  if (scannedFolders_.contains(folder)) return;
  DIR* dir = ::opendir(folder.getCString());
  if (!dir) return;
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  // readdir gives no fixed order, and list order decides which face a search returns.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = folder.str() + "/" + name;
    struct stat info {};
    // stat follows symbolic links, so a link to a font file is scanned too, while subfolders are
    // not entered.
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) scanFontFile(GString(path));
  }
  // Reached only after a full scan, so a folder that could not be opened is tried again on the
  // next call.
  scannedFolders_.add(folder, 2);
}

void SystemFontList::scanFontFile(const GString& path) {
  auto reader = FileFontReader::open(path.str());
  std::uint32_t tag = 0, faces = 1, offset = 0;
  if (!reader || !reader->getU32BE(0, tag)) return;
  // In a collection the face count is at byte 8 and the offset of the first face at byte 12. tag
  // then becomes that face's own tag, which the checks below use for the whole file.
  if (tag == 0x74746366) {  // ttcf
    if (!reader->getU32BE(8, faces) || !reader->getU32BE(12, offset) || !reader->getU32BE(offset, tag)) return;
  }
  if (tag != 0x00010000 && tag != 0x00020000 && tag != 0x4F54544F) return;
  FreeTypeLibrary freeType;
  if (!freeType.library) return;
  // The count comes from the file, so it is capped at what a 16-bit face number can hold. A face
  // that does not open is skipped and the rest are still tried.
  for (std::uint32_t index = 0; index < faces && index < 0x10000; ++index) {
    Face face(freeType.library, path.getCString(), static_cast<int>(index));
    if (!face.face) continue;
    std::string name;
    if (const char* ps = FT_Get_Postscript_Name(face.face)) {
      name = ps;
    } else if (face.face->family_name) {
      // "Arial" with style "Bold" gives "ArialBold", which normalises to "Arial".
      name = std::string(face.face->family_name) + (face.face->style_name ? face.face->style_name : "");
    } else {
      continue;
    }
    const std::string style = face.face->style_name ? face.face->style_name : "";
    const bool bold = style.find("Bold") != std::string::npos;
    const bool italic = style.find("Italic") != std::string::npos;
    SystemFontInfo info;
    info.name = normalizeFontName(name).name;
    info.bold = bold;
    info.italic = italic;
    // Only the same name in the same style is a repeat: the bold and italic faces of a family stay.
    const bool repeat = std::any_of(fonts_.begin(), fonts_.end(), [&](const SystemFontInfo& f) {
      return f.bold == bold && f.italic == italic && equalNoCase(f.name, info.name);
    });
    if (repeat) continue;
    info.path = path;
    info.faceIndex = static_cast<int>(index);
    info.type = tag == 0x4F54544F ? SystemFontType::OpenTypeCff
                : faces > 1       ? SystemFontType::TrueTypeCollection
                                  : SystemFontType::TrueType;
    // The flags from the style name served the repeat test. setNames now replaces them if the face
    // has a family or PostScript name.
    FaceNames names = readFaceNames(path.str(), info.faceIndex);
    info.setNames(std::move(names.family), std::move(names.postScript));
    fonts_.push_back(std::move(info));
  }
}

// Loads the face anew on each call. A face that cannot be opened covers only an empty sample, and
// glyph index 0 means that the character is missing.
bool fontCoversSample(const GString& path, int faceIndex, std::u16string_view sample) {
  FreeTypeLibrary freeType;
  if (!freeType.library) return sample.empty();
  Face face(freeType.library, path.getCString(), faceIndex);
  if (!face.face) return sample.empty();
  return std::all_of(sample.begin(), sample.end(), [&](char16_t u) { return FT_Get_Char_Index(face.face, u) != 0; });
}
