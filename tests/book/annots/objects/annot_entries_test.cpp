// Objects written into page entries, saved, and read back into objects.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "../list/annot_list_fixture.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/icon_annots.h"
#include "book/annots/objects/ink_annot.h"
#include "book/annots/objects/line_annot.h"
#include "book/annots/objects/pdf_dates.h"
#include "book/annots/objects/redact_annot.h"
#include "book/annots/objects/shape_annots.h"
#include "book/annots/objects/stamp_annot.h"
#include "book/annots/objects/text_markup_annots.h"
#include "book/core/notify/book_view.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"
#include "engine/annot/annotation/annot.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/writer/velto_writer.h"
#include "support/book/fake_book_window.h"
#include "support/book/small_book_context.h"
#include "support/time_zone.h"

namespace {

bool runs(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// In UTC this is 00:30 on the same day; times read from entries without a zone mistake come back
// as exactly this number.
constexpr std::int64_t kMade = 1425169800;  // 2015-03-01 09:30 in Seoul
// An hour apart, so that a creation time stored as the modification time, or the reverse, shows
// up.
constexpr std::int64_t kChanged = kMade + 3600;

// Every test runs in Seoul's zone with a data folder of its own, for the manager's default styles.
class AnnotEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Points the data folder at the test's temporary directory before a manager is made in the
    // test body.
    qputenv("XDG_DATA_HOME", dir_.path().toLocal8Bit());
    previous_ = globalParams;
    // globalParams is shared by the whole process, so the fixture fills it only when it is empty.
    // TearDown puts the old value back; otherwise the pointer would outlive params_.
    if (!previous_) globalParams = &params_;
  }
  void TearDown() override { globalParams = previous_; }

  QTemporaryDir dir_;
  GlobalParams params_{"/nonexistent/config"};
  GlobalParams* previous_ = nullptr;
  // In this notation the sign is reversed: KST-9 is nine hours ahead of UTC.
  TimeZoneScope zone_{"KST-9"};
};

// Builds a filled-in object of the given type, placed so that its position can be worked out from
// the type alone. Free text is created with 1010 and comes out as the typewriter kind, which the
// tests check under /IT.
std::unique_ptr<CVeltoAnnotation> objectOfType(int type) {
  std::unique_ptr<CVeltoAnnotation> object =
      CVeltoAnnotManager::CreateAnnotation(type == annot_type::kFreeText ? 1010 : type);
  // A grid of four columns, 40 points apart, with rows 120 points apart. Type 7 gives 6 % 4 = 2
  // and 6 / 4 = 1, so x = 100 and y = 580. The rectangles are 30 x 20, so neighbours never overlap
  // and each can be looked for in a drawing.
  const double x = 20 + 40 * ((type - 1) % 4), y = 700 - 120 * ((type - 1) / 4);
  object->rect = {x, y, x + 30, y + 20};
  switch (type) {
    case annot_type::kHighlight:
    case annot_type::kUnderline:
    case annot_type::kStrikeOut:
      // One word box: a corner at (x, y), then the edges (0, 12) upwards and (30, 0) along the
      // text.
      static_cast<CVeltoTextMarkupAnnot&>(*object).wordBoxes = {{x, y, 0, 12, 30, 0}};
      break;
    case annot_type::kStickyNote: {
      auto& note = static_cast<CVeltoStickyNoteAnnot&>(*object);
      note.anchorX = x;
      // The note is anchored at the top left corner of its rectangle.
      note.anchorY = y + 20;
      break;
    }
    case annot_type::kLine:
      // The fractions show whether coordinates survive the file without being rounded to whole
      // points.
      static_cast<CVeltoLineAnnot&>(*object).linePoints = {x, y, x + 30.25, y + 20.5};
      break;
    case annot_type::kPolyline:
      static_cast<CVeltoPolylineAnnot&>(*object).vertices = {{x, y}, {x + 15, y + 20}, {x + 30, y}};
      break;
    case annot_type::kInk: {
      auto& ink = static_cast<CVeltoInkAnnot&>(*object);
      // Cleared first so that exactly three strokes are written, whatever the new object starts
      // with.
      ink.strokes.clear();
      for (int s = 0; s < 3; ++s) ink.strokes.push_back({{x, y + 5.0 * s}, {x + 30, y + 5.0 * s + 2}});
      break;
    }
    default:
      static_cast<CVeltoShapeAnnot&>(*object).shapeRect = {x + 30, y + 20, x, y};  // corners the wrong way round
      break;
  }
  if (type == annot_type::kRedaction) {
    auto& redact = static_cast<CVeltoRedactAnnot&>(*object);
    redact.repeat = true;
    redact.overlayText = QStringLiteral("비공개");
    // A fractional size on purpose: it reads back from the entry as 10.
    redact.markFontSize = 10.7;
    // Colours keep red in the lowest byte, so 0x0000FF is red and the free text's 0xFF0000 below
    // is blue.
    redact.markTextColor = 0x0000FF;
    redact.markColor = 0x000000;
  }
  if (type == annot_type::kFreeText) {
    auto& text = static_cast<CVeltoFreeTextAnnot&>(*object);
    text.textColor = 0xFF0000;
    text.fontSize = 14;
  }
  // The common properties are set last, for every type alike. The type number in the name and the
  // contents tells later which object an entry came from, and the Korean text needs more than a
  // one-byte encoding.
  object->page = 1;
  object->color = 0x00FF00;
  object->author = QStringLiteral("김철수");
  object->name = QStringLiteral("메모-%1").arg(type);
  object->contents = QStringLiteral("내용 %1").arg(type);
  object->creationTime = kMade;
  object->modifiedTime = kChanged;
  return object;
}

