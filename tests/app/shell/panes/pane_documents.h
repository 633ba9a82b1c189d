#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/fake_book_window.h"

class CPDFBook;
class QWidget;

// Documents and an open book for the side panes' tests.
namespace panetest {

// One outline entry: its title, the page it goes to (0: no action), whether it starts open, and its children.
struct Entry {
  Entry(std::string title, int page = 0, bool open = true, std::vector<Entry> kids = {})
      : title(std::move(title)), page(page), open(open), kids(std::move(kids)) {}

  std::string title;
  int page;
  bool open;
  std::vector<Entry> kids;
};

// pageCount letter-size pages with the outline.
std::string outlineDocument(int pageCount, const std::vector<Entry>& outline);
// Two pages; the outline "Loop" (page 2) has the child "Inner" (page 1), whose own children lead back to "Loop".
std::string cyclicOutlineDocument();
// Two pages: a red one with a blue square at its top left, and one a fifth of a point square, too small to draw.
std::string tinyPageDocument();
// One page drawing a red square in the layer "Parent" and a blue one in its child layer "Child", with a heading
// "Labels" holding the layer "Other", in that display order; every layer starts on.
std::string layersDocument();

// Keeps a picture of the widget as NAME.png in the folder that VELTO_SHOTS names, for a person to look at; nothing
// without it.
void saveShot(QWidget& widget, const QString& name);

// A book open on a document, bound to a test window.
class OpenBook {
 public:
  explicit OpenBook(const std::string& bytes, const QString& name = "pane.pdf");
  ~OpenBook();

  CPDFBook& book() { return *book_; }
  FakeBookWindow& window() { return window_; }
  QString path(const QString& name) const { return surroundings_.path(name); }
  const QString& file() const { return file_; }
  // Hands the window's posted notifications to handler and answers how many there were.
  int deliver(const std::function<void(const FakeBookWindow::Call&)>& handler = {});

 private:
  booktest::BookSurroundings surroundings_;
  FakeBookPrompts prompts_;
  FakeBookWindow window_;
  QString file_;
  std::unique_ptr<CPDFBook> book_;
};

}  // namespace panetest
