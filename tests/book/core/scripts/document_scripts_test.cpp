/*
 * Small PDF files are put together as text in memory, opened as a real book through DrawnBook, and
 * checked for the scripts and layer numbers the book derives from them. documentWith supplies the
 * fixed skeleton, and a test passes in just the Info dictionary or the catalog entries it cares
 * about. The script tests read the list from CollectDocumentScripts, whose first entry is the one
 * built from the Info dictionary. The layer test toggles a group and watches the number reach the
 * book, the PDF and the window. The date and literal tests call their helpers directly, without a
 * document.
 */
#include "book/core/scripts/document_scripts.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include "book/core/document/my_pdf.h"
#include "book/core/scripts/layer_states.h"
#include "book/layout/drawing/draw_fixture.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/optcontent/ocgs.h"

using drawtest::DrawnBook;

namespace {

// A one-page document with the Info dictionary and the catalog entries given.
std::string documentWith(const std::string& info, const std::function<std::string(PdfBuilder&)>& catalogEntries) {
  // The page and its parent refer to each other, so the page's number is reserved first and its
  // body written once the parent's number is known.
  PdfBuilder pdf;
  const int page = pdf.reserve();
  const int pages = pdf.object("<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.object(page, "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 200 200] >>");
  // The callback may add objects of its own to the file, so it runs before the catalog that refers
  // to them is written. Calling an empty std::function would throw, hence the test for tests that
  // pass {}.
  const std::string entries = catalogEntries ? catalogEntries(pdf) : std::string();
  const int infoObject = pdf.object(info);
  const int catalog = pdf.object("<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R " + entries + " >>");
  pdf.xrefTable(catalog, "/Info " + std::to_string(infoObject) + " 0 R");
  return pdf.bytes();
}

}  // namespace

// Every value is a well-formed literal, whatever it holds; keys become identifiers or are left out.
TEST(DocumentScripts, InfoValuesEnterTheScriptAsEscapedLiterals) {
  // Escapes are undone twice, by C++ and then by the PDF reader: four backslashes here are two in
  // the file and one in the title. Creation#20Date is the PDF spelling of a name with a space,
  // which becomes an underscore. 1st cannot start an identifier and the value of Pages is a
  // number, so neither appears below.
  const std::string info =
      "<< /Title (Ends in a backslash \\\\) /Creation#20Date (a\\rb\\r\\nc) /1st (skipped) /Pages 3 "
      "/Subject (it's \"quoted\") /CreationDate (D:20200102030405+09'00') /ModDate (2021) /Keywords <FEFF0041D55C> >>";
  DrawnBook drawn(documentWith(info, {}), 1, 100);
  const QStringList scripts = drawn.book().CollectDocumentScripts();
  ASSERT_EQ(scripts.size(), 1);
  // A lone CR and a CR LF pair each come out as one \n. The two date keys become Date objects
  // instead of strings, with missing parts filled in, and the last value's UTF-16 code D55C
  // appears as its three UTF-8 bytes.
  const QString expected = QString::fromUtf8(
      "this.info = {\n"
      "Title : 'Ends in a backslash \\\\',\n"
      "Creation_Date : 'a\\nb\\nc',\n"
      "Subject : 'it\\'s \\\"quoted\\\"',\n"
      "CreationDate :  new Date('2020-01-02T03:04:05+09:00'),\n"
      "ModDate :  new Date('2021-01-01T00:00:00'),\n"
      "Keywords : 'A\xED\x95\x9C'\n"
      "};\n");
  // The start and the end of the script are pinned separately, so entries between them would not
  // fail the test.
  EXPECT_TRUE(scripts[0].startsWith(expected)) << scripts[0].toStdString();
  EXPECT_TRUE(scripts[0].endsWith("this.title = this.info.Title;\n"));
}

TEST(DocumentScripts, ReadsPdfDatesOfAnyPrecision) {
  struct Case {
    const char* date;
    const char* iso;  // null: no date
  } cases[] = {
      {"D:20200102030405+09'00'", "2020-01-02T03:04:05+09:00"},
      {"D:20200102030405-05'30", "2020-01-02T03:04:05-05:30"},
      {"D:20200102030405Z", "2020-01-02T03:04:05Z"},
      {"D:20200102030405Z00'00'", "2020-01-02T03:04:05Z"},
      {"D:199812", "1998-12-01T00:00:00"},
      {"20200102", "2020-01-02T00:00:00"},
      {"D:2020013", nullptr},
      {"D:20201301", nullptr},
      {"D:20200102030405+09'00'junk", nullptr},
      {"yesterday", nullptr},
  };
  // Missing fields fall back to the first month or day and to midnight, so D:199812 gives 1
  // December 1998, and without a zone no suffix is added. A half field (the lone 3 in D:2020013),
  // month 13 or text after the zone refuses the whole date.
  for (const Case& c : cases) {
    const std::optional<QString> iso = PdfDateToIsoText(c.date);
    if (!c.iso) {
      EXPECT_FALSE(iso) << c.date;
      continue;
    }
    // This must be an assertion that stops the test, because the next line dereferences the
    // result.
    ASSERT_TRUE(iso) << c.date;
    EXPECT_EQ(iso->toStdString(), c.iso) << c.date;
  }
  // A full date names the same instant as its fixed-position reading did.
  EXPECT_EQ(QDateTime::fromString(*PdfDateToIsoText("D:20200102030405+09'00'"), Qt::ISODate).toSecsSinceEpoch(),
            QDateTime::fromString("2020-01-02T03:04:05+0900", "yyyy-MM-ddTHH:mm:sst").toSecsSinceEpoch());
}

