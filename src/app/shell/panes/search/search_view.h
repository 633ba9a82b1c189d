#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/shell/panes/search/search_result_model.h"
#include "book/core/notify/book_notification.h"

class CPDFBook;
class CPDFTextEngine;
class CTextFindTool;
class QLabel;
class QMenu;
class QTableView;
class QToolButton;

namespace velto::app {
class CEditButton;
}

// The search pane: it lists every page of the open book that holds a word or phrase, a row per page and below it a
// row per match in its surrounding text, and a click highlights the match (or every match of the page) in the page
// view. The search runs on the book's search workers; the pane polls it once a second and adds the pages found so
// far, so the window stays responsive however long the document is. The main frame keeps one in its pane column;
// the full-screen window makes a floating one.
//
// Threads: GUI thread. The results are copied out of the find tool (under its lock) before rows are built.
class CSearchView : public QWidget {
 public:
  // The pane's commands: the Start and Stop buttons, the list's reset, and the two options of the Start menu.
  static constexpr int kStart = 1013;
  static constexpr int kStop = 1015;
  static constexpr int kReset = 1113;
  static constexpr int kProgressTimer = 1014;
  static constexpr int kProgressIntervalMs = 1000;
  // The frame's command that shows the pane, and the string of its title.
  static constexpr int kPaneCommand = 23341;
  static constexpr int kPaneTitle = 2511;
  static constexpr int kPaneBitmap = 40003;

  // What the pane may ask of the outline pane, when there is one: the title of the outline item at a page (exact:
  // only an item of that very page, else the nearest one before it) and showing that item.
  struct OutlineLink {
    std::function<QString(int page, bool exact)> titleAt;
    std::function<void(int page, bool exact)> reveal;
  };
  struct DisplayOptions {
    bool displayOutline = false;
    bool displayExactOutline = false;
    bool syncOutline = false;
  };

  explicit CSearchView(QWidget* parent = nullptr);
  ~CSearchView() override;

  // The text of "/s:" and the page of "/page:", searched for once a book is attached.
  void SetInitialSearch(const QString& text, int page);
  // Attaches a book (null detaches); a search waiting from the command line starts.
  void SetBookView(CPDFBook* book);
  CPDFBook* book() const { return book_; }
  // Puts the text into the edit and starts as if Start were pressed; the row of the page (0: the first row) is
  // selected once it is listed.
  void StartSearch(const QString& text, int page);

  void setOutlineLink(OutlineLink link) { outline_ = std::move(link); }
  void setDisplayOptions(DisplayOptions options) { options_ = options; }
  const DisplayOptions& displayOptions() const { return options_; }
  // Tests shorten the poll; the program keeps a second.
  void setProgressInterval(int milliseconds) { interval_ = milliseconds; }

  // The commands of the pane: kStart, kStop, kReset and the find options; false for others.
  bool runCommand(int command);
  // Notification 34 fits the columns; answered 1, as every code is.
  std::int64_t OnBookNotify(BookNotification code, const NotifyArg& arg);

  bool isSearching() const { return progress_.isActive(); }
  QString statusText() const;
  bool matchCase() const;
  bool wholeWords() const;
  QTableView* resultList() const { return list_; }
  SearchResultModel& results() { return model_; }
  // The click on a row, as the list runs it.
  void ShowResultAt(int row);

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void buildControls();
  void readDisplayOptions();
  void SetTextEngine(CPDFTextEngine* engine);
  // The book may have closed its document without telling the pane: its engine is then gone.
  bool engineCurrent() const;
  void start();
  void stop();
  void reset();
  void onProgressTimer();
  void AddNewResults();
  void selectAutomatically(int row);
  void dropBookSelection();
  void stopJobs();
  void showSearching(bool searching);
  void SetStatusText(const QString& text);
  void fitColumns();
  void repaintList();

  CPDFBook* book_ = nullptr;
  CPDFTextEngine* engine_ = nullptr;
  std::unique_ptr<CTextFindTool> findTool_;
  SearchResultModel model_;
  SearchResultModel::Templates templates_;
  int added_ = 0;
  bool autoSelect_ = false;
  int targetPage_ = 0;
  QString initialText_;
  int initialPage_ = 0;
  DisplayOptions options_;
  OutlineLink outline_;
  QString skinFile_;
  int minColumn0_ = 100;
  int interval_ = kProgressIntervalMs;
  QTimer progress_;

  QLabel* caption_ = nullptr;
  velto::app::CEditButton* edit_ = nullptr;
  QToolButton* startButton_ = nullptr;
  QToolButton* stopButton_ = nullptr;
  QMenu* options_menu_ = nullptr;
  QLabel* status_ = nullptr;
  QTableView* list_ = nullptr;
};
