// The settings' font queries: base-14 font files, the lazy system-font set-up and the lookups by name.
#include <unistd.h>

#include <algorithm>

#include "engine/core/base/error.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/font/fontfile/font_program_base.h"
#include "engine/graphics/font/fontfile/font_program_kind.h"
#include "engine/graphics/font/fontfile/font_reader.h"

namespace {

// The names to look for in the font folders for one base-14 font. font is the key of the record,
// and setupBaseFonts also tries it with ".ttf" added, so a null trueType still leaves one TrueType
// name to look for.
struct Base14File {
  const char* font;
  const char* type1;
  const char* trueType;  // null when there is none
};
constexpr Base14File kBase14Files[] = {
    {"Courier", "n022003l.pfb", "Courier Prime.ttf"},
    {"Courier-Bold", "n022004l.pfb", "Courier Prime Bold.ttf"},
    {"Courier-BoldOblique", "n022024l.pfb", "Courier Prime Bold Italic.ttf"},
    {"Courier-Oblique", "n022023l.pfb", "Courier Prime Italic.ttf"},
    {"Helvetica", "n019003l.pfb", "arial.ttf"},
    {"Helvetica-Bold", "n019004l.pfb", "arialbd.ttf"},
    {"Helvetica-BoldOblique", "n019024l.pfb", "arialbi.ttf"},
    {"Helvetica-Oblique", "n019023l.pfb", "ariali.ttf"},
    {"Symbol", "s050000l.pfb", nullptr},
    {"Times-Bold", "n021004l.pfb", "timesbd.ttf"},
    {"Times-BoldItalic", "n021024l.pfb", "timesbi.ttf"},
    {"Times-Italic", "n021023l.pfb", "timesi.ttf"},
    {"Times-Roman", "n021003l.pfb", "times.ttf"},
    {"ZapfDingbats", "d050000l.pfb", nullptr},
};

// The order of families is the order of preference. sample is tested one UTF-16 unit at a time, so
// its characters must lie below U+10000: half a surrogate pair has no glyph.
struct Collection {
  const char* name;
  std::initializer_list<const char*> families;
  std::u16string_view sample;
};
const Collection kCollections[] = {
    {"Adobe-Korea1",
     {"Gulim", "GulimChe", "Dotum", "DotumChe", "NanumGothic", "NanumMyeongjo", "NotoSansCJKkr", "DroidSansFallback",
      "SamsungKorean"},
     u"\uAC01\uB09C\uB2EB\uB784"},
    {"Adobe-Japan1",
     {"MS Gothic", "MS PGothic", "MS Mincho", "MS PMincho", "Yu Gothic", "Yu Gothic UI", "Yu Mincho", "NanumGothic",
      "NanumMyeongjo", "NotoSansCJKjp", "DroidSansJapanese", "DroidSansFallback"},
     u"\u3042\u3044\u3046\u3048\u304A\u97D3\u56FD"},
    {"Adobe-CNS1",
     {"MingLiU", "PMingLiU", "Microsoft JhengHei", "Microsoft JhengHei UI", "NanumGothic", "NanumMyeongjo",
      "NotoSansCJKtc", "DroidSansFallback"},
     u"\u97D3\u570B"},
    {"Adobe-GB1",
     {"SimHei", "SimSun", "NSimSun", "Microsoft YaHei", "Microsoft YagHei UI", "NanumGothic", "NanumMyeongjo",
      "NotoSansCJKsc", "DroidSansFallback"},
     u"\u97E9\u56FD"},
};

bool readable(const GString& path) { return ::access(path.getCString(), R_OK) == 0; }

GString join(const GString& folder, std::string_view name) { return GString(folder.str() + "/" + std::string(name)); }

bool isTrueTypeKind(FontProgramKind kind) {
  return kind == FontProgramKind::TrueType || kind == FontProgramKind::TrueTypeCollection;
}

}  // namespace

