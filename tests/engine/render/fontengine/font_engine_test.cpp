#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

#include "cid_font_builder.h"
#include "engine/render/fontengine/engine/raster_font_engine.h"
#include "engine/render/fontengine/freetype/ft_font.h"
#include "engine/render/rasterizer/raster_test_support.h"
#include "font_test_support.h"

using namespace fetest;

namespace {

constexpr std::array<double, 6> kIdentity = {1, 0, 0, 1, 0, 0};

struct FontEngine : ::testing::Test {
  RasterFontEngine engine{true, false, true};

  std::shared_ptr<RasterFontFile> helveticaType1(int num = 1) {
    auto fid = id(num);
    GString path = resource("/Fonts/n019003l.pfb");
    return engine.loadType1Font(fid, path, false, encodingOf("AHIVWo"), nullptr);
  }
  std::shared_ptr<RasterFontFile> liberationSans(int num, std::vector<int> map = {}) {
    auto fid = id(num);
    GString path = resource("/Fonts/Helvetica.ttf");
    return engine.loadTrueTypeFont(fid, path, 0, false, std::move(map));
  }
};

// Ink of one glyph drawn at (10, 40) into a fresh canvas.
int glyphInk(RasterFont& font, int code) {
  RasterCanvas canvas(80, 60);
  canvas.raster->fillChar(10, 40, code, font);
  return canvas.inkTotal();
}

}  // namespace

TEST_F(FontEngine, Type1AndTrueTypeGlyphsRenderThroughTheSharedCache) {
  auto t1 = helveticaType1();
  ASSERT_NE(t1, nullptr);
  auto font = engine.getFont(t1, {30, 0, 0, 30}, kIdentity);
  ASSERT_NE(font, nullptr);
  auto a = font->getGlyph('A', 0, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->aa);
  EXPECT_GT(a->w, 10);
  EXPECT_GT(a->h, 15);
  // A hit hands out the very bitmap stored; the vertical position is never rendered apart.
  EXPECT_EQ(font->getGlyph('A', 0, 3), a);
  EXPECT_NE(font->getGlyph('A', 2, 0), a);
  EXPECT_NE(font->getGlyph('I', 0, 0)->w, a->w);
  EXPECT_EQ(font->getGlyph('B', 0, 0), nullptr);  // not in the encoding: glyph 0 renders nothing

  // The same file and matrices give the same font; the file is found again by its id.
  EXPECT_EQ(engine.getFont(t1, {30, 0, 0, 30}, kIdentity), font);
  EXPECT_EQ(engine.getFontFile(NumberID(1)), t1);
  EXPECT_EQ(engine.getFontFile(NumberID(2)), nullptr);

  // TrueType from a file: glyph 0 is never drawn, an embedded copy of it is.
  auto tt = liberationSans(2, std::vector<int>{0, 36});
  ASSERT_NE(tt, nullptr);
  auto ttFont = engine.getFont(tt, {30, 0, 0, 30}, kIdentity);
  EXPECT_FALSE(ttFont->hasGlyph(0));
  EXPECT_TRUE(ttFont->hasGlyph(1));
  EXPECT_GT(glyphInk(*ttFont, 1), 50);  // glyph 36 is "A"
  EXPECT_EQ(glyphInk(*ttFont, 0), 0);
}

