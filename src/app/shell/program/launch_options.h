#pragma once

#include <QString>
#include <optional>

// What the command line and the stored settings decided about this run: read at start-up, then consumed and reset
// by the frame, the document and the page view as each uses its value. One per process, GUI thread only.
struct LaunchOptions {
  // "/single": the main window registers itself so that the next "/single" start closes it.
  bool singleInstanceRequested = false;
  // "/f": the frame starts full screen once it is first shown, then clears it.
  bool startFullScreen = false;
  // Whether skins are applied; written back at exit unless a skin switch chose it for this run.
  bool applySkin = false;
  bool skinChosenOnCommandLine = false;
  bool skinForced = false;
  // "/skin:" and "/logo:" with a value, or "/noskin" (empty): the skin location start-up sets; none keeps the
  // stored one.
  std::optional<QString> skinLocation;
  // A copy of applySkin taken after the command line: the frame applies the skin on its first show, then clears it.
  bool applySkinAtStart = false;
  bool autoSaveBookmarksOnClose = false;
  bool autoSaveAnnotationsOnClose = false;
  // Zoom-fit codes for a document first shown in a single-page or a two-page mode.
  int initialFitSingle = 0;
  int initialFitDouble = 0;
  // Stored preferences that the full-screen window and the page view read.
  bool fullScreenToolBar = true;
  bool pageTurnByScroller = false;
  // "/s:": handed to the search pane when the frame is made, then emptied.
  QString searchText;
  // "/page:": the first page the view shows when above 0, then 0.
  int startPage = 0;
  // The document to open after start-up: an http(s) address or a local path.
  QString openTarget;
  // "/fast_open" 1, "/fast_open_all" 2; back to 0 after every address open.
  int urlOpenMode = 0;
  // "/enc_temp" 2 (the default), "/no_temp_doc" 3.
  int tempDocMode = 2;
  // "/cookie:", decoded from hexadecimal.
  QString cookie;
  // "/title:": the title of the first document opened and of its progress window.
  QString windowTitle;
  // "/print": once the document is shown it is printed, and the program exits in any case.
  bool printAndExit = false;
  // "/prnnotifyee:": read and kept; no foreign window can be told here.
  long long printNotifyWindow = 0;
  // "/devmode:": printer settings file for printing.
  QString devModeFile;
  // "/pt FILE PRINTER": the printer that a direct print uses instead of the default one.
  QString directPrinterName;
  // "/mergefile:": a file opened as a new untitled document.
  QString mergeFile;
  // "/openmem": the file named on the command line is read as a copy and deleted after opening unless it ends in
  // ".pdf"; it never applies to a later open.
  bool openFromMemory = false;
  // The path that openFromMemory applies to: the file named on the command line.
  QString openFromMemoryPath;

  // The process's values.
  static LaunchOptions& instance();
};