// Fonts that already have a record keep it, so a file configured earlier wins over one found here.
// The given folder is searched before fontDirs_; with null only fontDirs_ is searched.
void GlobalParams::setupBaseFonts(const char* folderText) {
  std::lock_guard lock(mutex_);
  const std::optional<GString> folder = folderText ? std::optional<GString>(folderText) : std::nullopt;
  std::vector<GString> places;
  if (folder) places.push_back(*folder);
  places.insert(places.end(), fontDirs_.begin(), fontDirs_.end());
  for (const Base14File& row : kBase14Files) {
    if (fontFiles_.contains(row.font)) continue;
    std::optional<GString> type1, trueType;
    for (const GString& place : places) {
      if (!type1 && readable(join(place, row.type1))) type1 = join(place, row.type1);
    }
    // The folder counts before the file name: "arial.ttf" in the first folder wins over
    // "Helvetica.ttf" in the second. Within one folder the name made from the font's own name goes
    // first.
    for (const GString& place : places) {
      if (trueType) break;
      if (readable(join(place, std::string(row.font) + ".ttf"))) {
        trueType = join(place, std::string(row.font) + ".ttf");
      } else if (row.trueType && readable(join(place, row.trueType))) {
        trueType = join(place, row.trueType);
      }
    }
    // With both kinds at hand, the Type 1 file takes the plain name and the TrueType file is kept
    // as, for instance, "__TTF__Helvetica". With one kind only, it takes the plain name and no
    // "__TTF__" record is made.
    if (type1 && trueType) {
      addFontFile(GString(std::string("__TTF__") + row.font), *trueType);
      addFontFile(row.font, *type1);
    } else if (type1 || trueType) {
      addFontFile(row.font, type1 ? *type1 : *trueType);
    } else {
      error(errConfig, -1, "No display font for '{0:s}'", row.font);
    }
  }
  // Placed in front so that later searches through fontDirs_ try this folder first. The check
  // keeps a second call with the same folder from listing it twice.
  if (folder && std::find(fontDirs_.begin(), fontDirs_.end(), *folder) == fontDirs_.end()) {
    fontDirs_.insert(fontDirs_.begin(), *folder);
  }
  // A Type 1 file is accepted by its kind alone. A CID-keyed CFF or TrueType file must also have
  // glyphs for U+2713 and U+2714. With no record, or a file of another kind, the flag stays false.
  zapfDingbatsUsable_ = false;
  if (const auto* record = fontFiles_.find("ZapfDingbats")) {
    const FontProgramKind kind = identifyFontFile(record->path.str());
    if (kind == FontProgramKind::Type1Pfa || kind == FontProgramKind::Type1Pfb) {
      zapfDingbatsUsable_ = true;
    } else if (kind == FontProgramKind::CffCid || isTrueTypeKind(kind)) {
      zapfDingbatsUsable_ = fontCoversSample(record->path, record->faceIndex, u"\u2713\u2714");
    }
  }
}

bool GlobalParams::isZapfDingbatsUsable() {
  std::lock_guard lock(mutex_);
  return zapfDingbatsUsable_;
}

// A recorded file wins over a search of the folders. The record is returned as a copy, so it stays
// valid once the lock is released.
std::optional<FontFileRecord> GlobalParams::findFontFile(const GString& fontName) {
  std::lock_guard lock(mutex_);
  if (const auto* record = fontFiles_.find(fontName)) return *record;
  // The name comes from a document: one holding a path separator is never joined to a folder.
  if (fontName.empty() || fontName.view().find_first_of("/\\") != std::string_view::npos) return std::nullopt;
  // An earlier folder wins whatever the extension: "X.ttc" in the first is taken before "X.pfa" in
  // the second. A collection found this way is used with its first face.
  for (const GString& folder : fontDirs_) {
    for (const char* extension : {".pfa", ".pfb", ".ttf", ".ttc"}) {
      const GString path = join(folder, fontName.str() + extension);
      if (readable(path)) return FontFileRecord{path, 0};
    }
  }
  return std::nullopt;
}

