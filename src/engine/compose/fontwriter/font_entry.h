#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"

class CMap;
class XDocEdit;
class XEditObj;
class XFontWriter;
class Stream;
struct BuiltinFont;

// One font of the text this program writes into documents, and how it is encoded there: a base-14 Type 1 font or
// a TrueType font in PDFDocEncoding, a Type 0 font over a CJK UCS-2 CMap, or a Type 0 font with Identity-H whose
// TrueType glyphs are embedded as a subset. Owned by the font writer; its face is borrowed from the writer's cache.
class XFontEntry {
 public:
  std::optional<GString> name;
  std::optional<GString> encoding;  // null for Symbol and ZapfDingbats
  std::optional<GString> collection;
  std::optional<GString> tag;  // the resource name, once the font object is made
  // Where the face comes from; it is opened when first needed.
  std::optional<std::string> facePath;
  int faceIndex = 0;
  bool checkEmbedding = false;
  std::shared_ptr<const CMap> cmap;
  const BuiltinFont* builtin = nullptr;
  Object fontObject;                             // a reference or an editobj value, once made
  std::optional<std::string> fontFile;           // the embedded file of an Identity-H font
  std::map<std::uint32_t, std::uint32_t> codes;  // Unicode value to CID or glyph index
  bool hasCodeCache = false;                     // codes are stored once the composite font object exists
  bool dirty = false;

  explicit XFontEntry(XFontWriter& owner) : owner_(owner) {}

  // The face, opened on first use; null when it cannot be opened or refuses embedding.
  FT_Face face() const;

  bool isIdentity() const { return encoding && encoding->view() == "Identity-H"; }
  bool isCMapFont() const { return cmap != nullptr && !isIdentity(); }
  // Fonts whose codes take two bytes.
  bool isComposite() const { return collection.has_value() || fontFile.has_value(); }

  // The code of Unicode value u in this font (see the kinds above).
  std::uint32_t encodeChar(std::uint32_t u);
  // The advance of u in thousandths of the text size.
  int getCharWidth(std::uint32_t u) const;
  bool canEncode(std::uint32_t u) const;
  // In thousandths of the text size.
  int getAscent() const;
  int getDescent() const;
  std::optional<GString> getPostScriptName() const;
  // The percentage for Tz that brings the average character width to targetCharWidth; 100 when that is 0.
  int getHorizontalScale(double fontSize, double targetCharWidth) const;

  // The font dictionary, made on first use under tag (or a generated one); none when the entry has no kind.
  Object getFontObject(XDocEdit& context, const std::optional<GString>& tag);
  // Brings the font objects up to date with the characters drawn since; the answer of the work done, else 0.
  int finish(XDocEdit& context);

  // Parts of the objects, reachable for tests.
  int updateWidths(XDocEdit& context);
  int finishEmbedding(XDocEdit& context);

 private:
  void writeType1Font(XDocEdit& context, const std::optional<GString>& tag);
  void writeTrueTypeFont(XDocEdit& context, const std::optional<GString>& tag);
  void writeType0Font(XDocEdit& context, const std::optional<GString>& tag);
  void writeIdentityFont(XDocEdit& context, const std::optional<GString>& tag);
  Object makeFontDescriptor(XDocEdit& context, bool trueType, bool cidKind);
  // The unscaled advance of a glyph in thousandths, 1000 when it cannot be had.
  int glyphAdvance(std::uint32_t glyph) const;
  std::unique_ptr<Stream> makeCIDSet(XDocEdit& context, std::string& subsetTag) const;
  std::unique_ptr<Stream> makeFontFile(XDocEdit& context, std::string_view subsetName) const;
  std::unique_ptr<Stream> makeToUnicode(XDocEdit& context) const;
  void dropCachedFont(XDocEdit& context) const;

  XFontWriter& owner_;
  mutable bool faceOpened_ = false;
  std::size_t embeddedGlyphs_ = 0;  // the characters the written subset holds
  mutable FT_Face face_ = nullptr;
};

// The width array W of a CID font from items of (CID << 16 | width): runs of consecutive CIDs, leaving out widths
// of 0, 1000 and 65535, which the default width covers.
Object buildWidthArray(std::vector<std::uint32_t> items, RefResolver* xref);
// Six letters from the CIDSet bytes, written over the first six characters of tag.
void makeSubsetTag(std::span<const std::uint8_t> cidSet, std::string& tag);
// The text of a ToUnicode CMap mapping each glyph index back to the Unicode value drawn with it.
std::string toUnicodeCMapText(const std::map<std::uint32_t, std::uint32_t>& unicodeToGlyph);
