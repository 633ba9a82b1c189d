#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/shell/document/recent_files.h"
#include "app/shell/painting/painting_store.h"
#include "platform/command/command_router.h"

class CPDFBook;
class BookPrompts;

// The one document of the program: it owns the book through which every window works on the open PDF, and keeps
// the title, the path, the modified flag, the recent files and the painting store. Opening another file reuses it.
// The painting store is saved under the document's name before the book closes a document, and emptied only after
// the user agreed to close. GUI thread only.
class CSorvikDoc : public QObject {
 public:
  // prompts: the message boxes, password prompt and progress windows the book uses; not owned.
  explicit CSorvikDoc(BookPrompts* prompts);
  ~CSorvikDoc() override;

  CPDFBook& Book() const { return *book_; }
  bool IsOpen() const;

  // The window that dialogs are shown over; may be null.
  void SetMainWindow(QWidget* window) { mainWindow_ = window; }
  QWidget* MainWindow() const { return mainWindow_; }

  //----- Opening and closing
  // Closes what is open; the title becomes "UnOpened". False only when the document cannot be reset.
  bool OnNewDocument();
  // Opens the path, or the launch target when it is an address. False, with the book's own message shown and the
  // title "UnOpened", when nothing opened.
  bool OnOpenDocument(const QString& path);
  // Before the window closes: the document is closed without a further question.
  void OnCloseDocument();
  // Whether the open document may be closed: saves it or asks first where that applies. False: keep it open.
  bool SaveModified();

  //----- Saving
  // Writes the document to the path; false, after saying why, when it was refused or failed.
  bool OnSaveDocument(const QString& path);
  // Save: the document onto its own file when it has changes.
  bool DoFileSave();
  // Save As: asks for a path and writes there; a different file is then opened in place of this one.
  bool DoSaveAs();

  //----- Title, path and changes
  const QString& GetTitle() const { return title_; }
  void SetTitle(const QString& title);
  const QString& GetPathName() const { return pathName_; }
  // add: put the path at the top of the recent files.
  void SetPathName(const QString& path, bool add = true);
  bool IsModified() const;
  void SetModifiedFlag(bool modified = true);
  RecentFiles& Recent() { return recent_; }
  // The pictures painted over the open document's pages.
  CPaintingToolData& PaintingStore() { return paintings_; }
  // The open document is a new, untitled one made from another file: it has no path of its own, and its first save
  // names it after the file written.
  void MarkUntitledMerge();
  bool IsUntitledMerge() const { return untitledMerge_; }

  // The commands of the document (Close, Reload, Revert, Save, Save As), in the main window's chain.
  velto::platform::CommandHandlers& Commands() { return commands_; }

  // Called when the title changes; the main window shows it.
  std::function<void(const QString&)> onTitleChanged;
  // Asks where Save As writes; empty when the user cancelled. The save dialog unless replaced.
  std::function<QString(const CPDFBook&)> askSaveAsPath;
  // Before the book closes or replaces its document: the view lets go of its tool.
  std::function<void()> beforeDocumentChange;
  // Writes the personal bookmarks of a document read from an address to their automatic file, when they changed.
  std::function<void()> autoSaveBookmarks;
  // The view's in-place edit of a form field: whether it holds a value the document has not yet, and writing it
  // into the document, which saving and closing do first.
  std::function<bool()> hasUncommittedEdit;
  std::function<void()> commitOpenEdit;
  // Asks where the pages go as one TIFF file; empty when the user cancelled. The save dialog unless replaced.
  std::function<QString(const CPDFBook&)> askTiffPath;
  // Opens a path afresh through the application (Reload, Revert, Save As onto another file); true when it opened.
  std::function<bool(const QString&)> openDocumentFile;

  // What the user does with changes that could not be saved into the document's own file.
  enum class FailedSaveChoice { kSaveElsewhere, kDiscard, kKeepOpen };
  // Asks, given why the save failed; the box with Save As, Discard and Cancel unless replaced.
  std::function<FailedSaveChoice(const QString& reason)> askAfterFailedSave;

  // What the encryption dialog answered: the passwords of the checked boxes only (empty for an unchecked one).
  struct SecurityChoice {
    QString openPassword;
    QString permissionsPassword;
    bool allowPrinting = true;
    bool allowCopying = true;
    bool allowAnnotations = true;
    bool newIdentifiers = true;
    int method = 3;
  };
  // The encryption dialog unless replaced; none when the user cancelled.
  std::function<std::optional<SecurityChoice>()> askSecurity;
  // A Yes/No question; the box unless replaced.
  std::function<bool(const QString&)> askYesNo;

  // Save a copy and reopen (33501), Add security (33415), Remove security (33416).
  void OnSaveCopyAndReopen();
  void OnAddSecurity();
  void OnRemoveSecurity();

 private:
  void RegisterCommands();
  // The plain save on closing, with what the book would report held back into reason; true when it saved.
  bool SaveHoldingReports(QString& reason);
  // After a failed save on closing: true when the document may close (saved elsewhere or discarded).
  bool ChooseAfterFailedSave(const QString& reason);
  FailedSaveChoice AskAfterFailedSave(const QString& reason);
  // Save (57603, 302): a refusal because another program changed the file offers Save As, Discard and Cancel.
  void OnFileSave();
  void OnFileClose();
  void OnFileReload();
  void OnFileRevert();
  bool OpenLocal(const QString& path);
  // False, after saying why, when the path names no file or one that cannot be read.
  bool CheckReadable(const QString& path) const;
  bool OpenAddress(const QString& url);
  // Opens the path afresh through the application and shows the page that was shown before; true when it opened.
  bool ReopenAtPage(const QString& path, int page);
  void SendBookNotification(int code);
  // The open document came from an address rather than a local file.
  bool FromAddress() const;
  // A local document leaves the list of files shown in a window; before its book lets go of it.
  void ForgetOpenFile();
  // Closes whatever the book holds.
  void CloseBook();
  // Before the book lets go of its document: the paintings go to their files and the store is emptied.
  void SavePaintings();
  // Said by a box over the main window.
  void Tell(const QString& text) const;
  // A new empty file in the program's temporary folder for a copy that then replaces the file that path leads to;
  // empty (errno says why) when none can be made or that file is write-protected.
  static QString MakeTempCopy(const QString& path);
  // Puts the written copy in place of the document's own file (the file behind a link) and opens it at the page. The
  // copy goes in every case; on failure the reason is shown and the document stays open as it was. True when
  // replaced.
  bool ReplaceWithCopy(const QString& copy, int page);
  // After the document's own file was replaced: the replacement is opened at the page.
  void ReopenReplaced(const QString& path, int page);
  // Has write put a secured copy straight over the document's own file, given the file to write, and then opens it at
  // the page shown; false, with the file and the document as they were, when write did not answer positive.
  bool WriteSecuredOverFile(const std::function<int(const QString& target)>& write);
  // Before a secured copy is made: saves changes in place when the user agrees; false to stop.
  bool SaveBeforeSecuring();

  BookPrompts* prompts_;
  std::unique_ptr<CPDFBook> book_;
  QPointer<QWidget> mainWindow_;
  QString title_;
  QString pathName_;
  bool modified_ = false;
  bool untitledMerge_ = false;
  RecentFiles recent_;
  CPaintingToolData paintings_;
  velto::platform::CommandHandlers commands_;
  // SaveModified is saving a document that then closes or is replaced.
  bool closing_ = false;
};