// Takes the lock and releases it before returning, so the lookups below call it first and then
// lock for their own search.
void GlobalParams::setupSystemFonts() {
  std::lock_guard lock(mutex_);
  // The done flag is set by scanFolder, not here. While fontDirs_ is empty nothing is scanned and
  // the flag stays unset, so a call made after a folder was added still does the set-up.
  if (sysFonts_.isSetupDone() || fontDirs_.empty()) return;
  // The installed fonts come from the font configuration's cache: no font file is opened for them.
  sysFonts_.addInstalledFonts();
  // Scanned after the installed fonts because searches take the first match in list order, and
  // scanFontFile drops a face whose name and style are already listed.
  for (const GString& folder : fontDirs_) sysFonts_.scanFolder(folder);
  if (const auto* embedding = fontFiles_.find("__DEFAULT_EMBEDDING_TT__")) sysFonts_.scanFontFile(embedding->path);
  // The aliases must be in place before the collections are chosen, since chooseCCFontFile
  // searches through them. It does so with normalised names, so an entry for Adobe-Japan1 is found
  // there under "AdobeJapan1".
  for (const GString& folder : fontDirs_) readFontMap(folder);
  for (const Collection& c : kCollections) {
    const std::vector<const char*> families(c.families);
    chooseCCFontFile(c.name, families, c.sample);
  }
  // Runs after the loop above because it reads the files which that loop stored in ccFontFiles_.
  for (const Collection& c : kCollections) {
    const std::vector<const char*> families(c.families);
    chooseCCTrueTypeAlias(c.name, families, c.sample);
  }
}

void GlobalParams::readFontMap(const GString& folder) {
  auto text = readWholeFile(join(folder, "FontMap").str());
  if (!text) return;
  const std::string_view all(reinterpret_cast<const char*>(text->data()), text->size());
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::size_t end = all.find('\n', pos);
    if (end == std::string_view::npos) end = all.size();
    std::vector<GString> tokens;
    // Only the first 510 bytes of a line are read. The rest is skipped, not taken as a new line,
    // because pos moves on from the real line end.
    std::string_view line = all.substr(pos, std::min<std::size_t>(end - pos, 510));
    // Tokenised like a configuration line.
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      if (i >= line.size()) break;
      // Quotes let a name hold spaces: "MS Gothic" in quotes followed by Gulim gives two tokens. A
      // quote that is never closed runs to the end of the line.
      if (line[i] == '"' || line[i] == '\'') {
        const char quote = line[i++];
        const std::size_t close = line.find(quote, i);
        tokens.emplace_back(line.substr(i, close == std::string_view::npos ? std::string_view::npos : close - i));
        i = close == std::string_view::npos ? line.size() : close + 1;
      } else {
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        tokens.emplace_back(line.substr(start, i - start));
      }
    }
    // Lines without exactly two tokens are ignored. Nothing is replaced, so the first mapping of a
    // name stays: an earlier line or folder wins, and so do the aliases made by addInstalledFonts.
    if (tokens.size() == 2 && !tokens[0].view().starts_with("#")) sysFonts_.addAlias(tokens[0], tokens[1], false);
    pos = end + 1;
  }
}

// Tries in turn a font listed under the collection's own name, the file already configured, the
// preferred families and then every listed font, each time asking for the sample's glyphs. If all
// fail, the first preferred family that exists is taken without them.
void GlobalParams::chooseCCFontFile(const GString& collection, std::span<const char* const> families,
                                    std::u16string_view sample) {
  auto covers = [&](const SystemFontInfo* info) {
    return info && fontCoversSample(info->path, info->faceIndex, sample);
  };
  const SystemFontInfo* chosen = sysFonts_.find(collection, true, false);
  if (!covers(chosen)) {
    chosen = nullptr;
    // A configured file that covers the sample stays as it is. One that does not cover it gives
    // way to whatever is chosen below.
    if (const auto* configured = ccFontFiles_.find(collection)) {
      if (fontCoversSample(configured->path, configured->faceIndex, sample)) return;
    }
    for (const char* family : families) {
      const SystemFontInfo* info = sysFonts_.find(family, true, false);
      if (covers(info)) {
        chosen = info;
        break;
      }
    }
    if (!chosen) {
      // This may open every listed font file, since each coverage test loads the face, so it comes
      // after the cheaper search by family.
      for (const SystemFontInfo& info : sysFonts_.fonts()) {
        if (covers(&info)) {
          chosen = &info;
          break;
        }
      }
    }
    if (!chosen) {
      for (const char* family : families) {
        if ((chosen = sysFonts_.find(family, true, false))) break;
      }
    }
  }
  if (chosen) ccFontFiles_.add(collection, FontFileRecord{chosen->path, chosen->faceIndex});
}

