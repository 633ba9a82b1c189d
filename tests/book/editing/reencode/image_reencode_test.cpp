/*
 * Builds small PDF files in a temporary folder, has reencodeImage blank parts of their images, and
 * compares the new streams with the samples the images were made from. A test calls open() first,
 * which numbers the images from 4, then reencode() with an object number and the areas to blank,
 * given in the image's unit square. The results are read through current(), filterOf() and
 * decoded(), which take the writer's pending object, so no save is needed to see them. The first
 * test also saves the file and has outside tools check and draw it.
 */
#include "book/editing/reencode/image_reencode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../../engine/compose/context/book_fixture.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/object/dict.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/color/gfx_image_color_map.h"
#include "image_samples.h"
#include "support/jpx_test_images.h"
#include "support/outside_tools.h"
#include "support/pdf_builder.h"

namespace {

using namespace imagesamples;

// Opens a document whose images are the given streams, numbered from 4 in their order, drawn side by side on one
// page 100 points apart.
class ReencodeTest : public ::testing::Test {
 protected:
  // For a drawn image, entries holds only what open() does not add itself: type, subtype and the
  // size of 10 by 10 are put in front. For an extra stream, entries is the whole dictionary.
  struct Image {
    std::string entries;
    std::string data;
  };

  ReencodeTest() {
    // mkdtemp writes the folder's final name over the X's, so the pattern has to be a writable
    // array, not a pointer to a literal.
    char pattern[] = "/tmp/velto-reencode-test-XXXXXX";
    folder_ = ::mkdtemp(pattern);
  }
  ~ReencodeTest() override {
    // Members are destroyed only after this body has run, so without the reset the folder would be
    // removed while the book opened from it still existed.
    book_.reset();
    std::filesystem::remove_all(folder_);
  }

  // Extra streams are numbered straight after the images and are not drawn by the page: with four
  // images (4 to 7) the first extra is 8 and the second 9. Tests write these numbers into /SMask
  // and /Mask entries, so adding an image shifts them.
  void open(const std::vector<Image>& images, const std::vector<Image>& extra = {}) {
    PdfBuilder pdf;
    // Page and page tree name each other as Parent and Kids, so their numbers are needed before
    // either is written. The three reservations also make the first image number 4.
    const int catalog = pdf.reserve(), pages = pdf.reserve(), page = pdf.reserve();
    std::string xobjects, content;
    for (std::size_t i = 0; i < images.size(); ++i) {
      const int num =
          pdf.stream("/Type /XObject /Subtype /Image /Width 10 /Height 10 " + images[i].entries, images[i].data);
      xobjects += "/I" + std::to_string(i) + " " + std::to_string(num) + " 0 R ";
      // The matrix stretches the unit square to 100 by 100 points, so each of the 10 by 10 pixels
      // covers 10 points and image i spans x from 100 * i to 100 * i + 100.
      content += "q 100 0 0 100 " + std::to_string(100 * i) + " 0 cm /I" + std::to_string(i) + " Do Q\n";
    }
    for (const Image& image : extra) pdf.stream(image.entries, image.data);
    const int contents = pdf.stream("", content);
    pdf.object(page, "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 " +
                         std::to_string(100 * images.size()) + " 100] /Contents " + std::to_string(contents) +
                         " 0 R /Resources << /XObject << " + xobjects + ">> >> >>");
    pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    pdf.xrefTable(catalog);
    path_ = folder_ + "/images.pdf";
    writeBytes(path_, pdf.bytes());
    book_ = std::make_unique<OpenBook>(path_, GString(folder_));
    // A failed assertion here leaves open() only; the calling test goes on.
    ASSERT_TRUE(book_->ok());
  }

  // The colour map the rewriter captures for object num.
  std::shared_ptr<GfxImageColorMap> colorMap(int num) {
    const Object image = book_->xref()->fetch(num, 0);
    const Dict& dict = *image.streamGetDict();
    // A JPEG 2000 image may take its colour space, and its depth, from its data: RGB at 8 bits here.
    const Object cs = dict.lookup("ColorSpace"), bits = dict.lookup("BitsPerComponent");
    // A stencil names neither a colour space nor a depth, so it falls to the same DeviceRGB and
    // 8-bit defaults.
    std::shared_ptr<GfxColorSpace> space = cs.isName() || cs.isArray()
                                               ? GfxColorSpace::parse(cs, book_->xref(), nullptr)
                                               : GfxColorSpace::create(GfxColorSpaceMode::DeviceRGB, nullptr);
    auto map = std::make_shared<GfxImageColorMap>(bits.isInt() ? bits.getInt() : 8, dict.lookup("Decode"), space);
    // A null map leaves the source without a colour map, for which reencodeImage answers
    // Unchanged.
    return map->isOk() ? map : nullptr;
  }

