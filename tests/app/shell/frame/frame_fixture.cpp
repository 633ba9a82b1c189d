/*
 * Sets up a real frame, view and book around a fake host, so that frame tests need no running
 * program. The host passes openings on to callbacks that ShownFrame installs: one loads the file
 * into the book, the other attaches the book to the view. A document thus takes the path from
 * bytes to a temporary file, the book and then the view.
 */
#include "frame_fixture.h"

#include <QApplication>
#include <QTest>

#include "support/pdf_builder.h"
#include "toolkit/core/globals/toolkit_globals.h"

namespace frametest {

// The path is recorded before the callback runs, so failed openings are listed too; without a
// callback the answer is false.
bool FakeHost::OpenDocumentFile(const QString& path) {
  opened.push_back(path);
  return open ? open(path) : false;
}

bool FakeHost::OnOpenDocument(const QString& path) {
  opened.push_back(path);
  return open ? open(path) : false;
}

CPDFBook* FakeHost::documentBook() const { return book; }

void FakeHost::InitialUpdateFrame() {
  if (initialUpdate) initialUpdate();
}

std::string pagesWithLabels(int count, bool romanLabels) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  std::string kids;
  for (int i = 0; i < count; ++i) {
    const int page = pdf.object("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 200 300] >>");
    kids += std::to_string(page) + " 0 R ";
  }
  pdf.object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
  const std::string labels = romanLabels ? "/PageLabels << /Nums [0 << /S /r >>] >>" : "";
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R " + labels + " >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

void ensureFrameApplication() {
  if (!QApplication::instance()) {
    // Qt reads the platform name while the application is constructed, so it is set before that,
    // and a value from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to these arguments, so they are static and live as long as it
    // does.
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  velto::toolkit::InitToolkitGlobals();
}

void settle(int rounds) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

ShownFrame::ShownFrame(bool show, bool ownSettings) {
  ensureFrameApplication();
  if (ownSettings) surroundings_ = std::make_unique<booktest::BookSurroundings>();
  book_ = CPDFBook::Create(nullptr);
  book_->SetPrompts(&prompts_);
  host_.book = book_.get();
  frame_ = std::make_unique<velto::app::CMainFrame>(host_);
  created_ = frame_->create();
  view_ = new CSorvikView();
  frame_->AttachSorvikView(*view_);
  // The callbacks are installed after create(), so an opening asked for during creation is
  // recorded but fails.
  host_.open = [this](const QString& path) { return book_->OpenFile(path) != 0; };
  host_.initialUpdate = [this] { view_->AttachBook(book_.get()); };
  frame_->resize(1000, 700);
  if (show) {
    frame_->ShowAfterCreate();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    frame_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
  }
  settle();
}

ShownFrame::~ShownFrame() {
  // Background work stops first, then the view lets go of the book. The book goes last, because
  // the host and the frame still point to it.
  if (book_) book_->StopBackgroundWork();
  if (view_ != nullptr) view_->AttachBook(nullptr);
  frame_.reset();
  book_.reset();
  settle();
}

bool ShownFrame::openDocument(const std::string& bytes, const QString& name) {
  const QString file = path(name);
  if (!booktest::writeFile(file, bytes)) return false;
  if (!host_.OnOpenDocument(file)) return false;
  // The modes are set before the view is attached, so its first layout already uses them.
  book_->SetViewMode(1);
  book_->SetPageTurnMode(0);
  host_.InitialUpdateFrame();
  settle();
  return true;
}

}  // namespace frametest