// Gives the collection a TrueType font under a separate alias when its chosen file is of another
// kind or lacks the sample's glyphs. If no family qualifies, no alias is made.
void GlobalParams::chooseCCTrueTypeAlias(const GString& collection, std::span<const char* const> families,
                                         std::u16string_view sample) {
  if (const auto* current = ccFontFiles_.find(collection)) {
    if (fontCoversSample(current->path, current->faceIndex, sample) &&
        isTrueTypeKind(identifyFontFile(current->path.str()))) {
      return;
    }
  }
  for (const char* family : families) {
    const SystemFontInfo* info = sysFonts_.find(family, true, false);
    if (info && (info->type == SystemFontType::TrueType || info->type == SystemFontType::TrueTypeCollection) &&
        fontCoversSample(info->path, info->faceIndex, sample)) {
      // The key holds the normalised name, "__TTF__AdobeJapan1" for Adobe-Japan1, because a
      // normalising search drops the hyphen before it looks at the aliases. It replaces an alias
      // of that name read from a FontMap.
      sysFonts_.addAlias(GString("__TTF__" + normalizeFontName(collection).name.str()), family, true);
      return;
    }
  }
}

// The name is tried as written first, which reaches only upright, non-bold faces. "Arial Bold"
// usually fails there and is then found as "Arial" with the bold flag. The result is a copy, so no
// pointer into the list outlives the lock.
std::optional<GlobalParams::SystemFontHit> GlobalParams::findSystemFontFile(const GString& fontName) {
  setupSystemFonts();
  std::lock_guard lock(mutex_);
  const SystemFontInfo* info = sysFonts_.find(fontName, false, false);
  if (!info) info = sysFonts_.find(fontName, true, false);
  if (!info) return std::nullopt;
  return SystemFontHit{info->path, info->type, info->faceIndex};
}

// Compares the whole PostScript name, case included, without aliases or a plainer style to fall
// back on.
std::optional<GlobalParams::SystemFontHit> GlobalParams::findSystemFontByPSName(const GString& fontName) {
  setupSystemFonts();
  std::lock_guard lock(mutex_);
  const SystemFontInfo* info = sysFonts_.findByPostScriptName(fontName);
  if (!info) return std::nullopt;
  return SystemFontHit{info->path, info->type, info->faceIndex};
}

// bold and italic may be null. They are written only on success and give the style of the face
// found, which can be plainer than the one asked for.
std::optional<GString> GlobalParams::getSysFontFamilyName(const GString& fontName, bool* bold, bool* italic) {
  setupSystemFonts();
  std::lock_guard lock(mutex_);
  const SystemFontInfo* info = sysFonts_.find(fontName, false, false);
  if (!info) info = sysFonts_.find(fontName, true, false);
  // Type 1 faces from addInstalledFonts carry no family name, so they give no result here even
  // when the search finds them.
  if (!info || !info->familyName) return std::nullopt;
  if (bold) *bold = info->bold;
  if (italic) *italic = info->italic;
  return info->familyName;
}

std::optional<GString> GlobalParams::getSysFontPostScriptName(const GString& fontName, bool* bold, bool* italic) {
  setupSystemFonts();
  std::lock_guard lock(mutex_);
  const SystemFontInfo* info = sysFonts_.find(fontName, false, false);
  if (!info) info = sysFonts_.find(fontName, true, false);
  if (!info || !info->postScriptName) return std::nullopt;
  if (bold) *bold = info->bold;
  if (italic) *italic = info->italic;
  return info->postScriptName;
}

// The set-up has to run first, because it fills in the collections that have no suitable
// configured file.
std::optional<FontFileRecord> GlobalParams::findCCFontFile(const GString& collection) {
  setupSystemFonts();
  std::lock_guard lock(mutex_);
  const auto* record = ccFontFiles_.find(collection);
  return record ? std::optional(*record) : std::nullopt;
}

// The name is not normalised here, so an alias stored under a normalised key must be asked for in
// that form.
std::optional<GString> GlobalParams::getFontAlias(const GString& name) {
  setupSystemFonts();
  std::lock_guard lock(mutex_);
  return sysFonts_.alias(name);
}
