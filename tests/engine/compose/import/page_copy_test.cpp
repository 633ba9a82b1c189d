/*
 * Builds small PDF files in memory, copies their pages or objects into a destination book, then
 * checks the result, mostly by saving the book and opening the saved file again. Sources come from
 * PdfBuilder or labelledPages, and the fixture's open, copyPages and save carry them through the
 * edit. The checks compare object numbers as well as values, because a copied link, widget or
 * pop-up must lead to the copied object and not merely to one that looks alike. Some tests look at
 * the book's writer directly, to count its objects or read an edited page.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/text/text_string.h"
#include "page_copy_fixture.h"

namespace {

TEST_F(PageCopyTest, ExportedPagesShowTheirSourcesAndKeepLinksBetweenThem) {
  // Page 1 (object 5) links to page 3 (object 9) and to page 2 (object 7).
  std::string source;
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  // The number reserved here has to be 2, because the page dictionaries below spell their parent
  // as 2 0 R and the page tree root is written under the literal 2.
  pdf.reserve();
  const int font = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  std::vector<int> pages;
  // Page numbers are reserved before a page is written, since the links of page 1 name pages 2 and
  // 3, whose dictionaries come later.
  for (int i = 1; i <= 6; ++i) pages.push_back(pdf.reserve());
  for (int i = 1; i <= 6; ++i) {
    const int content = pdf.stream("", "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(i) + ") Tj ET");
    std::string annots;
    if (i == 1) {
      const int toThree = pdf.object("<< /Type /Annot /Subtype /Link /Rect [0 0 50 50] /Border [0 0 0] /Dest [" +
                                     std::to_string(pages[2]) + " 0 R /Fit] >>");
      const int toTwo = pdf.object("<< /Type /Annot /Subtype /Link /Rect [60 0 110 50] /Border [0 0 0] /Dest [" +
                                   std::to_string(pages[1]) + " 0 R /Fit] >>");
      annots = "/Annots [" + std::to_string(toThree) + " 0 R " + std::to_string(toTwo) + " 0 R]";
    }
    // The pages carry no font or box of their own; both stand on the tree root, so the page text
    // can be read from the export only if the inherited resources come along.
    pdf.object(pages[static_cast<std::size_t>(i - 1)],
               "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(content) + " 0 R " + annots + " >>");
  }
  std::string kids;
  for (int page : pages) kids += std::to_string(page) + " 0 R ";
  pdf.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count 6 /MediaBox [0 0 612 792] /Resources << /Font << /F1 " +
                    std::to_string(font) + " 0 R >> >> >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.xrefTable(catalog);
  source = pdf.bytes();
  PDFDoc sourceDoc{GString(dir().write("source.pdf", source))};
  ASSERT_TRUE(sourceDoc.isOk());

  struct Case {
    std::vector<int> pages;
    int linkToThree;  // the new page the first link leads to; 0 for none
  };
  // In {1, 3} source page 3 becomes page 2 of the export, in {1, 2, 3} it stays page 3. The case
  // {2, 3, 5} leaves out the page with the links, so its 0 is never looked up and only the count
  // and the texts are checked.
  for (const Case& c : {Case{{1, 3}, 2}, Case{{2, 3, 5}, 0}, Case{{1, 2, 3}, 3}}) {
    // The book starts with a page of its own, yet the saved count must equal the number of copied
    // pages: with true as the last argument, that first page does not stay.
    auto book = open("export.pdf", labelledPages(1));
    copyPages(*book, sourceDoc, c.pages, true);
    const std::string path = save(*book);
    PDFDoc saved{GString(path)};
    ASSERT_EQ(saved.getCatalog()->getNumPages(), static_cast<int>(c.pages.size()));
    for (std::size_t i = 0; i < c.pages.size(); ++i) {
      EXPECT_EQ(pageText(path, static_cast<int>(i) + 1), "Page " + std::to_string(c.pages[i]));
    }
    if (c.pages[0] == 1) {
      const Object annots = pageEntry(saved, 1, "Annots");
      ASSERT_EQ(annots.arrayGetLength(), 2);
      // The NF lookup leaves the reference unresolved, so the object number itself can be compared
      // with that of the exported page.
      const Object toThree = annots.arrayGet(0).dictLookup("Dest").arrayGetNF(0);
      const Ref expected = saved.getCatalog()->getPageRef(c.linkToThree);
      EXPECT_EQ(toThree.getRefNum(), expected.num);
      // The source links have no P entry, so the copy has to add one that leads to a page.
      EXPECT_EQ(annots.arrayGet(0).dictLookup("P").isDict("Page"), true);
      const Object toTwo = annots.arrayGet(1).dictLookup("Dest").arrayGetNF(0);
      // Page 2 is not part of {1, 3}, so the link to it must end in null instead of dragging an
      // extra page into the export. In {1, 2, 3} it leads to the second page.
      if (c.pages == std::vector<int>{1, 3}) {
        EXPECT_TRUE(toTwo.isNull());
      } else {
        EXPECT_EQ(toTwo.getRefNum(), saved.getCatalog()->getPageRef(2).num);
      }
    }
    expectSound(path);
  }
}

// A source whose page 1 holds the merged field "Name" and whose page 2 holds a widget of the field "Address"
// (object 12 with kid 13); ownName is the name bytes of the first field.
std::string formPages(const std::string& name) {
  PdfBuilder pdf;
  pdf.object(1,
             "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R 12 0 R] /DA (/Helv 0 Tf 0 g) "
             "/DR << /Font << /Helv 14 0 R >> >> >> >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 300 300] >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /Annots [10 0 R] >>");
  pdf.object(4, "<< /Type /Page /Parent 2 0 R /Annots [13 0 R] >>");
  // Field and widget share one dictionary here, while Address is split into a field and a kid. The
  // name goes in with its own delimiters, so a caller can pass a literal string or a hex string.
  pdf.object(10, "<< /Type /Annot /Subtype /Widget /FT /Tx /T " + name + " /V (Kim) /Rect [10 10 200 40] /P 3 0 R >>");
  pdf.object(12, "<< /FT /Tx /T (Address) /Kids [13 0 R] >>");
  pdf.object(13, "<< /Type /Annot /Subtype /Widget /Parent 12 0 R /Rect [10 10 200 40] /P 4 0 R >>");
  pdf.object(14, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.xrefTable(1);
  return pdf.bytes();
}

TEST_F(PageCopyTest, AFieldComesAlongOnlyWithAWidgetOnACopiedPage) {
  PDFDoc source{GString(dir().write("form.pdf", formPages("(Name)")))};
  auto book = open("export.pdf", labelledPages(1));
  // Only page 2 is copied. The widget of Name sits on page 1, so that field must stay behind even
  // though the source's form lists it.
  copyPages(*book, source, {2}, true);
  const std::string path = save(*book);
  PDFDoc saved{GString(path)};
  const Object form = saved.getCatalog()->getAcroForm().fetch(saved.getXRef());
  const Object fields = form.dictLookup("Fields");
  ASSERT_EQ(fields.arrayGetLength(), 1);
  const Object field = fields.arrayGet(0);
  EXPECT_EQ(field.dictLookup("T").getString().view(), "Address");
  const Object kids = field.dictLookup("Kids");
  ASSERT_EQ(kids.arrayGetLength(), 1);
  const Object widget = pageEntry(saved, 1, "Annots").arrayGetNF(0);
  // The field's kid and the page's annotation have to be one object; two separate copies would
  // leave the visible widget cut off from its field. The next check follows the same bond from the
  // widget back to the field.
  EXPECT_EQ(kids.arrayGetNF(0).getRefNum(), widget.getRefNum());
  EXPECT_EQ(widget.fetch(saved.getXRef()).dictLookupNF("Parent").getRefNum(), fields.arrayGetNF(0).getRefNum());
  // The form's default appearance names Helv, and that font is reached only through DR, so it has
  // to be brought over with the field.
  EXPECT_TRUE(form.dictLookup("DR").dictLookup("Font").dictLookup("Helv").isDict());
  expectSound(path);
}

TEST_F(PageCopyTest, ImportingAFieldOfATakenNameNumbersIt) {
  struct Case {
    std::string name;  // as written in the file
    std::u16string first, second;
  };
  // The second name is UTF-16 with a byte order mark. A suffix added as the two plain bytes of
  // "_1" would decode as the single character U+5F31, so it must be written in the encoding of the
  // name.
  for (const Case& c :
       {Case{"(Name)", u"Name_1", u"Name_2"}, Case{"<FEFFC774B984>", u"\uC774\uB984_1", u"\uC774\uB984_2"}}) {
    SCOPED_TRACE(c.name);
    const std::string sourceBytes = formPages(c.name);
    PDFDoc source{GString(dir().write("form.pdf", sourceBytes))};
    // The book is opened from the same bytes as the source, so the name is taken from the start:
    // the first import has to move on to _1 and the second to _2.
    auto book = open("book.pdf", sourceBytes);
    copyPages(*book, source, {1});
    copyPages(*book, source, {1});
    const std::string path = save(*book);
    PDFDoc saved{GString(path)};
    const Object fields = saved.getCatalog()->getAcroForm().fetch(saved.getXRef()).dictLookup("Fields");
    // Two fields were there before and each import of page 1 adds one. Address is not imported
    // again, as its widget is on page 2.
    ASSERT_EQ(fields.arrayGetLength(), 4);
    EXPECT_EQ(textStringToWide(fields.arrayGet(2).dictLookup("T").getString()), c.first);
    EXPECT_EQ(textStringToWide(fields.arrayGet(3).dictLookup("T").getString()), c.second);
    // Page 3 is the first imported page, after the book's own two. Its annotation is the third
    // field itself, because field and widget are still one dictionary.
    EXPECT_EQ(pageEntry(saved, 3, "Annots").arrayGetNF(0).getRefNum(), fields.arrayGetNF(2).getRefNum());
    expectSound(path);
  }
}

TEST_F(PageCopyTest, ManyImportedPagesEndInABalancedTree) {
  PDFDoc source{GString(dir().write("many.pdf", labelledPages(249)))};
  auto book = open("one.pdf", labelledPages(1));
  std::vector<int> all;
  for (int i = 1; i <= 249; ++i) all.push_back(i);
  copyPages(*book, source, all);
  const std::string path = save(*book);
  PDFDoc saved{GString(path)};
  ASSERT_EQ(saved.getCatalog()->getNumPages(), 250);
  const Object kids = saved.getXRef()
                          ->fetch(saved.getXRef()->getRootNum(), saved.getXRef()->getRootGen())
                          .dictLookup("Pages")
                          .dictLookup("Kids");
  // With the book's own page there are 250 pages, which must be grouped as 100, 100 and 50 rather
  // than hang as one long list under the root.
  ASSERT_EQ(kids.arrayGetLength(), 3);
  EXPECT_EQ(kids.arrayGet(0).dictLookup("Count").getInt(), 100);
  EXPECT_EQ(kids.arrayGet(1).dictLookup("Count").getInt(), 100);
  EXPECT_EQ(kids.arrayGet(2).dictLookup("Count").getInt(), 50);
  EXPECT_EQ(pageText(path, 1), "Page 1");
  // The book's own page comes first, so source page n lands at n + 1 and the last one shows 249.
  EXPECT_EQ(pageText(path, 250), "Page 249");
  // The font that every source page inherits is copied once.
  int fonts = 0;
  for (const auto& object : book->writer().objects()) {
    // Counting only objects in the new state leaves out a font the book already had.
    if (object->state == XEditObj::kNew && object->currentValue().isDict("Font")) ++fonts;
  }
  EXPECT_EQ(fonts, 1);
  expectSound(path);
}

TEST_F(PageCopyTest, ACopiedPageTakesWhatItInheritsAndItsBlendingGroup) {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2,
             "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] "
             "/Resources << /Font << /F1 6 0 R >> /ProcSet [/PDF /Text] >> >>");
  pdf.object(3,
             "<< /Type /Page /Parent 2 0 R /Contents [4 0 R 5 0 R] "
             "/Group << /S /Transparency /CS /DeviceRGB /I true >> >>");
  // The packed bytes are kept so that the copied stream can be compared with them byte for byte.
  const std::string packed = PdfBuilder::deflate("BT /F1 24 Tf 72 700 Td (Page 1) Tj ET");
  pdf.stream(4, "/Filter /FlateDecode", packed);
  pdf.stream(5, "", "0 0 1 rg 10 10 50 50 re f");
  pdf.object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.xrefTable(1);
  PDFDoc source{GString(dir().write("inherit.pdf", pdf.bytes()))};
  auto book = open("dest.pdf", labelledPages(1));
  XDocEdit& edit = book->edit();
  ASSERT_EQ(edit.copyPageOver(&source, 1, 1), 1);
  const Object page = book->writer().getObject(5, 0)->currentValue();
  const Object resources = page.dictLookupNF("Resources");
  // Looked up without following references, so this also demands that the inherited resources be
  // written into the page as a direct dictionary.
  ASSERT_TRUE(resources.isDict());
  EXPECT_TRUE(resources.dictLookup("Font").dictLookup("F1").isDict("Font"));
  EXPECT_EQ(resources.dictLookup("ProcSet").arrayGetLength(), 2);
  // The source page inherits its box too, but unlike the resources it is not written into the
  // page.
  EXPECT_TRUE(page.dictLookupNF("MediaBox").isNull());
  EXPECT_TRUE(page.dictLookup("Group").dictLookup("S").isName("Transparency"));
  const Object contents = page.dictLookupNF("Contents");
  ASSERT_EQ(contents.arrayGetLength(), 2);
  const Object first = contents.arrayGet(0, 0);
  ASSERT_TRUE(first.isStream());
  EXPECT_TRUE(first.streamGetDict()->lookup("Filter").isName("FlateDecode"));
  // Reading below the filter shows whether the stream was taken over as it stood. Unpacking and
  // packing it again could yield other bytes with the same text.
  Stream* raw = first.getStream()->getUndecodedStream();
  raw->reset();
  std::string bytes;
  // The value stays an int until it has been compared with EOF; stored in a char first, the data
  // byte 255 could be taken for the end.
  for (int c; (c = raw->getChar()) != EOF;) bytes += static_cast<char>(c);
  EXPECT_EQ(bytes, packed);
  const std::string path = save(*book);
  EXPECT_EQ(pageText(path, 1), "Page 1");
  expectSound(path);
}

TEST_F(PageCopyTest, ALongChainOfObjectsImportsWithoutDeepCalls) {
  // A copy that called itself for each reference would nest 100000 calls deep here and could
  // exhaust the stack.
  constexpr int kChain = 100000;
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R /Chain 4 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
  for (int i = 0; i < kChain; ++i) {
    // The last one leads back to the first.
    pdf.object(4 + i,
               "<< /N " + std::to_string(i) + " /Next " + std::to_string(i + 1 < kChain ? 5 + i : 4) + " 0 R >>");
  }
  pdf.xrefTable(1);
  PDFDoc source{GString(dir().write("chain.pdf", pdf.bytes()))};
  auto book = open("dest.pdf", labelledPages(1));
  const int before = book->writer().objectCount();
  const Object copy = book->edit().importObject(source.getXRef(), Object::ref(4, 0), nullptr, nullptr);
  ASSERT_TRUE(copy.isEditObj());
  // The chain is a ring, so the exact count shows two things: the walk ends on meeting an object
  // it has already copied, and no object is copied twice.
  EXPECT_EQ(book->writer().objectCount() - before, kChain);
  Object at = copy.fetch(book->xref());
  // The copy starts at the object with N 0, so three steps along Next must reach N 3, which shows
  // that the copied references keep their order.
  for (int i = 0; i < 3; ++i) at = at.dictLookup("Next");
  EXPECT_EQ(at.dictLookup("N").getInt(), 3);
}

TEST_F(PageCopyTest, ADuplicatedPageGetsItsOwnAnnotationsAndWidgetsOfTheSameField) {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R] >> >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 300 300] >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /Annots [10 0 R 11 0 R 12 0 R] >>");
  pdf.object(10, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Name) /V (Kim) /Rect [10 10 200 40] /P 3 0 R >>");
  pdf.object(11, "<< /Type /Annot /Subtype /Text /Rect [10 250 30 270] /Contents (note) /Popup 12 0 R /P 3 0 R >>");
  pdf.object(12, "<< /Type /Annot /Subtype /Popup /Rect [40 200 140 270] /Parent 11 0 R /P 3 0 R >>");
  pdf.xrefTable(1);
  auto book = open("dup.pdf", pdf.bytes());
  XDocEdit& edit = book->edit();
  const Object pageDict = book->xref()->fetch(3, 0);
  XEditObj* copy = book->writer().newObject(XDocEdit::shallowCopy(pageDict, nullptr));
  // The annotations are read from the original page and their copies go to the new page object;
  // the return value counts them. The page enters the tree only afterwards, behind page 1.
  ASSERT_EQ(edit.duplicateAnnots(pageDict, copy), 3);
  ASSERT_EQ(edit.insertPageNode(1, copy->num, copy->gen), 1);
  const std::string path = save(*book);
  PDFDoc saved{GString(path)};
  XRef* xref = saved.getXRef();
  const Object fields = saved.getCatalog()->getAcroForm().fetch(xref).dictLookup("Fields");
  // Duplicating the merged field must not yield a second field called Name. The single field keeps
  // T and V and gains two widgets as kids, the original first and the copy second.
  ASSERT_EQ(fields.arrayGetLength(), 1);
  const Object field = fields.arrayGet(0);
  EXPECT_EQ(field.dictLookup("T").getString().view(), "Name");
  EXPECT_EQ(field.dictLookup("V").getString().view(), "Kim");
  ASSERT_EQ(field.dictLookup("Kids").arrayGetLength(), 2);
  const Object copies = pageEntry(saved, 2, "Annots");
  ASSERT_EQ(copies.arrayGetLength(), 3);
  EXPECT_EQ(field.dictLookup("Kids").arrayGetNF(1).getRefNum(), copies.arrayGetNF(0).getRefNum());
  // A widget with its own T would count as a separate field below its parent instead of one more
  // widget of it.
  EXPECT_FALSE(copies.arrayGet(0).getDict()->contains("T"));
  // The pop-up's copy belongs to the note's copy, and both to the new page.
  const Object popup = copies.arrayGet(2);
  EXPECT_EQ(popup.dictLookupNF("Parent").getRefNum(), copies.arrayGetNF(1).getRefNum());
  EXPECT_EQ(copies.arrayGet(1).dictLookupNF("Popup").getRefNum(), copies.arrayGetNF(2).getRefNum());
  EXPECT_EQ(popup.dictLookupNF("P").getRefNum(), saved.getCatalog()->getPageRef(2).num);
  expectSound(path);
}

}  // namespace
