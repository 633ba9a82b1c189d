/*
 * Fills the frame's pane column with five side panes and links them to the current book, its
 * notifications and the frame's commands. The constructor builds the outline and hands the column
 * a factory for each of the others, so their pointers stay null until a factory has run. The book
 * and the page window's command target are therefore remembered as well as passed on: Bind and
 * setPageWindowCommands reach the panes that exist, and the Make methods give the remembered
 * values to those built later. Commands go to the first existing pane that handles them, except
 * two that are dealt with here.
 */
#include "app/shell/panes/side_panes/side_panes.h"

#include <QTimer>

#include "app/shell/buttons/quen_bit_button.h"
#include "app/shell/icons/frame_icons.h"
#include "app/shell/pane_container/pane_container.h"
#include "app/shell/panes/annotations/annotation_view_ex.h"
#include "app/shell/panes/attachments/embedded_file_view.h"
#include "app/shell/panes/layers/layers_view.h"
#include "app/shell/panes/outline/outline_view.h"
#include "app/shell/panes/texts/pane_texts.h"
#include "app/shell/panes/thumbnails/page_thumbnail_view.h"
#include "book/core/facade/pdf_book.h"

namespace velto::app {

namespace {

// The strip buttons' pictures, on the column's strip colour, which the buttons leave out of their shape.
const QRgb kStripMask = qRgb(0x23, 0x23, 0x69);
constexpr int kButtonWidth = 42;
constexpr int kButtonHeight = 46;

// The strip bitmaps that the panes are registered with.
constexpr int kOutlineBitmap = 40002;
constexpr int kThumbnailsBitmap = 40004;
constexpr int kLayersBitmap = 40008;

// Gives the strip button of the pane added last its picture, when the strip shows that button.
void drawStripButton(CMainPaneWnd& container, const char* picture) {
  // The pane just added is the last one in the container, so this has to run right after its
  // AddPane call; any later and the picture would land on another pane's button.
  CQuenBitButton* button = container.panes().back()->button();
  if (!button || button->isHidden()) return;
  const QImage strip =
      renderButtonStrip(picture, QSize(kButtonWidth, kButtonHeight), kStripMask, container.devicePixelRatioF());
  if (!strip.isNull()) button->LoadBitmaps(strip, kButtonWidth, kButtonHeight, kStripMask);
}

}  // namespace

// The factories capture this object, so it must still exist whenever the column calls one of them.
CSidePanes::CSidePanes(CMainPaneWnd& container) : m_container(container) {
  m_outline = new COutlineView(&container);
  m_outline->Create();
  container.AddPane(pane_command::kOutline, pane_text::kOutlineTitle, kOutlineBitmap, m_outline);
  drawStripButton(container, "view-table-of-contents-ltr");
  container.AddPane(pane_command::kThumbnails, pane_text::kThumbnailsTitle, kThumbnailsBitmap,
                    [this] { return MakeThumbnails(); });
  drawStripButton(container, "view-preview");
  container.AddPane(pane_command::kAttachments, CEmbeddedFileViewEx::kPaneTitle, CEmbeddedFileViewEx::kPaneBitmap,
                    [this] { return MakeAttachments(); });
  container.AddPane(pane_command::kLayers, pane_text::kLayersTitle, kLayersBitmap, [this] { return MakeLayers(); });
  drawStripButton(container, "layer-visible-on");
  container.AddPane(CAnnotationViewEx::kPaneCommand, CAnnotationViewEx::kPaneTitle, CAnnotationViewEx::kPaneBitmap,
                    [this] { return MakeAnnotations(); });
}

CSidePanes::~CSidePanes() = default;

// Runs when the column first needs the pane, possibly long after Bind. Setting m_thumbnails here
// is what lets Bind, the notifications and the command search find the pane from then on. Without
// a book it stays empty until the next Bind.
QWidget* CSidePanes::MakeThumbnails() {
  m_thumbnails = new CPageThumbnailView(&m_container);
  m_thumbnails->Create();
  if (m_book) {
    m_thumbnails->setBook(m_book);
    m_thumbnails->SetBookView();
  }
  return m_thumbnails;
}

QWidget* CSidePanes::MakeLayers() {
  m_layers = new CLayersView(&m_container);
  m_layers->Create();
  if (m_book) m_layers->SetBookView(m_book);
  return m_layers;
}

// Unlike the other factories, this one passes the book on even when it is null and refreshes
// either way, the same two steps as in Bind.
QWidget* CSidePanes::MakeAttachments() {
  m_attachments = new CEmbeddedFileViewEx(&m_container);
  m_attachments->Create();
  m_attachments->setPageWindowCommands(m_pageWindow);
  m_attachments->setBook(m_book);
  m_attachments->Refresh();
  return m_attachments;
}

QWidget* CSidePanes::MakeAnnotations() {
  m_annotations = new CAnnotationViewEx(&m_container);
  m_annotations->Create();
  m_annotations->setPageWindowCommands(m_pageWindow);
  if (m_book) m_annotations->SetBookView(m_book);
  return m_annotations;
}

COutlineView* CSidePanes::outline() const { return m_outline; }

// MakePane may run the factory, which sets m_thumbnails, so the member has to be read after the
// call. The three accessors below work the same way.
CPageThumbnailView* CSidePanes::thumbnails() {
  m_container.MakePane(pane_command::kThumbnails);
  return m_thumbnails;
}

CLayersView* CSidePanes::layers() {
  m_container.MakePane(pane_command::kLayers);
  return m_layers;
}

CEmbeddedFileViewEx* CSidePanes::attachments() {
  m_container.MakePane(pane_command::kAttachments);
  return m_attachments;
}

CAnnotationViewEx* CSidePanes::annotations() {
  m_container.MakePane(CAnnotationViewEx::kPaneCommand);
  return m_annotations;
}

void CSidePanes::setPageWindowCommands(platform::CommandTarget* target) {
  m_pageWindow = target;
  if (m_attachments) m_attachments->setPageWindowCommands(target);
  if (m_annotations) m_annotations->setPageWindowCommands(target);
}

// The book is not owned here, and m_book is handed to panes made later, so the frame has to bind
// null or another book before this one is destroyed.
void CSidePanes::Bind(CPDFBook* book) {
  m_book = book;
  if (m_outline) m_outline->SetBookView(book);
  if (m_thumbnails) {
    m_thumbnails->setBook(book);
    m_thumbnails->SetBookView();
  }
  if (m_layers) m_layers->SetBookView(book);
  if (m_attachments) {
    m_attachments->setBook(book);
    m_attachments->Refresh();
  }
  if (m_annotations) m_annotations->SetBookView(book);
}

void CSidePanes::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  // Stands outside the switch because kCurrentPage concerns the thumbnails too, and each code
  // enters only one case.
  if (m_annotations && (code == BookNotification::kCurrentPage || code == BookNotification::kAnnotsChanged ||
                        code == BookNotification::kToolChanged))
    m_annotations->OnBookNotify(code, arg);
  switch (code) {
    case BookNotification::kCurrentPage:
    case BookNotification::kVisibleRange:
    case BookNotification::kSelection:
      // A hidden thumbnail pane is skipped; its showEvent finds the current page again when it
      // appears.
      if (m_thumbnails && m_thumbnails->isVisible()) m_thumbnails->OnCurrentPageChanged();
      break;
    case BookNotification::kThumbnailReady:
      if (m_thumbnails) m_thumbnails->OnThumbnailNotice(arg.number());
      break;
    case BookNotification::kViewState:
      if (m_thumbnails) m_thumbnails->UpdateList(-1);
      break;
    case BookNotification::kLayersChanged:
      if (m_layers) m_layers->OnBookNotify(code, arg);
      break;
    case BookNotification::kAttachmentsChanged:
      // Opening an annotation's file needs the pane, shown or not; other changes reach it once it is made.
      if (arg.reason() == notify_reason::kAttachmentOpen) attachments();
      if (m_attachments)
        QTimer::singleShot(0, m_attachments, [pane = m_attachments, code, arg] {
          // Runs from the event loop, after the book's notification has returned. Code and
          // argument are captured by value because the reference would be gone by then, and the
          // pane as context object cancels the call if it is destroyed first.
          if (pane) pane->OnBookNotify(code, arg);
        });
      break;
    default:
      break;
  }
}

