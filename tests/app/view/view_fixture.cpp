#include "view_fixture.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <cstdlib>

#include "support/pdf_builder.h"

namespace viewtest {

void ensureApplication() {
  if (QApplication::instance()) return;
  // Has to be set before the application is constructed, which is when Qt chooses its platform
  // plugin; a value already set wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Static because QApplication keeps referring to argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "test_app";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

void settle() {
  // Handling one event can post another, so several rounds are run; timers that are not yet due
  // are not waited for.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Pages count from 1, so a needle page of 0 puts the needle nowhere. The page label sits 72 units
// below the top edge, at 720 on a page 792 high, and the needle near the bottom at 60.
std::string wordPages(int count, int width, int height, const std::string& needle, int needlePage) {
  PdfBuilder pdf;
  const int font = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  // Catalog and page tree get their numbers first: each page names its parent before the list of
  // kids is complete.
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  std::string kids;
  for (int n = 1; n <= count; ++n) {
    std::string text = "BT /F1 24 Tf 72 " + std::to_string(height - 72) + " Td (page" + std::to_string(n) + ") Tj ET\n";
    if (n == needlePage) text += "BT /F1 24 Tf 300 60 Td (" + needle + ") Tj ET\n";
    const int content = pdf.stream("", text);
    const int page =
        pdf.object("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 " + std::to_string(width) +
                   " " + std::to_string(height) + "] /Contents " + std::to_string(content) +
                   " 0 R /Resources << /Font << /F1 " + std::to_string(font) + " 0 R >> >> >>");
    kids += std::to_string(page) + " 0 R ";
  }
  pdf.object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

//----- FakeViewHost

void FakeViewHost::forwardNotification(BookNotification code, const NotifyArg& arg) {
  // Both lists grow together, so one index finds a code and its number; lastNumber relies on this.
  forwarded.push_back(code);
  forwardedNumbers.push_back(arg.number());
}

bool FakeViewHost::postFrameCommand(int command) {
  frameCommands.push_back(command);
  return false;
}

bool FakeViewHost::showContextMenu(int menuResource, QPoint globalPosition) {
  (void)globalPosition;
  menus.push_back(menuResource);
  return true;
}

QString FakeViewHost::askSaveCopyPath(const BookFileNames& book) {
  (void)book;
  ++askedForSaveCopy;
  return saveCopyAnswer;
}

int FakeViewHost::takeStartPage() {
  // The start page is handed out once; a later call gets 0 until a test sets it again.
  const int page = startPage;
  startPage = 0;
  return page;
}

int FakeViewHost::count(BookNotification code) const {
  return static_cast<int>(std::count(forwarded.begin(), forwarded.end(), code));
}

std::int64_t FakeViewHost::lastNumber(BookNotification code) const {
  // Searches from the newest entry back. The index is unsigned, so it is tested before it is
  // decremented and an empty list ends at once.
  for (std::size_t i = forwarded.size(); i-- > 0;)
    if (forwarded[i] == code) return forwardedNumbers[i];
  return -1;
}

//----- ShownView

ShownView::ShownView(const std::string& document, int viewMode, QSize size) {
  ensureApplication();
  path_ = surroundings_.path("book.pdf");
  // Expectations are used because a fatal assertion cannot return from a constructor; a failure is
  // recorded and construction goes on.
  EXPECT_TRUE(booktest::writeFile(path_, document));
  book_ = CPDFBook::Create(nullptr);
  // Set before the file is opened, so that prompts raised during opening already go to the test's
  // own object.
  book_->SetPrompts(&prompts_);
  EXPECT_NE(book_->OpenFile(path_), 0) << book_->GetLastErrorText().toStdString();
  book_->SetViewMode(viewMode);
  book_->SetPageTurnMode(0);
  view_ = std::make_unique<CSorvikView>();
  view_->setHost(&host_);
  view_->resize(size);
  view_->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
  view_->AttachBook(book_.get());
  paint();
}

ShownView::~ShownView() {
  // Background work stops while the view still exists. The view was given a plain pointer to the
  // book, so it is destroyed here, ahead of the members.
  if (book_) book_->StopBackgroundWork();
  view_.reset();
}

void ShownView::paint() {
  settle();
  // Repaints at once, then waits for the book's jobs; the second settle delivers the events those
  // jobs have posted.
  view_->viewport()->repaint();
  book_->WaitJobs();
  settle();
}

QPointF ShownView::pointAtTopLeft(int page) {
  int p = page;
  return book_->Coords().WindowToPagePoint(&p, QPoint(0, 0));
}

// Threads, beads and pages refer to one another, so all their numbers are reserved before any is
// written. Each thread needs at least one bead, because its entry names the first.
std::string articleDocument(int pageCount, const std::vector<std::vector<BeadSpec>>& threads) {
  PdfBuilder pdf;
  const int font = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  const int catalog = pdf.reserve();
  const int pagesNum = pdf.reserve();
  std::vector<int> pages;
  for (int n = 0; n < pageCount; ++n) pages.push_back(pdf.reserve());
  std::vector<int> threadNums;
  std::vector<std::vector<int>> beadNums;
  for (const auto& beads : threads) {
    threadNums.push_back(pdf.reserve());
    std::vector<int> nums;
    for (std::size_t i = 0; i < beads.size(); ++i) nums.push_back(pdf.reserve());
    beadNums.push_back(nums);
  }
  const auto ref = [](int num) { return std::to_string(num) + " 0 R"; };
  std::vector<std::string> contents(pageCount);
  for (std::size_t t = 0; t < threads.size(); ++t) {
    const auto& beads = threads[t];
    const auto& nums = beadNums[t];
    pdf.object(threadNums[t], "<< /Type /Thread /F " + ref(nums.front()) + " /I << /Title (Thread " +
                                  std::to_string(t + 1) + ") >> >>");
    for (std::size_t i = 0; i < beads.size(); ++i) {
      const BeadSpec& b = beads[i];
      // A page out of range still yields a valid reference: with three pages, 0 becomes page 1 and
      // 9 becomes page 3.
      const int page = pages[std::clamp(b.page, 1, pageCount) - 1];
      const std::string r =
          std::to_string(b.x1) + " " + std::to_string(b.y1) + " " + std::to_string(b.x2) + " " + std::to_string(b.y2);
      // Beads form a ring. With three of them the last leads to (2 + 1) % 3 = 0 and the first back
      // to (0 + 3 - 1) % 3 = 2; adding the size keeps the unsigned index from wrapping. A single
      // bead names itself.
      pdf.object(nums[i], "<< /Type /Bead /T " + ref(threadNums[t]) + " /N " + ref(nums[(i + 1) % nums.size()]) +
                              " /V " + ref(nums[(i + nums.size() - 1) % nums.size()]) + " /P " + ref(page) + " /R [" +
                              r + "] >>");
      // Tests the page as given, not the clamped one, so a bead out of range leaves no mark. The
      // block is inset by 4 on each side: x from 100 to 200 is filled from 104 with a width of 92.
      if (b.page >= 1 && b.page <= pageCount && b.x2 > b.x1) {
        contents[b.page - 1] += "0.2 0.4 0.8 rg " + std::to_string(b.x1 + 4) + " " + std::to_string(b.y1 + 4) + " " +
                                std::to_string(b.x2 - b.x1 - 8) + " " + std::to_string(b.y2 - b.y1 - 8) + " re f\n";
      }
    }
  }
  std::string kids;
  for (int n = 0; n < pageCount; ++n) {
    // Streams are written only now because beads from different threads can add to the same page.
    const std::string text = "BT /F1 24 Tf 72 720 Td (page" + std::to_string(n + 1) + ") Tj ET\n" + contents[n];
    const int content = pdf.stream("", text);
    pdf.object(pages[n], "<< /Type /Page /Parent " + ref(pagesNum) + " /MediaBox [0 0 612 792] /Contents " +
                             ref(content) + " /Resources << /Font << /F1 " + ref(font) + " >> >> >>");
    kids += ref(pages[n]) + " ";
  }
  pdf.object(pagesNum, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageCount) + " >>");
  std::string threadList;
  for (int num : threadNums) threadList += ref(num) + " ";
  pdf.object(catalog, "<< /Type /Catalog /Pages " + ref(pagesNum) + " /Threads [" + threadList + "] >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

}  // namespace viewtest