  // The default visible box is the whole unit square, so nothing counts as hidden unless a test
  // narrows it. A softMask of 0 means that no map for a soft mask is handed over.
  ReencodeResult reencode(int num, std::vector<TQuad> hits, BlankScope scope = BlankScope::Erased,
                          DRect visible = {0, 0, 1, 1}, int softMask = 0) {
    hits_ = std::move(hits);
    ImageReencodeSource source;
    source.ref = Ref{num, 0};
    source.visibleBox = visible;
    // eraseHits is a view and owns no quads; the member keeps them alive beyond this call.
    source.eraseHits = hits_;
    source.colorMap = colorMap(num);
    if (softMask) source.softMaskColorMap = colorMap(softMask);
    return reencodeImage(book_->edit(), book_->writer(), source, scope);
  }

  // The writer's value of object num, as the next save writes it.
  Object current(int num) { return book_->writer().getObject(num, 0)->currentValue(); }
  std::string filterOf(int num) {
    const Object filter = current(num).streamGetDict()->lookup("Filter");
    // A missing filter and an array of filters both give the empty string.
    return filter.isName() ? filter.getName() : "";
  }

  // The qualification is needed: inside the class the plain name finds this member, which hides
  // the helper of the same name.
  std::vector<std::uint8_t> decoded(int num, int comps) { return imagesamples::decoded(current(num), comps); }

