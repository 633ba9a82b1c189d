// Reading a page's entries while another thread adds and removes entries of the same page.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../list/annot_list_fixture.h"
#include "book/annots/list/document_lock.h"
#include "book/annots/objects/annot_manager.h"
#include "support/book/small_book_context.h"

namespace {

constexpr int kFirst = 10;
constexpr int kSquares = 300;

ListBook squaresBook() {
  std::vector<ListBook::Obj> objects;
  std::vector<int> numbers;
  for (int k = 0; k < kSquares; ++k) {
    const int x = (k % 20) * 25;
    const int y = (k / 20) * 25;
    objects.push_back({kFirst + k, "<< /Type /Annot /Subtype /Square /Rect [" + std::to_string(x) + " " +
                                       std::to_string(y) + " " + std::to_string(x + 20) + " " + std::to_string(y + 20) +
                                       "] /C [1 0 0] >>"});
    numbers.push_back(kFirst + k);
  }
  return ListBook(objects, numbers);
}

}  // namespace

// The reader lets go of the list between slices of a page; entries added or removed meanwhile move the indexes, and
// the page is then read again, so each entry gives exactly one object.
TEST(AnnotPageReading, EntriesChangedWhileAPageIsReadGiveEachEntryOneObject) {
  ListBook book = squaresBook();
  SmallBookContext context;
  context.setPageCount(1);
  std::atomic<bool> reading{true};
  std::atomic<int> edits{0};
  const CPDFAnnotList::NewAnnot circle{"Circle", 4, nullptr, nullptr, nullptr, 0, 0, 9, 9};
  std::thread editor([&] {
    // One edit at a time, with a pause between, so that the reader meets the page with and without the circle.
    for (bool inserted = false; reading; inserted = !inserted) {
      {
        ScopedPageSelection page(&book.list, 1);
        if (inserted) {
          book.list.DeleteAnnotation(0);
        } else {
          // In front of the squares, so that every index of the page moves.
          DocumentLock lock(&book.doc());
          book.list.AddAnnotDict(CPDFAnnotList::BuildAnnotDict(book.xref(), circle), 1, 0);
        }
      }
      ++edits;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  CVeltoAnnotManager manager;
  // Wait for the editor to be under way, so that the reading meets its edits.
  while (edits == 0) std::this_thread::yield();
  manager.LoadPageAnnotations(&context, 1, book.list);
  reading = false;
  editor.join();

  std::map<std::uint32_t, int> objectsOf;
  for (int k = 0; k < manager.GetCount(); ++k) ++objectsOf[manager.GetAt(k)->objectNumber];
  int squares = 0;
  for (const auto& [number, objects] : objectsOf) {
    EXPECT_EQ(objects, 1) << number;
    if (number >= kFirst && number < kFirst + kSquares) ++squares;
  }
  EXPECT_EQ(squares, kSquares);
  // At most the one circle that was on the page when it was read, besides the squares.
  EXPECT_LE(manager.GetCount(), kSquares + 1);
}
