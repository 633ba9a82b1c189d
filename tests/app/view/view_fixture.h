#pragma once

#include <QApplication>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/view/page_view/sorvik_view.h"
#include "book/core/facade/pdf_book.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"

namespace viewtest {

// The process's QApplication, on the offscreen platform unless the run chose a display.
void ensureApplication();

// Lets queued events, posted notifications and repaints run.
void settle();

// Pages of the given size in points; page n shows the word "pageN" near its top and, when needle is given, that
// word once more on needlePage near its bottom.
std::string wordPages(int count, int width, int height, const std::string& needle = {}, int needlePage = 0);

// A bead: its page (1-based) and its rectangle in points.
struct BeadSpec {
  int page;
  double x1, y1, x2, y2;
};

// Pages of 612 x 792 points with the word "pageN" at the top and a filled block in each bead, and one article
// thread per list of beads, each bead linked to the next and the last back to the first.
std::string articleDocument(int pageCount, const std::vector<std::vector<BeadSpec>>& threads);

// A frame and document for the view: it records what the view passes on and answers with settings the test sets.
class FakeViewHost : public ViewHost {
 public:
  void forwardNotification(BookNotification code, const NotifyArg& arg) override;
  void viewStateChanged() override { ++stateChanges; }
  void refreshPageBox() override { ++pageBoxRefreshes; }
  void pageTurnModeChanged() override {}
  void relayoutBars() override {}
  bool postFrameCommand(int command) override;
  bool showContextMenu(int menuResource, QPoint globalPosition) override;
  void setDocumentModified(bool modified) override { documentModified = modified; }
  void setDocumentPath(const QString& path) override { documentPath = path; }
  QString askSaveCopyPath(const BookFileNames& book) override;
  int takeStartPage() override;
  ViewSettings settings() const override { return viewSettings; }

  int count(BookNotification code) const;
  // The argument of the last forwarded notification of that code; -1 without one.
  std::int64_t lastNumber(BookNotification code) const;

  std::vector<BookNotification> forwarded;
  // The number of each forwarded notification's argument, in the same order.
  std::vector<std::int64_t> forwardedNumbers;
  std::vector<int> menus;
  // The commands the view posted to the frame, in order.
  std::vector<int> frameCommands;
  int stateChanges = 0;
  int pageBoxRefreshes = 0;
  bool documentModified = false;
  QString documentPath;
  QString saveCopyAnswer;
  int askedForSaveCopy = 0;
  int startPage = 0;
  ViewSettings viewSettings;
};

// A real view on screen (offscreen) showing a book of the document in a view mode, with page turning off.
class ShownView {
 public:
  explicit ShownView(const std::string& document, int viewMode = 1, QSize size = {800, 600});
  ~ShownView();
  ShownView(const ShownView&) = delete;
  ShownView& operator=(const ShownView&) = delete;

  CSorvikView& view() { return *view_; }
  CPDFBook& book() { return *book_; }
  FakeViewHost& host() { return host_; }
  booktest::BookSurroundings& surroundings() { return surroundings_; }
  const QString& path() const { return path_; }

  // A paint now, with its rendering finished, as the screen would show it.
  void paint();
  // The page-space point at the top left of the client area, on the page given.
  QPointF pointAtTopLeft(int page);
  QPoint scroll() const { return view_->scrollPosition(); }

 private:
  booktest::BookSurroundings surroundings_;
  FakeBookPrompts prompts_;
  FakeViewHost host_;
  QString path_;
  std::unique_ptr<CPDFBook> book_;
  std::unique_ptr<CSorvikView> view_;
};

}  // namespace viewtest
