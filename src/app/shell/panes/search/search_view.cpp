/*
 * Runs the search pane: it starts background page jobs on the find tool, polls them with a timer,
 * copies new results into the list's model and selects a chosen match in the book. Buttons, menu
 * items and command events meet in runCommand. The count added_ records how many of the tool's
 * results the model already holds, so it goes back to 0 whenever the model is cleared. Jobs are
 * cancelled and awaited before the tool, its engine or its results are replaced.
 */
#include "app/shell/panes/search/search_view.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/shell/buttons/edit_button.h"
#include "app/shell/panes/search/search_row_painter.h"
#include "app/shell/panes/search/search_strings.h"
#include "app/shell/settings/app_settings.h"
#include "app/view/commands/view_commands.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_view.h"
#include "book/core/skins/skin_location.h"
#include "book/core/skins/skin_profile.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/search/text_find_tool.h"
#include "book/layout/selection/text_selection.h"
#include "book/layout/text/pdf_text_engine.h"
#include "platform/command/command_event.h"

namespace {

// Only these are cut from the ends of a search text; other spaces may be what the user looks for.
QString TrimSearchText(const QString& text) {
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  // "  a b" with a line break at its end gives first 2 and last 5, so "a b" remains. A text of
  // blanks alone becomes empty, which start() takes as nothing to search for.
  qsizetype first = 0, last = text.size();
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  return text.mid(first, last - first);
}

std::u16string ToU16(const QString& text) { return text.toStdU16String(); }

}  // namespace

CSearchView::CSearchView(QWidget* parent) : QWidget(parent) {
  // The timer fires once per start and onProgressTimer starts it again while jobs remain, so
  // polling ends simply by not restarting it.
  progress_.setSingleShot(true);
  connect(&progress_, &QTimer::timeout, this, [this] { onProgressTimer(); });
  // Comes before buildControls, which needs the header titles and the skin file name read here to
  // size the first column.
  readDisplayOptions();
  buildControls();
  showSearching(false);
}

CSearchView::~CSearchView() {
  progress_.stop();
  // The workers search with the find tool; it goes only once none runs.
  stopJobs();
}

