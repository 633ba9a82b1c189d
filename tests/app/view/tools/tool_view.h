#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/view/page_view/sorvik_view.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"

class CPDFBook;

namespace toolstest {

// Text runs for a page: each (x, y, text) in points, Helvetica at size.
struct TextLine {
  double x, y;
  std::string text;
};

// A document of pages of width by height points, each with its lines of Helvetica text at the size and its
// annotations, each an object of its own as writers store them.
struct PageContent {
  std::vector<TextLine> lines = {};
  std::vector<std::string> annotations = {};
};
std::string toolDocument(const std::vector<PageContent>& pages, int width = 300, int height = 200, double size = 12);

// The application on the test run's X display when the run holds only the calling test and there is a display: for
// checks that other programs take part in, such as the clipboard. Otherwise the offscreen one that all tests share.
void ensureApplicationOnDisplay();
bool OnRealDisplay();

// The program's main view on a document, shown on the screen with the text and link layers, as the user sees it.
class ToolView {
 public:
  // bookType: the kind of book, as CPDFBook::Create takes it (none: the default).
  explicit ToolView(const std::string& document, int viewMode = 1, QSize size = {800, 600},
                    const char* bookType = nullptr);
  ~ToolView();

  CSorvikView& view() { return *view_; }
  CPDFBook& book() { return *book_; }
  // What the book told the user.
  FakeBookPrompts& prompts() { return prompts_; }
  QWidget* viewport() { return view_->widget(); }
  // The client point of a page point (device pixels are toolkit pixels on the test screen).
  QPoint at(int page, double x, double y);
  // The colour shown at a client point now.
  QColor shownAt(QPoint point);

 private:
  booktest::BookSurroundings surroundings_;
  FakeBookPrompts prompts_;
  std::unique_ptr<CPDFBook> book_;
  std::unique_ptr<CSorvikView> view_;
};

// Runs the steps one after the other from the event loop, a few milliseconds apart: what a user does while a press
// is being tracked. Steps left when the object goes are dropped.
class Script : public QObject {
 public:
  using Step = std::function<void()>;
  void start(std::vector<Step> steps);

 private:
  void next();
  std::vector<Step> steps_;
  std::size_t index_ = 0;
};

// A press at the first point, moves through the others and a release at the last, tracked as a user's drag is;
// one point is a click.
void DragThrough(ToolView& view, const std::vector<QPoint>& points);

}  // namespace toolstest