  std::string folder_, path_;
  std::unique_ptr<OpenBook> book_;
  std::vector<TQuad> hits_;
};

TEST_F(ReencodeTest, CoveredPixelsBecomeBlankInEveryKindOfImage) {
  auto gray = samples(1, [](int x, int y, int) { return 40 + 10 * x + y; });
  auto rgb = samples(3, [](int x, int y, int c) { return 20 + 15 * x + 5 * y + 30 * c; });
  auto cmyk = samples(4, [](int x, int y, int c) { return 60 + 10 * x + y + 20 * c; });
  // JPEG is lossy, so these samples are constant over the whole image, which leaves the blanked
  // edge as the only sharp change. The other images vary by position, so a shifted row or column
  // would show.
  auto smooth = samples(3, [](int, int, int c) { return 90 + 40 * c; });
  auto smoothInk = samples(4, [](int, int, int c) { return 30 + 40 * c; });
  auto nibbles = samples(1, [](int x, int y, int) { return (x + y) % 15; });
  auto bits = samples(1, [](int x, int y, int) { return (x + y) % 2; });
  auto colourBits = samples(3, [](int x, int, int c) { return (x + c) % 2; });
  std::vector<std::uint8_t> wholeColourBits;
  for (std::uint8_t v : colourBits) wholeColourBits.push_back(static_cast<std::uint8_t>(v * 255));
  // Only the left half of expected is compared; in the right half each sample must be blank,
  // within tolerance.
  struct Case {
    const char* what;
    std::string entries, data;
    int comps;
    std::vector<std::uint8_t> expected;  // as unpacked from the new stream
    int blank, tolerance;
    const char* filter;
  };
  // The top 4-bit value 15 must become 255, which gives a factor of 17: 14 becomes 238.
  std::vector<std::uint8_t> scaledNibbles;
  for (std::uint8_t v : nibbles) scaledNibbles.push_back(static_cast<std::uint8_t>(v * 17));
  // Three bits a sample, which the 8-bit range holds only when scaled with rounding: 7 becomes 255.
  auto eighths = samples(1, [](int x, int y, int) { return (x + y) % 8; });
  // Adding 3, half of 7 rounded down, rounds to the nearest value: 2 becomes 513 / 7 = 73, where
  // plain division of 510 by 7 would give 72.
  std::vector<std::uint8_t> scaledEighths;
  for (std::uint8_t v : eighths) scaledEighths.push_back(static_cast<std::uint8_t>((v * 255 + 3) / 7));
  // The function runs from C0, no ink, at tint 0 to full magenta at tint 1, so the blank sample of
  // this space is 0 and not 255.
  const std::string spot =
      "/ColorSpace [/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 0 0] "
      "/N 1 >>] /BitsPerComponent 8";
  // The blank value is the stored sample that shows as white: 255 for 8-bit grey and RGB, 0 for
  // inks and for grey under Decode [1 0], and 1 for 1-bit grey, which keeps its depth and so is
  // not scaled.
  const std::vector<Case> cases = {
      {"Flate grey", "/ColorSpace /DeviceGray /BitsPerComponent 8", bytesOf(gray), 1, gray, 255, 0, "FlateDecode"},
      {"RGB", "/ColorSpace /DeviceRGB /BitsPerComponent 8", bytesOf(rgb), 3, rgb, 255, 0, "FlateDecode"},
      {"CMYK", "/ColorSpace /DeviceCMYK /BitsPerComponent 8", bytesOf(cmyk), 4, cmyk, 0, 0, "FlateDecode"},
      {"JPEG", "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode", jpeg(smooth, 3), 3, smooth, 255, 40,
       "DCTDecode"},
      {"CMYK JPEG", "/ColorSpace /DeviceCMYK /BitsPerComponent 8 /Filter /DCTDecode", jpeg(smoothInk, 4), 4, smoothInk,
       0, 40, "DCTDecode"},
      {"4-bit grey, scaled to 8 bits", "/ColorSpace /DeviceGray /BitsPerComponent 4", bytesOf(pack(nibbles, 10, 4)), 1,
       scaledNibbles, 255, 0, "FlateDecode"},
      {"1-bit grey", "/ColorSpace /DeviceGray /BitsPerComponent 1", bytesOf(pack(bits, 10, 1)), 1, bits, 1, 0,
       "CCITTFaxDecode"},
      {"1-bit RGB, scaled to 8 bits", "/ColorSpace /DeviceRGB /BitsPerComponent 1", bytesOf(pack(colourBits, 30, 1)), 3,
       wholeColourBits, 255, 0, "FlateDecode"},
      {"grey under an inverting Decode", "/ColorSpace /DeviceGray /BitsPerComponent 8 /Decode [1 0]", bytesOf(gray), 1,
       gray, 0, 0, "FlateDecode"},
      {"3-bit grey, scaled with rounding", "/ColorSpace /DeviceGray /BitsPerComponent 3", bytesOf(pack(eighths, 10, 3)),
       1, scaledEighths, 255, 0, "FlateDecode"},
      {"a spot colour gets no tint", spot, bytesOf(gray), 1, gray, 0, 0, "FlateDecode"},
  };
  std::vector<Image> images;
  for (const Case& c : cases) images.push_back({c.entries, c.data});
  open(images);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const int num = 4 + static_cast<int>(i);
    ASSERT_EQ(reencode(num, {kRightHalf}), ReencodeResult::Reencoded) << c.what;
    EXPECT_EQ(filterOf(num), c.filter) << c.what;
    expectRightHalfBlank(decoded(num, c.comps), c.expected, c.comps, c.blank, c.tolerance, c.what);
  }

  // The saved file holds the new images, which outside checkers read and draw blank where they were covered.
  ASSERT_EQ(book_->edit().writeUpdateInfo(nullptr, false), 1);
  // The checks on the streams themselves have run by now, so a machine without the tools skips
  // only the rest.
  if (!outsidetools::have("qpdf") || !outsidetools::have("mutool")) GTEST_SKIP() << "no qpdf or mutool";
  const auto [check, checkStatus] = outsidetools::run("qpdf --check " + path_);
  EXPECT_EQ(checkStatus, 0) << check;
  const std::string ppm = folder_ + "/page.ppm";
  ASSERT_EQ(outsidetools::run("mutool draw -q -r 72 -o " + ppm + " " + path_).second, 0);
  const std::string drawn = fileBytes(ppm);
  // At 72 dots per inch a point is a pixel, so the page is 100 * cases.size() by 100 pixels of 3
  // bytes. Taking that from the file's length gives the length of the PPM header without parsing
  // it.
  const std::size_t pixels = drawn.size() - static_cast<std::size_t>(100 * 100 * cases.size() * 3);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The probe is in pixel row 50, at column 75 of each image, the middle of its blanked right
    // half. With 11 images, image 1 is probed at pixel 50 * 1100 + 175 = 55175.
    const std::size_t at = pixels + (50 * 100 * cases.size() + 100 * i + 75) * 3;
    for (int c = 0; c < 3; ++c) {
      // A bound below 255 admits the small errors of JPEG coding and colour conversion.
      EXPECT_GE(static_cast<std::uint8_t>(drawn[at + static_cast<std::size_t>(c)]), 245) << cases[i].what;
    }
  }
}

