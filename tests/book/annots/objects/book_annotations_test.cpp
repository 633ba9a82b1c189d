// A book reads its documents' annotations into objects when it opens them, on its loading worker and before it
// prints a page.

#include "book/annots/edit/book_annotations.h"

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <chrono>
#include <thread>

#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/context/book_type.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/jobs/book_jobs.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/print/page_printer.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/fake_book_window.h"
#include "support/book/gui_application.h"
#include "support/pdf_builder.h"

namespace {

// Pages of 300 x 200 points, each with one note.
std::string notesDocument(int pages) {
  PdfBuilder pdf;
  // The catalog and the page tree get their numbers before any page exists: each page names the
  // tree as its /Parent, while the tree's /Kids can be written only once every page has its
  // number.
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  std::string kids;
  for (int p = 0; p < pages; ++p) {
    // The note is written ahead of its page because the page's /Annots array needs the note's
    // object number.
    const int note =
        pdf.object("<< /Type /Annot /Subtype /Text /Rect [100 100 120 118] /F 28 /C [1 0 0] /Name /Comment >>");
    // pdf.object() returns the new page's number, so kids grows by one reference such as "4 0 R "
    // per page.
    kids += std::to_string(pdf.object("<< /Type /Page /Parent " + std::to_string(tree) +
                                      " 0 R /MediaBox [0 0 300 200] /Annots [" + std::to_string(note) + " 0 R] >>")) +
            " 0 R ";
  }
  pdf.object(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

// Holds one book at a time along with the window and prompts it points to. book_ is declared last,
// so it is destroyed first, while the objects it was given still exist.
class BookAnnotationsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { booktest::ensureGuiApplication(); }
  // Opens a fresh notes document in a new book of the given type. A second call in one test
  // overwrites the same file and replaces the book. Prompts and window are attached before
  // OpenFile, so the opening itself already runs with them; with inWindow false the view has no
  // window at all.
  void open(const char* type, int pages, bool inWindow = true) {
    const QString path = surroundings_.path("notes.pdf");
    ASSERT_TRUE(booktest::writeFile(path, notesDocument(pages)));
    book_ = CPDFBook::Create(type);
    book_->SetPrompts(&prompts_);
    if (inWindow) book_->GetView()->SetWindow(&window_);
    ASSERT_NE(book_->OpenFile(path), 0);
  }
  void TearDown() override {
    if (book_) book_->StopBackgroundWork();
  }
  // Counts the objects the manager holds over all pages, which can be fewer than the annotation
  // entries in the file.
  int objects() const { return book_->GetAnnotManager()->GetCount(); }
  // Whether the page's list of annotation entries has been built.
  bool listBuilt(int page) const { return book_->GetPDFDoc()->getCatalog()->getPage(page)->getAnnots(false); }

  booktest::BookSurroundings surroundings_;
  FakeBookWindow window_;
  FakeBookPrompts prompts_;
  std::unique_ptr<CPDFBook> book_;
};

TEST_F(BookAnnotationsTest, AReaderReadsItsFirstPageAtOpenAndTheRestOnItsWorker) {
  open(book_type::kReader, 3);
  EXPECT_EQ(objects(), 1);
  EXPECT_FALSE(book_->GetAnnotManager()->HasUnsavedChanges());
  // Deliver what the opening posted first, so that the calls counted in before all precede the
  // queued loading.
  window_.deliverPosted();
  const std::size_t before = window_.calls().size();
  book_->Jobs().QueueAnnotationLoading(3);
  // Wait up to 500 x 10 ms for the worker's first posted call; the loop ends as soon as a delivery
  // reports something.
  for (int wait = 0; wait < 500 && window_.deliverPosted() == 0; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Go on delivering for another half second, because the check below is on the last call and a
  // later one may still be on its way.
  for (int wait = 0; wait < 50; ++wait) {
    window_.deliverPosted();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(objects(), 3);
  const std::vector<FakeBookWindow::Call> calls = window_.calls();
  ASSERT_GT(calls.size(), before);
  const FakeBookWindow::Call& last = calls.back();
  EXPECT_EQ(last.code, BookNotification::kAnnotsChanged);
  EXPECT_TRUE(last.posted);
  EXPECT_EQ(last.arg.reason(), notify_reason::kLoadingState);
  EXPECT_EQ(last.arg.item(), 1);
  // The notes of the pages read on the worker were made on this thread, ahead of that notification.
  CTalkClient* client = book_->GetTalkClient();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->GetTalkCount(), 3);
  // Looking each note up by its annotation's name shows that the three talks belong to the three
  // objects, not just that the counts agree.
  for (int k = 0; k < objects(); ++k) {
    const CTalk* talk = client->FindTalk(book_->GetAnnotManager()->GetAt(k)->name);
    ASSERT_NE(talk, nullptr);
    EXPECT_GT(talk->objectNumber, 0);
  }
}

TEST_F(BookAnnotationsTest, AReaderCountsEveryPageOnAWorkerOnceItsFirstPagesShow) {
  open(book_type::kReader, 4);
  ASSERT_EQ(objects(), 1);
  // Until a paint shows the pages, only page 1 is read; the filters leave pages without objects unread too.
  for (int page = 1; page <= 4; ++page) book_->GetAnnotManager()->SyncHiddenFlags(*book_->GetAnnotList(), page);
  // Waiting first gives the checks for unbuilt lists their meaning: without it they could pass
  // merely because a worker had not got there yet.
  book_->WaitJobs();
  EXPECT_TRUE(listBuilt(1));
  for (int page = 2; page <= 4; ++page) EXPECT_FALSE(listBuilt(page)) << page;

  // The paint needs laid-out pages, and it is this paint, not the opening, that starts the count
  // of pages 2 to 4.
  book_->RecalcLayout();
  QImage target(400, 300, QImage::Format_RGB32);
  QPainter painter(&target);
  book_->PageDrawing().Draw(painter, target.rect());
  painter.end();
  book_->WaitJobs();
  for (int page = 1; page <= 4; ++page) EXPECT_TRUE(listBuilt(page)) << page;
  EXPECT_EQ(objects(), 1) << "counting reads entries, not objects";
}

TEST_F(BookAnnotationsTest, AReaderWithoutAWindowCountsAtOnceAndACloseStopsTheCount) {
  // With no window there is no first paint to wait for, so the count is expected without any
  // Draw() call.
  open(book_type::kReader, 3, false);
  book_->WaitJobs();
  for (int page = 1; page <= 3; ++page) EXPECT_TRUE(listBuilt(page)) << page;
  // A count still running when the book closes ends with it, and the next document is counted afresh.
  open(book_type::kReader, 200, false);
  // There is no WaitJobs() before this close, so the count over 200 pages may well be under way
  // when the document goes.
  book_->CloseDocument();
  open(book_type::kReader, 2, false);
  book_->WaitJobs();
  EXPECT_TRUE(listBuilt(2));
}

TEST_F(BookAnnotationsTest, EditsOnTheGuiThreadGoOnWhilePagesRenderAndTheCountRuns) {
  // Eighty pages keep the workers busy while the edits below change the first two.
  open(book_type::kReader, 80);
  book_->RecalcLayout();
  const int before = objects();
  QImage target(400, 300, QImage::Format_RGB32);
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) {
    // Each paint queues the page renders, and the first starts the count of every page, on the workers.
    {
      // The painter lives only in this block, so it has let go of the image before the next round
      // paints on it again.
      QPainter painter(&target);
      book_->PageDrawing().Draw(painter, target.rect());
    }
    std::unique_ptr<CVeltoAnnotation> square = CVeltoAnnotManager::CreateAnnotation(annot_type::kRectangle);
    // Rounds alternate between pages 1 and 2, and each square sits 10 points further right: round
    // 3 lands on page 2 with x from 40 to 70.
    square->page = 1 + round % 2;
    square->rect = {10.0 + 10 * round, 20, 40.0 + 10 * round, 50};
    square->SetShapeRect(square->rect.x1, 20, square->rect.x2, 50);
    // Add() takes the square over, so from here on the object is reached through the returned
    // index; a negative index must stop the test before GetAt().
    const int index = book_->Annotations().Add(std::move(square), 0, 0);
    ASSERT_GE(index, 0);
    CVeltoAnnotation& made = *book_->GetAnnotManager()->GetAt(index);
    // The edit goes through the page's annotation list at the index handed in, and round is
    // captured by value.
    EXPECT_TRUE(book_->Annotations().Edit(made, [round](CPDFAnnotList& list, int i) {
      list.SetColor(i, 0, 1, 0);
      list.SetRect(i, false, 5.0 * round, 100, 5.0 * round + 40, 140);
    }));
    book_->Actions().InvalidateChangedAnnots();
    window_.deliverPosted();
  }
  book_->WaitJobs();
  // Each of the 12 rounds must leave exactly one more object, whatever the workers read meanwhile.
  EXPECT_EQ(objects(), before + kRounds);
  EXPECT_TRUE(book_->IsModified());
}

TEST_F(BookAnnotationsTest, APlayerLoadsThePrintedPagesObjectsFirst) {
  open(book_type::kPlayer, 1);
  EXPECT_EQ(objects(), 1);
  // Emptying the manager makes the final count meaningful: the object can be back only if printing
  // loaded it again.
  book_->GetAnnotManager()->RemoveAll();
  ASSERT_EQ(objects(), 0);
  // Printing to a PDF file in the test's own folder needs no real printer. The printer is set up
  // before the painter starts on it, since Qt does not let these settings change during a print.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(surroundings_.path("printed.pdf"));
  printer.setResolution(150);
  printer.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
  QPainter painter(&printer);
  PrintJobInfo job;
  job.firstPage = job.lastPage = 1;
  ASSERT_EQ(book_->BeginPrint(job), 1);
  EXPECT_EQ(book_->PrintPage(painter, 1, true, true, true, 0, 150), 1);
  // Ending the painter completes the output file before the book is told that the job is over.
  painter.end();
  book_->EndPrint(job);
  EXPECT_EQ(objects(), 1);
}

}  // namespace
