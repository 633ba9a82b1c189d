#pragma once

#include <QString>

#include "app/view/page_view/view_host.h"

class BookFileNames;
class CPDFBook;
class QWidget;

namespace velto::platform {
class CommandTarget;
}

namespace velto::app {

// What the main frame asks of its page view. The frame sees the view only through this, so that the view, its
// document and the application stay free to change behind it.
class FrameView {
 public:
  virtual ~FrameView() = default;

  // The window the frame shows in its centre.
  virtual QWidget* widget() = 0;
  // The book of the view's document; null when there is none.
  virtual CPDFBook* book() const = 0;
  // Binds the view to its document's book and lays the pages out.
  virtual void AttachBook() = 0;
  // The book's go-to-page answer, -1 without an open book; the book clamps the page.
  virtual int TurnToPage(int page) = 0;
  // 0 without an open book.
  virtual int ApplyZoom(int percent) = 0;
  virtual void RelayoutKeepPage() = 0;
  virtual void FindNext(const QString& text) = 0;
  virtual void FindPrevious(const QString& text) = 0;
  // The view's commands, first in the frame's command chain; null when it has none.
  virtual platform::CommandTarget* commands() = 0;
  // The document closes or is replaced: every media player of the view ends, and the files extracted for its
  // clips are deleted.
  virtual void EndMediaPlayers() = 0;
};

// What the main frame asks of the application and of its one document: the start-up values it reads and resets,
// the names its settings are stored under, and the framework's document operations.
class FrameHost {
 public:
  virtual ~FrameHost() = default;

  // Settings: the company and product the profile is stored under, and the version profile name.
  virtual QString registryKey() const = 0;
  virtual QString profileName() const = 0;
  virtual QString versionProfileName() const = 0;

  // Start-up values.
  virtual QString openTarget() const = 0;
  virtual void setOpenTarget(const QString& target) = 0;
  virtual QString mergeFile() const = 0;
  virtual void setMergeFile(const QString& path) = 0;
  virtual bool startFullScreen() const = 0;
  virtual void setStartFullScreen(bool on) = 0;
  virtual bool applySkinAtStart() const = 0;
  virtual void setApplySkinAtStart(bool on) = 0;
  virtual bool printAndExit() const = 0;
  // Whether the skinned look is on; kept for the next start unless a switch chose the look for this run.
  virtual bool applySkin() const = 0;
  virtual void setApplySkin(bool on) = 0;
  // The command line forced the skin: Normal Window is then not offered.
  virtual bool skinForced() const = 0;
  virtual void setStartPage(int page) = 0;

  // The application opens a file as the user's File Open does; false when it could not.
  virtual bool OpenDocumentFile(const QString& path) = 0;

  // The document's book, for the life of the document; null (the default) lets the frame use the view's book.
  virtual CPDFBook* documentBook() const { return nullptr; }
  // The document: the question before its changes are dropped (false: the user cancelled), its flags and names.
  virtual bool SaveModified() = 0;
  virtual bool IsModified() const = 0;
  virtual void SetModified(bool modified) = 0;
  // Opens a path or an address into the document; false when it could not.
  virtual bool OnOpenDocument(const QString& pathOrAddress) = 0;
  // Closes the document, leaving it empty.
  virtual void OnNewDocument() = 0;
  virtual void SetTitle(const QString& title) = 0;
  // The document's path, added to the recent files.
  virtual void SetPathName(const QString& path) = 0;
  // The document has no file of its own any more: Save asks for a name.
  virtual void MarkUntitled() = 0;
  // The frame's first update for a document that was just opened: the view shows it.
  virtual void InitialUpdateFrame() = 0;

  // What the page view asks of the application through the frame.
  virtual ViewSettings viewSettings() const = 0;
  // The start page asked for on the command line, taken once: 0 when none is left.
  virtual int takeStartPage() = 0;
  // Where to save a copy of the book's document; empty when the user cancelled.
  virtual QString askSaveCopyPath(const BookFileNames& book) = 0;
};

}  // namespace velto::app