void CSidePanes::EditOutlineAsText() {
  if (!m_outline) return;
  // A collapsed column stays collapsed, and a pane already in front is not selected a second time.
  if (!m_container.collapsed() && m_container.current() != pane_command::kOutline)
    m_container.OnPaneCommand(pane_command::kOutline);
  // The zero timer lets the change of panes finish before the pane opens its dialog.
  QTimer::singleShot(0, m_outline, [outline = m_outline] {
    if (outline) outline->OnEditAsText();
  });
}

void CSidePanes::AddAttachments() {
  CEmbeddedFileViewEx* pane = attachments();
  if (!pane) return;
  if (!m_container.collapsed() && m_container.current() != pane_command::kAttachments)
    m_container.OnPaneCommand(pane_command::kAttachments);
  QTimer::singleShot(0, pane, [pane = QPointer(pane)] {
    if (pane) pane->runPaneCommand(attachments_command::kAddFiles);
  });
}

platform::CommandTarget* CSidePanes::paneFor(platform::CommandId id) const {
  // Panes not made yet count as null and are passed over. If two panes handle the same id, the
  // earlier in this list gets it.
  for (platform::CommandTarget* pane :
       {m_outline ? &m_outline->commands() : nullptr, m_thumbnails ? &m_thumbnails->commands() : nullptr,
        m_layers ? &m_layers->commands() : nullptr, m_attachments ? &m_attachments->commands() : nullptr,
        m_annotations ? &m_annotations->commands() : nullptr})
    if (pane && pane->handlesCommand(id)) return pane;
  return nullptr;
}

// The add-files command is claimed even while no attachments pane exists, since running it makes
// the pane.
bool CSidePanes::handlesCommand(platform::CommandId id) const {
  return id == attachments_command::kAddFiles || paneFor(id) != nullptr;
}

void CSidePanes::runCommand(platform::CommandId id) {
  // Tested before paneFor, which could find the outline itself and run the command without
  // bringing that pane forward.
  if (id == outline_command::kEditAsText) {
    EditOutlineAsText();
  } else if (id == attachments_command::kAddFiles) {
    AddAttachments();
  } else if (platform::CommandTarget* pane = paneFor(id)) {
    pane->runCommand(id);
  }
}

bool CSidePanes::updateCommand(platform::CommandUpdate& update) {
  // Answered from the book alone, so that asking for the state does not build the attachments
  // pane.
  if (update.id() == attachments_command::kAddFiles) {
    update.enable(m_book && m_book->IsOpen());
    return true;
  }
  platform::CommandTarget* pane = paneFor(update.id());
  return pane && pane->updateCommand(update);
}

}  // namespace velto::app