TEST_F(FontEngine, EmbeddedTrueTypeDrawsGlyphZeroAndOutlinesMatchBitmaps) {
  std::string bytes;
  {
    std::FILE* f = std::fopen(resource("/Fonts/Helvetica.ttf").getCString(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
  }
  auto fid = id(3);
  GString source(std::move(bytes));
  auto tt = engine.loadTrueTypeFont(fid, source, 0, true, {});
  ASSERT_NE(tt, nullptr);
  EXPECT_EQ(fid, nullptr);  // the file owns its id now
  auto font = engine.getFont(tt, {30, 0, 0, 30}, kIdentity);
  EXPECT_TRUE(font->hasGlyph(0));
  // Its outline, filled, inks about as much as its bitmap.
  auto path = font->getGlyphPath(36);
  ASSERT_NE(path, nullptr);
  EXPECT_GT(path->curveCount + path->getLength(), 8);
  RasterCanvas byPath(80, 60, rasterModeMono8, true);
  path->offset(10, 40);
  // The outline is in text space (y up): mirror it into the canvas.
  for (auto& p : path->pts) p.y = 80 - p.y;
  byPath.raster->fill(*path, false);
  const int bitmapInk = glyphInk(*font, 36);
  EXPECT_NEAR(byPath.inkTotal(), bitmapInk, bitmapInk / 5);
}

TEST_F(FontEngine, DegenerateSizesDrawNothing) {
  auto t1 = helveticaType1();
  // A font size of 0: the text matrix collapses, the device matrix is replaced.
  auto zero = engine.getFont(t1, {0, 0, 0, 0}, kIdentity);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->getMatrix(), (std::array<double, 4>{0.01, 0, 0, 0.01}));
  EXPECT_EQ(zero->getGlyph('A', 0, 0), nullptr);
  EXPECT_EQ(zero->getGlyphPath('A'), nullptr);
  auto nan = engine.getFont(t1, {std::nan(""), 0, 0, 10}, kIdentity);
  EXPECT_EQ(nan->getGlyph('A', 0, 0), nullptr);
  // A tiny size rounds up to 1 pixel.
  auto tiny = std::dynamic_pointer_cast<RasterFTFont>(engine.getFont(t1, {0.2, 0, 0, 0.2}, kIdentity));
  EXPECT_EQ(tiny->getSize(), 1);
  EXPECT_DOUBLE_EQ(tiny->getTextScale(), 0.2);
}

TEST_F(FontEngine, CachesKeepTheirMostRecentEntries) {
  auto t1 = helveticaType1();
  auto first = engine.getFont(t1, {10, 0, 0, 10}, kIdentity);
  for (int i = 0; i < RasterFontEngine::kFontCacheSize; ++i) engine.getFont(t1, {11.0 + i, 0, 0, 11}, kIdentity);
  // Evicted from the cache, the font still draws for its holder, and a new request makes a fresh one.
  EXPECT_GT(glyphInk(*first, 'A'), 10);
  EXPECT_NE(engine.getFont(t1, {10, 0, 0, 10}, kIdentity), first);

  // A file pushed out of the file cache is found again through a font that uses it.
  for (int i = 0; i < RasterFontEngine::kFontFileCacheSize; ++i) ASSERT_NE(helveticaType1(100 + i), nullptr);
  EXPECT_EQ(engine.getFontFile(NumberID(1)), t1);

  // Large glyphs are not cached at all and are drawn as outlines.
  auto huge = engine.getFont(t1, {900, 0, 0, 900}, kIdentity);
  EXPECT_FALSE(huge->hasGlyphCache());
  RasterCanvas canvas(900, 900);
  EXPECT_EQ(canvas.raster->fillChar(0, 800, 'I', *huge), rasterOk);
  EXPECT_GT(canvas.inkTotal(), 5000);
  auto hugeTrueType = engine.getFont(liberationSans(2, {0, 36}), {900, 0, 0, 900}, kIdentity);
  EXPECT_EQ(canvas.raster->fillChar(0, 800, 0, *hugeTrueType), rasterErrNoGlyph);
}

TEST(GlyphCache, TrimsTheOldestAndKeepsTheNewest) {
  RasterGlyphCache cache(1000);
  auto glyph = [](int bytes) {
    auto g = std::make_shared<RasterGlyphBitmap>();
    g->w = bytes;
    g->h = 1;
    g->aa = true;
    g->data.assign(static_cast<std::size_t>(bytes), 1);
    return g;
  };
  auto key = [](int code) {
    RasterGlyphCacheKey k{};
    k[13] = code;
    return k;
  };
  for (int i = 0; i < 4; ++i) cache.add(key(i), glyph(272));  // 300 each with the overhead
  EXPECT_EQ(cache.getCount(), 3);
  EXPECT_EQ(cache.lookup(key(0)), nullptr);
  ASSERT_NE(cache.lookup(key(1)), nullptr);  // now the newest
  cache.add(key(9), glyph(272));
  EXPECT_NE(cache.lookup(key(1)), nullptr);
  EXPECT_EQ(cache.lookup(key(2)), nullptr);
  cache.add(key(10), glyph(5000));  // alone above the budget, it stays
  EXPECT_EQ(cache.getCount(), 1);
  EXPECT_NE(cache.lookup(key(10)), nullptr);
}

TEST_F(FontEngine, UnembeddedKoreanAndJapaneseShowRealGlyphs) {
  const char* cmapText = "begincmap\n3 beginbfchar\n<0001> <D55C>\n<0002> <AD6D>\n<0003> <3042>\nendbfchar\nendcmap\n";
  auto toUnicode = CharCodeToUnicode::parseCMap(
      std::span(reinterpret_cast<const std::uint8_t*>(cmapText), std::strlen(cmapText)), 16);
  ASSERT_NE(toUnicode, nullptr);
  struct Case {
    const char* path;
    std::vector<int> codes;
  };
  for (const Case& c : {Case{"/usr/share/fonts/truetype/nanum/NanumGothic.ttf", {1, 2}},
                        Case{"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", {3}}}) {
    SCOPED_TRACE(c.path);
    GString source(c.path);
    std::vector<int> map = engine.makeUnicodeCodeToGIDMap(source, 0, false, toUnicode.get(), {});
    ASSERT_GE(map.size(), 4u);
    auto fid = id(50);
    auto file = engine.loadTrueTypeFont(fid, source, 0, false, map);
    ASSERT_NE(file, nullptr);
    auto font = engine.getFont(file, {30, 0, 0, 30}, kIdentity);
    for (int code : c.codes) {
      EXPECT_GT(map[static_cast<std::size_t>(code)], 0);
      EXPECT_GT(glyphInk(*font, code), 100);
    }
  }
}

TEST_F(FontEngine, ThreadsSharingFontsGiveTheSingleThreadedPixels) {
  auto t1 = helveticaType1();
  auto tt = liberationSans(2, {});
  // The expected pixels come from an engine of their own, so the threads render into a cold shared cache.
  RasterFontEngine reference(true, false, true);
  auto render = [](RasterFontEngine& eng, const std::shared_ptr<RasterFontFile>& t1,
                   const std::shared_ptr<RasterFontFile>& tt) {
    RasterCanvas canvas(400, 60, rasterModeRGB8, true);
    for (int size = 12; size < 30; size += 3) {
      auto f1 = eng.getFont(t1, {double(size), 0, 0, double(size)}, kIdentity);
      auto f2 = eng.getFont(tt, {double(size), 0.0, 0.0, double(size)}, kIdentity);
      drawCodes(*canvas.raster, *f1, {'A', 'V', 'W', 'o', 'H'}, 3.25, 20 + size, size * 0.7);
      drawCodes(*canvas.raster, *f2, {36, 57, 58, 82, 43}, 200.5, 20 + size, size * 0.63);
    }
    return std::vector<std::uint8_t>(canvas.bitmap->data, canvas.bitmap->data + canvas.bitmap->dataSize());
  };
  auto refId1 = id(1), refId2 = id(2);
  GString p1 = resource("/Fonts/n019003l.pfb"), p2 = resource("/Fonts/Helvetica.ttf");
  const std::vector<std::uint8_t> expected =
      render(reference, reference.loadType1Font(refId1, p1, false, encodingOf("AHIVWo"), nullptr),
             reference.loadTrueTypeFont(refId2, p2, 0, false, {}));
  std::vector<std::vector<std::uint8_t>> results(8);
  {
    std::vector<std::jthread> threads;
    for (int i = 0; i < 8; ++i)
      threads.emplace_back([&, i] { results[static_cast<std::size_t>(i)] = render(engine, t1, tt); });
  }
  for (const auto& r : results) EXPECT_EQ(r, expected);
}

TEST_F(FontEngine, CIDKeyedCffBareAndInOpenTypeShowTheGlyphsOfTheirCIDs) {
  auto asSource = [](const Bytes& bytes) { return GString(reinterpret_cast<const char*>(bytes.data()), bytes.size()); };
  struct Case {
    const char* name;
    bool openType;
  };
  for (const Case& c : {Case{"bare", false}, Case{"OpenType", true}}) {
    SCOPED_TRACE(c.name);
    auto fid = id(c.openType ? 61 : 60);
    GString source = asSource(c.openType ? openTypeCidCff() : cidCff());
    auto file = c.openType ? engine.loadOpenTypeCFFFont(fid, source, true) : engine.loadCIDFont(fid, source, true);
    ASSERT_NE(file, nullptr);
    auto font = engine.getFont(file, {50, 0, 0, 50}, kIdentity);
    auto wide = font->getGlyph(kWideBarCID, 0, 0);
    auto tall = font->getGlyph(kTallBarCID, 0, 0);
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(tall, nullptr);
    EXPECT_NEAR(wide->w, 30, 2);
    EXPECT_NEAR(wide->h, 5, 2);
    EXPECT_NEAR(tall->w, 5, 2);
    EXPECT_NEAR(tall->h, 35, 2);
  }
  // A map handed in is used as it stands: code 1 shows glyph 2.
  auto fid = id(62);
  GString source = asSource(openTypeCidCff());
  auto file = engine.loadOpenTypeCFFFont(fid, source, true, {0, 2});
  auto glyph = engine.getFont(file, {50, 0, 0, 50}, kIdentity)->getGlyph(1, 0, 0);
  ASSERT_NE(glyph, nullptr);
  EXPECT_GT(glyph->h, glyph->w);
}

TEST_F(FontEngine, UnicodeMapsGoThroughNamesThenTheCodesThemselves) {
  GString path = resource("/Fonts/Helvetica.ttf");
  std::vector<std::string> names(256);
  names['A'] = "A";
  names['B'] = "C";  // a name maps regardless of its code
  std::vector<int> map = engine.makeUnicodeCodeToGIDMap(path, 0, false, nullptr, names);
  ASSERT_EQ(map.size(), 256u);
  std::vector<int> plain = engine.makeUnicodeCodeToGIDMap(path, 0, false, nullptr, {});
  EXPECT_GT(plain['A'], 0);
  EXPECT_EQ(map['A'], plain['A']);
  EXPECT_EQ(map['B'], plain['C']);
  EXPECT_EQ(map['D'], plain['D']);  // no name: the code itself
  GString missing("/nonexistent/font.ttf");
  EXPECT_TRUE(engine.makeUnicodeCodeToGIDMap(missing, 0, false, nullptr, {}).empty());
  auto fid = id(70);
  EXPECT_EQ(engine.loadTrueTypeFont(fid, missing, 0, false, {}), nullptr);
  EXPECT_NE(fid, nullptr);  // still the caller's
}

// The font renders only horizontal quarter-pixel positions apart, so a vertical position is rounded to the nearest
// row: a baseline just below a row boundary draws as at that boundary, not a row higher.
TEST_F(FontEngine, GlyphsGoToTheNearestRowTheFontDoesNotRenderApart) {
  auto font = engine.getFont(helveticaType1(), {20, 0, 0, 20}, kIdentity);
  auto pixels = [&](double y) {
    RasterCanvas canvas(40, 40);
    canvas.raster->fillChar(10, y, 'H', *font);
    return std::vector<std::uint8_t>(canvas.bitmap->data, canvas.bitmap->data + canvas.bitmap->dataSize());
  };
  EXPECT_EQ(pixels(29.9), pixels(30));
  EXPECT_EQ(pixels(30.3), pixels(30));
  EXPECT_NE(pixels(30.6), pixels(30));
  EXPECT_EQ(pixels(30.6), pixels(31));
}

// One rasterizer remembers the glyphs it drew last, in fewer places than there are fonts here: drawing one code in
// many fonts in turn, and a few codes and positions, each must still show the pixels that drawing it alone gives.
TEST_F(FontEngine, OneRasterizerDrawingManyGlyphsShowsEachItsOwnPixels) {
  auto file = helveticaType1();
  ASSERT_NE(file, nullptr);
  auto pixels = [](const RasterCanvas& canvas) {
    return std::vector<std::uint8_t>(canvas.bitmap->data, canvas.bitmap->data + canvas.bitmap->dataSize());
  };
  RasterCanvas shared(60, 60);
  for (int turn = 0; turn < 300; ++turn) {
    // A font of its own for each turn: turned by a degree more each time.
    const double size = 14 + turn % 7, angle = turn * 3.14159265358979 / 180;
    auto font = engine.getFont(
        file, {size * std::cos(angle), size * std::sin(angle), -size * std::sin(angle), size * std::cos(angle)},
        kIdentity);
    ASSERT_NE(font, nullptr);
    const int code = turn % 50 == 0 ? 'V' : 'A';
    const double x = turn % 30 == 0 ? 30.5 : 30;
    SCOPED_TRACE(testing::Message() << "turn " << turn);
    RasterCanvas alone(60, 60);
    alone.raster->fillChar(x, 30, code, *font);
    shared.raster->fillBitmap({255, 255, 255});
    shared.raster->fillChar(x, 30, code, *font);
    ASSERT_EQ(pixels(shared), pixels(alone));
  }
}

// A glyph is loaded once for all its quarter-pixel positions and shifted for each; every position must still show
// the pixels that loading the glyph at its offset gives, whatever order the positions are asked in.
TEST_F(FontEngine, EachQuarterPixelPositionShowsTheGlyphLoadedAtItsOffset) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  struct Case {
    const char* name;
    std::shared_ptr<RasterFontFile> file;
    const char* path;
    std::array<double, 4> mat;
    std::vector<std::pair<int, const char*>> glyphs;  // code and glyph name
  };
  const Case cases[] = {
      {"Type 1", helveticaType1(), "/Fonts/n019003l.pfb", {21, 0, 0, 21}, {{'A', "A"}, {'W', "W"}, {'o', "o"}}},
      {"Type 1 turned", helveticaType1(), "/Fonts/n019003l.pfb", {18, 6, -6, 18}, {{'V', "V"}, {'o', "o"}}},
      {"TrueType", liberationSans(2), "/Fonts/Helvetica.ttf", {17.5, 0, 0, 17.5}, {{36, nullptr}, {82, nullptr}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.file, nullptr);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, resource(c.path).getCString(), 0, &face), 0);
    FT_Set_Char_Size(face, 65536, 65536, 72, 72);
    auto font = engine.getFont(c.file, c.mat, kIdentity);
    for (const auto& [code, name] : c.glyphs) {
      const FT_UInt gid = name ? FT_Get_Name_Index(face, name) : static_cast<FT_UInt>(code);
      for (int xFrac : {2, 0, 3, 1}) {
        SCOPED_TRACE(testing::Message() << "code " << code << " at " << xFrac << "/4");
        const std::array<double, 4>& m = font->getMatrix();  // glyph space to the device, y downwards
        FT_Matrix matrix = {static_cast<FT_Fixed>(m[0] * 64), static_cast<FT_Fixed>(m[2] * 64),
                            static_cast<FT_Fixed>(m[1] * 64), static_cast<FT_Fixed>(m[3] * 64)};
        FT_Vector delta = {xFrac * 16, 0};
        FT_Set_Transform(face, &matrix, &delta);
        ASSERT_EQ(FT_Load_Glyph(face, gid, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT), 0);
        ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
        const FT_Bitmap& bm = face->glyph->bitmap;
        std::vector<std::uint8_t> expected;
        for (unsigned r = 0; r < bm.rows; ++r) {
          const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch;
          expected.insert(expected.end(), row, row + bm.width);
        }
        auto glyph = font->getGlyph(code, xFrac, 0);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->x, -face->glyph->bitmap_left);
        EXPECT_EQ(glyph->y, face->glyph->bitmap_top);
        EXPECT_EQ(glyph->w, static_cast<int>(bm.width));
        EXPECT_EQ(glyph->data, expected);
      }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
}
