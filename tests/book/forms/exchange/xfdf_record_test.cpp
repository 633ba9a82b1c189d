/*
 * Covers both directions of the XFDF code: markup is written to a temporary file and read into
 * records, and records are written to a file whose text is checked before it is read back. The
 * reading tests go through readRecords and readOne, which wrap annotation elements in a minimal
 * document and parse them with a fresh context. The tests for unreadable files and for writing
 * call XFDFReadFile and XFDFWriteFile directly, since they need the return values and the context
 * itself.
 */
#include "book/forms/exchange/xfdf_record.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "support/file_bytes.h"
#include "support/http_test_server.h"
#include "xfdf_fixture.h"

namespace {

// Reads the given elements as the whole annots list. The records come back by value, so they
// outlive the temporary folder, which is deleted on return; out, when given, receives a copy of
// the whole context for checks on the file name and ids.
std::vector<XFDFAnnotRecord> readRecords(const std::string& annots, XFDFContext* out = nullptr) {
  QTemporaryDir dir;
  const QString path = dir.filePath("in.xfdf");
  writeAll(path,
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xfdf xmlns=\"urn:example:xfdf\" xml:space=\"preserve\"><f href=\"book.pdf\"/>"
           "<ids original=\"AB\" modified=\"CD\"/><annots>" +
               annots + "</annots></xfdf>");
  XFDFContext context;
  const int count = XFDFReadFile(context, path);
  EXPECT_TRUE(context.records);
  // The read answers the number of records. The fallback to 0 keeps a failed read a reported
  // failure instead of a dereference of empty records.
  EXPECT_EQ(count, static_cast<int>(context.records ? context.records->size() : 0));
  if (out) *out = context;
  return context.records ? *context.records : std::vector<XFDFAnnotRecord>();
}

// Expects exactly one record from the element. The check doesn't stop the test, so an empty result
// gives a default record instead of calling front() on an empty vector.
XFDFAnnotRecord readOne(const std::string& element) {
  const auto records = readRecords(element);
  EXPECT_EQ(records.size(), 1u) << element;
  return records.empty() ? XFDFAnnotRecord() : records.front();
}

// Hand-written files in the format's default namespace; the selections ignore the namespace.
TEST(XFDFRecordTest, ReadingAttributesAndTheirDefaults) {
  XFDFContext context;
  const auto records = readRecords("<square page=\"3\"/><polygon page=\"1\"/><circle page=\"0\"/><text/>", &context);
  EXPECT_EQ(context.fileName, u"book.pdf");
  EXPECT_EQ(context.id1, u"AB");
  EXPECT_EQ(context.id2, u"CD");
  ASSERT_EQ(records.size(), 3u);  // the polygon is skipped
  EXPECT_EQ(records[0].type, 6);
  EXPECT_EQ(records[0].page, 3);
  // The circle moves up to index 1 because the polygon left no record. Its page 0 is raised to 1,
  // and the text element without a page gets 1 as well.
  EXPECT_EQ(records[1].page, 1);
  EXPECT_EQ(records[2].page, 1);

  struct ColorCase {
    std::string text;
    int color;
  };
  // Colours are held with red in the lowest byte, the reverse of the written order: #00FF80 has
  // red 00, green FF and blue 80, which gives 0x80FF00. A word that is no hex colour reads as 0,
  // which is black, while an empty or absent attribute gives -1 for no colour.
  for (const ColorCase& c : std::vector<ColorCase>{{"#ff0000", 0x0000FF}, {"#00FF80", 0x80FF00}, {"red", 0}}) {
    EXPECT_EQ(readOne("<square color=\"" + c.text + "\"/>").color, c.color) << c.text;
  }
  EXPECT_EQ(readOne("<square color=\"\"/>").color, -1);
  EXPECT_EQ(readOne("<square/>").interiorColor, -1);

  // Flag words add up as bits: print is 4 and nozoom is 8, together 0x0C. Matching is
  // case-sensitive, so Print sets nothing.
  EXPECT_EQ(readOne("<square flags=\"print,nozoom\"/>").flags, 0x0C);
  EXPECT_EQ(readOne("<square flags=\"togglenoview\"/>").flags, 0x220);
  EXPECT_EQ(readOne("<square flags=\"Print\"/>").flags, 0);

  // An absent dashes attribute gives a single dash of 3. Blank items in a list are dropped rather
  // than read as 0, so "2, ,4" yields two numbers.
  EXPECT_EQ(readOne("<square/>").dashes, std::vector<double>({3}));
  EXPECT_EQ(readOne("<square dashes=\"2, ,4\"/>").dashes, std::vector<double>({2, 4}));

  const XFDFAnnotRecord shape = readOne("<square rect=\"1,2.5,3,4\" opacity=\"0.5\" width=\"2\" style=\"dash\"/>");
  EXPECT_EQ(std::vector<double>({shape.x1, shape.y1, shape.x2, shape.y2}), std::vector<double>({1, 2.5, 3, 4}));
  EXPECT_DOUBLE_EQ(shape.opacity, 0.5);
  EXPECT_DOUBLE_EQ(shape.borderWidth, 2);
  EXPECT_EQ(shape.borderStyle, 2);

  // Without width the format's default 1 holds, so the shape keeps its stroke.
  const XFDFAnnotRecord plain = readOne("<square rect=\"1,2\" style=\"wavy\"/>");
  EXPECT_DOUBLE_EQ(plain.borderWidth, 1);
  EXPECT_DOUBLE_EQ(plain.opacity, 1);
  // A rect with only two numbers leaves the far corner at 0, and an unknown style word falls back
  // to code 0.
  EXPECT_EQ(plain.x2, 0);
  EXPECT_EQ(plain.borderStyle, 0);

  // Coordinates are taken in pairs; the seventh number has no partner and is dropped, leaving
  // three points.
  const XFDFAnnotRecord markup = readOne("<highlight coords=\"1,2,3,4,5,6,7\"/>");
  EXPECT_EQ(markup.points, (std::vector<XFDFPoint>{{1, 2}, {3, 4}, {5, 6}}));

  const XFDFAnnotRecord line = readOne("<line start=\"1,2\" end=\"3, 4\"/>");
  EXPECT_EQ(std::vector<double>({line.startX, line.startY, line.endX, line.endY}), std::vector<double>({1, 2, 3, 4}));
}

TEST(XFDFRecordTest, ReadingChildren) {
  const XFDFAnnotRecord ink =
      readOne("<ink><inklist><gesture>1,2;3,4</gesture><gesture> 5,6 ;bad;</gesture><gesture/></inklist></ink>");
  ASSERT_TRUE(ink.inkStrokes);
  ASSERT_EQ(ink.inkStrokes->size(), 3u);
  EXPECT_EQ((*ink.inkStrokes)[0], (std::vector<XFDFPoint>{{1, 2}, {3, 4}}));
  EXPECT_EQ((*ink.inkStrokes)[1], (std::vector<XFDFPoint>{{5, 6}}));
  EXPECT_TRUE((*ink.inkStrokes)[2].empty());

  const XFDFAnnotRecord note = readOne(
      "<text><contents>Hello &amp; bye</contents><contents>second</contents>"
      "<popup rect=\"1,2,3,4\" open=\"yes\" flags=\"print\" color=\"#0000FF\" title=\"me\"/></text>");
  // The first contents element wins over later ones, and its entities are decoded.
  EXPECT_EQ(note.contents, u"Hello & bye");
  EXPECT_TRUE(note.popupOpen);
  EXPECT_EQ(note.popupFlags, 4);
  EXPECT_EQ(note.popupColor, 0xFF0000);
  EXPECT_EQ(note.popupTitle, u"me");
  EXPECT_EQ(note.popupX2, 3);

  const XFDFAnnotRecord closed = readOne("<text/>");
  EXPECT_FALSE(closed.popupOpen);
  EXPECT_EQ(closed.popupColor, -1);
  EXPECT_EQ(closed.popupX1 + closed.popupY1 + closed.popupX2 + closed.popupY2, 0);

  const XFDFAnnotRecord text = readOne(
      "<freetext intent=\"FreeTextTypewriter\"><defaultstyle>font: 12pt</defaultstyle>"
      "<defaultappearance>0 0 1 rg /Helv 12 Tf</defaultappearance></freetext>");
  EXPECT_EQ(text.intent, u"FreeTextTypewriter");
  EXPECT_EQ(text.defaultStyle, u"font: 12pt");
  EXPECT_EQ(text.defaultAppearance, u"0 0 1 rg /Helv 12 Tf");
}

TEST(XFDFRecordTest, UnreadableFilesGiveNothing) {
  QTemporaryDir dir;
  XFDFContext context;
  EXPECT_EQ(XFDFReadFile(context, dir.filePath("missing.xfdf")), 0);
  EXPECT_FALSE(context.records);

  const QString cut = dir.filePath("cut.xfdf");
  // The file ends inside an attribute value, after the square has begun. Nothing of it may
  // surface: the answer is 0 and the records stay unset.
  writeAll(cut, "<?xml version=\"1.0\"?><xfdf><annots><square page=\"1\" rect=\"1,2");
  EXPECT_EQ(XFDFReadFile(context, cut), 0);
  EXPECT_FALSE(context.records);

  // Entities naming a local file or an address are never read or fetched.
  HttpTestServer server;
  server.answer("/entity", 200, "FETCHED");
  const QString secret = dir.filePath("secret.txt");
  writeAll(secret, "SECRET");
  const QString hostile = dir.filePath("hostile.xfdf");
  writeAll(hostile, "<?xml version=\"1.0\"?><!DOCTYPE xfdf [<!ENTITY e SYSTEM \"file://" + secret.toStdString() +
                        "\"><!ENTITY n SYSTEM \"" + server.url("/entity") +
                        "\">]><xfdf><annots><text><contents>&e;&n;</contents></text></annots></xfdf>");
  XFDFContext read;
  XFDFReadFile(read, hostile);
  // Either outcome passes, a rejected file or one read without the entity texts, so the return
  // value is not checked.
  if (read.records) {
    for (const XFDFAnnotRecord& record : *read.records) {
      EXPECT_FALSE(record.contents.contains(u"SECRET"));
      EXPECT_FALSE(record.contents.contains(u"FETCHED"));
    }
  }
  // Stands outside the condition so that it also holds when the file gives no records.
  EXPECT_TRUE(server.requests().empty());
}

XFDFAnnotRecord record(int type) { return boxRecord(type); }

TEST(XFDFRecordTest, WrittenFilesReadBack) {
  XFDFContext context;
  context.fileName = QStringLiteral("book.pdf");
  context.id1 = QStringLiteral("AB");
  // The records start out unset and must be created before anything is pushed.
  context.records.emplace();

  XFDFAnnotRecord square = record(6);
  square.color = 0x0000FF;
  square.interiorColor = 0x00FF00;
  square.borderStyle = 1;
  square.flags = 0x0C;
  square.name = QString::fromUtf16(u"\uD55C\uAE00");
  square.intent = QStringLiteral("not written");
  square.dashes = {2, 4};
  context.records->push_back(square);

  XFDFAnnotRecord ink = record(8);
  ink.inkStrokes = std::vector<std::vector<XFDFPoint>>{{{1, 2}, {3, 4}}, {{5, 6}}};
  ink.flags = 0x200;
  context.records->push_back(ink);

  XFDFAnnotRecord text = record(10);
  text.intent = QStringLiteral("FreeTextCallout");
  text.defaultStyle = QStringLiteral("font: 9pt");
  text.defaultAppearance = QStringLiteral("0 0 1 rg");
  text.contents = QStringLiteral("a < b");
  text.popupOpen = true;
  text.popupX1 = 1;
  text.popupX2 = 2;
  context.records->push_back(text);

  XFDFAnnotRecord line = record(3);
  // Only one coordinate of each end is set, so swapped axes or swapped ends would show in the
  // written text.
  line.startX = 1.5;
  line.endY = 7;
  context.records->push_back(line);

  context.records->push_back(record(15));  // a scrap has no element

  QTemporaryDir dir;
  const QString path = dir.filePath("out.xfdf");
  // The answer 1 means success and is no count: five records go in here.
  ASSERT_EQ(XFDFWriteFile(context, path), 1);
  const std::string file = readAll(path);
  EXPECT_TRUE(file.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << file;
  // The root alone names the format's namespace; its children inherit it.
  EXPECT_NE(file.find("<xfdf xmlns=\"http://ns.adobe.com/xfdf/\" xml:space=\"preserve\"><f "), std::string::npos)
      << file;
  // The search starts at the f element, past the root's own declaration.
  EXPECT_EQ(file.find("xmlns", file.find("<f ")), std::string::npos) << file;
  EXPECT_NE(file.find("<f href=\"book.pdf\"/><ids original=\"AB\" modified=\"\"/>"), std::string::npos) << file;
  // Matches the attributes as one run, so their order and number formats count too: six decimals
  // for coordinates and dashes, three for opacity and width. The name appears as the UTF-8 bytes
  // of its two characters.
  EXPECT_NE(file.find("<square page=\"1\" name=\"\xED\x95\x9C\xEA\xB8\x80\" "
                      "rect=\"10.000000,20.000000,30.000000,40.000000\" opacity=\"1.000\" width=\"1.000\" "
                      "dashes=\"2.000000,4.000000\" color=\"#FF0000\" interior-color=\"#00FF00\" style=\"solid\" "
                      "flags=\"print,nozoom\"/>"),
            std::string::npos)
      << file;
  EXPECT_NE(file.find("<inklist><gesture>1.000000,2.000000;3.000000,4.000000</gesture>"
                      "<gesture>5.000000,6.000000</gesture></inklist>"),
            std::string::npos)
      << file;
  EXPECT_NE(file.find("flags=\"togglenovie\""), std::string::npos);
  // The popup closes right after open, so its unset colour, flags and title are left out rather
  // than written as empty attributes.
  EXPECT_NE(file.find("intent=\"FreeTextCallout\"><defaultstyle>font: 9pt</defaultstyle>"
                      "<defaultappearance>0 0 1 rg</defaultappearance><contents>a &lt; b</contents>"
                      "<popup rect=\"1.000000,0.000000,2.000000,0.000000\" open=\"yes\"/>"),
            std::string::npos)
      << file;
  EXPECT_NE(file.find("start=\"1.500000,0.000000\" end=\"0.000000,7.000000\""), std::string::npos) << file;
  EXPECT_EQ(file.find("not written"), std::string::npos);

  XFDFContext back;
  // Four of the five records return, as the scrap was not written. The assertion guards the
  // indexing up to records[3] below.
  ASSERT_EQ(XFDFReadFile(back, path), 4);
  const auto& records = *back.records;
  EXPECT_EQ(records[0].name, square.name);
  EXPECT_EQ(records[0].color, square.color);
  EXPECT_EQ(records[0].interiorColor, square.interiorColor);
  EXPECT_EQ(records[0].borderStyle, 1);
  EXPECT_EQ(records[0].flags, 0x0C);
  // The intent set on the square was left out on writing, so it returns empty, whereas the free
  // text's intent was written.
  EXPECT_EQ(records[0].intent, QString());
  EXPECT_EQ(records[1].inkStrokes, ink.inkStrokes);
  EXPECT_EQ(records[2].defaultAppearance, text.defaultAppearance);
  EXPECT_EQ(records[2].contents, text.contents);
  EXPECT_TRUE(records[2].popupOpen);
  EXPECT_EQ(records[3].startX, 1.5);
  EXPECT_EQ(records[3].endY, 7);

  // Style code 0 writes an empty word, which reads back as none; a failed save answers 0.
  XFDFContext none;
  none.records.emplace();
  none.records->push_back(record(7));
  EXPECT_EQ(XFDFWriteFile(none, dir.filePath("missing/out.xfdf")), 0);
  // Saving to the same path replaces the earlier file, which is why the read below finds one
  // record and not five.
  ASSERT_EQ(XFDFWriteFile(none, path), 1);
  EXPECT_NE(readAll(path).find("style=\"\""), std::string::npos);
  XFDFContext again;
  ASSERT_EQ(XFDFReadFile(again, path), 1);
  EXPECT_EQ(again.records->front().borderStyle, 0);
}

}  // namespace
