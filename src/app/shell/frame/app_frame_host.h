#pragma once

#include <QPointer>
#include <memory>

#include "app/shell/frame/frame_links.h"
#include "book/core/prompts/book_prompts.h"

class CSorvikApp;
class CSorvikDoc;
class CSorvikView;

namespace velto::app {

class CMainFrame;

// The application and its document as the main frame sees them.
class AppFrameHost : public FrameHost {
 public:
  AppFrameHost(CSorvikApp& app, CSorvikDoc& document) : m_app(app), m_document(document) {}

  // The view the document's book is shown in once it opens.
  void SetView(CSorvikView* view) { m_view = view; }

  QString registryKey() const override;
  QString profileName() const override;
  QString versionProfileName() const override;
  QString openTarget() const override;
  void setOpenTarget(const QString& target) override;
  QString mergeFile() const override;
  void setMergeFile(const QString& path) override;
  bool startFullScreen() const override;
  void setStartFullScreen(bool on) override;
  bool applySkinAtStart() const override;
  void setApplySkinAtStart(bool on) override;
  bool printAndExit() const override;
  void setStartPage(int page) override;
  bool OpenDocumentFile(const QString& path) override;
  CPDFBook* documentBook() const override;
  bool SaveModified() override;
  bool IsModified() const override;
  void SetModified(bool modified) override;
  bool OnOpenDocument(const QString& pathOrAddress) override;
  void OnNewDocument() override;
  void SetTitle(const QString& title) override;
  void SetPathName(const QString& path) override;
  void MarkUntitled() override;
  void InitialUpdateFrame() override;
  ViewSettings viewSettings() const override;
  int takeStartPage() override;
  QString askSaveCopyPath(CPDFBook& book) override;

 private:
  CSorvikApp& m_app;
  CSorvikDoc& m_document;
  QPointer<CSorvikView> m_view;
};

// The program's main frame for its application and document: the frame with its bars, the page view in it, the
// document's and the application's commands after the frame's in its chain, and the title following the
// document's. Null when the frame cannot be built. Shown by CMainFrame::ShowAfterCreate, which also opens the
// document named at start-up.
std::unique_ptr<CMainFrame> CreateMainFrame(CSorvikApp& app, CSorvikDoc& document);

// The progress window the book's long operations show, over the given window.
std::unique_ptr<BookProgress> OpenProgressWindow(QWidget* parent, const QString& title);

}  // namespace velto::app