TEST_F(ReencodeTest, MasksAreBlankedWhereTheirImageIsAndStencilsPaintNothingThere) {
  // The value 255 serves twice: as full opacity in the 8-bit soft mask and, packed to single bits,
  // as a row of ones, ff c0.
  const auto opaque = samples(1, [](int, int, int) { return 255; });
  const auto zeros = samples(1, [](int, int, int) { return 0; });
  const auto gray = samples(1, [](int x, int, int) { return 10 * x; });
  open({{"/ColorSpace /DeviceGray /BitsPerComponent 8 /SMask 8 0 R", bytesOf(gray)},
        {"/ColorSpace /DeviceGray /BitsPerComponent 8 /Mask 9 0 R", bytesOf(gray)},
        {"/ImageMask true", bytesOf(pack(zeros, 10, 1))},
        {"/ImageMask true /Decode [1 0]", bytesOf(pack(opaque, 10, 1))}},
       {{"/Type /XObject /Subtype /Image /Width 10 /Height 10 /ColorSpace /DeviceGray /BitsPerComponent 8",
         bytesOf(opaque)},
        {"/Type /XObject /Subtype /Image /Width 10 /Height 10 /ImageMask true", bytesOf(pack(zeros, 10, 1))}});
  // Re-encoding image 4 also rewrites its soft mask, object 8, which is what gets checked. Blank
  // there is 0, fully transparent, while in the explicit mask below it is 1, masked out.
  ASSERT_EQ(reencode(4, {kRightHalf}), ReencodeResult::Reencoded);
  expectRightHalfBlank(decoded(8, 1), opaque, 1, 0, 0, "soft mask");
  ASSERT_EQ(reencode(5, {kRightHalf}), ReencodeResult::Reencoded);
  expectRightHalfBlank(decoded(9, 1), zeros, 1, 1, 0, "explicit mask");
  // A stencil's 0 paints: the covered part becomes 1, or 0 under an inverting Decode, which the new stream drops.
  ASSERT_EQ(reencode(6, {kRightHalf}), ReencodeResult::Reencoded);
  expectRightHalfBlank(decoded(6, 1), zeros, 1, 1, 0, "stencil");
  ASSERT_EQ(reencode(7, {kRightHalf}), ReencodeResult::Reencoded);
  EXPECT_FALSE(current(7).streamGetDict()->contains("Decode"));
  // The data was all ones, which painted under Decode [1 0]. Without that entry a painting sample
  // has to be stored as 0, hence the comparison with zeros.
  expectRightHalfBlank(decoded(7, 1), zeros, 1, 1, 0, "inverted stencil, as now stored");
}

TEST_F(ReencodeTest, OnlyAnExportBlanksWhatNoDrawingShowed) {
  const auto gray = samples(1, [](int x, int, int) { return 10 * x; });
  open({{"/ColorSpace /DeviceGray /BitsPerComponent 8", bytesOf(gray)},
        {"/ColorSpace /DeviceGray /BitsPerComponent 8", bytesOf(gray)}});
  const DRect leftHalf{0, 0, 0.5, 1};
  // With no erase areas, the visible box alone decides: columns 5 to 9 lie outside it.
  ASSERT_EQ(reencode(4, {}, BlankScope::ErasedAndHidden, leftHalf), ReencodeResult::Reencoded);
  expectBlankWhere(decoded(4, 1), gray, 255, [](int x, int) { return x >= 5; });
  // Erasing leaves what this page does not show for the pages that may show it.
  ASSERT_EQ(reencode(5, {}, BlankScope::Erased, leftHalf), ReencodeResult::Reencoded);
  // The stream is written anew even though nothing in it is blanked, so the result is Reencoded
  // with equal samples.
  EXPECT_EQ(decoded(5, 1), gray);
}