// Reads page 1 of the file into objects, by type (the plain object under 0).
std::map<int, CVeltoAnnotation*> readBack(CVeltoAnnotManager& manager, const std::string& path) {
  // The document and the list live only for this call, while the returned pointers belong to the
  // manager. RemoveAll below drops the objects of an earlier call, so use one result before asking
  // for the next with the same manager.
  PDFDoc doc{GString(path)};
  EXPECT_TRUE(doc.isOk());
  CPDFAnnotList list;
  list.Attach(nullptr, &doc);
  SmallBookContext context;
  context.setPageCount(doc.getNumPages());
  manager.RemoveAll();
  manager.LoadPageAnnotations(&context, 1, list);
  list.Detach();
  std::map<int, CVeltoAnnotation*> byType;
  // A second object of one type would replace the first, so the map's size counts distinct types.
  for (int k = 0; k < manager.GetCount(); ++k) byType[manager.GetAt(k)->type] = manager.GetAt(k);
  return byType;
}

// Coordinates pass through decimal text in the file, so they are compared within a thousandth of a
// point.
void expectNear(const DRect& a, const DRect& b) {
  EXPECT_NEAR(a.x1, b.x1, 0.001);
  EXPECT_NEAR(a.y1, b.y1, 0.001);
  EXPECT_NEAR(a.x2, b.x2, 0.001);
  EXPECT_NEAR(a.y2, b.y2, 0.001);
}

