#include "app/shell/panes/thumbnails/page_thumbnail_view.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

#include "app/shell/panes/texts/pane_texts.h"
#include "app/shell/panes/thumbnails/print_page_ranges.h"
#include "app/shell/panes/thumbnails/thumbnail_list_ctrl.h"
#include "book/core/facade/pdf_book.h"

namespace velto::app {

CPageThumbnailView::CPageThumbnailView(QWidget* parent, bool floating)
    : CExtResizableDialog(parent), m_floating(floating) {
  RegisterCommands();
}

CPageThumbnailView::~CPageThumbnailView() { m_book = nullptr; }

bool CPageThumbnailView::Create() {
  if (m_list) return true;
  setWindowTitle(PaneText(pane_text::kThumbnailsTitle));
  // A docked pane is a plain child of its column; a floating one a tool window of its own.
  setWindowFlags(m_floating ? Qt::Tool : Qt::Widget);
  resize(240, 400);
  m_option = new QToolButton(this);
  m_option->setText(PaneText(kOptionText, "Option"));
  m_option->setIcon(QIcon::fromTheme(QStringLiteral("configure")));
  m_option->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_option->setPopupMode(QToolButton::InstantPopup);
  m_optionMenu = new QMenu(m_option);
  connect(m_optionMenu, &QMenu::aboutToShow, this, [this] { FillSizeMenu(*m_optionMenu); });
  m_option->setMenu(m_optionMenu);
  // The drop-down arrow sits in the button's corner; room for it keeps it off the text.
  m_option->resize(m_option->sizeHint().width() + style()->pixelMetric(QStyle::PM_MenuButtonIndicator),
                   m_option->sizeHint().height());
  m_option->move(0, 0);
  AnchorWindow(m_option, {0, 0});

  // Below a band as high as the option button and a small gap.
  const int top = m_option->height() + 9;
  m_list = new CThumbnailListCtrl(this);
  m_list->setGeometry(0, top, width(), height() - top);
  AnchorWindow(m_list, {0, 0}, {100, 100});
  ShowSizeGrip(true);
  if (m_floating) BindPlacementProfile(kPlacementSection, kPlacementEntry);
  return true;
}

void CPageThumbnailView::SetBookView() {
  if (m_list) m_list->SetBook(m_book);
}

void CPageThumbnailView::UpdateList(int page) {
  if (m_book && m_list) m_list->DrawThumbnails(page);
}

void CPageThumbnailView::OnCurrentPageChanged() {
  if (m_list) m_list->TrackCurrentPage();
}

std::int64_t CPageThumbnailView::OnBookNotify(BookNotification, const NotifyArg&) { return 1; }

void CPageThumbnailView::showEvent(QShowEvent* event) {
  CExtResizableDialog::showEvent(event);
  // A pane in the side column takes whatever size the column gives it.
  if (!m_floating) setMinimumSize(0, 0);
  // While hidden the pane heard nothing of page changes; it catches up as it appears.
  if (m_list && m_book) {
    m_list->RecalcLayout();
    m_list->TrackCurrentPage();
    m_list->viewport()->update();
  }
}

void CPageThumbnailView::OnEnlarge() {
  if (m_list) m_list->SetThumbSize(m_list->thumbSize() + kSizeStep);
}

void CPageThumbnailView::OnReduce() {
  if (m_list) m_list->SetThumbSize(m_list->thumbSize() - kSizeStep);
}

void CPageThumbnailView::PrintSelectedPages() {
  if (!m_list || !m_book) return;
  thePrintPageRanges() = PageRuns(m_list->selection());
  if (CPDFBookView* view = m_book->GetView())
    if (BookWindow* window = view->GetWindow()) window->postFrameCommand(thumbnail_command::kFilePrint);
}

void CPageThumbnailView::RegisterCommands() {
  m_commands.on(thumbnail_command::kEnlarge, [this](platform::CommandId) { OnEnlarge(); });
  m_commands.on(thumbnail_command::kReduce, [this](platform::CommandId) { OnReduce(); });
  m_commands.on(thumbnail_command::kPrintSelected, [this](platform::CommandId) { PrintSelectedPages(); });
  m_commands.onUpdate(thumbnail_command::kEnlarge, [this](platform::CommandUpdate& update) {
    update.enable(m_list && m_list->thumbSize() < CThumbnailListCtrl::kMaxSize);
  });
  m_commands.onUpdate(thumbnail_command::kReduce, [this](platform::CommandUpdate& update) {
    update.enable(m_list && m_list->thumbSize() > CThumbnailListCtrl::kMinSize);
  });
  m_commands.onUpdate(thumbnail_command::kPrintSelected, [this](platform::CommandUpdate& update) {
    update.enable(m_book && m_book->IsOpen() && m_book->CanPrint() && m_list && !m_list->selection().empty());
  });
}

void CPageThumbnailView::FillSizeMenu(QMenu& menu) {
  menu.clear();
  const auto add = [&](const QString& text, int command) {
    QAction* action = menu.addAction(text, this, [this, command] { m_commands.runCommand(command); });
    platform::CommandUpdate update(command);
    m_commands.updateCommand(update);
    action->setEnabled(update.enabled());
  };
  add(PaneMenuText(thumbnail_command::kSizeMenu, thumbnail_command::kEnlarge, "En&large Thumbnails"),
      thumbnail_command::kEnlarge);
  add(PaneMenuText(thumbnail_command::kSizeMenu, thumbnail_command::kReduce, "&Reduce Thumbnails"),
      thumbnail_command::kReduce);
}

void CPageThumbnailView::contextMenuEvent(QContextMenuEvent* event) {
  if (!m_list || !m_list->geometry().contains(event->pos())) {
    CExtResizableDialog::contextMenuEvent(event);
    return;
  }
  QMenu menu(this);
  FillSizeMenu(menu);
  menu.exec(event->globalPos());
}

void CPageThumbnailView::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
}

}  // namespace velto::app
