/*
 * Draws Korean text, saves the book, and compares the glyphs in the embedded font program with the
 * codes the writer recorded for its entries. FreeType proves that the program loads, while the
 * glyf and loca tables are walked by hand to find out which outlines it holds. Further tests use
 * the BaseFont name as the sign of a rebuilt subset, and a font patched to forbid embedding to see
 * that it gets no font object in identity-only mode.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/compose/subset/truetype_tables.h"
#include "engine/core/xref/xref.h"
#include "written_text_fixture.h"

using namespace fieldtext;

namespace {

// The decoded bytes of the embedded font of the first composite font of page 1.
std::vector<std::uint8_t> embeddedFontFile(const std::string& path) {
  PDFDoc doc{GString(path)};
  const Dict* resources = doc.getCatalog()->getPage(1)->getResourceDict();
  if (!resources) return {};
  const Object fonts = resources->lookup("Font");
  for (int i = 0; i < fonts.dictGetLength(); ++i) {
    const Object font = fonts.dictGetVal(i);
    // Simple fonts such as Helvetica share the resources and have no DescendantFonts, so they are
    // passed over.
    if (!font.dictLookup("Subtype").isName("Type0")) continue;
    const Object file =
        font.dictLookup("DescendantFonts").arrayGet(0).dictLookup("FontDescriptor").dictLookup("FontFile2");
    if (!file.isStream()) continue;
    std::vector<std::uint8_t> bytes;
    Stream* stream = file.getStream();
    stream->reset();
    for (int c; (c = stream->getChar()) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
    return bytes;
  }
  return {};
}

// Glyphs with outlines in a TrueType file, and the components that composite ones name.
void glyphsOf(const std::string& file, std::set<std::uint32_t>& present, std::set<std::uint32_t>& components) {
  const TrueTypeTables tables(file, 0);
  const auto head = tables.tableBytes("head").value_or(std::vector<std::uint8_t>());
  const auto loca = tables.tableBytes("loca").value_or(std::vector<std::uint8_t>());
  const auto glyf = tables.tableBytes("glyf").value_or(std::vector<std::uint8_t>());
  // The 16-bit field at byte 50 of head gives the loca format: 0 means 16-bit entries holding half
  // the offset, so an entry of 0x0010 stands for byte 32 of glyf.
  const bool shortLoca = readBigEndian16(head, 50) == 0;
  auto offset = [&](std::size_t g) {
    return shortLoca ? readBigEndian16(loca, g * 2) * 2 : readBigEndian32(loca, g * 4);
  };
  const std::size_t count = loca.size() / (shortLoca ? 2 : 4);
  // loca has one entry more than there are glyphs, as each glyph ends where the next begins: 8
  // bytes of short entries are four offsets and three glyphs.
  for (std::size_t g = 0; g + 1 < count; ++g) {
    const std::uint32_t start = offset(g), end = offset(g + 1);
    // Equal offsets mean a glyph without an outline, such as a space or one the subset has
    // emptied.
    if (end <= start) continue;
    present.insert(static_cast<std::uint32_t>(g));
    // A contour count below zero marks a composite glyph; a simple one names no components.
    if (static_cast<std::int16_t>(readBigEndian16(glyf, start)) >= 0) continue;
    // The component records start after the 10-byte glyph header, which is the contour count and
    // four bounding box values.
    for (std::size_t pos = start + 10;;) {
      const std::uint32_t flags = readBigEndian16(glyf, pos);
      components.insert(readBigEndian16(glyf, pos + 2));
      // Each record is flags and glyph index (4 bytes), then arguments of 4 bytes if bit 1 is set
      // or 2 if not, then a scale of 2, 4 or 8 bytes or none. Flags 0x21 give 4 + 4 + 0 = 8 bytes,
      // and bit 0x20 says that another record follows.
      pos += 4 + ((flags & 1) ? 4 : 2) + ((flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0);
      if (!(flags & 0x20)) break;
    }
  }
}

}  // namespace

TEST_F(WrittenText, KoreanTextIsEmbeddedAsASubsetThatSurvivesSaving) {
  fonts().fontSize = 14;
  fonts().findFont(nullptr, "Helvetica");
  const std::u16string text = u"안녕하세요 Velto 한글";
  ASSERT_EQ(draw(text, kSingleLine | kNoClip, 72, 600, 540, 650), 1);
  const std::string path = save();
  EXPECT_EQ(extract(path), U"안녕하세요 Velto 한글");

  const std::vector<std::uint8_t> font = embeddedFontFile(path);
  ASSERT_FALSE(font.empty());
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Memory_Face(library, font.data(), static_cast<FT_Long>(font.size()), 0, &face), 0);
  // A subset font's name carries a tag ending in a plus sign before the real name.
  EXPECT_NE(std::string(FT_Get_Postscript_Name(face)).find('+'), std::string::npos);
  // The face goes before its library, and the font vector must outlive the face, because FreeType
  // reads from that memory without copying it.
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  // The subset holds the drawn glyphs, glyph 0 and components, and nothing else.
  const fonttest::TempDir dir;
  const std::string file = dir.write("subset.ttf", std::string(font.begin(), font.end()));
  std::set<std::uint32_t> present, components;
  glyphsOf(file, present, components);
  std::set<std::uint32_t> used;
  for (int i = 0; i < fonts().entryCount(); ++i) {
    for (const auto& [u, glyph] : fonts().entry(i)->codes) {
      // The limit of 0x1100, where Hangul Jamo begin, leaves the Latin letters of the text out of
      // the set.
      if (fonts().entry(i)->fontFile && u >= 0x1100) used.insert(glyph);
    }
  }
  // Five syllables in the first word and two in the last, all different, make seven glyphs.
  ASSERT_EQ(used.size(), 7u);
  for (std::uint32_t g : used) EXPECT_TRUE(present.contains(g)) << g;
  // Components are allowed because a composite glyph cannot be drawn without the outlines it
  // refers to, even if no text uses them directly.
  for (std::uint32_t g : present) EXPECT_TRUE(g == 0 || used.contains(g) || components.contains(g)) << g;

  // An outside reader gets the same text.
  if (std::FILE* pipe = ::popen(("mutool draw -F txt " + path + " 2>/dev/null").c_str(), "r")) {
    std::string out;
    for (int c; (c = std::fgetc(pipe)) != EOF;) out += static_cast<char>(c);
    if (::pclose(pipe) == 0) {
      EXPECT_NE(out.find("안녕하세요 Velto 한글"), std::string::npos) << out;
    }
  }
}

TEST_F(WrittenText, MoreGlyphsRebuildTheSubsetAndTheSameGlyphsDoNot) {
  fonts().fontSize = 14;
  fonts().findFont(nullptr, "Helvetica");
  draw(u"가", kSingleLine | kNoClip, 72, 600, 540, 650);
  XFontEntry* korean = nullptr;
  for (int i = 0; i < fonts().entryCount(); ++i) {
    if (fonts().entry(i)->fontFile && !fonts().entry(i)->codes.empty()) korean = fonts().entry(i);
  }
  ASSERT_NE(korean, nullptr);
  const Object before = korean->fontObject.fetch(nullptr).dictLookup("BaseFont");
  draw(u"가", kSingleLine | kNoClip, 72, 500, 540, 550);
  // The tag in BaseFont follows the glyph set, so an unchanged name means that no new glyph came
  // in. The font object is already up to date when draw returns, without a call to flushFonts.
  EXPECT_EQ(korean->fontObject.fetch(nullptr).dictLookup("BaseFont").getName(), before.getName());
  draw(u"가나다", kSingleLine | kNoClip, 72, 400, 540, 450);
  EXPECT_NE(korean->fontObject.fetch(nullptr).dictLookup("BaseFont").getName(), before.getName());
}

// A copy of a free font whose OS/2 fsType says its licence forbids embedding.
class RestrictedFont : public WrittenText {
 protected:
  // Runs inside SetUp, before the writer exists, so the patched font is on disk and named in the
  // settings by the time fonts are looked up. If the source font cannot be used, path_ stays empty
  // and the test skips.
  std::string extraSettings() override {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const TrueTypeTables tables("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0);
    const TrueTypeTables::Table* os2 = tables.findTable("OS/2");
    if (!os2) return {};
    // fsType is the big-endian 16-bit field at byte 8 of OS/2; the bytes 0 and 2 make 0x0002, the
    // restricted licence bit.
    bytes[os2->offset + 8] = 0;
    bytes[os2->offset + 9] = 2;
    path_ = dir_.write("Restricted.ttf", bytes);
    return "fontFile Restricted \"" + path_ + "\"\n";
  }
  fonttest::TempDir dir_;
  // Distinct from the private path_ of the base class, which names the book.
  std::string path_;
};

TEST_F(RestrictedFont, IsNeverEmbedded) {
  if (path_.empty()) GTEST_SKIP() << "no DejaVu Sans on this machine";
  fonts().mode = XFontWriter::kModeIdentityOnly;
  const int index = fonts().findFont(nullptr, "Restricted");
  fonts().fontSize = 12;
  draw(u"abc", kSingleLine | kNoClip, 0, 0, 200, 20);
  int found = 0;
  for (int i = 0; i < fonts().entryCount(); ++i) {
    const XFontEntry& e = *fonts().entry(i);
    if (e.fontFile && *e.fontFile == path_) {
      ++found;
      EXPECT_TRUE(e.fontObject.isNone());
      EXPECT_TRUE(e.codes.empty());
    }
  }
  EXPECT_EQ(found, 1);
  // Both outcomes are accepted: the lookup may refuse the font, or give an entry that never
  // received a font object.
  EXPECT_TRUE(index < 0 || fonts().entry(index)->fontObject.isNone());
  // The same file still serves as an unembedded font.
  fonts().mode = XFontWriter::kModeAny;
  EXPECT_GE(fonts().findFont(nullptr, "Restricted"), 0);
}
