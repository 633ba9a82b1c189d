#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/compose/fontwriter/font_entry.h"
#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"

class GfxFontDict;
class XBuffer;
class XDocEdit;

// Bits of the flags of XFontWriter::drawFieldText.
namespace fieldtext {
constexpr int kCentre = 1;
constexpr int kRight = 2;
constexpr int kMiddle = 4;
constexpr int kBottom = 8;
constexpr int kSingleLine = 32;
constexpr int kNoClip = 256;
constexpr int kPastBottom = 1024;
constexpr int kJustify = 1 << 24;
constexpr int kBreakAnywhere = 1 << 25;
constexpr int kFitSize = 1 << 26;
constexpr int kFitWidthOnly = 1 << 27;
}  // namespace fieldtext

// The fonts of all text that this program writes into a document: form-field appearances, free text, stamped
// lines. It chooses the font for a name and for each character, encodes characters, measures them, makes the font
// objects and lays text out. One per edit context, which owns it; used on the GUI thread under the document lock,
// so it has no lock of its own.
class XFontWriter {
 public:
  // Admission of Identity-H fonts.
  static constexpr int kModeNoIdentity = 0;
  static constexpr int kModeAny = 1;
  static constexpr int kModeIdentityOnly = 2;

  explicit XFontWriter(XDocEdit& context);
  ~XFontWriter();
  XFontWriter(const XFontWriter&) = delete;
  XFontWriter& operator=(const XFontWriter&) = delete;

  void setDefaultCollection(std::optional<GString> collection) { defaultCollection = std::move(collection); }
  // Registers the fonts present on the machine, once; the number of entries.
  int initDefaultFonts();
  // Chooses the font for a name of a default-appearance string (fontDict: the fonts of the form's resources, or
  // null) and makes it current; its index, or -1.
  int findFont(const GfxFontDict* fontDict, std::string_view name);
  int addBuiltinFont(std::string_view baseFontName, std::string_view tag);
  int addFontForCollection(const std::optional<GString>& collection, std::string_view name);
  // The resource tag of a PDFDocEncoding font of that name, registered on demand.
  std::optional<GString> getFontTag(std::string_view name);
  // Finishes the objects of every composite font that was drawn with since it was last finished.
  void flushFonts();

  // Lays text out in the box (x0, y0)-(x1, y1), y1 its top, and writes it into output (null: measure only). fonts:
  // the Font dictionary of the appearance's resources, which receives the fonts used, or null. The outputs, when
  // given, receive the widest line, the text's height and the size used, in points. combCells of 1 or more lay a
  // single line out in that many cells. 1 when something was laid out, 0 for an empty text.
  int drawFieldText(Object* fonts, XBuffer* output, std::u16string_view text, int flags, double* width, double* height,
                    double* size, int combCells, double x0, double y0, double x1, double y1);
  // One line of laid-out characters first to last: visual order for right-to-left text, Tf where the font changes.
  void drawLine(XBuffer& out, std::u16string_view text, const std::vector<std::uint32_t>& codes,
                const std::vector<double>& advances, const std::vector<int>& fonts, int& currentFont, int first,
                int last, bool rightToLeft, double x, double y, double size);
  void drawRun(const XFontEntry& entry, XBuffer& out, std::span<const std::uint32_t> codes,
               std::span<const double> advances, double x, double y);

  int entryCount() const { return static_cast<int>(entries_.size()); }
  XFontEntry* entry(int index) {
    return index >= 0 && index < entryCount() ? entries_[static_cast<std::size_t>(index)].get() : nullptr;
  }
  // Whether the mode lets text be drawn with an entry.
  bool admits(const XFontEntry& entry) const;

  double fontSize = 12.0;
  double targetCharWidth = 0.0;
  int current = -1;
  int lineSpacing = 120;
  int mode = kModeAny;
  bool deferFinish = false;
  bool allowBuiltin = false;
  std::optional<GString> defaultCollection;
  bool hasDefaultEmbedding = false;
  int renderMode = 0;
  double strokeWidth = 0.0;

 private:
  friend class XFontEntry;
  FT_Face getFace(const std::string& path, int faceIndex, bool checkEmbedding);
  int getOrCreateEntry(const std::optional<GString>& name, const std::optional<GString>& collection,
                       std::string_view encoding);
  int getBuiltinEntry(std::string_view name);
  int append(std::unique_ptr<XFontEntry> entry);
  // Puts a line that holds right-to-left text into visual order: order and lineCodes, which start in logical order
  // from first, are rebuilt.
  void visualOrder(std::u16string_view text, const std::vector<std::uint32_t>& codes, const std::vector<int>& fonts,
                   int first, std::vector<std::size_t>& order, std::vector<std::uint32_t>& lineCodes);
  // The font of each character of text (-2 for whitespace).
  std::vector<int> assignFonts(std::u16string_view text, int primary);
  // The first other font that can draw c, preferring the default collection; -1 for none.
  int fallbackFont(char16_t c, int primary);
  // The CMap font that most of the text's CJK characters can go to, or -1.
  int bestCMapFont(std::u16string_view text, const std::vector<int>& fonts);
  // Moves the characters of CMap fonts, and those without a font, into best where it can draw them.
  void gatherIntoCMapFont(std::u16string_view text, std::vector<int>& fonts, int best);
  // Puts the fonts used into the resources' Font dictionary (when given); their highest ascent and lowest descent,
  // 1000 and 0 when none gives any.
  std::pair<int, int> registerFonts(Object* resources, const std::vector<int>& used);
  // The code (0 for whitespace) and width in thousandths of each character in its font.
  void encodeText(std::u16string_view text, const std::vector<int>& fonts, bool rightToLeft,
                  std::vector<std::uint32_t>& codes, std::vector<int>& widths);
  // Finishes the composite fonts used, or marks them for a later flush.
  void finishFonts(const std::vector<int>& used);

  XDocEdit& context_;
  FT_Library library_ = nullptr;
  std::map<std::string, FT_Face> faces_;
  std::vector<std::unique_ptr<XFontEntry>> entries_;
};

// The UCS-2 CMap of a CJK collection, or nothing for another.
std::optional<std::string_view> ucs2CMapOf(std::string_view collection);