TEST(DocumentScripts, JavaScriptLiteralsEscapeWhatWouldEndThem) {
  EXPECT_EQ(JavaScriptStringLiteral(QString::fromUtf16(u"a\\'\"\n\r\t\x01\u2028z")).toStdString(),
            "'a\\\\\\'\\\"\\n\\r\\t\\u0001\\u2028z'");
}

// The Names tree's scripts in tree order; other actions, empty scripts and a kid that leads back are skipped.
TEST(DocumentScripts, CollectsTheNameTreesScriptsOnce) {
  // The root's number is reserved because the leaf lists the root as its kid, which makes a loop
  // that a plain recursive walk would never leave.
  auto names = [](PdfBuilder& pdf) {
    const int root = pdf.reserve();
    const int leaf = pdf.object(
        "<< /Names [(b) << /S /JavaScript /JS (second();) >> (c) << /S /JavaScript /JS () >>"
        " (d) << /S /URI /URI (http://x) >>] /Kids [" +
        std::to_string(root) + " 0 R] >>");
    // This script is held in a stream, while the leaf holds its script as a string; both forms of
    // /JS have to be read.
    const int script = pdf.stream("", "first();");
    pdf.object(root, "<< /Names [(a) << /S /JavaScript /JS " + std::to_string(script) + " 0 R >>] /Kids [" +
                         std::to_string(leaf) + " 0 R " + std::to_string(root) + " 0 R] >>");
    return "/Names << /JavaScript " + std::to_string(root) + " 0 R >>";
  };
  DrawnBook drawn(documentWith("<< >>", names), 1, 100);
  const QStringList scripts = drawn.book().CollectDocumentScripts();
  // Entry 0 comes from the Info dictionary even though that is empty here, so the tree's scripts
  // start at 1.
  ASSERT_EQ(scripts.size(), 3);
  EXPECT_EQ(scripts[1], "first();");
  EXPECT_EQ(scripts[2], "second();");
}

// Each on/off combination keeps its number while the document is open; a document without layers has 0.
TEST(LayerStates, NumbersCombinationsStably) {
  auto layers = [](PdfBuilder& pdf) {
    const int a = pdf.object("<< /Type /OCG /Name (a) >>");
    const int b = pdf.object("<< /Type /OCG /Name (b) >>");
    return "/OCProperties << /OCGs [" + std::to_string(a) + " 0 R " + std::to_string(b) + " 0 R] /D << >> >>";
  };
  DrawnBook drawn(documentWith("<< >>", layers), 1, 100);
  CPDFBook& book = drawn.book();
  // The combination the document opens with, both layers on, takes number 1.
  EXPECT_EQ(book.UpdateLayerStateId(), 1);
  // The pointer is borrowed from the open document and is valid no longer than drawn.
  OptionalContentGroup* a = book.GetPDFDoc()->getOptionalContent()->getGroups()[0].get();
  // Forgets the repaints caused by opening, so that the count below belongs to the one visibility
  // change.
  drawn.window().clear();
  book.SetLayerVisible(a, false);
  EXPECT_EQ(book.LayerStates().Current(), 2);
  EXPECT_EQ(book.GetMyPDF()->GetLayerStateId(), 2);
  EXPECT_EQ(drawn.window().invalidations(), 1);
  book.SetLayerVisible(a, true);
  // Both layers on is a combination already seen, so it gets 1 back instead of a new number 3.
  EXPECT_EQ(book.LayerStates().Current(), 1);
  // Hides the layer again so that the reset has something to undo.
  book.SetLayerVisible(a, false);
  book.ResetLayers();
  EXPECT_EQ(book.LayerStates().Current(), 1);
  EXPECT_TRUE(a->getState());

  DrawnBook plain(documentWith("<< >>", {}), 1, 100);
  EXPECT_EQ(plain.book().UpdateLayerStateId(), 0);
}
