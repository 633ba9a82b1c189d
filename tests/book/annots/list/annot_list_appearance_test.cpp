/*
 * Checks which appearance streams the annotation list writes, and into which objects, when entries
 * are recoloured, shown, rebuilt or given an icon. The rule running through the cases is
 * ownership: a stream that came with the file may be shared, so a change goes to a new object,
 * while an object the list made itself is rewritten in place. Object numbers show which of the two
 * happened, and rendered pixels or stream text show that neighbours kept their look. Modification
 * dates are compared where storing an appearance must not count as an edit.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "annot_list_fixture.h"
#include "engine/annot/annotation/annot.h"
#include "engine/core/writer/velto_writer.h"

namespace {

RasterColor pixel(const RasterBitmap& bitmap, int x, int y) {
  RasterColor c{};
  bitmap.getPixel(x, y, c);
  return c;
}

// The limits leave room for small rounding in the rendered colour, but reject white, where every
// channel is high.
bool isRed(const RasterColor& c) { return c[0] > 200 && c[1] < 60 && c[2] < 60; }
bool isBlue(const RasterColor& c) { return c[2] > 200 && c[0] < 60 && c[1] < 60; }
bool isGreen(const RasterColor& c) { return c[1] > 200 && c[0] < 60 && c[2] < 60; }

// The pixels of the 20-point square at (x, y) of page space.
std::vector<RasterColor> square(const RasterBitmap& bitmap, int x, int y) {
  std::vector<RasterColor> pixels;
  // Bitmap rows run downwards from the top of a page 200 high, so a square at y = 10 covers rows
  // 170 to 189.
  for (int row = 200 - y - 20; row < 200 - y; ++row) {
    for (int col = x; col < x + 20; ++col) pixels.push_back(pixel(bitmap, col, row));
  }
  return pixels;
}

const ListBook::Obj kRedSquare = {5, "/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "1 0 0 rg 0 0 20 20 re f"};

TEST(AnnotListAppearance, RecolouringOneOfTwoSharingAnAppearanceLeavesTheOther) {
  ListBook book({kRedSquare,
                 {10, "<< /Subtype /Square /Rect [10 10 30 30] /AP << /N 5 0 R >> >>"},
                 {11, "<< /Subtype /Square /Rect [60 10 80 30] /AP << /N 5 0 R >> >>"}},
                {10, 11});
  const std::unique_ptr<RasterBitmap> before = book.render();
  ASSERT_TRUE(isRed(pixel(*before, 20, 180)));
  ASSERT_TRUE(isRed(pixel(*before, 70, 180)));
  const std::string shared = streamText(book.fetch(5), book.xref());

  Selected page(book.list, 1);
  ASSERT_EQ(book.list.SetICColor(0, 0, 0, 1), 1);
  // The lookup without fetching gives the reference itself; a resolved stream would not tell which
  // object it came from.
  const int own = numberOf(book.entryValue(0, "AP").dictLookupNF("N"));
  EXPECT_NE(own, 5);
  EXPECT_EQ(numberOf(book.entryValue(1, "AP").dictLookupNF("N")), 5);
  EXPECT_EQ(streamText(book.fetch(5), book.xref()), shared);

  const std::unique_ptr<RasterBitmap> after = book.render();
  EXPECT_TRUE(isBlue(pixel(*after, 20, 180)));
  // Every pixel of the second square is compared, so a partial change to the shared stream would
  // show as well.
  EXPECT_EQ(square(*after, 60, 10), square(*before, 60, 10));

  // The object the list made for the first square is its own: a second change rewrites it in place.
  ASSERT_EQ(book.list.SetICColor(0, 0, 1, 0), 1);
  EXPECT_EQ(numberOf(book.entryValue(0, "AP").dictLookupNF("N")), own);
  EXPECT_TRUE(isGreen(pixel(*book.render(), 20, 180)));
  EXPECT_EQ(square(*book.render(), 60, 10), square(*before, 60, 10));
}

TEST(AnnotListAppearance, ShowingAPageStoresMissingAppearancesWithoutDating) {
  const std::vector<int> secondPage = {12};
  ListBook book({{10, "<< /Subtype /Square /Rect [10 10 30 30] /IC [0 1 0] /M (D:20000101000000Z) >>"},
                 {11, "<< /Subtype /Square /Rect [60 10 80 30] /IC [0 1 0] /F 2 >>"},
                 {12, "<< /Subtype /Square /Rect [500 500 520 520] /IC [0 1 0] >>"}},
                {10, 11}, {}, &secondPage);
  EXPECT_FALSE(isGreen(pixel(*book.render(), 20, 180)));
  // Only entry 10 is counted, and its M stays as it was: preparing a page for display is not an
  // edit by the user.
  EXPECT_EQ(book.list.PrepareMissingAppearances(1), 1);
  const Object note = book.fetch(10);
  EXPECT_TRUE(note.dictLookup("AP").dictLookup("N").isStream());
  EXPECT_EQ(note.dictLookup("M").getString().view(), "D:20000101000000Z");
  EXPECT_TRUE(isGreen(pixel(*book.render(), 20, 180)));
  // Hidden entries get nothing; a page whose only entry lies off the page answers 0.
  EXPECT_TRUE(book.fetch(11).dictLookup("AP").isNull());
  EXPECT_EQ(book.list.PrepareMissingAppearances(2), 0);
  EXPECT_EQ(book.list.PrepareMissingAppearances(3), 0);
}

TEST(AnnotListAppearance, StoredMissingAppearanceKeepsTheRectItWasDrawnFor) {
  // An arrow at the end of a line reaches past its Rect; the generator draws for a grown one.
  ListBook book({{10,
                  "<< /Subtype /Line /Rect [50 95 150 105] /L [50 100 150 100] /LE [/None /ClosedArrow] "
                  "/C [1 0 0] /BS << /W 4 >> /M (D:2000) >>"}},
                {10});
  ASSERT_EQ(book.list.PrepareMissingAppearances(1), 1);
  const Object line = book.fetch(10);
  const Object rect = line.dictLookup("Rect"),
               bbox = line.dictLookup("AP").dictLookup("N").streamGetDict()->lookup("BBox");
  ASSERT_EQ(rect.arrayGetLength(), 4);
  // A viewer fits the BBox to the Rect, so the two sizes must agree. Storing the stream for the
  // grown box but leaving the old Rect would squeeze the arrow.
  EXPECT_NEAR(rect.arrayGet(2).getNum() - rect.arrayGet(0).getNum(),
              bbox.arrayGet(2).getNum() - bbox.arrayGet(0).getNum(), 1e-3);
  EXPECT_NEAR(rect.arrayGet(3).getNum() - rect.arrayGet(1).getNum(),
              bbox.arrayGet(3).getNum() - bbox.arrayGet(1).getNum(), 1e-3);
  EXPECT_EQ(line.dictLookup("M").getString().view(), "D:2000");
}

TEST(AnnotListAppearance, StoresOnlyAStreamThatABuilderMade) {
  ListBook book({kRedSquare,
                 {10, "<< /Subtype /Square /Rect [10 10 30 30] /AP << /N 5 0 R >> /M (D:2000) >>"},
                 {11, "<< /Subtype /Sound /Rect [60 10 80 30] >>"}},
                {10, 11});
  Selected page(book.list, 1);
  {
    // The cached appearance is the file's reference: nothing to store.
    std::lock_guard lock(book.docLock());
    const Object dict = book.entryDict(0);
    EXPECT_EQ(book.list.EnsureAppearanceStream(*dict.getDict(), book.list.GetEntry(0), true), 0);
  }
  EXPECT_EQ(book.entryValue(0, "M").getString().view(), "D:2000");
  // No builder draws a sound: its colour changes, and AP N does not appear pointing at nothing.
  EXPECT_EQ(book.list.SetColor(1, 1, 0, 0), 1);
  EXPECT_TRUE(book.entryValue(1, "AP").isNull());
}

TEST(AnnotListAppearance, CheckBoxGetsStateObjectsOfItsOwn) {
  ListBook book({{20, "/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "% on"},
                 {21, "/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "% off"},
                 {10,
                  "<< /Subtype /Widget /FT /Btn /Rect [0 0 20 20] /V /On /AS /On /MK << /BG [1] >> "
                  "/AP << /N << /On 20 0 R /Off 21 0 R >> >> >>"}},
                {10});
  Selected page(book.list, 1);
  // The entry and its dictionary are handled directly here, so the test holds the document lock
  // itself. Setters such as SetICColor are called without it in the cases above.
  std::lock_guard lock(book.docLock());
  Annot* box = book.list.GetEntry(0);
  // Each state gets an object of its own, since On and Off look different, and the file's objects
  // 20 and 21 keep their bytes in case something else refers to them.
  ASSERT_EQ(book.list.RegenerateAppearance(box, *book.list.GetEditableDict(box, false), 0), 1);
  const Object states = book.entryDict(0).dictLookup("AP").dictLookup("N");
  const int on = numberOf(states.dictLookupNF("On")), off = numberOf(states.dictLookupNF("Off"));
  EXPECT_NE(on, 20);
  EXPECT_NE(off, 21);
  EXPECT_NE(on, off);
  EXPECT_EQ(streamText(book.fetch(20), book.xref()), "% on");
  EXPECT_EQ(streamText(book.fetch(21), book.xref()), "% off");
  // AS is On, so the entry's current appearance must already be the new On object and not the
  // file's 20.
  EXPECT_EQ(numberOf(box->getAppearance()), on);
  // A rebuild reuses the objects the list made.
  ASSERT_EQ(book.list.RegenerateAppearance(box, *book.list.GetEditableDict(box, false), 0), 1);
  const Object again = book.entryDict(0).dictLookup("AP").dictLookup("N");
  EXPECT_EQ(numberOf(again.dictLookupNF("On")), on);
  EXPECT_EQ(numberOf(again.dictLookupNF("Off")), off);
}

TEST(AnnotListAppearance, RedactionOverlayIsOneObjectUnderThreeNames) {
  ListBook book({{10, "<< /Subtype /Redact /Rect [10 10 60 30] /IC [0 0 0] /C [1 0 0] >>"}}, {10});
  Selected page(book.list, 1);
  std::lock_guard lock(book.docLock());
  Annot* redact = book.list.GetEntry(0);
  EXPECT_EQ(book.list.RegenerateAppearance(redact, *book.list.GetEditableDict(redact, true), 1), 1);
  const Object dict = book.entryDict(0);
  // RO, AP R and AP D must carry the same number, while the normal appearance N is a separate
  // object. Comparing stream contents could not tell one shared object from equal copies.
  const int overlay = numberOf(dict.dictLookupNF("RO"));
  EXPECT_GT(overlay, 0);
  EXPECT_EQ(numberOf(dict.dictLookup("AP").dictLookupNF("R")), overlay);
  EXPECT_EQ(numberOf(dict.dictLookup("AP").dictLookupNF("D")), overlay);
  EXPECT_NE(numberOf(dict.dictLookup("AP").dictLookupNF("N")), overlay);
}

// Two buttons on one page, plus an image and a turned form from the file to use as icons. Having
// two widgets lets a case show what happens to an image that both of them use.
class WidgetIcons : public ::testing::Test {
 protected:
  static constexpr const char* kButton = "<< /Subtype /Widget /FT /Btn /Ff 65536 /Rect [0 0 40 40] >>";
  ListBook book{{{10, kButton},
                 {11, kButton},
                 {30,
                  "/Type /XObject /Subtype /Image /Width 64 /Height 32 /ColorSpace /DeviceGray "
                  "/BitsPerComponent 8",
                  std::string(64 * 32, '\x80')},
                 {31,
                  "/Type /XObject /Subtype /Form /BBox [0 0 20 10] /Matrix [0.70710678 0.70710678 -0.70710678 "
                  "0.70710678 0 0]",
                  "0 0 20 10 re f"}},
                {10, 11}};

  // The page stays selected for the whole test, because entries are reached by their index in the
  // selected page; TearDown gives the selection back.
  void SetUp() override { book.list.BeginPage(1); }
  void TearDown() override { book.list.EndPage(); }

  // Takes the document lock for this one call, so the cases need not hold it. A null icon removes
  // the present one.
  int setIcon(int i, const Object* icon) {
    std::lock_guard lock(book.docLock());
    return book.list.SetWidgetIcon(book.list.GetEntry(i), icon);
  }
  Object iconForm(int i) { return book.entryDict(i).dictLookup("MK").dictLookup("I"); }
  // A copy of the file's image as a new object, as one added since opening.
  Object newImage() { return Object::editObj(book.writer().newObject(book.fetch(30))); }
  // References are fetched with generation 0 and objects added since opening with -1. A deleted
  // object no longer yields a stream.
  bool isGone(const Object& image) { return !book.xref()->fetch(numberOf(image), image.isRef() ? 0 : -1).isStream(); }
};

TEST_F(WidgetIcons, ImageIconIsDrawnAtItsPixelSize) {
  const Object image = Object::ref(30, 0);
  ASSERT_EQ(setIcon(0, &image), 1);
  const Object form = iconForm(0);
  const Object bbox = form.streamGetDict()->lookup("BBox");
  EXPECT_EQ(bbox.arrayGet(2).getNum(), 64);
  EXPECT_EQ(bbox.arrayGet(3).getNum(), 32);
  // PDF draws an image into the unit square, so the matrix stretches it to 64 by 32, one unit per
  // pixel.
  EXPECT_EQ(streamText(form, book.xref()), "q 64 0 0 32 0 0 cm /IMG Do Q");
  EXPECT_EQ(numberOf(book.entryValue(0, "VELTO_IMAGE")), 30);
  // No icon: MK I and the image key go.
  ASSERT_EQ(setIcon(0, nullptr), 1);
  EXPECT_TRUE(iconForm(0).isNull());
  EXPECT_TRUE(book.entryValue(0, "VELTO_IMAGE").isNull());
  // Removing the icon drops only the widget's links to the image; the image belongs to the file
  // and stays.
  EXPECT_FALSE(isGone(image));
}

TEST_F(WidgetIcons, FormIconBoxHoldsAllItsTurnedCorners) {
  const Object icon = Object::ref(31, 0);
  ASSERT_EQ(setIcon(0, &icon), 1);
  const Object form = iconForm(0);
  const Object bbox = form.streamGetDict()->lookup("BBox");
  // A 20 x 10 box turned by 45 degrees spans 21.21 both ways, from x = -7.07.
  EXPECT_NEAR(bbox.arrayGet(0).getNum(), 0, 1e-9);
  // The turned corners are (0, 0), (14.14, 14.14), (-7.07, 7.07) and (7.07, 21.21). The box needs
  // all four: the first and last alone would give a width of 7.07. Moving right by 7.0711 brings
  // the leftmost corner to 0.
  EXPECT_NEAR(bbox.arrayGet(2).getNum(), 21.2132, 1e-3);
  EXPECT_NEAR(bbox.arrayGet(3).getNum(), 21.2132, 1e-3);
  EXPECT_NE(streamText(form, book.xref()).find("1 0 0 1 7.0711 "), std::string::npos);
  // The image key is written for image icons; a form icon leaves it out.
  EXPECT_TRUE(book.entryValue(0, "VELTO_IMAGE").isNull());
}

TEST_F(WidgetIcons, PreviousImageGoesOnlyWhenNewAndThisWidgetsAlone) {
  const Object fileImage = Object::ref(30, 0);
  const Object mine = newImage(), shared = newImage(), next = newImage();
  // Each call replaces the icon before it. The file's image survives, the new one used by this
  // widget alone is deleted, and the shared one survives because widget 1 took it before widget 0
  // let go.
  ASSERT_EQ(setIcon(0, &fileImage), 1);
  ASSERT_EQ(setIcon(0, &mine), 1);
  EXPECT_FALSE(isGone(fileImage));
  ASSERT_EQ(setIcon(0, &shared), 1);
  EXPECT_TRUE(isGone(mine));
  ASSERT_EQ(setIcon(1, &shared), 1);
  ASSERT_EQ(setIcon(0, &next), 1);
  EXPECT_FALSE(isGone(shared));
  EXPECT_EQ(numberOf(book.entryValue(1, "VELTO_IMAGE")), numberOf(shared));
}

}  // namespace
