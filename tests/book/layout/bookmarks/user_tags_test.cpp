/*
 * Takes page tags through the places they can be kept: a text bookmark file, an archived binary
 * block, the bookmark list in a PDF's catalog, and a block appended to the PDF file. The tag
 * manager is the list in memory between them. Loading a bookmark file adds to its tags, while
 * loading an archive replaces them. Opening a book fills its manager from the document and closing
 * it empties the manager again, which is how the later tests see what was stored.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <memory>
#include <string>
#include <vector>

#include "book/core/facade/pdf_book.h"
#include "book/layout/bookmarks/book_bookmarks.h"
#include "book/layout/bookmarks/page_view_info.h"
#include "book/layout/bookmarks/pdf_user_bookmark_list.h"
#include "book/layout/bookmarks/user_tag_manager.h"
#include "book/layout/tags/book_tags.h"
#include "engine/core/custom/custom_data_dict.h"
#include "engine/core/edit/edit_obj.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_window.h"
#include "support/pdf_builder.h"

namespace {

std::unique_ptr<CPageViewInfo> TagOn(int page, std::uint32_t color = 255, const QString& title = {}) {
  auto tag = CPageViewInfo::Create();
  tag->page = page;
  tag->color = color;
  tag->title = title;
  return tag;
}

std::vector<int> PagesOf(const CUserTagManager& tags) {
  std::vector<int> pages;
  for (int i = 0; i < tags.GetCount(); ++i) pages.push_back(tags.GetTagAt(i)->page);
  return pages;
}

// A book opened on the bytes, with a window double bound to it.
struct OpenBook {
  // The checks are non-fatal because a constructor cannot hold an ASSERT. The file is written and
  // the window bound before OpenFile, so opening already has both.
  explicit OpenBook(const std::string& bytes, const QString& name = "book.pdf") : book(CPDFBook::Create(nullptr)) {
    path = surroundings.path(name);
    EXPECT_TRUE(booktest::writeFile(path, bytes));
    book->GetView()->SetWindow(&window);
    EXPECT_NE(book->OpenFile(path), 0) << book->GetLastErrorText().toStdString();
  }
  booktest::BookSurroundings surroundings;
  FakeBookWindow window;
  // Declared after the surroundings and the window, so it is destroyed before them and does not
  // outlive the window it is bound to.
  std::unique_ptr<CPDFBook> book;
  QString path;
};

}  // namespace

TEST(UserTags, BookmarkFileRoundTripsEveryValueAndAKoreanTitle) {
  booktest::BookSurroundings surroundings;
  const QString path = surroundings.path("marks.bmk");
  CUserTagManager tags;
  auto tag = TagOn(4, MakeTagColor(255, 128, 0), QString::fromUtf8("한국어 책갈피"));
  tag->windowCx = 800, tag->windowCy = 600, tag->scrollX = 12, tag->scrollY = -3;
  tag->centerX = 123.456f, tag->centerY = 7.5f, tag->zoom = 150, tag->zoomMode = 2, tag->rotation = 90;
  tag->viewMode = 2;
  // kKeepColor leaves the tag the colour it came with; the next call passes a colour, which
  // replaces the tag's 0.
  tags.AddTag(CUserTagManager::kKeepColor, nullptr, std::move(tag));
  // A title from a PDF may hold line breaks; they become blanks rather than lines of their own.
  tags.AddTag(MakeTagColor(0, 0, 255), nullptr, TagOn(9, 0, "two\r\nPage=3\nlines"));
  ASSERT_EQ(tags.SaveToFile(path), 1);

  const std::string text = booktest::readFile(path);
  // Centres are written in thousandths: 123.456 becomes 123456 and 7.5 becomes 7500.
  EXPECT_NE(text.find("CenterPos=123456,7500\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("TagColor=255,128,0\r\n"), std::string::npos);
  EXPECT_NE(text.find("Zoom=150 2\r\n"), std::string::npos);

  CUserTagManager back;
  ASSERT_EQ(back.LoadFromFile(path), 2);
  const CPageViewInfo& first = *back.GetTagAt(0);
  EXPECT_EQ(first.title, QString::fromUtf8("한국어 책갈피"));
  EXPECT_EQ(first.color, 0x0080ffu) << "red in the low byte";
  EXPECT_EQ(std::tie(first.windowCx, first.windowCy, first.scrollX, first.scrollY), std::make_tuple(800, 600, 12, -3));
  EXPECT_FLOAT_EQ(first.centerX, 123.456f);
  EXPECT_EQ(std::tie(first.zoom, first.zoomMode, first.rotation, first.page, first.viewMode),
            std::make_tuple(150, 2, 90, 4, 2));
  // The carriage return and line feed together became one blank, and Page=3 stayed part of the
  // title, so the tag keeps page 9.
  EXPECT_EQ(back.GetTagAt(1)->title, "two Page=3 lines");
  EXPECT_EQ(back.GetTagAt(1)->page, 9);
  EXPECT_EQ(back.GetTagAt(1)->color, MakeTagColor(0, 0, 255));

  // Loading again adds nothing: both pages are tagged. With no tags the file goes.
  EXPECT_EQ(back.LoadFromFile(path), 0);
  // An index of -1 removes all tags, so the next save has none to write and deletes the file.
  back.RemoveTag(-1);
  EXPECT_EQ(back.SaveToFile(path), 1);
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(back.LoadFromFile(path), 0);
}

TEST(UserTags, BookmarkFileReaderKeepsTheFirstTagOfAPageAndReadsAnsiTitles) {
  booktest::BookSurroundings surroundings;
  const QString path = surroundings.path("old.bmk");
  // Of the four entries the first is kept, the second repeats page 3, the third has no valid page
  // and the fourth has no title line, so two tags come in. TagColor after Page still belongs to
  // the first entry.
  booktest::writeFile(path,
                      "Count=4\r\nTitle=  Chapter one \t\r\nPage=3\r\nTagColor=1,2,3\r\n"
                      "TitleU=second\r\nPage=3\r\n"
                      "TitleU=nowhere\r\nPage=0\r\n"
                      "WindowSize=10x20\r\nPage=5\r\n");
  CUserTagManager tags;
  ASSERT_EQ(tags.LoadFromFile(path), 2);
  EXPECT_EQ(PagesOf(tags), (std::vector<int>{3, 5}));
  EXPECT_EQ(tags.GetTagAt(0)->title, "Chapter one");
  EXPECT_EQ(tags.GetTagAt(0)->color, MakeTagColor(1, 2, 3));
  EXPECT_EQ(tags.GetTagAt(1)->title, "nowhere") << "an entry without a title line takes the one before";
  EXPECT_EQ(tags.GetTagAt(1)->windowCx, 10) << "and its first value line is still its own";
  EXPECT_EQ(tags.GetTagAt(1)->windowCy, 20);
}

TEST(UserTags, SortedViewListsLaterPagesAndLaterTagsFirst) {
  CUserTagManager tags;
  // Indices 0, 1 and 2 hold pages 2, 7 and 7; the sorted view puts the later page first and, on a
  // tie, the higher index, giving 2, 1, 0.
  for (int page : {2, 7, 7}) tags.AddTag(CUserTagManager::kKeepColor, nullptr, TagOn(page));
  ASSERT_EQ(tags.GetSortCount(), 3);
  EXPECT_EQ(tags.GetSortDataAt(0)->index, 2);
  EXPECT_EQ(tags.GetSortDataAt(1)->index, 1);
  EXPECT_EQ(tags.GetSortDataAt(2)->index, 0);
  EXPECT_EQ(tags.RemoveTag(1), 1);
  EXPECT_EQ(tags.RemoveTag(5), -1);
  EXPECT_EQ(tags.GetSortDataAt(0)->tag->page, 7);
  EXPECT_EQ(tags.GetSortDataAt(0)->index, 1) << "indices follow the removal";
  EXPECT_EQ(tags.AddTag(0, nullptr, nullptr), 1);
}

namespace {

// The bytes of an archived bookmark block.
struct Archive {
  std::vector<std::uint8_t> bytes;
  // Writes the value low byte first, so 0x00ff00 goes out as 00 ff 00 00.
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void Raw(std::initializer_list<std::uint8_t> b) { bytes.insert(bytes.end(), b); }
  // An entry up to its title; 10 ints of view state, centre 1.5 and -2.
  void Head(int page) {
    // The order is fixed: page, rotation, view mode, zoom, zoom mode, centre, scroll position,
    // window size. The reader takes the values by position, so a change here shifts all that
    // follow.
    U32(static_cast<std::uint32_t>(page));
    for (int v : {90, 2, 125, 1}) U32(static_cast<std::uint32_t>(v));
    U32(0x3fc00000), U32(0xc0000000);
    for (int v : {5, 6, 640, 480}) U32(static_cast<std::uint32_t>(v));
  }
};

}  // namespace

TEST(UserTags, ArchivedBlockIsReadAsFarAsItsBytesGo) {
  Archive a;
  a.U32(1000);                            // far more entries than the block holds
  a.U32(static_cast<std::uint32_t>(-1));  // a negative page is 4 bytes and nothing more
  a.Head(2);
  a.Raw({3, 'a', 'b', 'c'});
  a.U32(0x00ff00);
  a.Head(6);
  // The bytes ff fe ff announce a UTF-16 title, then comes its length in 16-bit units and the
  // units low byte first: 5c d5 is U+D55C.
  a.Raw({0xff, 0xfe, 0xff, 2, 0x5c, 0xd5, 0x6d, 0xad});  // UTF-16 "한국"
  a.U32(0x123456);
  a.Head(8);
  a.Raw({0xff, 0x2c, 0x01});  // a 16-bit length of 300 characters...
  a.Raw({'x', 'y'});          // ...of which two are there

  CUserTagManager tags;
  tags.AddTag(CUserTagManager::kKeepColor, nullptr, TagOn(40));
  // The count of 1000 does not decide: reading stops at the cut title, and the two whole entries
  // before it stay.
  ASSERT_EQ(tags.LoadFromArchive(a.bytes), 2);
  EXPECT_EQ(PagesOf(tags), (std::vector<int>{2, 6})) << "the block replaces the tags; the cut entry is dropped";
  const CPageViewInfo& first = *tags.GetTagAt(0);
  EXPECT_EQ(first.title, "abc");
  EXPECT_EQ(first.color, 0x00ff00u);
  EXPECT_EQ(std::tie(first.rotation, first.viewMode, first.zoom, first.zoomMode), std::make_tuple(90, 2, 125, 1));
  EXPECT_FLOAT_EQ(first.centerX, 1.5f);
  EXPECT_FLOAT_EQ(first.centerY, -2.0f);
  EXPECT_EQ(std::tie(first.scrollX, first.scrollY, first.windowCx, first.windowCy), std::make_tuple(5, 6, 640, 480));
  EXPECT_EQ(tags.GetTagAt(1)->title, QString::fromUtf8("한국"));
  // Two bytes are too few for the 4-byte count, so nothing is read.
  EXPECT_EQ(tags.LoadFromArchive(std::vector<std::uint8_t>{1, 0}), 0);
}

namespace {

// Five pages; the catalog's list names page 2, a page object that is gone, and page 4 as a direct dictionary.
std::string DocumentWithList() {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  std::string kids;
  std::vector<int> page;
  for (int i = 0; i < 5; ++i) {
    page.push_back(pdf.object("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 300 400] >>"));
    kids += std::to_string(page.back()) + " 0 R ";
  }
  pdf.object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count 5 >>");
  const int onTwo =
      pdf.object("<< /Type /VELTOBookmark /P " + std::to_string(page[1]) + " 0 R /T (two) /C [0 0.5 1] >>");
  // No object in this document has the number 99, so the reference leads to no page.
  const int gone = pdf.object("<< /Type /VELTOBookmark /P 99 0 R /T (gone) >>");
  // Array positions: 0 is page 2, 1 the gone page, 2 the string and 3 the direct dictionary.
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R /VELTOBookmarks [" +
                          std::to_string(onTwo) + " 0 R " + std::to_string(gone) + " 0 R (junk) << /Type " +
                          "/VELTOBookmark /P " + std::to_string(page[3]) + " 0 R /C [1 1] >>] >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

}  // namespace

TEST(UserTags, ListInThePdfSkipsEntriesThatNameNoPage) {
  OpenBook open(DocumentWithList());
  CPDFBook& book = *open.book;
  CPDFUserBookmarkList& list = book.Bookmarks().PdfList();
  EXPECT_EQ(list.GetCount(), 3) << "the string is no entry";
  EXPECT_EQ(PagesOf(book.Bookmarks().Tags()), (std::vector<int>{2, 4}));
  const CPageViewInfo& two = *book.Bookmarks().Tags().GetTagAt(0);
  EXPECT_EQ(two.title, "two");
  EXPECT_EQ(two.color, MakeTagColor(0, 128, 255)) << "0.5 rounds to 128";
  EXPECT_EQ(book.Bookmarks().Tags().GetTagAt(1)->color, MakeTagColor(255, 0, 0)) << "a short /C keeps red";
  // This is an index among the entries, where the string does not count; in the array the same
  // entry is at position 3.
  EXPECT_EQ(list.FindByPage(4), 2);
  EXPECT_EQ(list.AddEntry(2, nullptr, 0, 0, 0), 0) << "page 2 has its entry";
  EXPECT_GT(list.AddEntry(1, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(list.AddEntry(9, nullptr, 0, 0, 0), 0) << "a page past the end would be a second entry of page 1";

  // Removing two entries one after the other removes exactly those from the array.
  EXPECT_EQ(list.Remove(list.FindByPage(2)), 0);
  // The first removal moved this entry from array position 3 to 2, so its stored position has to
  // follow, or the wrong element would go.
  EXPECT_EQ(list.Remove(list.FindByPage(4)), 0);
  ASSERT_EQ(list.GetCount(), 2);
  const Object array = list.GetEditableArray()->currentValue();
  ASSERT_TRUE(array.isArray());
  ASSERT_EQ(array.arrayGetLength(), 3);
  EXPECT_TRUE(array.arrayGet(1).isString());
  // What is left is the gone entry, the string and the new entry for page 1, hence positions 0 and
  // 2.
  EXPECT_EQ(list.GetEntry(0).position, 0);
  EXPECT_EQ(list.GetEntry(1).position, 2);
}

TEST(UserTags, TagsSavedIntoThePdfComeBackWithTheirTitlesAndColours) {
  OpenBook open(booktest::pagesDocument(5, 300, 400));
  CPDFBook& book = *open.book;
  CUserTagManager& tags = book.Bookmarks().Tags();
  ASSERT_EQ(tags.GetCount(), 0);
  // 33 / 255 written with five decimals reads back below 33 when truncated.
  const std::uint32_t colors[] = {MakeTagColor(33, 128, 200), MakeTagColor(1, 2, 254)};
  tags.AddTag(colors[0], nullptr, TagOn(5, 0, QString::fromUtf8("끝 page")));
  tags.AddTag(colors[1], nullptr, TagOn(2, 0, "second"));
  EXPECT_EQ(tags.SaveToPDF(book.Bookmarks().PdfList()), 2);
  tags.GetTagAt(1)->title = "renamed";
  EXPECT_EQ(tags.SaveToPDF(book.Bookmarks().PdfList()), 1) << "only the renamed tag changes the list";
  book.SetModified(true);
  const QString copy = open.surroundings.path("copy.pdf");
  ASSERT_EQ(book.SaveAs(copy), 1);
  book.CloseDocument();
  EXPECT_EQ(tags.GetCount(), 0);

  ASSERT_NE(book.OpenFile(copy), 0);
  ASSERT_EQ(tags.GetCount(), 2);
  EXPECT_EQ(tags.GetTagAt(0)->page, 5);
  EXPECT_EQ(tags.GetTagAt(0)->title, QString::fromUtf8("끝 page"));
  // 33 / 255 is stored as 0.12941, and that times 255 is 32.99955, so the reader has to round to
  // get 33 back.
  EXPECT_EQ(tags.GetTagAt(0)->color, colors[0]);
  EXPECT_EQ(tags.GetTagAt(1)->title, "renamed");
  EXPECT_EQ(tags.GetTagAt(1)->color, colors[1]);
}

TEST(UserTags, BlockAppendedToTheFileGivesTheTagsAtOpen) {
  std::string pdf = booktest::pagesDocument(3);
  Archive a;
  a.U32(1);
  a.Head(3);
  a.Raw({4, 'm', 'a', 'r', 'k'});
  a.U32(0xff0000);
  const std::string block(a.bytes.begin(), a.bytes.end());
  // The block goes in before the last startxref, behind the objects and the table, so their
  // offsets and the one that startxref gives stay right.
  const std::size_t tail = pdf.rfind("startxref");
  std::string file = pdf.substr(0, tail);
  // Offset of the block from the start of the file; the %%ColoredBookmark line between the markers
  // gives it with the block's length, and that is how the block is found.
  const std::size_t at = file.size();
  file += block + "\n" + std::string(CCustomDataDict::kBeginMarker) + "\r\n%%ColoredBookmark:" + std::to_string(at) +
          "," + std::to_string(block.size()) + "\n" + std::string(CCustomDataDict::kEndMarker) + "\n" +
          pdf.substr(tail);
  OpenBook open(file);
  const CUserTagManager& tags = open.book->Bookmarks().Tags();
  ASSERT_EQ(tags.GetCount(), 1);
  EXPECT_EQ(tags.GetTagAt(0)->title, "mark");
  EXPECT_EQ(tags.GetTagAt(0)->page, 3);
  EXPECT_EQ(tags.GetTagAt(0)->zoom, 125);
}