void CSearchView::buildControls() {
  setWindowTitle(SearchString(search_string::kPaneTitle));
  caption_ = new QLabel(SearchString(search_string::kWordLabel), this);
  edit_ = new velto::app::CEditButton(this, kStart, this);
  edit_->setToolTip(SearchString(search_string::kEditTip));
  startButton_ = new QToolButton(this);
  startButton_->setText(SearchString(search_string::kStart));
  startButton_->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
  startButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  startButton_->setPopupMode(QToolButton::MenuButtonPopup);
  options_menu_ = new QMenu(startButton_);
  QAction* matchCase = options_menu_->addAction(SearchString(search_string::kCaseSensitive));
  QAction* wholeWords = options_menu_->addAction(SearchString(search_string::kWholeWords));
  for (QAction* action : {matchCase, wholeWords}) action->setCheckable(true);
  // Choosing an item flips the option in the find tool. The check marks are only a copy of it,
  // refreshed each time the menu opens, because the tool can be replaced or missing in between.
  connect(matchCase, &QAction::triggered, this, [this] { runCommand(view_command::kFindMatchCase); });
  connect(wholeWords, &QAction::triggered, this, [this] { runCommand(view_command::kFindWholeWords); });
  connect(options_menu_, &QMenu::aboutToShow, this, [this, matchCase, wholeWords] {
    for (QAction* action : {matchCase, wholeWords}) action->setEnabled(findTool_ != nullptr);
    matchCase->setChecked(this->matchCase());
    wholeWords->setChecked(this->wholeWords());
  });
  startButton_->setMenu(options_menu_);
  connect(startButton_, &QToolButton::clicked, this, [this] { runCommand(kStart); });
  stopButton_ = new QToolButton(this);
  stopButton_->setText(SearchString(search_string::kStop));
  stopButton_->setIcon(QIcon::fromTheme(QStringLiteral("process-stop")));
  stopButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  connect(stopButton_, &QToolButton::clicked, this, [this] { runCommand(kStop); });
  status_ = new QLabel(this);

  list_ = new QTableView(this);
  list_->setModel(&model_);
  // The view does not take ownership of its delegate, so the list is made its parent to delete it.
  list_->setItemDelegate(new SearchRowPainter(list_));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setWordWrap(false);
  list_->setShowGrid(true);
  list_->setContextMenuPolicy(Qt::NoContextMenu);
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // One fixed height for all rows spares the view from sizing them by content, which would ask the
  // model for data and so build match rows that nobody has scrolled to.
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->horizontalHeader()->setHighlightSections(false);
  // The painter places the pieces of a match by widths the model measures, so the model has to use
  // the list's own font.
  model_.setListFont(list_->font());
  // Lets the model check the engine just before it builds a row, which can be long after the
  // search has ended.
  model_.setEngineCheck([this] { return engineCurrent(); });
  // Only a click shows a result in the book; moving the selection with the keyboard does not.
  connect(list_, &QTableView::clicked, this, [this](const QModelIndex& index) { ShowResultAt(index.row()); });

  const QFontMetrics metrics(list_->font());
  // Wide enough for the title and for a four-digit page number beside its icon, in the page rows' heavy font.
  minColumn0_ = std::max(metrics.horizontalAdvance(model_.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString()),
                         SearchRowPainter::PageCellWidth(list_->font(), QStringLiteral("M 9999 "))) +
                2;
  // The skin may set its own width; the computed one serves as its default, so a skin without the
  // value changes nothing.
  if (std::unique_ptr<SkinProfile> skin = skinFile_.isEmpty() ? nullptr : OpenSkinProfile(skinFile_))
    minColumn0_ = skin->intOr(QStringLiteral("Result"), QStringLiteral("ColumnWidth0"), minColumn0_);
  list_->setColumnWidth(0, minColumn0_);

  auto* row = new QHBoxLayout;
  row->addWidget(edit_, 1);
  row->addWidget(startButton_);
  row->addWidget(stopButton_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(caption_);
  layout->addLayout(row);
  layout->addWidget(status_);
  layout->addWidget(list_, 1);
  SetStatusText(QStringLiteral(" "));
}

// Each source overrides the ones before, taking the value so far as its default: the program's settings, the
// skin's preferences, then the pane's own skin file.
void CSearchView::readDisplayOptions() {
  options_.displayOutline = ReadSettingBool(QStringLiteral("SearchView-DisplayOutline"), 0) != 0;
  options_.displayExactOutline = ReadSettingBool(QStringLiteral("SearchView-DisplayExactOutline"), 0) != 0;
  options_.syncOutline = ReadSettingBool(QStringLiteral("SearchView-SyncOutline"), 0) != 0;
  QString column0 = SearchString(search_string::kPageColumn), column1;
  templates_.column0 = QStringLiteral("%1");
  // The string resource marks the number with "%d" but the model's templates use "%1", so "%d
  // words" becomes "%1 words".
  templates_.column1 = SearchString(search_string::kWordsOnPage).replace(QStringLiteral("%d"), QStringLiteral("%1"));
  // The same three options are read from both skin files under different keys:
  // "SearchView-DisplayOutline" in the section Preferences of the program's skin, plain
  // "DisplayOutline" in the section Result of the pane's own file.
  const auto read = [](const SkinProfile& profile, const QString& section, const QString& prefix, DisplayOptions& o) {
    o.displayOutline = profile.intOr(section, prefix + "DisplayOutline", o.displayOutline) != 0;
    o.displayExactOutline = profile.intOr(section, prefix + "DisplayExactOutline", o.displayExactOutline) != 0;
    o.syncOutline = profile.intOr(section, prefix + "SyncOutline", o.syncOutline) != 0;
  };
  // This step has to come first because it yields the name of the pane's own skin file, which the
  // next one opens.
  if (std::unique_ptr<SkinProfile> skin = OpenSkinProfile(SkinFileName)) {
    skinFile_ = skin->valueOr(QStringLiteral("Skin"), QStringLiteral("SearchView"));
    read(*skin, QStringLiteral("Preferences"), QStringLiteral("SearchView-"), options_);
  }
  if (std::unique_ptr<SkinProfile> own = skinFile_.isEmpty() ? nullptr : OpenSkinProfile(skinFile_)) {
    const QString result = QStringLiteral("Result");
    read(*own, result, {}, options_);
    column0 = own->valueOr(result, QStringLiteral("Title0"), column0);
    column1 = own->valueOr(result, QStringLiteral("Title1"), column1);
    templates_.column0 = own->valueOr(result, QStringLiteral("Message0"), templates_.column0);
    templates_.column1 = own->valueOr(result, QStringLiteral("Message1"), templates_.column1);
  }
  model_.setHeaders(column0, column1);
}

//----- The book

void CSearchView::SetInitialSearch(const QString& text, int page) {
  // Kept until SetBookView is given an open book. StartSearch then forgets both values, so the
  // initial search runs once.
  initialText_ = text;
  initialPage_ = page;
}

void CSearchView::SetBookView(CPDFBook* book) {
  // Runs while book_ is still the old book, so that the search selection is removed from that one.
  // The old book therefore has to be alive during this call.
  reset();
  model_.clear();
  added_ = 0;
  book_ = book;
  SetTextEngine(book ? book->GetTextEngine() : nullptr);
  // Repeated here because SetTextEngine keeps the existing tool when the engine has not changed,
  // and that tool would still refer to the previous book.
  if (findTool_) findTool_->SetBook(book);
  if (book && book->IsOpen() && !initialText_.isEmpty()) StartSearch(initialText_, initialPage_);
}

void CSearchView::SetTextEngine(CPDFTextEngine* engine) {
  // Nothing to do when the engine is the same and a tool exists exactly when an engine does. An
  // engine whose tool could not be created passes this test and gets another try.
  if (engine == engine_ && (engine != nullptr) == (findTool_ != nullptr)) return;
  progress_.stop();
  // The order matters: the jobs have to end before their tool is destroyed, and the rows go before
  // the model is given another engine, since a row not yet built would look up its old match
  // there.
  stopJobs();
  model_.clear();
  added_ = 0;
  findTool_.reset();
  engine_ = engine;
  model_.setEngine(engine);
  // The options belong to the tool, so a new document starts with them off.
  if (engine) findTool_ = CTextFindTool::Create(*engine);
}

bool CSearchView::engineCurrent() const {
  // Asks the book for its present engine and compares pointers, so engine_ itself is not touched.
  // The model and ShowResultAt rely on this before they use the engine.
  return engine_ && book_ && book_->IsOpen() && book_->GetTextEngine() == engine_;
}

void CSearchView::StartSearch(const QString& text, int page) {
  if (!book_ || !findTool_) return;
  // The text may be the stored initial one, which is forgotten here, so it is copied first.
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
  const QString wanted = text;
  initialText_.clear();
  initialPage_ = 0;
  // start() reads the text from the edit field, and AddNewResults reads the target page and
  // autoSelect_, so all three are set before the command goes out.
  targetPage_ = page;
  autoSelect_ = true;
  edit_->setText(wanted);
  velto::platform::deliverCommand(this, kStart, false);
}

//----- Commands

bool CSearchView::event(QEvent* event) {
  if (event->type() == velto::platform::CommandEvent::type()) {
    auto* command = static_cast<velto::platform::CommandEvent*>(event);
    // The event ends here even for an unknown command; the handled flag is what tells the sender
    // whether the pane knew it.
    command->setHandled(runCommand(command->id()));
    return true;
  }
  return QWidget::event(event);
}

bool CSearchView::runCommand(int command) {
  switch (command) {
    case kStart:
      start();
      return true;
    case kStop:
      stop();
      return true;
    case kReset:
      reset();
      return true;
    case view_command::kFindMatchCase:
      // The options are toggled, not set, and without a tool the command still counts as handled.
      // A search already listed is not started again here.
      if (findTool_) findTool_->SetMatchCase(!matchCase());
      return true;
    case view_command::kFindWholeWords:
      if (findTool_) findTool_->SetWholeWords(!wholeWords());
      return true;
    default:
      return false;
  }
}

bool CSearchView::matchCase() const { return findTool_ && findTool_->GetOptions().matchCase; }
bool CSearchView::wholeWords() const { return findTool_ && findTool_->GetOptions().wholeWords; }

void CSearchView::start() {
  // Without a tool there is no document to search, and the list and status stay as they are.
  if (!findTool_) return;
  const QString text = TrimSearchText(edit_->text());
  // The workers have to be finished before the old results are dropped, or they could still add
  // pages of the previous search.
  stopJobs();
  model_.clear();
  added_ = 0;
  findTool_->Reset();
  dropBookSelection();
  if (!text.isEmpty()) {
    findTool_->SetBook(book_);
    // The page count comes from the book, or from the engine when the pane was given an engine
    // without a book.
    findTool_->StartPageJob(ToU16(text), book_ ? book_->GetPageCount() : engine_->GetPageCount());
    progress_.start(interval_);
    showSearching(true);
    SetStatusText(SearchStringWith(search_string::kSearchingPages, added_));
  } else {
    SetStatusText(QStringLiteral(" "));
  }
  repaintList();
}

void CSearchView::stop() {
  // The wait inside makes the results final, so the AddNewResults call below picks up what the
  // workers found since the last timer tick.
  stopJobs();
  progress_.stop();
  AddNewResults();
  SetStatusText(model_.rowCount() > 0 ? SearchStringWith(search_string::kStoppedPages, added_)
                                      : SearchString(search_string::kStoppedNothing));
  showSearching(false);
  // Cleared only after the last results were added, so that they can still be selected
  // automatically.
  autoSelect_ = false;
  repaintList();
}

// Goes back to an empty pane. Unlike stop(), it throws away results that are not in the list yet.
void CSearchView::reset() {
  stopJobs();
  progress_.stop();
  model_.clear();
  added_ = 0;
  if (findTool_) {
    findTool_->Reset();
    dropBookSelection();
  }
  SetStatusText(QStringLiteral(" "));
  showSearching(false);
  repaintList();
}

void CSearchView::onProgressTimer() {
  // The job count is read before the results are taken: a job that ends in between has then delivered everything
  // it found, and "Completed" never stands over missing pages.
  const int jobs = CTextFindTool::GetPageJobCount();
  AddNewResults();
  // The timer is not started again on this path, which ends the polling.
  if (jobs == 0) {
    SetStatusText(model_.rowCount() > 0 ? SearchStringWith(search_string::kCompletedPages, added_)
                                        : SearchString(search_string::kCompletedNothing));
    showSearching(false);
    autoSelect_ = false;
    return;
  }
  progress_.start(interval_);
  QString text = SearchStringWith(search_string::kSearchingPages, added_);
  const int last = findTool_ ? findTool_->GetCurrentResultPage() : 0;
  // Puts the progress in front, as in "12/300 Searching - 5 pages found", once the tool reports a
  // page.
  if (last > 0 && book_) text = QStringLiteral("%1/%2 ").arg(last).arg(book_->GetPageCount()) + text;
  SetStatusText(text);
}

void CSearchView::AddNewResults() {
  if (!findTool_) return;
  // Without a target page the first row is the one to select. With one, -1 means that its page has
  // not turned up yet, and nothing is selected until it does.
  int autoRow = targetPage_ > 0 ? -1 : 0;
  // A copy taken under the tool's lock; the rows are built after it is left, while the worker goes on.
  const std::vector<std::shared_ptr<const CTextSelection>> results = findTool_->GetResults();
  // Relies on the tool adding results at the end only: with 3 already shown and 5 in the copy, the
  // last two are new.
  if (engine_ && static_cast<int>(results.size()) > added_) {
    const std::vector<std::shared_ptr<const CTextSelection>> fresh(results.begin() + added_, results.end());
    SearchResultModel::OutlineTitle title;
    // With outline display on, page rows carry the title and no match rows are added below them.
    if (options_.displayOutline && book_ && outline_.titleAt) {
      title = [this](int page) { return outline_.titleAt(page, options_.displayExactOutline); };
    }
    const std::vector<int> pageRows = model_.appendResults(fresh, templates_, !options_.displayOutline, title);
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      if (autoSelect_ && targetPage_ > 0 && fresh[i]->GetPage() == targetPage_) {
        // The page row's place in the whole list, not in this batch. The target is then cleared so
        // that no later page is compared with it.
        autoRow = pageRows[i];
        targetPage_ = 0;
      }
    }
    added_ = static_cast<int>(results.size());
    fitColumns();
  }
  if (autoRow >= 0 && autoSelect_ && model_.rowCount() > 0) {
    // The automatic selection happens once per StartSearch; later batches leave the user's own
    // choice alone.
    autoSelect_ = false;
    selectAutomatically(autoRow);
  }
}

