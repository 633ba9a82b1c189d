/*
 * Turns a font name from a form field into an installed scalable font and the raw faces that an
 * editor draws with. EditorFontForField settles a face name and style, CreateEditorFont tries it
 * and then the fall-backs, and each try runs through CreateFieldFont to a fontconfig lookup that
 * accepts a font only under a name bound to the request. EditorFontFaces loads the file found and
 * adds a Hangul face where one is needed; EditorFontOf packs the result. The fontconfig lookups
 * here share one configuration, built on first use.
 */
#include "app/view/editors/field_font.h"

#include <fontconfig/fontconfig.h>

#include <QFont>
#include <array>
#include <memory>

#include "app/shell/program/shell_strings.h"
#include "engine/graphics/font/config/global_params.h"

namespace {

struct Base14Face {
  const char* pdfName;
  const char* face;
  bool bold;
  bool italic;
};

// The standard fonts Symbol and ZapfDingbats have no row, so MapBase14FontName answers null for
// them and EditorFontForField keeps their names as faces.
constexpr std::array<Base14Face, 12> kBase14Faces = {{
    {"Courier", "Courier New", false, false},
    {"Courier-Bold", "Courier New", true, false},
    {"Courier-BoldOblique", "Courier New", true, true},
    {"Courier-Oblique", "Courier New", false, true},
    {"Helvetica", "Arial", false, false},
    {"Helvetica-Bold", "Arial", true, false},
    {"Helvetica-BoldOblique", "Arial", true, true},
    {"Helvetica-Oblique", "Arial", false, true},
    {"Times-Bold", "Times New Roman", true, false},
    {"Times-BoldItalic", "Times New Roman", true, true},
    {"Times-Italic", "Times New Roman", false, true},
    {"Times-Roman", "Times New Roman", false, false},
}};

// Documents made for Korean systems name that system's faces; the Nanum families stand in for them as the
// metric twins stand in for Arial and its kin.
constexpr const char* kKoreanFaceAliases = R"(<?xml version="1.0"?>
<fontconfig>
  <alias binding="same"><family>Gulim</family><accept><family>NanumGothic</family></accept></alias>
  <alias binding="same"><family>굴림</family><accept><family>NanumGothic</family></accept></alias>
  <alias binding="same"><family>Dotum</family><accept><family>NanumGothic</family></accept></alias>
  <alias binding="same"><family>돋움</family><accept><family>NanumGothic</family></accept></alias>
  <alias binding="same"><family>Malgun Gothic</family><accept><family>NanumGothic</family></accept></alias>
  <alias binding="same"><family>맑은 고딕</family><accept><family>NanumGothic</family></accept></alias>
  <alias binding="same"><family>GulimChe</family><accept><family>NanumGothicCoding</family></accept></alias>
  <alias binding="same"><family>굴림체</family><accept><family>NanumGothicCoding</family></accept></alias>
  <alias binding="same"><family>DotumChe</family><accept><family>NanumGothicCoding</family></accept></alias>
  <alias binding="same"><family>돋움체</family><accept><family>NanumGothicCoding</family></accept></alias>
  <alias binding="same"><family>Batang</family><accept><family>NanumMyeongjo</family></accept></alias>
  <alias binding="same"><family>바탕</family><accept><family>NanumMyeongjo</family></accept></alias>
  <alias binding="same"><family>BatangChe</family><accept><family>NanumMyeongjo</family></accept></alias>
  <alias binding="same"><family>바탕체</family><accept><family>NanumMyeongjo</family></accept></alias>
  <alias binding="same"><family>Gungsuh</family><accept><family>NanumMyeongjo</family></accept></alias>
  <alias binding="same"><family>궁서</family><accept><family>NanumMyeongjo</family></accept></alias>
  <alias binding="same"><family>GungsuhChe</family><accept><family>NanumMyeongjo</family></accept></alias>
  <alias binding="same"><family>궁서체</family><accept><family>NanumMyeongjo</family></accept></alias>
</fontconfig>
)";

struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// The system's font configuration with the Korean aliases added, built on first use; GUI thread only.
FcConfig* editorFontConfig() {
  // The static is initialised once, so a failed load leaves a null pointer for the rest of the
  // run, and callers have to test for it.
  static const std::unique_ptr<FcConfig, ConfigDeleter> config = [] {
    // FcInitLoadConfig reads the configuration files without scanning for fonts, which leaves room
    // to add the aliases before FcConfigBuildFonts builds the font set. The aliases go into this
    // private configuration and do not touch fontconfig's current one.
    FcConfig* made = FcInitLoadConfig();
    if (made) {
      FcConfigParseAndLoadFromMemory(made, reinterpret_cast<const FcChar8*>(kKoreanFaceAliases), FcFalse);
      FcConfigBuildFonts(made);
    }
    return std::unique_ptr<FcConfig, ConfigDeleter>(made);
  }();
  return config.get();
}

