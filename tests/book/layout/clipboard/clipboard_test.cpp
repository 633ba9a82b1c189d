/*
 * Selects text in small generated documents and compares what a copy leaves on the system
 * clipboard with what it should hold. SelectText sets the selection from two positions, and
 * CopySelectionToClipboard then joins the selected pages and returns the number of characters
 * written. The fixture puts a known word on the clipboard before each test, so a copy that wrote
 * nothing can be told from one that wrote the wrong text.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <climits>

#include "../text/text_book.h"
#include "book/layout/clipboard/book_selections.h"
#include "support/book/gui_application.h"
#include "support/pdf_builder.h"

namespace {

using texttest::lines;
using texttest::TextBook;
using texttest::textDocument;

class ClipboardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { booktest::ensureGuiApplication(); }
  void SetUp() override { QGuiApplication::clipboard()->setText(QStringLiteral("before")); }
  static QString clipboardText() { return QGuiApplication::clipboard()->text(); }
};

texttest::PageSpec page(std::vector<texttest::Run> runs) {
  texttest::PageSpec spec;
  spec.runs = std::move(runs);
  return spec;
}

// The expected text comes straight from the engine, past the book's own selections. A position is
// a zero-based word and a character offset in it: {1, 2} on page 3 ends after the "pa" of "page".
// No selection gives an empty string.
std::u16string engineText(CPDFTextEngine& engine, int page, TextPosition from, TextPosition to) {
  const std::unique_ptr<CTextSelection> s = engine.SelectText(page, true, false, from, to);
  return s ? s->GetText() : std::u16string();
}

TEST_F(ClipboardTest, CopiesTheEnginesTextOfEachPageWithAGapBetweenPages) {
  TextBook text(textDocument({page(lines(72, 700, 10, 12, {"first page, first line", "and its second line."})),
                              page(lines(72, 700, 10, 12, {"second page text"})),
                              page(lines(72, 700, 10, 12, {"third page ends here"}))}));
  CPDFBook& book = text.book();
  // From the second word of page 1 to inside the second word of page 3, given backwards.
  EXPECT_GT(book.SelectText(3, 1, 2, 1, 1, 0, false), 0);
  EXPECT_EQ(book.Selections().Count(), 3);
  // The pages are listed in document order although the selection ran backwards. Page 1 starts at
  // its second word, page 2 is whole, and page 3 ends inside its second word.
  const std::u16string expected = engineText(text.engine(), 1, {1, 0}, {kTextEnd, kTextEnd}) + u"\r\n\r\n" +
                                  engineText(text.engine(), 2, {0, 0}, {kTextEnd, kTextEnd}) + u"\r\n\r\n" +
                                  engineText(text.engine(), 3, {0, 0}, {1, 2});
  const int copied = book.CopySelectionToClipboard();
  EXPECT_EQ(copied, static_cast<int>(expected.size()));
  EXPECT_EQ(clipboardText(), QString::fromStdU16String(expected));
  // The literal ends guard against the engine's text and the copy being wrong in the same way,
  // such as both being empty.
  EXPECT_TRUE(clipboardText().startsWith("page, first line")) << clipboardText().toStdString();
  EXPECT_TRUE(clipboardText().endsWith("\r\n\r\nthird pa")) << clipboardText().toStdString();
}

TEST_F(ClipboardTest, EqualPositionsAndPagesWithoutTextSelectNothingAndCopyNothing) {
  TextBook text(textDocument({page(lines(72, 700, 10, 12, {"some words"})), texttest::PageSpec{}}));
  CPDFBook& book = text.book();
  // Both ends are word 1, offset 2 of page 1, which makes an empty range.
  EXPECT_EQ(book.SelectText(1, 1, 2, 1, 1, 2, false), 0);
  EXPECT_EQ(book.Selections().Count(), 0);
  EXPECT_EQ(book.SelectText(2, 0, 0, 2, INT_MAX, INT_MAX, false), 0);
  EXPECT_EQ(book.Selections().Add(nullptr, false), 0);
  EXPECT_EQ(book.Selections().Count(), 0);
  EXPECT_EQ(book.CopySelectionToClipboard(), 0);
  EXPECT_EQ(clipboardText(), "before");

  // A page without text inside a range is skipped, with no gap of its own.
  EXPECT_GT(book.SelectText(1, 0, 0, 2, INT_MAX, INT_MAX, false), 0);
  EXPECT_EQ(book.Selections().Count(), 1);
  EXPECT_GT(book.CopySelectionToClipboard(), 0);
  EXPECT_EQ(clipboardText(), "some words");
}

TEST_F(ClipboardTest, ALongSelectionKeepsItsEndsAndIsCopiedPageByPageBehindAProgress) {
  std::vector<texttest::PageSpec> pages;
  for (int i = 1; i <= 23; ++i) pages.push_back(page(lines(72, 700, 10, 12, {"page " + std::to_string(i)})));
  TextBook text(textDocument(pages));
  CPDFBook& book = text.book();
  // The 23 pages are not built here: SelectText answers 1 and keeps only the two ends as anchors,
  // so Count stays 0.
  EXPECT_EQ(book.SelectText(1, 1, 0, 23, INT_MAX, INT_MAX, false), 1);
  EXPECT_EQ(book.Selections().Count(), 0);
  EXPECT_TRUE(book.Selections().Anchors().IsSet());

  const int copied = book.CopySelectionToClipboard();
  // The selection starts at word 1 of "page 1", so the first page gives just "1".
  QString expected = "1";
  for (int i = 2; i <= 23; ++i) expected += "\r\n\r\npage " + QString::number(i);
  EXPECT_EQ(clipboardText(), expected);
  EXPECT_EQ(copied, expected.size());

  // Twenty-one pages are still built when they are selected.
  EXPECT_GT(book.SelectText(1, 0, 0, 21, INT_MAX, INT_MAX, false), 0);
  EXPECT_EQ(book.Selections().Count(), 21);
  EXPECT_FALSE(book.Selections().Anchors().IsSet());
}

TEST_F(ClipboardTest, TheDocumentsCopyNoticeFollowsTheTextWithItsLineBreaks) {
  PdfBuilder pdf;
  const std::string resources = texttest::fontResources(pdf);
  const int contents = pdf.stream("", texttest::pageContent(page(lines(72, 700, 10, 12, {"quoted text"}))));
  const int catalog = pdf.reserve();
  // Both numbers are reserved first because the page names its parent, and the parent in turn
  // names the page.
  const int pages = pdf.reserve();
  const int first =
      pdf.object("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 612 792] /Contents " +
                 std::to_string(contents) + " 0 R " + resources + " >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(first) + " 0 R] /Count 1 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  // The notice holds a backslash followed by "n", which the copy turns into a line break.
  const int info = pdf.object("<< /_text_copyright_ (Velto\\\\nAll rights) >>");
  pdf.xrefTable(catalog, "/Info " + std::to_string(info) + " 0 R");
  TextBook text(pdf.bytes());
  EXPECT_GT(text.book().SelectText(1, 0, 0, 1, INT_MAX, INT_MAX, false), 0);
  const int copied = text.book().CopySelectionToClipboard();
  // One line break separates the text from the notice, against two between pages. The returned
  // count includes the notice: 11 + 2 + 5 + 2 + 10 = 30.
  EXPECT_EQ(clipboardText(), "quoted text\r\nVelto\r\nAll rights");
  EXPECT_EQ(copied, clipboardText().size());
}

TEST_F(ClipboardTest, WithoutTheCopyPermissionNothingIsCopied) {
  booktest::BookSurroundings surroundings;
  const QString plain = surroundings.path("plain.pdf"), locked = surroundings.path("locked.pdf");
  ASSERT_TRUE(booktest::writeFile(plain, textDocument({page(lines(72, 700, 10, 12, {"secret words"}))})));
  // -4 & ~0x10 is -20: it clears the copy bit and leaves the print bit, value 4, set, which is why
  // CanCopy and CanPrint differ below.
  ASSERT_TRUE(booktest::encryptDocument(plain, locked, "", "owner", 3, -4 & ~0x10));
  FakeBookWindow window;
  FakeBookPrompts prompts;
  std::unique_ptr<CPDFBook> book = CPDFBook::Create(nullptr);
  book->SetPrompts(&prompts);
  book->GetView()->SetWindow(&window);
  ASSERT_NE(book->OpenFile(locked), 0);
  EXPECT_FALSE(book->CanCopy());
  EXPECT_TRUE(book->CanPrint());
  EXPECT_TRUE(book->HasSecurity());
  // Selecting still works without the permission; only the copy is refused, and the old clipboard
  // text stays.
  EXPECT_GT(book->SelectText(1, 0, 0, 1, INT_MAX, INT_MAX, false), 0);
  EXPECT_EQ(book->CopySelectionToClipboard(), 0);
  EXPECT_EQ(clipboardText(), "before");
  book->StopBackgroundWork();
}

}  // namespace