void CSearchView::selectAutomatically(int row) {
  list_->selectRow(row);
  list_->setFocus();
  // Selecting a row from code does not emit clicked, so the result has to be shown explicitly.
  ShowResultAt(row);
}

void CSearchView::ShowResultAt(int row) {
  // A row outside the list clears the selection in the book.
  if (row < 0 || row >= model_.rowCount()) {
    if (findTool_) dropBookSelection();
    return;
  }
  const std::shared_ptr<const CTextSelection> result = model_.result(model_.resultOfRow(row));
  const int page = result ? result->GetPage() : 0;
  // The stored result outlives the document it came from, so the engine is checked again before
  // its positions are used.
  if (!result || page < 1 || !findTool_ || !findTool_->GetBook() || !engineCurrent()) return;
  std::unique_ptr<CTextSelection> shown;
  // A match row selects just its own range, taken anew from the engine as an object the book can
  // own. A page row, with match -1, has the whole stored result refreshed, so that all matches on
  // the page are selected.
  if (const int match = model_.matchOfRow(row); match >= 0) {
    if (const TextRange* range = result->GetRangeAt(match))
      shown = engine_->SelectText(page, true, false, {range->firstWord, range->firstChar},
                                  {range->lastWord, range->endChar});
  } else {
    shown = engine_->RefreshSelection(*result);
  }
  CPDFBook& book = *findTool_->GetBook();
  // When the engine returns no selection, the one already in the book stays; the outline below is
  // still synchronized.
  if (shown) {
    CPDFBookView* view = book.GetView();
    // The view is notified with 0 while the old selection is still there and with 1 when the new
    // one is in place. dropBookSelection keeps the same order.
    if (view) view->NotifySelection(0);
    book.Selections().Reset();
    book.Selections().Add(std::move(shown), true);
    if (view) view->NotifySelection(1);
  }
  if (options_.syncOutline && outline_.reveal) outline_.reveal(page, options_.displayExactOutline);
}

