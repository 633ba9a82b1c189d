/*
 * Builds small PDF documents in memory and checks how a page's annotations are read, drawn, edited
 * and saved. The drawing tests install DefaultSettings first, open the document, render page 1
 * into a bitmap and probe single pixels for red or white. The editing tests work on the list that
 * the page or an EditSession hands out, then look at the changed objects or at the saved file
 * opened again. PDF coordinates grow upwards while bitmap rows count from the top, so at 72 dpi a
 * probe converts a height y to row 200 - y on the 200-point pages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "../../core/document/memory_document.h"
#include "../../core/edit/edit_session.h"
#include "engine/annot/list/annots.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/render/device/raster_output_dev.h"
#include "support/error_recorder.h"
#include "support/pdf_builder.h"

namespace {

// The process's settings for the life of the object: annotations are drawn only when they say so.
class DefaultSettings {
 public:
  // The pointer in force before is kept in previous_ and put back by the destructor, so objects of
  // this class must end in the reverse order of their creation. A test declares one before it
  // renders and keeps it to the end of its body.
  DefaultSettings() : params_("/nonexistent/config"), previous_(globalParams) { globalParams = &params_; }
  ~DefaultSettings() { globalParams = previous_; }

 private:
  GlobalParams params_;
  GlobalParams* previous_;
};

// One 200 x 200 page whose annotations each show a red square through their appearance, one per cell of 30
// points, and an optional content group that is off.
struct AnnotPage {
  struct Cell {
    const char* name;
    std::string entries;
    bool onScreen, inPrint;
  };
  // The F values are sums of flag bits: 2 is Hidden, 4 is Print and 32 is NoView. So 6 is
  // printable but hidden, and 36 is printable but kept off the screen. A cell's index also fixes
  // its object number and its place on the page, so reordering the table moves the squares but
  // needs no other change.
  std::vector<Cell> cells = {
      {"printable square", "/Subtype /Square /F 4", true, true},
      {"hidden", "/Subtype /Square /F 6", false, false},
      {"NoView", "/Subtype /Square /F 36", false, true},
      {"not printable", "/Subtype /Square /F 0", true, false},
      {"popup", "/Subtype /Popup /F 4", false, false},
      {"reply", "/Subtype /Text /F 4 /IRT 9 0 R", false, false},
      {"layer off", "/Subtype /Square /F 4 /OC 3 0 R", false, false},
      {"missing subtype", "/F 4", false, false},
      {"after the damaged one", "/Subtype /Circle /F 4", true, true},
  };

  std::string bytes() const {
    PdfBuilder pdf;
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [3 0 R] /D << /OFF [3 0 R] >> >> >>");
    pdf.object(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>");
    pdf.object(3, "<< /Type /OCG /Name (Notes) >>");
    // All cells share this one form. Its 10 x 10 box is stretched to the 20 x 20 rectangle of each
    // annotation, so a drawn cell is red throughout and its centre is a fair probe.
    pdf.stream(5, "/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "1 0 0 rg 0 0 10 10 re f");
    std::string annots;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const int num = 10 + static_cast<int>(i);
      // Six cells fill a row. Cell 7 gets x = 10 + 30 = 40 and y = 10 + 40 = 50, and centre(7)
      // gives pixel (50, 140). There is room for 18 cells: a fourth row would start at y = 130,
      // where the two links lie, and object numbers from 30 up belong to those links.
      const double x = 10 + 30 * static_cast<double>(i % 6), y = 10 + 40 * static_cast<double>(i / 6);
      pdf.object(num, "<< " + cells[i].entries + " /Rect [" + std::to_string(x) + " " + std::to_string(y) + " " +
                          std::to_string(x + 20) + " " + std::to_string(y + 20) + "] /AP << /N 5 0 R >> >>");
      annots += std::to_string(num) + " 0 R ";
    }
    // Links draw their border from BS, Border and C, never their appearance; an empty C draws none.
    pdf.object(30, "<< /Subtype /Link /Rect [10 130 50 170] /Border [0 0 4] /C [0 0 1] /AP << /N 5 0 R >> >>");
    pdf.object(31, "<< /Subtype /Link /Rect [70 130 110 170] /Border [0 0 4] /C [] >>");
    annots += "30 0 R 31 0 R";
    pdf.object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [" + annots + "] >>");
    // This is the note that the reply cell names in IRT. It is left out of the page's Annots
    // array, so it is not drawn itself.
    pdf.object(9, "<< /Subtype /Text /Rect [0 0 1 1] >>");
    pdf.xrefTable(1);
    return pdf.bytes();
  }

  // The centre pixel of cell i, at 72 dpi (a point is a pixel, rows from the top).
  static std::pair<int, int> centre(std::size_t i) {
    return {20 + 30 * static_cast<int>(i % 6), 200 - (20 + 40 * static_cast<int>(i / 6))};
  }
};

// Renders page 1 at 72 dpi, where one point is one pixel. startDoc comes before display, and
// takeBitmap hands the bitmap to the caller because the device ends with this function.
std::unique_ptr<RasterBitmap> render(PDFDoc& doc, bool printing) {
  RasterOutputDev dev(rasterModeRGB8, {255, 255, 255}, true, true);
  dev.startDoc(doc.getXRef());
  doc.getCatalog()->getPage(1)->display(&dev, 0, printing, true, 1, -1, nullptr, 72, 72);
  return dev.takeBitmap();
}

RasterColor pixel(const RasterBitmap& bitmap, int x, int y) {
  RasterColor c{};
  bitmap.getPixel(x, y, c);
  return c;
}

// The bands leave room for small rounding in the colours but do not touch each other. A blue or
// blended pixel is neither red nor white, so a probe that must be white also fails on a stray
// border.
bool isRed(const RasterColor& c) { return c[0] > 200 && c[1] < 60 && c[2] < 60; }
bool isWhite(const RasterColor& c) { return c[0] > 240 && c[1] > 240 && c[2] > 240; }

TEST(PageAnnotations, DrawWhatTheirFlagsLayerAndOutputAllow) {
  DefaultSettings settings;
  AnnotPage page;
  // The recorder has to exist before the annotations are read, because the last check looks for
  // the report about the cell without a Subtype. The cell after it must still be drawn, which
  // shows that one bad entry does not end the list.
  ErrorRecorder errors;
  const auto doc = openMemoryDocument(page.bytes());
  ASSERT_TRUE(doc->isOk());
  for (bool printing : {false, true}) {
    SCOPED_TRACE(printing ? "print" : "screen");
    const std::unique_ptr<RasterBitmap> bitmap = render(*doc, printing);
    for (std::size_t i = 0; i < page.cells.size(); ++i) {
      SCOPED_TRACE(page.cells[i].name);
      const auto [x, y] = AnnotPage::centre(i);
      const bool shown = printing ? page.cells[i].inPrint : page.cells[i].onScreen;
      EXPECT_EQ(isRed(pixel(*bitmap, x, y)), shown);
      // Not being red is too weak here: a suppressed annotation must leave the paper untouched.
      if (!shown) {
        EXPECT_TRUE(isWhite(pixel(*bitmap, x, y)));
      }
    }
    // The blue link border on screen; links carry no Print flag, so printing leaves them out.
    const RasterColor edge = pixel(*bitmap, 11, 200 - 150), inside = pixel(*bitmap, 30, 200 - 150);
    EXPECT_EQ(edge[2] > 200 && edge[0] < 60, !printing);
    EXPECT_TRUE(isWhite(inside));
    EXPECT_TRUE(isWhite(pixel(*bitmap, 71, 200 - 150)));
  }
  EXPECT_TRUE(contains(errors.messages(), "Missing 'Subtype' entry in annotation dictionary"));
}

// Link borders round QuadPoints stored either way, the upper pair then the lower (as writers store lines of text) or
// round the edge: the outline is drawn, never the diagonals, and an underline runs along the lower edge.
TEST(PageAnnotations, LinkQuadsAreOutlinedWhicheverOrderTheirCornersCome) {
  DefaultSettings settings;
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  // The three links share one large Rect and differ in their quads. A border drawn round the Rect
  // instead of the quad would leave the probes on the quads' edges white.
  const std::string link = "/Subtype /Link /Rect [20 20 180 180] /C [1 0 0] ";
  pdf.object(10, "<< " + link + "/Border [0 0 2] /QuadPoints [20 180 180 180 20 140 180 140] >>");
  pdf.object(11, "<< " + link + "/Border [0 0 2] /QuadPoints [20 100 180 100 180 120 20 120] >>");
  pdf.object(12, "<< " + link + "/BS << /S /U /W 2 >> /QuadPoints [20 80 180 80 20 40 180 40] >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [10 0 R 11 0 R 12 0 R] >>");
  pdf.xrefTable(1);
  const auto doc = openMemoryDocument(pdf.bytes());
  ASSERT_TRUE(doc->isOk());
  const std::unique_ptr<RasterBitmap> bitmap = render(*doc, false);
  // Rows from the top: y = 200 - points.
  for (const auto& [name, top, bottom] : {std::tuple{"upper pair first", 180, 140}, {"round the edge", 120, 100}}) {
    SCOPED_TRACE(name);
    // For the first quad this is row 200 - 160 = 40. Joining corners stored as pairs in their
    // plain order would draw two diagonals that cross at x = 100 in this row.
    const int middle = 200 - (top + bottom) / 2;
    EXPECT_TRUE(isWhite(pixel(*bitmap, 100, middle))) << "no diagonals cross in the middle";
    // The pen is centred on each edge.
    EXPECT_TRUE(isRed(pixel(*bitmap, 100, 200 - top)));
    // With a pen 2 wide centred on y = 140, the rows 59 and 60 are painted, and 200 - 140 - 1
    // picks row 59. The right side uses x = 179 for the same reason.
    EXPECT_TRUE(isRed(pixel(*bitmap, 100, 200 - bottom - 1)));
    EXPECT_TRUE(isRed(pixel(*bitmap, 20, middle)));
    EXPECT_TRUE(isRed(pixel(*bitmap, 179, middle)));
  }
  EXPECT_TRUE(isRed(pixel(*bitmap, 100, 200 - 40 - 1))) << "the underline is along the lower edge";
  EXPECT_TRUE(isWhite(pixel(*bitmap, 100, 200 - 80 + 1)));
}

TEST(PageAnnotations, DisplayListsNumberInlineDictionariesByPosition) {
  PdfBuilder pdf;
  const int catalog = pdf.catalogWithPages(1);
  pdf.object(12, "<< /Subtype /Text /Rect [0 0 1 1] >>");
  pdf.xrefTable(catalog);
  const auto doc = openMemoryDocument(pdf.bytes());
  ErrorRecorder errors;
  const Object annots = Object::array(doc->getXRef());
  Object inlineNote = Object::dict(doc->getXRef());
  inlineNote.dictAdd("Subtype", Object::name("Text"));
  // Both dictionaries take the same rectangle, so the lack of a Subtype is the only thing that can
  // drop the first one.
  Object rect = Object::array();
  for (int v : {0, 0, 5, 5}) rect.arrayAdd(Object::integer(v));
  inlineNote.dictAdd("Rect", rect);
  Object noSubtype = Object::dict(doc->getXRef());
  noSubtype.dictAdd("Rect", rect);
  Object array = annots;
  array.arrayAdd(noSubtype);
  array.arrayAdd(inlineNote);
  array.arrayAdd(Object::ref(12, 0));
  Annots list(doc.get(), array, 3, true);
  ASSERT_EQ(list.getNumAnnots(), 2);
  // The dropped dictionary still counts for the numbering. The note is at index 1 of the array,
  // which gives -2, although it is entry 0 of the list. The -3 mirrors page number 3 passed to the
  // list. Negative numbers cannot clash with those of real objects such as 12 0.
  EXPECT_EQ(list.getAnnot(0)->getRef(), (Ref{-2, -3}));
  EXPECT_EQ(list.getAnnot(1)->getRef(), (Ref{12, 0}));
  EXPECT_EQ(list.getAnnot(2), nullptr);
}

// An inline dictionary has no object number, so it cannot be rewritten by itself on saving. Under
// an EditSession the page's list therefore turns it into an object of its own, and this has to
// hold for both save modes.
TEST(PageAnnotations, EditingListsGiveInlineDictionariesObjectsOfTheirOwn) {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Annots [<< /Subtype /Square /Rect [1 1 9 9] >> "
             "4 0 R] >>");
  pdf.object(4, "<< /Subtype /Widget /Rect [10 10 20 20] >>");
  pdf.xrefTable(1);
  for (SaveMode mode : {SaveMode::kIncremental, SaveMode::kFull}) {
    SCOPED_TRACE(saveModeName(mode));
    EditSession session(pdf.bytes(), mode);
    Page* page = session.doc().getCatalog()->getPage(1);
    Annots* list = page->getAnnots();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getNumAnnots(), 2);
    // The file's highest object number is 4, so anything above it was newly given out.
    EXPECT_GT(list->getAnnot(0)->getRef().num, 4);
    EXPECT_TRUE(list->hasWidgets());
    // Asking again returns the same list, so pointers to its annotations stay good and the inline
    // dictionary is not converted twice.
    EXPECT_EQ(page->getAnnots(), list);
    const Object annots = page->getAnnotsObj().fetch(session.doc().getXRef());
    ASSERT_TRUE(annots.isArray());
    // arrayGetNF shows what the slot itself holds, while arrayGet follows it to the dictionary.
    // The slot has changed kind but still leads to the same Square, and after saving it must be a
    // plain reference.
    EXPECT_TRUE(annots.arrayGetNF(0).isEditObj());
    EXPECT_EQ(annots.arrayGet(0).dictLookup("Subtype").getName(), "Square");

    const std::string saved = session.save();
    ASSERT_FALSE(saved.empty());
    // The verdict is optional. When there is none, this check is skipped and the test relies on
    // reopening the saved bytes.
    if (auto verdict = qpdfAccepts(session.lastPath())) {
      EXPECT_TRUE(*verdict);
    }
    const auto reopened = openMemoryDocument(saved);
    const Object savedAnnots = reopened->getCatalog()->getPage(1)->getAnnotsObj().fetch(reopened->getXRef());
    ASSERT_EQ(savedAnnots.arrayGetLength(), 2);
    EXPECT_TRUE(savedAnnots.arrayGetNF(0).isRef());
    EXPECT_EQ(savedAnnots.arrayGet(0).dictLookup("Subtype").getName(), "Square");
  }
}

TEST(PageAnnotations, InsertAndRemoveClampTheirIndex) {
  const Object dict = [] {
    Object d = Object::dict();
    d.dictAdd("Subtype", Object::name("Widget"));
    Object rect = Object::array();
    for (int v : {0, 0, 1, 1}) rect.arrayAdd(Object::integer(v));
    d.dictAdd("Rect", rect);
    return d;
  }();
  // The list needs neither a document nor an array to start from, and begins empty.
  Annots list(nullptr, Object::null(), 1, true);
  EXPECT_FALSE(list.hasWidgets());
  list.insertAnnot(0, std::make_unique<Annot>(Ref{1, 0}, nullptr, *dict.getDict(), 1, true));
  // Index 5 is past the end and appends, and -3 goes to the front, so the order becomes 3, 1, 2.
  list.insertAnnot(5, std::make_unique<Annot>(Ref{2, 0}, nullptr, *dict.getDict(), 1, true));
  list.insertAnnot(-3, std::make_unique<Annot>(Ref{3, 0}, nullptr, *dict.getDict(), 1, true));
  ASSERT_EQ(list.getNumAnnots(), 3);
  EXPECT_EQ(list.getAnnot(0)->getRef().num, 3);
  EXPECT_EQ(list.getAnnot(2)->getRef().num, 2);
  EXPECT_TRUE(list.hasWidgets());
  // An index past the end removes nothing. If 7 were clamped to the last entry, the next call
  // would leave one annotation instead of the two expected below.
  list.removeAnnot(7);
  list.removeAnnot(0);
  EXPECT_EQ(list.getNumAnnots(), 2);
  EXPECT_EQ(list.getAnnot(0)->getRef().num, 1);
}

}  // namespace

namespace {

std::string noZoomDocument() {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] >>");
  // The flags 12 are Print (4) plus NoZoom (8).
  pdf.object(4, "<< /Subtype /Stamp /F 12 /Rect [50 50 70 70] /AP << /N 5 0 R >> >>");
  pdf.stream(5, "/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "1 0 0 rg 0 0 10 10 re f");
  pdf.xrefTable(1);
  return pdf.bytes();
}

TEST(PageAnnotations, NoZoomKeepsItsSizeUnlessDrawnAloneAtItsRect) {
  DefaultSettings settings;
  const auto doc = openMemoryDocument(noZoomDocument());
  Page* page = doc->getCatalog()->getPage(1);
  {
    // At 144 dpi the square keeps 20 pixels, hung from its top-left corner (100, 260).
    RasterOutputDev dev(rasterModeRGB8, {255, 255, 255}, true, true);
    dev.startDoc(doc->getXRef());
    page->display(&dev, 0, false, true, 1, -1, nullptr, 144, 144);
    EXPECT_TRUE(isRed(pixel(*dev.getBitmap(), 110, 270)));
    // If the square grew with the zoom it would cover 40 pixels, from (100, 260) to (140, 300),
    // and this point would be red.
    EXPECT_TRUE(isWhite(pixel(*dev.getBitmap(), 130, 290)));
  }
  for (bool ignoreNoZoom : {false, true}) {
    SCOPED_TRACE(ignoreNoZoom);
    RasterOutputDev dev(rasterModeRGB8, {255, 255, 255}, true, true);
    dev.startDoc(doc->getXRef());
    page->displayAnnot(&dev, 4, ignoreNoZoom, nullptr, 144, 144);
    // The device keeps its bitmap here, so this reference is good only while dev lives.
    const RasterBitmap& bitmap = *dev.getBitmap();
    // Alone, a NoZoom annotation is drawn at 72 dpi unless its size may follow the zoom.
    EXPECT_EQ(bitmap.getWidth(), ignoreNoZoom ? 40 : 20);
    EXPECT_TRUE(isRed(pixel(bitmap, bitmap.getWidth() - 2, bitmap.getHeight() - 2)));
  }
}

TEST(PageAnnotations, RenumberingAPageRenumbersItsAnnotations) {
  const auto doc = openMemoryDocument(noZoomDocument());
  Page* page = doc->getCatalog()->getPage(1);
  // Asking for the list first makes the page build it under its old number. Without that, a list
  // built after setNum would carry the new number anyway and the test would prove nothing.
  ASSERT_EQ(page->getAnnots()->getNumAnnots(), 1);
  page->setNum(4);
  EXPECT_EQ(page->getAnnots()->getAnnot(0)->getPageNum(), 4);
}

TEST(AnnotEdit, ButtonStyleAndCaptionComeFromTheStoredWidget) {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R 5 0 R 6 0 R] >>");
  // The caption in MK decides the style: 8 gives 3, a caption such as x gives 0, and a widget
  // without a caption gives -1.
  pdf.object(4, "<< /Subtype /Widget /Rect [0 0 9 9] /MK << /CA (8) /TP 2 >> >>");
  pdf.object(5, "<< /Subtype /Widget /Rect [0 0 9 9] /MK << /CA (x) >> >>");
  pdf.object(6, "<< /Subtype /Widget /Rect [0 0 9 9] /AS /On /AP << /N << /Off 7 0 R /On 7 0 R >> >> >>");
  pdf.stream(7, "/BBox [0 0 1 1]", "");
  pdf.xrefTable(1);
  const auto doc = openMemoryDocument(pdf.bytes());
  Annots* list = doc->getCatalog()->getPage(1)->getAnnots();
  ASSERT_EQ(list->getNumAnnots(), 3);
  EXPECT_EQ(list->getAnnot(0)->getButtonStyle(), 3);
  EXPECT_EQ(list->getAnnot(0)->getCaptionPosition(), 2);
  EXPECT_EQ(list->getAnnot(1)->getButtonStyle(), 0);
  EXPECT_EQ(list->getAnnot(2)->getButtonStyle(), -1);
  EXPECT_EQ(list->getAnnot(2)->getAppearanceState(true)->view(), "On");
  EXPECT_EQ(list->getAnnot(2)->getAppearanceState(false)->view(), "On");
}

}  // namespace

namespace {

// The stamp's appearance draws form 6, which in turn draws form 7. Both must be deleted, which
// makes the returned count 2; the appearance stream 5 itself is not counted.
TEST(AnnotEdit, InvalidatingAnImageAppearanceDeletesItsForms) {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] >>");
  pdf.object(4, "<< /Subtype /Stamp /Rect [0 0 9 9] /AP << /N 5 0 R >> >>");
  pdf.stream(5, "/BBox [0 0 1 1] /Resources << /XObject << /MWFOForm 6 0 R >> >>", "/MWFOForm Do");
  pdf.stream(6, "/BBox [0 0 1 1] /Resources << /XObject << /Form 7 0 R >> >>", "/Form Do");
  pdf.stream(7, "/BBox [0 0 1 1]", "");
  pdf.xrefTable(1);
  EditSession session(pdf.bytes(), SaveMode::kIncremental);
  Annot* stamp = session.doc().getCatalog()->getPage(1)->getAnnots()->getAnnot(0);
  ASSERT_NE(stamp, nullptr);
  const Object dict = session.doc().getXRef()->fetch(4, 0);
  EXPECT_EQ(stamp->invalidateFormXObject(*dict.getDict()), 2);
  for (int num : {6, 7}) {
    // A deletion shows as a state on the writer's entry for the object, so the entry must still be
    // found afterwards.
    const XEditObj* object = session.writer().findObject(num);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->state, XEditObj::kDeleted);
  }
  // A repeated call finds nothing left to delete, even though it is given the same dictionary as
  // before.
  EXPECT_EQ(stamp->invalidateFormXObject(*dict.getDict()), 0);
}

}  // namespace

namespace {

TEST(PageAnnotations, AGeneratedAppearanceHeldInMemoryIsDrawn) {
  DefaultSettings settings;
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Annots [4 0 R] >>");
  pdf.object(4, "<< /Subtype /Square /F 4 /Rect [10 10 30 30] >>");
  pdf.xrefTable(1);
  const auto doc = openMemoryDocument(pdf.bytes());
  Page* page = doc->getCatalog()->getPage(1);
  Annot* square = page->getAnnots()->getAnnot(0);
  ASSERT_NE(square, nullptr);

  const std::string content = "1 0 0 rg 0 0 4 4 re f";
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(content.begin(), content.end());
  // The dictionary is filled before the stream is made from it. The BBox of 4 x 4 is what lets the
  // drawing be stretched over the 20 x 20 Rect.
  Object dict = Object::dict(doc->getXRef());
  Object bbox = Object::array();
  for (int v : {0, 0, 4, 4}) bbox.arrayAdd(Object::integer(v));
  dict.dictAdd("BBox", bbox);
  // The file has no appearance for this square, so red can only come from this stream. It is set
  // on the annotation the page handed out, and display must draw that same annotation.
  square->setAppearance(
      Object::stream(std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), dict)));

  RasterOutputDev dev(rasterModeRGB8, {255, 255, 255}, true, true);
  dev.startDoc(doc->getXRef());
  page->display(&dev, 0, false, true, 1, -1, nullptr, 72, 72);
  // The Rect runs from 10 to 30 points on a page 100 high, so it covers rows 70 to 90 and (20, 80)
  // is its centre. The white probe lies 10 pixels to the right of it.
  EXPECT_TRUE(isRed(pixel(*dev.getBitmap(), 20, 80)));
  EXPECT_TRUE(isWhite(pixel(*dev.getBitmap(), 40, 80)));
}

}  // namespace
