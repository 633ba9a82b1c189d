#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/frame/frame_links.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/page_view/sorvik_view.h"
#include "book/core/facade/pdf_book.h"
#include "platform/command/command_router.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"

namespace frametest {

// The application and document as the frame sees them: start-up values and document answers the test sets, and a
// record of what the frame asked.
class FakeHost : public velto::app::FrameHost {
 public:
  QString registryKey() const override { return "Dalmori"; }
  QString profileName() const override { return "DorodOdiziz3.0"; }
  QString versionProfileName() const override { return "DorodOdiziz-test"; }
  QString openTarget() const override { return target; }
  void setOpenTarget(const QString& value) override { target = value; }
  QString mergeFile() const override { return merge; }
  void setMergeFile(const QString& value) override { merge = value; }
  bool startFullScreen() const override { return fullScreen; }
  void setStartFullScreen(bool on) override { fullScreen = on; }
  bool applySkinAtStart() const override { return skinAtStart; }
  void setApplySkinAtStart(bool on) override { skinAtStart = on; }
  bool printAndExit() const override { return print; }
  bool applySkin() const override { return skinned; }
  void setApplySkin(bool on) override { skinned = on; }
  bool skinForced() const override { return forced; }
  void setStartPage(int page) override { startPage = page; }
  bool OpenDocumentFile(const QString& path) override;
  bool SaveModified() override { return saveAnswer; }
  bool IsModified() const override { return modified; }
  void SetModified(bool on) override { modified = on; }
  bool OnOpenDocument(const QString& path) override;
  void OnNewDocument() override { ++newDocuments; }
  void SetTitle(const QString& value) override { title = value; }
  void SetPathName(const QString& path) override { pathName = path; }
  void MarkUntitled() override { untitled = true; }
  void InitialUpdateFrame() override;
  CPDFBook* documentBook() const override;
  ViewSettings viewSettings() const override { return {}; }
  int takeStartPage() override { return std::exchange(startPage, 0); }
  QString askSaveCopyPath(const BookFileNames&) override { return {}; }

  QString target, merge, title, pathName;
  bool fullScreen = false, skinAtStart = false, skinned = false, forced = false, print = false, saveAnswer = true,
       modified = false, untitled = false;
  int startPage = 0, newDocuments = 0;
  std::vector<QString> opened;
  CPDFBook* book = nullptr;
  // What opening a path does: the fixture opens its book.
  std::function<bool(const QString&)> open;
  std::function<void()> initialUpdate;
};

// Records the commands that reach the front of the frame's chain, and carries out those it is told to.
class CommandRecorder : public velto::platform::CommandTarget {
 public:
  explicit CommandRecorder(std::vector<int> ids) : ids_(std::move(ids)) {}
  bool handlesCommand(int id) const override { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); }
  void runCommand(int id) override { ran.push_back(id); }
  bool updateCommand(velto::platform::CommandUpdate&) override { return false; }
  std::vector<int> ran;

 private:
  std::vector<int> ids_;
};

// Pages of 200 by 300 points; with labels the pages are numbered i, ii, iii, ...
std::string pagesWithLabels(int count, bool romanLabels);

// The toolkit's globals, the application and a settings store of the test's own.
void ensureFrameApplication();
void settle(int rounds = 5);

// A frame with a real page view, and a book that the host opens from a file of the test's.
class ShownFrame {
 public:
  // Without its own settings the frame uses the store the test set up, so that a second frame finds what the first
  // stored.
  explicit ShownFrame(bool show = true, bool ownSettings = true);
  ~ShownFrame();
  ShownFrame(const ShownFrame&) = delete;
  ShownFrame& operator=(const ShownFrame&) = delete;

  // Writes the document and opens it into the book, as the document's open does, and shows it in the view.
  bool openDocument(const std::string& bytes, const QString& name = "book.pdf");

  velto::app::CMainFrame& frame() { return *frame_; }
  CSorvikView& view() { return *view_; }
  CPDFBook& book() { return *book_; }
  FakeHost& host() { return host_; }
  bool created() const { return created_; }
  QString path(const QString& name) const { return folder_.filePath(name); }

 private:
  QTemporaryDir folder_;
  std::unique_ptr<booktest::BookSurroundings> surroundings_;
  FakeBookPrompts prompts_;
  FakeHost host_;
  std::unique_ptr<CPDFBook> book_;
  CSorvikView* view_ = nullptr;
  std::unique_ptr<velto::app::CMainFrame> frame_;
  bool created_ = false;
};

}  // namespace frametest