TEST_F(ReencodeTest, PaletteIndicesKeepTheirValuesAtEightBitsAndCoveredOnesTakeTheLightestEntry) {
  // A row of 0 1 2 3 0 1 2 3 0 1 packs at 2 bits to 1b 1b 10, the last four bits being padding.
  const auto indices = samples(1, [](int x, int, int) { return x % 4; });
  const auto bits = samples(1, [](int x, int y, int) { return (x + y) % 2; });
  // Red, green, white, blue: white is entry 2; and a two-entry palette whose entry 0 is white.
  open({{"/ColorSpace [/Indexed /DeviceRGB 3 <ff000000ff00ffffff0000ff>] /BitsPerComponent 2 /Decode [0 3]",
         bytesOf(pack(indices, 10, 2))},
        {"/ColorSpace [/Indexed /DeviceRGB 1 <ffffff000000>] /BitsPerComponent 1", bytesOf(pack(bits, 10, 1))}});
  ASSERT_EQ(reencode(4, {kRightHalf}), ReencodeResult::Reencoded);
  expectRightHalfBlank(decoded(4, 1), indices, 1, 2, 0, "2-bit palette");
  // Over 8-bit samples the Decode maps index n where it did over 2-bit ones.
  const Object decode = current(4).streamGetDict()->lookup("Decode");
  ASSERT_TRUE(decode.isArray());
  // Decode maps sample n to n * max / (2^bits - 1). Two bits with a maximum of 3 give n, and so do
  // eight bits with 255; a leftover 3 would send index 2 to 2 * 3 / 255, which is entry 0.
  EXPECT_DOUBLE_EQ(decode.arrayGet(1).getNum(), 255);

  ASSERT_EQ(reencode(5, {kRightHalf}), ReencodeResult::Reencoded);
  EXPECT_EQ(filterOf(5), "CCITTFaxDecode");
  expectRightHalfBlank(decoded(5, 1), bits, 1, 0, 0, "1-bit palette");
}

TEST_F(ReencodeTest, AColourKeyMaskMasksTheSameSamplesAtEightBits) {
  const auto nibbles = samples(1, [](int x, int, int) { return x; });
  open({{"/ColorSpace /DeviceGray /BitsPerComponent 4 /Mask [2 5]", bytesOf(pack(nibbles, 10, 4))},
        {"/ColorSpace /DeviceGray /BitsPerComponent 4 /Mask [2 20]", bytesOf(pack(nibbles, 10, 4))},
        {"/ColorSpace [/Indexed /DeviceGray 15 <00112233445566778899aabbccddeeff>] /BitsPerComponent 4 /Mask [2 5]",
         bytesOf(pack(nibbles, 10, 4))}});
  // Gives an empty list when Mask is missing or is not an array.
  auto maskOf = [&](int num) {
    const Object mask = current(num).streamGetDict()->lookup("Mask");
    std::vector<int> values;
    for (int i = 0; mask.isArray() && i < mask.arrayGetLength(); ++i) values.push_back(mask.arrayGet(i).getInt());
    return values;
  };
  ASSERT_EQ(reencode(4, {kRightHalf}), ReencodeResult::Reencoded);
  // The bounds scale by 17 as the samples do: 2 and 5 become 34 and 85, so sample 3, now 51, is
  // still masked and 6, now 102, is not.
  EXPECT_EQ(maskOf(4), (std::vector<int>{34, 85}));
  // A range beyond 4-bit samples masked nothing, and must not start masking 8-bit ones.
  ASSERT_EQ(reencode(5, {kRightHalf}), ReencodeResult::Reencoded);
  EXPECT_FALSE(current(5).streamGetDict()->contains("Mask"));
  // Palette indices keep their values, and so does the range.
  ASSERT_EQ(reencode(6, {kRightHalf}), ReencodeResult::Reencoded);
  EXPECT_EQ(maskOf(6), (std::vector<int>{2, 5}));
}

// The sample function is called with the component first, then x, unlike the one given to
// samples(), which takes x, y and then the component.
std::string jpx(int comps, OPJ_COLOR_SPACE space, std::function<int(int, int, int)> sample) {
  const Bytes coded =
      encodeJpx(JpxTestImage{kSide, kSide, comps, 8, space, false, 1, std::move(sample)}, OPJ_CODEC_JP2);
  return std::string(coded.begin(), coded.end());
}

