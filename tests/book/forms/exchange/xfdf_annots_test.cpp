/*
 * Takes annotations from a book built in memory through XFDF records and back, checking the XML
 * text on the way and the entries and drawing that result. Export runs from XFDFCollectAnnots,
 * which fills a context's records, to XFDFWriteFile; import runs from XFDFReadFile to
 * XFDFImportAnnot, called once per record. The other tests build records by hand to check updating
 * by name, refusals, appearance and popups. A Selected for page 1 is set up before entries are
 * read by index.
 */
#include "book/forms/exchange/xfdf_annots.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "book/annots/list/annot_list_fixture.h"
#include "engine/annot/annotation/annot.h"
#include "engine/core/object/array.h"
#include "engine/core/text/text_string.h"
#include "support/file_bytes.h"
#include "xfdf_fixture.h"

namespace {

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// The nine kinds that travel, a note's open popup and a rectangle scrap, which is collected but writes nothing.
ListBook nineKinds() {
  // The flags are bit sums: /F 12 is 4 + 8, print and no zoom, and /F 2 hides object 22. The
  // line's /L differs from its Rect, so mixing up the two would show in the exported start and
  // end.
  return ListBook(
      {{10, "<< /Type /Annot /Subtype /Square /NM (sq) /Rect [10 10 50 50] /C [1 0 0] /F 12 /BS << /S /S /W 2 >> >>"},
       {11, "<< /Type /Annot /Subtype /Circle /Rect [60 10 90 40] /C [0 0 1] /IC [0 1 0] >>"},
       {12, "<< /Type /Annot /Subtype /Line /Rect [0 0 100 100] /L [5 6 95 96] /C [0 0 0] >>"},
       {13, "<< /Type /Annot /Subtype /Ink /Rect [0 0 100 100] /InkList [[10 10 20 20] [30 30 40 40 50 50]] >>"},
       {14,
        "<< /Type /Annot /Subtype /Highlight /Rect [10 100 60 110] /QuadPoints [10 110 60 110 10 100 60 100] "
        "/C [1 1 0] >>"},
       {15, "<< /Type /Annot /Subtype /Underline /Rect [10 120 60 130] /QuadPoints [10 130 60 130 10 120 60 120] >>"},
       {16, "<< /Type /Annot /Subtype /StrikeOut /Rect [10 140 60 150] /QuadPoints [10 150 60 150 10 140 60 140] >>"},
       {17,
        "<< /Type /Annot /Subtype /FreeText /Rect [100 100 180 130] /IT /FreeTextTypewriter /Contents (Hi) "
        "/DS (font: 12pt Helvetica) /DA (/Helv 12 Tf 0 0 1 rg) >>"},
       {18, "<< /Type /Annot /Subtype /Text /NM (note) /Rect [150 150 170 170] /Popup 19 0 R /T (Kim) >>"},
       {19, "<< /Type /Annot /Subtype /Popup /Rect [100 20 190 80] /Parent 18 0 R /Open true >>"},
       {20, "<< /Type /Annot /Subtype /RectScrap /Rect [0 0 5 5] >>"},
       {21, "<< /Type /Annot /Subtype /Stamp /Rect [0 0 5 5] >>"},
       {22, "<< /Type /Annot /Subtype /Square /Rect [0 0 5 5] /F 2 >>"}},
      {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22});
}

ListBook blank() { return ListBook({}); }

// Popups count as entries of their own here, although in the records they belong to their note.
std::vector<std::string> subtypes(ListBook& book) {
  Selected s(book.list, 1);
  std::vector<std::string> out;
  for (int i = 0; i < s.count; ++i) out.push_back(book.list.GetSubtype(i)->str());
  return out;
}

// XFDFImportAnnot returns the index of the entry it made or updated, or -1 if it refused the
// record, so 0 counts as success. The context's records must be set, since they are dereferenced
// without a check.
int importAll(const XFDFContext& context, ListBook& book) {
  int imported = 0;
  for (const XFDFAnnotRecord& r : *context.records) {
    if (XFDFImportAnnot(r, book.list) >= 0) ++imported;
  }
  return imported;
}

TEST(XFDFAnnots, NineKindsExportAndComeBack) {
  QTemporaryDir dir;
  ListBook book = nineKinds();
  XFDFContext context;
  // The hidden square and the stamp stay; the popup travels with its note, the scrap as a record without element.
  EXPECT_EQ(XFDFCollectAnnots(context, book.list, 1), 10);
  const QString path = dir.filePath("out.xfdf");
  ASSERT_EQ(XFDFWriteFile(context, path), 1);
  const std::string text = readAll(path);
  EXPECT_TRUE(has(text, "<square page=\"1\" name=\"sq\"")) << text;
  EXPECT_TRUE(has(text, "color=\"#FF0000\"")) << text;
  EXPECT_TRUE(has(text, "style=\"solid\"")) << text;
  EXPECT_TRUE(has(text, "flags=\"print,nozoom\"")) << text;
  EXPECT_TRUE(has(text, "interior-color=\"#00FF00\"")) << text;
  EXPECT_TRUE(has(text, "<gesture>10.000000,10.000000;20.000000,20.000000</gesture><gesture>")) << text;
  EXPECT_TRUE(has(text, "intent=\"FreeTextTypewriter\"")) << text;
  EXPECT_TRUE(has(text, "<defaultstyle>font: 12pt Helvetica</defaultstyle>")) << text;
  EXPECT_TRUE(has(text, "<defaultappearance>/Helv 12 Tf 0 0 1 rg</defaultappearance>")) << text;
  EXPECT_TRUE(has(text, "start=\"5.000000,6.000000\" end=\"95.000000,96.000000\"")) << text;
  EXPECT_TRUE(has(text, "coords=\"10.000000,110.000000,60.000000,110.000000")) << text;
  EXPECT_TRUE(has(text, "<popup rect=\"100.000000,20.000000,190.000000,80.000000\"")) << text;
  EXPECT_FALSE(has(text, "scrap") || has(text, "RectScrap") || has(text, "stamp")) << text;
  XFDFContext none;
  ListBook empty = blank();
  EXPECT_EQ(XFDFCollectAnnots(none, empty.list, 1), 0);
  // Collecting nothing still sets records to an empty list, so a loop over them needs no null
  // check.
  EXPECT_TRUE(none.records && none.records->empty());

  XFDFContext back;
  // One fewer than was collected, because the scrap's record wrote no element.
  ASSERT_EQ(XFDFReadFile(back, path), 9);
  ListBook copy = blank();
  EXPECT_EQ(importAll(back, copy), 9);
  // Nine records give ten entries, since the note's record brings its popup, which stands right
  // after it. This order fixes the indexes used below: 2 is the line, 3 the ink, 7 the free text,
  // 8 the note and 9 the popup.
  EXPECT_EQ(subtypes(copy), (std::vector<std::string>{"Square", "Circle", "Line", "Ink", "Highlight", "Underline",
                                                      "StrikeOut", "FreeText", "Text", "Popup"}));
  Selected s(copy.list, 1);
  double r = 0, g = 0, b = 0;
  ASSERT_TRUE(copy.list.GetColor(0, r, g, b));
  EXPECT_EQ(std::vector<double>({r, g, b}), std::vector<double>({1, 0, 0}));
  EXPECT_EQ(copy.list.GetBorderStyle(0), 1);
  EXPECT_DOUBLE_EQ(copy.list.GetBorderWidth(0), 2);
  // For ink this counts strokes, not points: the two strokes hold five points between them.
  EXPECT_EQ(copy.list.GetPointCount(3), 2);
  std::vector<double> line;
  copy.list.GetPoints(2, 0, line);
  EXPECT_EQ(line, (std::vector<double>{5, 6, 95, 96}));
  EXPECT_EQ(copy.list.GetNameEntry(7, "IT")->str(), "FreeTextTypewriter");
  EXPECT_EQ(copy.list.GetStringEntry(8, "T")->str(), "Kim");
  EXPECT_EQ(copy.list.GetBoolEntry(9, "Open"), 1);
}

XFDFAnnotRecord record(int type, const QString& name = {}) {
  XFDFAnnotRecord r = boxRecord(type);
  r.name = name;
  // Red is the low byte of a record's colour: 0x0000FF is drawn as "1.00 0.00 0.00 RG", which is
  // red in PDF's order of components.
  r.color = 0x0000FF;
  return r;
}

TEST(XFDFAnnots, ImportUpdatesByNameAndAppliesTheRecord) {
  ListBook book = blank();
  // Of two records with one name, the first creates and the second updates.
  XFDFAnnotRecord first = record(6, "box"), second = record(6, "box");
  first.contents = "first";
  second.contents = "second";
  second.x2 = 90;
  EXPECT_EQ(XFDFImportAnnot(first, book.list), 0);
  EXPECT_EQ(XFDFImportAnnot(second, book.list), 0);
  {
    Selected s(book.list, 1);
    ASSERT_EQ(s.count, 1);
    EXPECT_EQ(book.entryDict(0).dictLookup("Contents").getString().str(), "second");
    // The shape's rectangle holds the record's box and the stroke around it.
    EXPECT_NEAR(book.list.GetEntry(0)->getXMax(), 90, 1);
  }

  XFDFAnnotRecord ink = record(8);
  // The middle stroke has a single point and must survive too, so the count below is 3.
  ink.inkStrokes = std::vector<std::vector<XFDFPoint>>{{{1, 1}, {2, 2}}, {{3, 3}}, {{4, 4}, {5, 5}}};
  const int inkAt = XFDFImportAnnot(ink, book.list);

  XFDFAnnotRecord text = record(10);
  text.defaultAppearance = "/Helv 10 Tf 0 0 1 rg";
  // The record's colour is green while the appearance string sets blue with "0 0 1 rg"; the text
  // colour must come from the string.
  text.color = 0x00FF00;
  const int textAt = XFDFImportAnnot(text, book.list);

  XFDFAnnotRecord plain = record(7);
  // A colour of -1 means none, so no C array may be written; 0 would be black.
  plain.color = -1;
  const int plainAt = XFDFImportAnnot(plain, book.list);

  Selected s(book.list, 1);
  EXPECT_EQ(book.list.GetPointCount(inkAt), 3);
  double r = 0, g = 0, b = 0;
  ASSERT_TRUE(book.list.GetTextColor(textAt, r, g, b));
  EXPECT_EQ(std::vector<double>({r, g, b}), std::vector<double>({0, 0, 1}));
  EXPECT_FALSE(book.entryDict(plainAt).dictLookup("C").isArray());
  EXPECT_EQ(XFDFImportAnnot(record(6), book.list) >= 0, true);
  EXPECT_EQ(XFDFImportAnnot(record(4), book.list), -1);  // a kind without an element
  XFDFAnnotRecord far = record(6);
  far.page = 5;
  EXPECT_EQ(XFDFImportAnnot(far, book.list), -1);
}

TEST(XFDFAnnots, ImportDrawsEachAnnotationWithAllItsProperties) {
  ListBook book = blank();
  XFDFAnnotRecord square = record(6, "sq");
  square.interiorColor = 0x00FF00;
  square.borderStyle = 2;
  square.dashes = {3, 2};
  square.borderWidth = 3;
  EXPECT_EQ(XFDFImportAnnot(square, book.list), 0);
  // A typewriter box is laid out as one: its text on one line, in a box no taller than the record's and its stroke.
  XFDFAnnotRecord typewriter = record(10, "tw");
  typewriter.y1 = 150;
  typewriter.y2 = 165;
  typewriter.intent = "FreeTextTypewriter";
  typewriter.contents = "Typewriter";
  EXPECT_EQ(XFDFImportAnnot(typewriter, book.list), 1);

  Selected s(book.list, 1);
  // The content of the appearance is checked because entries in the dictionary alone would not
  // show that the drawing was made with them.
  const std::string drawn = streamText(book.entryDict(0).dictLookup("AP").dictLookupNF("N"), book.xref());
  // In order these are the fill colour, line width, dash pattern, stroke colour and the rectangle,
  // which the operator b closes, fills and strokes. The fill shows that the interior colour was
  // applied before drawing.
  for (const char* piece : {"0.00 1.00 0.00 rg", "3.00 w", "[ 3.00 2.00] 0 d", "1.00 0.00 0.00 RG", " re\nb"}) {
    EXPECT_TRUE(has(drawn, piece)) << piece << " in " << drawn;
  }
  const Annot* box = book.list.GetEntry(1);
  // The record is 165 - 150 = 15 high, and the stroke brings the box to 16.
  EXPECT_DOUBLE_EQ(box->getYMax() - box->getYMin(), 16);
  EXPECT_EQ(book.entryDict(1).dictLookup("IT").getName(), std::string_view("FreeTextTypewriter"));
}

TEST(XFDFAnnots, ImportingTwiceKeepsOneNoteAndOnePopup) {
  ListBook book = blank();
  XFDFAnnotRecord note = record(2, QString::fromUtf8("메모"));
  note.popupOpen = true;
  note.popupX1 = 100;
  note.popupY1 = 100;
  note.popupX2 = 180;
  note.popupY2 = 160;
  EXPECT_GE(XFDFImportAnnot(note, book.list), 0);
  // Only the popup's right edge changes. The second import has to find the note by its name and
  // move the popup it already has; if the match failed, four entries would be listed below instead
  // of two.
  note.popupX2 = 190;
  EXPECT_GE(XFDFImportAnnot(note, book.list), 0);
  EXPECT_EQ(subtypes(book), (std::vector<std::string>{"Text", "Popup"}));
  Selected s(book.list, 1);
  // The name is kept as a PDF text string; the popup was moved.
  const GString nm = book.entryDict(0).dictLookup("NM").getString();
  // The name is outside ASCII, so its stored bytes are decoded before they are compared with the
  // Unicode text.
  EXPECT_EQ(QString::fromStdU16String(textStringToWide(nm)), QString::fromUtf8("메모"));
  EXPECT_DOUBLE_EQ(book.list.GetEntry(1)->getXMax(), 190);
  EXPECT_EQ(book.list.GetBoolEntry(1, "Open"), 1);
  EXPECT_EQ(book.list.FindByNameText(QString::fromUtf8("메모")), 0);
}

}  // namespace
