/*
 * Writes small PDF documents in memory, shows them in a live view over a real book and plays mouse
 * input on it. A press that starts tracking does not return until the tracking ends, so the rest
 * of a drag is queued as timer steps before the press is sent.
 */
#include "tool_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>

#include "../view_fixture.h"
#include "app/view/link_layer/link_layer.h"
#include "app/view/text_tool/text_layer.h"
#include "book/core/facade/pdf_book.h"
#include "support/pdf_builder.h"

namespace toolstest {

namespace {

// Parentheses and backslashes have a meaning inside a PDF literal string, so each gets a backslash
// in front: a(b) becomes a\(b\).
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string toolDocument(const std::vector<PageContent>& pages, int width, int height, double size) {
  PdfBuilder pdf;
  const int font = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  // Both numbers are taken early because each page names its parent, while the tree can be written
  // only once its pages have numbers.
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  std::string kids;
  for (const PageContent& page : pages) {
    std::string content;
    for (const TextLine& line : page.lines) {
      // BT resets the text position, so Td places each line from the page's origin and not from
      // the line before.
      content += "BT /F1 " + std::to_string(size) + " Tf " + std::to_string(line.x) + " " + std::to_string(line.y) +
                 " Td (" + Escaped(line.text) + ") Tj ET\n";
    }
    const int stream = pdf.stream("", content);
    std::string annots;
    for (const std::string& annotation : page.annotations) annots += std::to_string(pdf.object(annotation)) + " 0 R ";
    const int number = pdf.object("<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 " +
                                  std::to_string(width) + " " + std::to_string(height) + "] /Contents " +
                                  std::to_string(stream) + " 0 R /Resources << /Font << /F1 " + std::to_string(font) +
                                  " 0 R >> >> /Annots [" + annots + "] >>");
    kids += std::to_string(number) + " 0 R ";
  }
  pdf.object(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

// The variable has to be set before the application is made, since Qt picks its platform then.
void ensureApplicationOnDisplay() {
  // Only a run of this one test, as the test runner makes them, takes the display: the other tests expect the
  // offscreen platform, and the first test of a run makes the application for all.
  if (QApplication::instance() == nullptr && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
      !qEnvironmentVariableIsEmpty("DISPLAY") && ::testing::UnitTest::GetInstance()->test_to_run_count() == 1) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  viewtest::ensureApplication();
}

bool OnRealDisplay() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

ToolView::ToolView(const std::string& document, int viewMode, QSize size, const char* bookType)
    : book_(CPDFBook::Create(bookType)) {
  viewtest::ensureApplication();
  const QString path = surroundings_.path("tools.pdf");
  EXPECT_TRUE(booktest::writeFile(path, document));
  book_->SetPrompts(&prompts_);
  // Made here and not in the initialiser list, because a widget needs the application to exist
  // first.
  view_ = std::make_unique<CSorvikView>();
  // The view makes its own layers; the link layer joins them here until the view makes it too.
  if (view_->findLayer(CLayerText::kName) == nullptr)
    view_->appendLayer(std::make_unique<CLayerText>(nullptr, view_.get()));
  if (view_->findLayer(CLayerLink::kName) == nullptr)
    view_->appendLayer(std::make_unique<CLayerLink>(nullptr, view_.get()));
  view_->resize(size);
  view_->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
  book_->GetView()->SetWindow(view_.get());
  EXPECT_NE(book_->OpenFile(path), 0) << book_->GetLastErrorText().toStdString();
  book_->SetViewMode(viewMode);
  view_->AttachBook(book_.get());
  view_->ApplyZoom(100);
  QApplication::processEvents();
}

// The view lets go of the book before the background work stops, and is destroyed while the book
// still exists.
ToolView::~ToolView() {
  view_->AttachBook(nullptr);
  book_->StopBackgroundWork();
  view_.reset();
}

QPoint ToolView::at(int page, double x, double y) {
  return book_->Coords().PageToWindowPoint(page, static_cast<float>(x), static_cast<float>(y));
}

QColor ToolView::shownAt(QPoint point) {
  const QImage shown = viewport()->grab().toImage();
  return shown.pixelColor(point);
}

// The list must not be empty. Points a, b, c give the steps move to b, move to c, release at c; a
// single point gives only the release.
void DragThrough(ToolView& view, const std::vector<QPoint>& points) {
  std::vector<Script::Step> steps;
  for (std::size_t i = 1; i < points.size(); ++i)
    steps.push_back([&view, p = points[i]] { QTest::mouseMove(view.viewport(), p); });
  steps.push_back(
      [&view, p = points.back()] { QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, p); });
  Script script;
  script.start(std::move(steps));
  QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, points.front());
  QApplication::processEvents();
  QTest::qWait(20);
}

void Script::start(std::vector<Step> steps) {
  steps_ = std::move(steps);
  index_ = 0;
  // With this as its context, the timer is dropped by Qt when the script is destroyed.
  QTimer::singleShot(10, this, [this] { next(); });
}

void Script::next() {
  if (index_ >= steps_.size()) return;
  // The next timer is set only after the step returns, so steps do not overlap even if one runs an
  // event loop itself. A step must not destroy the script, which is still used afterwards.
  steps_[index_++]();
  QTimer::singleShot(10, this, [this] { next(); });
}

}  // namespace toolstest
