#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "app/view/layer/layer_base.h"

class QWidget;

// The layer that connects the book's personal bookmarks ("tags") to its page window: a click on a tag turns to its
// page, tags show their titles as tool tips, the bookmark menu's commands show and hide the tags and export and
// import ".bmk" files, and every change keeps the bookmark pane informed (notification 7) and is saved when the
// program saves bookmarks automatically. The book draws and hit-tests the tags; this layer draws nothing.
// GUI thread only.
class CLayerBookmark : public CLayerBase {
 public:
  // Where files come from: the program's dialogs, or a test's answers. An empty path or list is a cancel.
  struct FileDialogs {
    std::function<QString(QWidget* parent)> exportPath;
    std::function<QStringList(QWidget* parent)> importPaths;
  };

  CLayerBookmark(CPDFBook* book, PageWindow* owner);

  // The "AutoSaveBookmark" setting, read at each change.
  void setAutoSave(std::function<bool()> setting) { autoSave_ = std::move(setting); }
  void setFileDialogs(FileDialogs dialogs) { dialogs_ = std::move(dialogs); }

  bool OnLButtonDown(const ViewMouse& mouse) override;
  bool OnBookNotify(BookNotification code, const NotifyArg& arg) override;
  int OnToolHitTest(QPoint point, ToolTipInfo& info) override;

  // The automatic bookmark file of the book: the annotation folder and the book's cache name with ".bmk"; empty
  // without a book or a folder.
  QString AutoSavePath() const;
  // Reads the automatic bookmark file into the tags; how many were added.
  int LoadAutoSavedBookmarks();
  // Reads the named file (none: nothing), writes the tags into the document and refreshes; the count read.
  int ImportBookmarksFile(const QString& path);
  // Writes the automatic bookmark file when the tags changed; the modified flag is cleared only when it was
  // written. False when nothing needed writing or the write failed.
  bool AutoSaveBookmarks();
  // The tags to a ".bmk" file; a failure is told to the user. False then.
  bool ExportTo(const QString& path);

 private:
  void registerCommands();
  bool hasOpenBook() const;
  bool hasTags() const;
  void showTags(bool show);
  void exportBookmarks();
  void importBookmarks();
  // Reads the files, adds up what each gave (-1 for one that cannot be read) and writes the tags into the
  // document; the sum, or -1 when a file could not be read.
  int importFiles(const QStringList& paths, bool markModified);
  void onBookmarksChanged(const NotifyArg& arg);
  void onBookShown();
  // The automatic save after a change: in place for a local document that may be written, else the automatic
  // bookmark file for one read from an address.
  void saveAutomatically();
  void postBookmarks(std::uint32_t reason, std::int64_t index);
  void tellUser(const QString& text) const;

  std::function<bool()> autoSave_;
  FileDialogs dialogs_;
};