struct InstalledFace {
  QString family;
  QString file;
  int index = 0;
};

// The empty string for a missing entry is also what ends the family loop in matchBoundFace.
QString familyAt(FcPattern* pattern, int i) {
  FcChar8* text = nullptr;
  if (FcPatternGetString(pattern, FC_FAMILY, i, &text) != FcResultMatch) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

// The scalable font that fontconfig chooses for pattern when it answers one of the names bound to the request (the
// asked family and its aliases); the generic fall-backs that every request ends in do not count.
std::optional<InstalledFace> matchBoundFace(FcPattern* pattern) {
  FcConfig* config = editorFontConfig();
  if (!config) return std::nullopt;
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  // Substitution has extended the family list with alias targets and weakly bound generic
  // families. An alias with the binding "same" takes over the strong binding of the asked name, so
  // a request for Gulim keeps both Gulim and NanumGothic here.
  QStringList bound;
  FcValue value;
  FcValueBinding binding;
  for (int i = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
    if (binding != FcValueBindingWeak && value.type == FcTypeString) {
      bound << QString::fromUtf8(reinterpret_cast<const char*>(value.u.s));
    }
  }
  FcResult result;
  // FcFontMatch answers the nearest font even when nothing carries the asked name, so a match
  // alone proves nothing; the family test below decides.
  const PatternPtr match(FcFontMatch(config, pattern, &result));
  if (!match) return std::nullopt;
  FcBool scalable = FcFalse;
  FcChar8* file = nullptr;
  if (FcPatternGetBool(match.get(), FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable ||
      FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
    return std::nullopt;
  }
  // A font can carry several family names, such as an English and a Korean one. A match on one of
  // them is enough, but the first is the name reported.
  for (int i = 0;; ++i) {
    const QString family = familyAt(match.get(), i);
    if (family.isEmpty()) return std::nullopt;
    if (!bound.contains(family, Qt::CaseInsensitive)) continue;
    // The file and family strings belong to the match pattern, so they are copied before it is
    // destroyed on return.
    InstalledFace face{familyAt(match.get(), 0), QString::fromUtf8(reinterpret_cast<const char*>(file)), 0};
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &face.index);
    return face;
  }
}

// Weight and slant only steer the match: a family without a bold file is still found, in its
// nearest style.
std::optional<InstalledFace> installedFace(const QString& face, int weight, bool italic) {
  if (face.isEmpty()) return std::nullopt;
  const PatternPtr pattern(FcPatternCreate());
  const QByteArray name = face.toUtf8();
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
  // Fontconfig has its own weight scale: 400 becomes 80 (regular) and 700 becomes 200 (bold).
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  return matchBoundFace(pattern.get());
}

// QRawFont::loadFromFile takes no face index, so only the first face of a file can be loaded
// directly. A later face of a collection, or a file that fails to load, is reached through QFont
// by family, weight and slant. Both ways use pixel size 1, so the two kinds of result can be
// scaled alike.
QRawFont rawFont(const QString& file, int index, const QString& family, int weight, bool italic) {
  QRawFont raw;
  if (index == 0) raw.loadFromFile(file, 1, QFont::PreferNoHinting);
  if (raw.isValid()) return raw;
  QFont font(family);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setItalic(italic);
  font.setPixelSize(1);
  return QRawFont::fromFont(font);
}

}  // namespace

const char* MapBase14FontName(std::string_view pdfName, bool& bold, bool& italic) {
  for (const Base14Face& row : kBase14Faces) {
    if (pdfName != row.pdfName) continue;
    bold = row.bold;
    italic = row.italic;
    return row.face;
  }
  return nullptr;
}

bool FindTrueTypeFace(FieldFontDescription& font) {
  QString face = font.face;
  std::optional<InstalledFace> found = installedFace(face, kFontWeightNormal, false);
  // When "@Gulim" is not found as it stands, it is looked up again as "Gulim", and the shorter
  // name is then what the description keeps.
  if (!found && face.startsWith(u'@')) {
    face.remove(0, 1);
    found = installedFace(face, kFontWeightNormal, false);
  }
  // Nothing has been written to the description yet, so a failed lookup leaves it unchanged.
  if (!found) return false;
  font.face = face;
  font.family = found->family;
  font.file = found->file;
  font.faceIndex = found->index;
  font.weight = kFontWeightNormal;
  font.italic = false;
  return true;
}