// Another renderer draws something inside each object's rectangle of page 1 (600 x 800 points, drawn at 72 dpi).
void expectDrawnByMutool(const std::string& path, const std::vector<std::unique_ptr<CVeltoAnnotation>>& objects) {
  const std::string png = path + ".png";
  ASSERT_TRUE(runs("mutool draw -r 72 -o " + png + " " + path + " 1")) << path;
  const QImage image(QString::fromStdString(png));
  std::filesystem::remove(png);
  // At 72 dpi one pixel is one point; another size would make the rectangles below point at the
  // wrong pixels.
  ASSERT_EQ(image.size(), QSize(600, 800)) << path;
  for (const auto& object : objects) {
    const DRect& r = object->rect;
    bool drawn = false;
    // Page y grows upwards and image rows downwards: a rectangle from y 700 to 720 is searched in
    // rows 80 to 100. Both loops stop at the first pixel that is not white.
    for (int y = static_cast<int>(800 - r.y2); y <= static_cast<int>(800 - r.y1) && !drawn; ++y) {
      for (int x = static_cast<int>(r.x1); x <= static_cast<int>(r.x2) && !drawn; ++x) {
        // The bounds are tested before the pixel is read, and the mask leaves out the alpha byte.
        drawn = image.rect().contains(x, y) && (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
      }
    }
    EXPECT_TRUE(drawn) << path << ": type " << object->type;
  }
}

// Takes all thirteen types the whole way: written into entries, checked in the open document,
// saved in two ways, and read from both files into new objects.
TEST_F(AnnotEntriesTest, EveryClassIsWrittenSavedAndReadBack) {
  ListBook book({{5, "/Type /XObject /Subtype /Form /BBox [0 0 30 20]", "0 0 1 rg 0 0 30 20 re f"}}, {},
                "/MediaBox [0 0 600 800]");
  std::vector<std::unique_ptr<CVeltoAnnotation>> written;
  for (int type = 1; type <= 13; ++type) {
    std::unique_ptr<CVeltoAnnotation> object = objectOfType(type);
    int imageId = 0;
    if (type == annot_type::kFileAttachment) {
      // The attachment's bytes are stored in the document first, because its entry refers to them
      // by the number that addEncoder returns.
      std::unique_ptr<CEncoder> chain = book.edit().createCacheWriter(std::nullopt, true);
      const std::string bytes = "attached";
      chain->put(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
      // release() hands the encoder over, so chain must not be used after this.
      imageId = book.edit().addEncoder(chain.release());
      static_cast<CVeltoFileAttachAnnot&>(*object).fileName = QStringLiteral("메모.txt");
    }
    // The last argument is the object number of a ready appearance: the stamp uses form 5 and the
    // other types pass 0.
    ASSERT_GT(book.list.AddAnnotation(*object, imageId, type == annot_type::kStamp ? 5 : 0), 0) << type;
    // AddAnnotation writes the new entry's number back into the object; the lookups below depend
    // on it.
    EXPECT_GT(object->objectNumber, 0u);
    written.push_back(std::move(object));
  }
  {
    Selected page(book.list, 1);
    ASSERT_EQ(page.count, 13);
    // The loop added types 1 to 13 in order, so an object of type t stands at written[t - 1].
    const int circle = book.list.FindByObjNum(static_cast<int>(written[annot_type::kEllipse - 1]->objectNumber));
    EXPECT_EQ(book.list.GetSubtype(circle)->view(), "Circle");
    const int freeText = book.list.FindByObjNum(static_cast<int>(written[annot_type::kFreeText - 1]->objectNumber));
    EXPECT_EQ(book.list.GetNameEntry(freeText, "IT")->view(), "FreeTextTypeWriter");
    const int redact = book.list.FindByObjNum(static_cast<int>(written[annot_type::kRedaction - 1]->objectNumber));
    EXPECT_EQ(book.list.GetBoolEntry(redact, "Repeat"), 1);
    // The size of 10.7 comes back with its fraction cut off, not rounded up to 11.
    EXPECT_EQ(book.list.GetFontSize(redact), 10);
    double r, g, b;
    ASSERT_TRUE(book.list.GetTextColor(redact, r, g, b));
    // The mark's text colour 0x0000FF has only its lowest byte set and arrives as full red; the
    // fill colour 0 arrives as black.
    EXPECT_EQ((std::array<double, 3>{r, g, b}), (std::array<double, 3>{1, 0, 0}));
    ASSERT_TRUE(book.list.GetICColor(redact, r, g, b));
    EXPECT_EQ((std::array<double, 3>{r, g, b}), (std::array<double, 3>{0, 0, 0}));
  }
  const std::string incremental = (std::filesystem::temp_directory_path() / "velto_entries_inc.pdf").string();
  const std::string full = (std::filesystem::temp_directory_path() / "velto_entries_full.pdf").string();
  ASSERT_TRUE(book.saveIncremental(incremental));
  {
    // The incremental file is opened afresh and written out whole, so the second file also shows
    // that the appended entries can be parsed. The writer takes ownership of the document.
    XVeltoWriter writer;
    ASSERT_EQ(writer.attach(std::make_unique<PDFDoc>(GString(incremental))), 0);
    ASSERT_EQ(writer.saveToFile(GString(full)), XVeltoWriter::kOk);
  }
  CVeltoAnnotManager manager;
  for (const std::string& path : {incremental, full}) {
    if (runs("qpdf --version")) {
      EXPECT_TRUE(runs("qpdf --check " + path)) << path;
    }
    if (runs("mutool -v")) expectDrawnByMutool(path, written);
    std::map<int, CVeltoAnnotation*> read = readBack(manager, path);
    // Still 13 entries: the polyline has no class of its own when read and takes the place under
    // 0.
    ASSERT_EQ(read.size(), 13u) << path;
    EXPECT_EQ(read.count(annot_type::kPolyline), 0u);
    EXPECT_EQ(read[0]->subtypeName, "PolyLine");
    for (auto& [type, object] : read) {
      EXPECT_EQ(object->author, QStringLiteral("김철수")) << type;
      // Turns the plain object's 0 back into the polyline's type, whose number is in the name and
      // contents written earlier.
      const int writtenType = type == 0 ? annot_type::kPolyline : type;
      EXPECT_EQ(object->name, QStringLiteral("메모-%1").arg(writtenType)) << type;
      EXPECT_EQ(object->creationTime, kMade) << type;
      EXPECT_EQ(object->modifiedTime, kChanged) << type;
      EXPECT_EQ(object->contents, QStringLiteral("내용 %1").arg(writtenType)) << type;
    }
    // The shapes were written with their corners swapped, as (130, 600, 100, 580) for the ellipse,
    // and come back in order.
    expectNear(static_cast<CVeltoShapeAnnot*>(read[annot_type::kEllipse])->shapeRect, {100, 580, 130, 600});
    expectNear(static_cast<CVeltoShapeAnnot*>(read[annot_type::kRectangle])->shapeRect, {60, 580, 90, 600});
    expectNear(static_cast<CVeltoLineAnnot*>(read[annot_type::kLine])->linePoints, {100, 700, 130.25, 720.5});
    const auto& strokes = static_cast<CVeltoInkAnnot*>(read[annot_type::kInk])->strokes;
    ASSERT_EQ(strokes.size(), 3u);
    ASSERT_EQ(strokes[2].size(), 2u);
    // The ink object starts at (140, 580). Its third stroke ends at x = 140 + 30 = 170 and y = 580
    // + 5 * 2 + 2 = 592.
    EXPECT_NEAR(strokes[2][1].x, 170, 0.001);
    EXPECT_NEAR(strokes[2][1].y, 592, 0.001);
    const auto* note = static_cast<CVeltoStickyNoteAnnot*>(read[annot_type::kStickyNote]);
    EXPECT_NEAR(note->anchorX, 60, 0.001);
    EXPECT_NEAR(note->anchorY, 720, 0.001);
    const auto* highlight = static_cast<CVeltoTextMarkupAnnot*>(read[annot_type::kHighlight]);
    ASSERT_EQ(highlight->wordBoxes.size(), 1u);
    EXPECT_NEAR(highlight->wordBoxes[0].x, 20, 0.001);
    EXPECT_NEAR(highlight->wordBoxes[0].vy, 12, 0.001);
    EXPECT_NEAR(highlight->wordBoxes[0].hx, 30, 0.001);
    const auto* text = static_cast<CVeltoFreeTextAnnot*>(read[annot_type::kFreeText]);
    EXPECT_TRUE(text->typewriter);
    EXPECT_EQ(text->textColor, 0xFF0000u);
    EXPECT_EQ(text->fontSize, 14);
    EXPECT_EQ(static_cast<CVeltoRedactAnnot*>(read[annot_type::kRedaction])->overlayText, QStringLiteral("비공개"));
    EXPECT_EQ(read[annot_type::kHighlight]->color, 0x00FF00u);
  }
  std::filesystem::remove(incremental);
  std::filesystem::remove(full);
}

// Entry 10 has a dashed border of width 3 that the object also claims, so the update has no reason
// to rewrite it and has to leave the dashes as they are.
TEST_F(AnnotEntriesTest, UpdatesTouchOnlyWhatChanged) {
  ListBook book({{10, "<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] /BS << /W 3 /S /D /D [2 1] >> >>"}}, {10},
                "/MediaBox [0 0 600 800]");
  auto square = objectOfType(annot_type::kRectangle);
  square->objectNumber = 10;
  // Equal to the /W already in the entry; a different width would call for a new border
  // dictionary.
  square->SetLineWidth(3);
  auto note = objectOfType(annot_type::kStickyNote);
  ASSERT_GT(book.list.AddAnnotation(*note, 0, 0), 0);
  auto ink = objectOfType(annot_type::kInk);
  ASSERT_GT(book.list.AddAnnotation(*ink, 0, 0), 0);

  // The result is the object number of the updated entry, which is 10 as before: the entry is
  // changed in place. Its /M date does follow the object.
  EXPECT_EQ(CVeltoAnnotManager::UpdatePDFEntry(*square, book.list, true, false), 10u);
  // A border written again would carry its width as a real number.
  EXPECT_TRUE(book.fetch(10).dictLookup("BS").dictLookup("W").isInt());
  EXPECT_EQ(book.fetch(10).dictLookup("BS").dictLookup("S").getName(), "D");
  EXPECT_EQ(book.fetch(10).dictLookup("BS").dictLookup("D").arrayGetLength(), 2);
  EXPECT_EQ(book.fetch(10).dictLookup("M").getString().view(), FormatPDFDate(kChanged).view());

  Selected page(book.list, 1);
  const int n = book.list.FindByObjNum(static_cast<int>(note->objectNumber));
  double x1, y1, x2, y2, nx1, ny1, nx2, ny2;
  ASSERT_TRUE(book.list.GetRect(n, x1, y1, x2, y2, false));
  auto& sticky = static_cast<CVeltoStickyNoteAnnot&>(*note);
  // Only the anchor is moved and the object's rect is left alone. The entry's rectangle has to
  // follow by the same 10 and -5 while keeping its width.
  sticky.anchorX += 10;
  sticky.anchorY -= 5;
  EXPECT_GT(CVeltoAnnotManager::UpdatePDFEntry(*note, book.list, true, false), 0u);
  ASSERT_TRUE(book.list.GetRect(n, nx1, ny1, nx2, ny2, false));
  EXPECT_NEAR(nx1 - x1, 10, 0.001);
  EXPECT_NEAR(ny2 - y2, -5, 0.001);
  EXPECT_NEAR(nx2 - nx1, x2 - x1, 0.001);

  const int k = book.list.FindByObjNum(static_cast<int>(ink->objectNumber));
  const Ref ref = book.list.GetRef(k);
  EXPECT_EQ(book.xref()->fetch(ref.num, ref.gen).dictLookup("InkList").arrayGetLength(), 3);
  // Three strokes of two points each: the count for ink is the number of strokes, not the six
  // points.
  EXPECT_EQ(book.list.GetPointCount(k), 3);
}

// Six of the eleven entries become objects. The popup only feeds its note, the reply belongs to
// that note, the link and the widget have no object here, and /F 2 marks a hidden square. Entry 18
// answers itself and entries 19 and 20 answer each other; such loops must not hang the reading,
// and their members count as annotations of their own.
TEST_F(AnnotEntriesTest, ReadingAPageMakesItsObjectsOnce) {
  ListBook book({{10,
                  "<< /Type /Annot /Subtype /Highlight /Rect [0 0 100 30] /C [0.999 0.5 0] /CA 0.506 "
                  "/QuadPoints [0 30 50 30 0 20 50 20 60 30 100 30 60 20 100 20 7 7] /M (D:20150301093000+09'00') >>"},
                 {11, "<< /Type /Annot /Subtype /Ink /Rect [0 0 100 100] /InkList [[0 0 1 1] [2 2 3 3] [4 4 5 5]] >>"},
                 {12, "<< /Type /Annot /Subtype /Text /Rect [100 100 120 118] /Popup 13 0 R /T (A) >>"},
                 {13, "<< /Type /Annot /Subtype /Popup /Rect [130 100 230 150] /Parent 12 0 R /Open true >>"},
                 {14, "<< /Type /Annot /Subtype /Text /Rect [100 100 120 118] /IRT 12 0 R >>"},
                 {15, "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>"},
                 {16, "<< /Type /Annot /Subtype /Widget /Rect [0 0 10 10] >>"},
                 {17, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /F 2 >>"},
                 {18, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /IRT 18 0 R /NM (named) >>"},
                 {19, "<< /Type /Annot /Subtype /Circle /Rect [0 0 10 10] /IRT 20 0 R >>"},
                 {20, "<< /Type /Annot /Subtype /Circle /Rect [0 0 10 10] /IRT 19 0 R >>"}},
                {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
  SmallBookContext context;
  context.setPageCount(1);
  context.setDocumentName(QStringLiteral("Book"));
  FakeBookWindow window;
  context.view().SetWindow(&window);
  CVeltoAnnotManager manager;
  EXPECT_EQ(manager.LoadPageAnnotations(&context, 1, book.list), 6);
  // Page 0 does not exist, so nothing is made and no notification is added to the one from page 1.
  EXPECT_EQ(manager.LoadPageAnnotations(&context, 0, book.list), 0);
  // One message for the whole page, not one for each of the six objects, and it is posted for
  // later delivery instead of being sent during the load.
  EXPECT_EQ(window.deliverPosted(), 1);
  ASSERT_EQ(window.calls().size(), 1u);
  EXPECT_EQ(window.calls()[0].code, BookNotification::kAnnotsChanged);
  EXPECT_TRUE(window.calls()[0].posted);
  EXPECT_EQ(window.calls()[0].arg.reason(), notify_reason::kLoadingState);
  EXPECT_TRUE(window.calls()[0].arg.isAll());

  std::map<std::uint32_t, CVeltoAnnotation*> byNumber;
  for (int k = 0; k < manager.GetCount(); ++k) byNumber[manager.GetAt(k)->objectNumber] = manager.GetAt(k);
  const auto* highlight = static_cast<CVeltoTextMarkupAnnot*>(byNumber[10]);
  // /QuadPoints has 18 numbers: two boxes of eight, and a remainder of two that is ignored.
  EXPECT_EQ(highlight->wordBoxes.size(), 2u);
  EXPECT_EQ(highlight->color, 0x0080FFu);  // 0.999 and 0.5 round to 255 and 128
  // /CA 0.506 is kept as a percentage, with 50.6 rounded to 51.
  EXPECT_EQ(highlight->opacity, 51);
  // The entry has no /CreationDate, so the creation time is taken from /M.
  EXPECT_EQ(highlight->creationTime, kMade);
  EXPECT_EQ(highlight->modifiedTime, kMade);
  EXPECT_EQ(static_cast<CVeltoInkAnnot*>(byNumber[11])->strokes.size(), 3u);
  const CVeltoAnnotation* note = byNumber[12];
  // The popup's rectangle is only 100 x 50; the note gets 150 x 120 instead, so small popups are
  // raised to a least size.
  EXPECT_EQ(note->popupWidth, 150);
  EXPECT_EQ(note->popupHeight, 120);
  EXPECT_TRUE(note->popupOpen);
  EXPECT_EQ(note->author, "A");
  // Without an /NM the name is made from the document's name and the entry's object number; entry
  // 18 keeps the name it has.
  EXPECT_EQ(note->name, "Book-12");
  EXPECT_EQ(byNumber[18]->name, "named");
  // count() is used because looking the number up with [] would insert it.
  EXPECT_EQ(byNumber.count(17), 0u);
  {
    Selected page(book.list, 1);
    // The third entry is the note. Reading marks it as drawn by the book, so that its object and
    // its appearance are not both painted.
    EXPECT_TRUE(book.list.GetEntry(2)->getFlags() & Annot::kFlagDrawnByBook);
  }

  manager.RemoveAll();
  // After RemoveAll the same page can be read again and gives the same six objects.
  EXPECT_EQ(manager.LoadPageAnnotations(&context, 1, book.list), 6);
  // The window is destroyed before the context, as it was declared later, so the view must let go
  // of it first.
  context.view().SetWindow(nullptr);
}

}  // namespace

namespace {

TEST_F(AnnotEntriesTest, FilteredAuthorsVanishFromThePage) {
  ListBook book({{10, "<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] /T (A) /C [1 0 0] >>"},
                 {11, "<< /Type /Annot /Subtype /Square /Rect [60 10 90 50] /T (B) /C [1 0 0] >>"},
                 {12, "<< /Type /Annot /Subtype /Circle /Rect [100 10 140 50] /T (A) /C [1 0 0] >>"}},
                {10, 11, 12});
  SmallBookContext context;
  context.setPageCount(1);
  CVeltoAnnotManager manager;
  ASSERT_EQ(manager.LoadPageAnnotations(&context, 1, book.list), 3);
  const auto before = book.render();
  // false starts from nobody being shown, and ShowAuthor then lets B through. The two entries by A
  // change their hidden flag; the second sync finds them right already and returns 0.
  manager.ResetAuthorFilter(false);
  manager.ShowAuthor(QStringLiteral("B"));
  EXPECT_EQ(manager.SyncHiddenFlags(book.list, 1), 2);
  EXPECT_EQ(manager.SyncHiddenFlags(book.list, 1), 0);
  const auto after = book.render();
  auto red = [](const RasterBitmap& bitmap, int x, int y) {
    // The same flip as elsewhere, for a page 200 points high: y = 30 reads row 169.
    const std::uint8_t* p = bitmap.getDataPtr() + (200 - 1 - y) * bitmap.getRowSize() + x * 3;
    return p[0] == 255 && p[1] == 0 && p[2] == 0;
  };
  // The shapes have no fill, so the probes sit on the left border lines at x = 10 and x = 60.
  EXPECT_TRUE(red(*before, 10, 30));
  EXPECT_FALSE(red(*after, 10, 30));
  EXPECT_TRUE(red(*after, 60, 30));
  // true shows everybody again, which changes back the two entries hidden before.
  manager.ResetAuthorFilter(true);
  EXPECT_EQ(manager.SyncHiddenFlags(book.list, 1), 2);
}

}  // namespace

namespace {

// A note becomes a talk and its /IRT answers become replies under it, nested as deep as the
// answers are.
TEST_F(AnnotEntriesTest, ReadingMirrorsNotesAndTheirRepliesAsTalks) {
  ListBook book({{12, "<< /Type /Annot /Subtype /Text /Rect [100 100 120 118] /T (Kim) /Contents (note) >>"},
                 {14,
                  "<< /Type /Annot /Subtype /Text /Rect [100 100 120 118] /IRT 12 0 R /NM (r1) /T (Lee) "
                  "/Contents (reply) /M (D:20150301093000+09'00') >>"},
                 {15, "<< /Type /Annot /Subtype /Text /Rect [100 100 120 118] /IRT 14 0 R /Contents (deeper) >>"}},
                {12, 14, 15});
  SmallBookContext context;
  context.setPageCount(1);
  context.setDocumentName(QStringLiteral("Book"));
  CTalkClient client;
  // Takes the name the note would be given, so the note has to add its number once more and
  // becomes Book-12-12.
  client.AddTalk(nullptr, nullptr, QStringLiteral("Book-12"));
  CVeltoAnnotManager manager;
  manager.SetTalkClient(&client);
  // Only the note becomes an object; the two replies exist as talks alone.
  ASSERT_EQ(manager.LoadPageAnnotations(&context, 1, book.list), 1);
  EXPECT_EQ(manager.GetAt(0)->name, "Book-12-12");
  CTalk* talk = client.FindTalk(QStringLiteral("Book-12-12"));
  ASSERT_NE(talk, nullptr);
  EXPECT_EQ(talk->objectNumber, 12);
  EXPECT_EQ(talk->talker->GetProperty(QStringLiteral("nm")), "Kim");
  EXPECT_EQ(talk->GetContent(), "note");
  ASSERT_EQ(talk->GetReplies().size(), 1u);
  const CTalk* reply = talk->GetReplies()[0];
  EXPECT_EQ(reply->talkId, "r1");
  EXPECT_EQ(reply->objectNumber, 14);
  EXPECT_EQ(reply->GetContent(), "reply");
  EXPECT_EQ(reply->talker->GetProperty(QStringLiteral("nm")), "Lee");
  // The /M date as plain digits, followed by three more for the milliseconds.
  EXPECT_EQ(reply->tstamp, "20150301093000000");
  ASSERT_EQ(reply->GetReplies().size(), 1u);
  EXPECT_EQ(reply->GetReplies()[0]->objectNumber, 15);
}

TEST_F(AnnotEntriesTest, TalkRepliesAreWrittenOnceAndFoundAgainByName) {
  ListBook book({{10, "<< /Type /Annot /Subtype /Text /Rect [100 100 120 118] >>"}}, {10});
  // The list's author, used for a reply whose talker has no name.
  book.list.SetAuthor(GString("Me"));
  CTalkClient client;
  CTalk* talk = client.AddTalk(nullptr, nullptr, QStringLiteral("메모"));
  CTalk* first = client.AddTalk(nullptr, talk, QStringLiteral("답-1"));
  first->SetContent(QStringLiteral("첫 답"));
  first->talker->SetProperty(QStringLiteral("nm"), QStringLiteral("이순신"));
  first->tstamp = QStringLiteral("20150301093000000");
  CTalk* second = client.AddTalk(nullptr, first, QStringLiteral("answer-2"));
  // Leaves the second reply without a name, so its entry falls back to "Me".
  second->talker->properties.clear();
  auto note = objectOfType(annot_type::kStickyNote);
  note->objectNumber = 10;
  CVeltoAnnotManager manager;
  // Returns how many entries were written: the reply and the reply to it. The second call finds
  // both in place with the same content and writes nothing.
  EXPECT_EQ(manager.WriteTalkReplies(book.list, *note, 10, *talk), 2);
  EXPECT_EQ(manager.WriteTalkReplies(book.list, *note, 10, *talk), 0);
  ASSERT_GT(first->objectNumber, 0);
  const Object written = book.fetch(first->objectNumber, -1);
  EXPECT_EQ(numberOf(written.dictLookupNF("IRT")), 10);
  EXPECT_EQ(PDFTextToCString(&written.dictLookup("T").getString()), QStringLiteral("이순신"));
  EXPECT_EQ(PDFTextToCString(&written.dictLookup("NM").getString()), QStringLiteral("답-1"));
  // The talk's time stamp is read in the local zone, so 09:30 in Seoul gives kMade.
  EXPECT_EQ(written.dictLookup("M").getString().view(), FormatPDFDate(kMade).view());
  EXPECT_EQ(book.fetch(second->objectNumber, -1).dictLookup("T").getString().view(), "Me");

  {
    // A caller's selection of the page outlives a reply that has no entry to answer.
    Selected outer(book.list, 1);
    // With 0 as the entry to answer nothing can be written. The early return must end only the
    // selection the method made, not the caller's.
    EXPECT_EQ(manager.WriteTalkReplies(book.list, *note, 0, *talk), 0);
    EXPECT_EQ(book.list.GetSelectedPage(), 1);
  }

  // The file saved and opened again: talks that come without entry numbers find their entries by name and write
  // nothing new.
  const QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath(QStringLiteral("replies.pdf")).toStdString();
  ASSERT_TRUE(book.saveIncremental(path));
  std::ifstream in(path, std::ios::binary);
  ListBook reopened(ListBook::FromBytes{}, std::string(std::istreambuf_iterator<char>(in), {}));
  // With the numbers cleared, only /NM can link a talk to its entry.
  first->objectNumber = 0;
  second->objectNumber = 0;
  first->SetContent(QStringLiteral("고친 답"));
  // Both replies are found and counted, and their numbers filled in again. The page then holds
  // three entries, the note and its two replies, so nothing was added twice.
  EXPECT_EQ(manager.WriteTalkReplies(reopened.list, *note, 10, *talk), 2);
  EXPECT_GT(first->objectNumber, 0);
  Selected page(reopened.list, 1);
  EXPECT_EQ(page.count, 3);
  EXPECT_EQ(PDFTextToCString(&reopened.fetch(first->objectNumber).dictLookup("Contents").getString()),
            QStringLiteral("고친 답"));
}

}  // namespace