void CSearchView::dropBookSelection() {
  if (!book_) return;
  CPDFBookView* view = book_->GetView();
  if (view) view->NotifySelection(0);
  book_->Selections().Reset();
  if (view) view->NotifySelection(1);
}

void CSearchView::stopJobs() {
  // Cancelling first keeps the wait short, as the jobs would otherwise run through all their
  // pages. Both calls are static, so they also work without a find tool. The calling thread blocks
  // until they are done.
  CTextFindTool::CancelAllPageJobs();
  CTextFindTool::WaitAllPageJobs();
}

//----- Looks

void CSearchView::showSearching(bool searching) {
  // Exactly one of the two buttons is visible at a time, so they share one place beside the edit
  // field.
  startButton_->setEnabled(!searching);
  startButton_->setVisible(!searching);
  stopButton_->setEnabled(searching);
  stopButton_->setVisible(searching);
}

void CSearchView::SetStatusText(const QString& text) { status_->setText(text); }

QString CSearchView::statusText() const { return status_->text(); }

void CSearchView::fitColumns() {
  // Only ever widens the column, so a greater width chosen by the user is kept.
  if (list_->columnWidth(0) < minColumn0_) list_->setColumnWidth(0, minColumn0_);
}

void CSearchView::repaintList() {
  list_->hide();
  list_->show();
  update();
}

std::int64_t CSearchView::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  (void)arg;
  // Other notifications are ignored but get the same return value.
  if (code == BookNotification::kSearchResize) fitColumns();
  return 1;
}

void CSearchView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (list_) fitColumns();
}

void CSearchView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Passes the focus on to the edit field, so that typing goes there when the pane is activated.
  if (edit_) edit_->setFocus();
}
