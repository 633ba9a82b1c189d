#pragma once

#include "app/shell/frame/frame_links.h"

class CSorvikApp;
class CSorvikDoc;
class CSorvikView;

// The application and its document as the main frame sees them: the start-up values it reads and resets, the names
// its records are stored under, and the document's operations. Lives as long as the frame. GUI thread only.
class ShellFrameHost : public velto::app::FrameHost {
 public:
  ShellFrameHost(CSorvikApp& app, CSorvikDoc& document) : app_(app), document_(document) {}

  // The view that shows the document; set once the frame holds it.
  void SetView(CSorvikView* view) { view_ = view; }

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
  bool applySkin() const override;
  void setApplySkin(bool on) override;
  bool skinForced() const override;
  void setStartPage(int page) override;

  bool OpenDocumentFile(const QString& path) override;
  // The document's own book, so that the frame works on it before the view has been given it.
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
  QString askSaveCopyPath(const BookFileNames& book) override;

 private:
  CSorvikApp& app_;
  CSorvikDoc& document_;
  CSorvikView* view_ = nullptr;
};
