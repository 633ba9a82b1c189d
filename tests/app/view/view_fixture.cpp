#include "view_fixture.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTest>
#include <cstdlib>

#include "support/pdf_builder.h"

namespace viewtest {

void ensureApplication() {
  if (QApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_app";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

std::string wordPages(int count, int width, int height, const std::string& needle, int needlePage) {
  PdfBuilder pdf;
  const int font = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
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
  const int page = startPage;
  startPage = 0;
  return page;
}

int FakeViewHost::count(BookNotification code) const {
  return static_cast<int>(std::count(forwarded.begin(), forwarded.end(), code));
}

std::int64_t FakeViewHost::lastNumber(BookNotification code) const {
  for (std::size_t i = forwarded.size(); i-- > 0;)
    if (forwarded[i] == code) return forwardedNumbers[i];
  return -1;
}

//----- ShownView

ShownView::ShownView(const std::string& document, int viewMode, QSize size) {
  ensureApplication();
  path_ = surroundings_.path("book.pdf");
  EXPECT_TRUE(booktest::writeFile(path_, document));
  book_ = CPDFBook::Create(nullptr);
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
  if (book_) book_->StopBackgroundWork();
  view_.reset();
}

void ShownView::paint() {
  settle();
  view_->viewport()->repaint();
  book_->WaitJobs();
  settle();
}

QPointF ShownView::pointAtTopLeft(int page) {
  int p = page;
  return book_->WindowToPagePoint(&p, QPoint(0, 0));
}

}  // namespace viewtest