TEST_F(ReencodeTest, AJpeg2000ImageBecomesJpegWithItsColourSpaceOrFlateWithItsPaletteIndices) {
  const auto rgb = samples(3, [](int, int, int c) { return 50 + 60 * c; });
  const auto indices = samples(1, [](int x, int, int) { return x % 4; });
  open({{"/Filter /JPXDecode /SMaskInData 1", jpx(3, OPJ_CLRSPC_SRGB, [](int c, int, int) { return 50 + 60 * c; })},
        {"/Filter /JPXDecode /ColorSpace [/Indexed /DeviceRGB 3 <ff000000ff000000ffffffff>] /BitsPerComponent 8",
         jpx(1, OPJ_CLRSPC_GRAY, [](int, int x, int) { return x % 4; })}});
  ASSERT_EQ(reencode(4, {kRightHalf}), ReencodeResult::Reencoded);
  EXPECT_EQ(filterOf(4), "DCTDecode");
  const Dict& photo = *current(4).streamGetDict();
  // The source dictionary had no colour space, as JPEG 2000 data carries its own. A JPEG stream
  // needs the entry, and SMaskInData has a meaning only for JPXDecode.
  EXPECT_TRUE(photo.lookup("ColorSpace").isName("DeviceRGB"));
  EXPECT_FALSE(photo.contains("SMaskInData"));
  expectRightHalfBlank(decoded(4, 3), rgb, 3, 255, 40, "JPEG 2000 photograph");

  ASSERT_EQ(reencode(5, {kRightHalf}), ReencodeResult::Reencoded);
  // Indices need lossless coding: a lossy 1 that came back as 2 would turn green into blue.
  EXPECT_EQ(filterOf(5), "FlateDecode");
  const std::vector<std::uint8_t> got = decoded(5, 1);
  ASSERT_EQ(got.size(), indices.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    // Only the uncovered columns are compared, and exactly.
    if (i % kSide < 5) {
      EXPECT_EQ(got[i], indices[i]) << i;
    }
  }
}

TEST_F(ReencodeTest, RowsTheDataLacksAreWrittenBlank) {
  const auto gray = samples(1, [](int x, int y, int) { return 10 * x + y; });
  // The data ends after 53 samples: five whole rows and three samples of the sixth.
  std::string half = bytesOf(gray).substr(0, 5 * kSide + 3);
  open({{"/ColorSpace /DeviceGray /BitsPerComponent 8", half}});
  ASSERT_EQ(reencode(4, {kRightHalf}), ReencodeResult::Reencoded);
  // Row 5 is expected blank throughout, so the three samples present for it are not kept either.
  expectBlankWhere(decoded(4, 1), gray, 255, [](int x, int y) { return y >= 5 || x >= 5; });
}

TEST_F(ReencodeTest, WhatCannotBeReadStaysAsItWas) {
  open({{"/ColorSpace /DeviceGray /BitsPerComponent 8", std::string(100, 'x')}},
       {{"/Type /XObject /Subtype /Image /Width 100000 /Height 100000 /ColorSpace /DeviceGray /BitsPerComponent 8",
         "xx"}});
  // Ten thousand million samples from two bytes are refused rather than written out blank.
  EXPECT_EQ(reencode(5, {kRightHalf}), ReencodeResult::Failed);
  // The source is built by hand because reencode() would fill in the colour map this case has to
  // lack.
  ImageReencodeSource source;
  source.ref = Ref{4, 0};
  source.eraseHits = std::span(&kRightHalf, 1);
  EXPECT_EQ(reencodeImage(book_->edit(), book_->writer(), source, BlankScope::Erased), ReencodeResult::Unchanged)
      << "no colour map";
  // Object 1 is the catalog, a plain dictionary.
  source.ref = Ref{1, 0};
  EXPECT_EQ(reencodeImage(book_->edit(), book_->writer(), source, BlankScope::Erased), ReencodeResult::Unchanged)
      << "no stream";
  // This image was opened without a Filter, whereas the re-encoded streams in the tests above name
  // one, so an empty name shows that it was left alone.
  EXPECT_EQ(filterOf(4), "") << "the image as it was";
}

}  // namespace