std::optional<FieldFontDescription> CreateFieldFont(bool bold, int height, const QString& face, bool italic) {
  FieldFontDescription font;
  font.face = face;
  font.height = height == 0 ? 1 : height;
  if (!FindTrueTypeFace(font)) return std::nullopt;
  // These follow FindTrueTypeFace because it resets the style to regular. The requested style
  // stays recorded even when the styled lookup below finds nothing and the regular file is kept.
  font.italic = italic;
  font.weight = bold ? kFontWeightBold : kFontWeightNormal;
  // The family's regular file was found above; the styled face comes from the same family.
  if (bold || italic) {
    if (const std::optional<InstalledFace> styled = installedFace(font.face, font.weight, italic)) {
      font.family = styled->family;
      font.file = styled->file;
      font.faceIndex = styled->index;
    }
  }
  return font;
}

std::optional<FieldFontDescription> CreateEditorFont(const QString& face, bool bold, bool italic, int height,
                                                     const QString& defaultFace) {
  if (auto font = CreateFieldFont(bold, height, face, italic)) return font;
  // An empty defaultFace is simply not found, and the next name gets its turn.
  for (const QString& fallBack : {defaultFace, QStringLiteral("Tahoma"), QStringLiteral("Arial")}) {
    if (auto font = CreateFieldFont(false, height, fallBack, false)) return font;
  }
  return std::nullopt;
}

// Without an engine match, "Times-BoldItalic" becomes Times New Roman, bold and italic. A name
// that is in neither place, such as "Gulim", goes on unchanged as the face.
std::optional<FieldFontDescription> EditorFontForField(const QString& fontName, int height) {
  bool bold = false, italic = false;
  const QByteArray name = fontName.toUtf8();
  QString face = fontName;
  std::optional<GString> installed;
  // globalParams can be null; the table and the plain name then decide alone.
  if (globalParams) installed = globalParams->getSysFontFamilyName(GString(name.toStdString()), &bold, &italic);
  if (installed) {
    face = QString::fromUtf8(installed->getCString());
  } else if (const char* base14 = MapBase14FontName(std::string_view(name.constData(), name.size()), bold, italic)) {
    face = QString::fromLatin1(base14);
  }
  return CreateEditorFont(face, bold, italic, height, ShellString(shell_string::kUiFontFace));
}

std::vector<QRawFont> EditorFontFaces(const FieldFontDescription& font) {
  std::vector<QRawFont> faces;
  // The first face is added without a validity test, so the list is never empty but its front may
  // be invalid, which is what EditorFont::isNull looks for.
  faces.push_back(rawFont(font.file, font.faceIndex, font.family, font.weight, font.italic));
  // One syllable, the first of the Hangul block, stands for the whole script: a face that has it
  // gets no companion.
  constexpr char32_t kHangulSample = U'\uAC00';
  if (faces.front().supportsCharacter(kHangulSample)) return faces;
  // This search goes to FcFontMatch directly because a font of whatever family will do if it
  // covers Korean; matchBoundFace would insist on a bound name.
  const PatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ko"));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(font.weight));
  FcConfig* config = editorFontConfig();
  if (!config) return faces;
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result;
  const PatternPtr match(FcFontMatch(config, pattern.get(), &result));
  FcChar8* file = nullptr;
  int index = 0;
  if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return faces;
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
  QRawFont hangul = rawFont(QString::fromUtf8(reinterpret_cast<const char*>(file)), index, familyAt(match.get(), 0),
                            font.weight, false);
  // The match is only the nearest font and may lack Hangul too, so it is tested before it joins
  // the list.
  if (hangul.isValid() && hangul.supportsCharacter(kHangulSample)) faces.push_back(hangul);
  return faces;
}

// The face stays the asked name while the glyphs come from the installed family: a Gulim field
// keeps "Gulim" here even when its faces were loaded from NanumGothic.
EditorFont EditorFontOf(const FieldFontDescription& font) {
  EditorFont editor;
  editor.face = font.face;
  editor.height = font.height;
  editor.weight = font.weight;
  editor.italic = font.italic;
  editor.faces = EditorFontFaces(font);
  return editor;
}
