#include "app/media/players/pdf_clip/media_pdf_player.h"

#include <QScreen>
#include <QTimer>
#include <vector>

#include "app/media/edge_buttons/scroller_dlg.h"
#include "app/media/fullscreen_frame/fullscreen_frame.h"
#include "app/media/fullscreen_window/fullscreen_wnd.h"
#include "app/media/players/media_dialog.h"
#include "app/media/players/viewer_failure.h"
#include "app/shell/painting/painting_store.h"
#include "app/shell/skin_tools/full_screen_tool.h"
#include "app/view/page_window/page_window.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/annot/media/link_media.h"
#include "engine/annot/media/media_rendition.h"

namespace {

using velto::app::CreateScrollerButton;
namespace edge_bitmaps = velto::app::edge_bitmaps;
namespace tool_bitmaps = velto::app::tool_bitmaps;

constexpr int kFloating = 0;
constexpr int kFullScreen = 1;
constexpr int kHidden = 2;
constexpr int kInPage = 3;

constexpr int kPreviousPage = 32771;
constexpr int kNextPage = 32772;
constexpr int kEdgeOffset = 10;
constexpr int kReturnOffset = 5;
constexpr int kToolDockedBottom = 4;
constexpr QRgb kToolColorKey = 0x00FF00;
constexpr int kFramedDelayMs = 50;

// The players alive now, to tell how deep inside other clips a new one would be.
std::vector<MediaPDFPlayer*>& LivePlayers() {
  static std::vector<MediaPDFPlayer*> players;
  return players;
}

}  // namespace

MediaPDFPlayer::MediaPDFPlayer(MediaRendition* clip)
    : IMediaPlayer(clip), paintData_(std::make_unique<CPaintingToolData>(CPaintingToolData::InMemory())) {
  LivePlayers().push_back(this);
}

MediaPDFPlayer::~MediaPDFPlayer() {
  std::erase(LivePlayers(), this);
  // No page of the clip is drawn for a window that goes; the frame's page window uses the book and the store until
  // it is gone.
  if (book_) book_->StopBackgroundWork();
  delete frame_.data();
  paintData_.reset();
  book_.reset();
}

CFullScreenFrame* MediaPDFPlayer::clipFrame() const { return frame_.data(); }

int MediaPDFPlayer::NestingOf(const PageWindow* owner) {
  for (const MediaPDFPlayer* player : LivePlayers()) {
    if (player->frame_ && static_cast<const PageWindow*>(&player->frame_->pageWindow()) == owner)
      return player->nesting_;
  }
  return 0;
}

QRect MediaPDFPlayer::Logical(QRect rect) const {
  const qreal ratio = owner_ != nullptr && owner_->pixelRatio() > 0 ? owner_->pixelRatio() : 1.0;
  return QRectF(QPointF(rect.topLeft()) / ratio, QSizeF(rect.size()) / ratio).toRect();
}

//----- Creation

bool MediaPDFPlayer::Create(PageWindow* owner, QRect rect) {
  if (frame_) return true;
  if (owner == nullptr || owner->widget() == nullptr) return false;
  nesting_ = NestingOf(owner) + 1;
  if (nesting_ > kMaxNesting) return false;
  owner_ = owner;

  book_ = CPDFBook::Create(kBookType);
  if (owner->book() != nullptr) book_->SetPrompts(owner->book()->GetPrompts());
  if (clip_->backgroundRed >= 0 && clip_->backgroundGreen >= 0 && clip_->backgroundBlue >= 0) {
    // Red in the low byte, as the book keeps colours.
    book_->SetBackgroundColor(static_cast<std::uint32_t>(clip_->backgroundRed & 0xFF) |
                              static_cast<std::uint32_t>(clip_->backgroundGreen & 0xFF) << 8 |
                              static_cast<std::uint32_t>(clip_->backgroundBlue & 0xFF) << 16);
  }

  frame_ = new CFullScreenFrame(false);
  frame_->setClipId(clip_->clipId);
  frame_->setToolShown(false);
  frame_->setDocked(0);
  frame_->pageWindow().setEdgeButtonsWanted(false);
  if (clip_->windowType != kHidden) frame_->pageWindow().SetPaintingStore(paintData_.get());

  QWidget* host = owner->widget();
  switch (clip_->windowType) {
    case kFloating:
      if (!CreateFloating(host, rect)) return false;
      break;
    case kFullScreen:
      if (!CreateFullScreen(host)) return false;
      break;
    default:
      return CreateInPage(host, rect);
  }
  CreateControls();
  frame_->activateWindow();
  frame_->setFocus(Qt::OtherFocusReason);
  return true;
}

bool MediaPDFPlayer::CreateFloating(QWidget* host, QRect rect) {
  // A window's size, in the toolkit's pixels as the tool and the edge buttons it carries are, so that they fit it
  // on a high-density screen too.
  const int* floating = clip_->floatingRect;
  QSize client(floating[2] - floating[0], floating[3] - floating[1]);
  // A clip that names no window size floats at the size of its rectangle in the page.
  if (client.isEmpty()) client = Logical(rect).size();
  const QString title = QString::fromStdU16String(clip_->title);
  const FrameStyle style = clip_->titleBar ? FrameStyle::kClipFloatingTitled : FrameStyle::kClipFloating;
  if (!frame_->CreateFrame(host, book_.get(), nullptr, style, QRect(QPoint(0, 0), client),
                           title.isEmpty() ? nullptr : &title))
    return false;
  frame_->resize(client);
  PlaceFloating(*host);
  frame_->show();
  // The window system adds its title bar and borders once the window shows: placed again then, a window in a corner
  // keeps them inside the host.
  QTimer::singleShot(kFramedDelayMs, frame_.data(), [this, host = QPointer<QWidget>(host)] {
    if (host && frame_ && frame_->isVisible()) PlaceFloating(*host);
  });
  return true;
}

void MediaPDFPlayer::PlaceFloating(QWidget& host) {
  // A position off the grid has no place of its own: such a clip is centred.
  const int position = clip_->position >= 0 && clip_->position <= 8 ? clip_->position : 4;
  const QRect area(host.mapToGlobal(QPoint(0, 0)), host.size());
  frame_->move(CMediaDlg::GridPlacement(frame_->frameGeometry(), position, area).topLeft());
}

bool MediaPDFPlayer::CreateFullScreen(QWidget* host) {
  if (!frame_->CreateFrame(host, book_.get(), nullptr, FrameStyle::kClipFullScreen, std::nullopt, nullptr))
    return false;
  if (const QScreen* screen = host->screen()) frame_->setGeometry(screen->geometry());
  frame_->show();
  frame_->raise();
  return true;
}

bool MediaPDFPlayer::CreateInPage(QWidget* host, QRect rect) {
  shown_ = false;
  const QRect placed = Logical(rect);
  if (!frame_->CreateFrame(host, book_.get(), nullptr, FrameStyle::kClipChild, placed, nullptr)) return false;
  frame_->hide();
  frame_->setGeometry(placed);
  return frame_->parentWidget() == host;
}

bool MediaPDFPlayer::WantsControls() const {
  // The record carries the rendition's play parameters; other media actions ask for controls of their own.
  const LinkMedia* action = clip_->owner;
  return action != nullptr && action->getKind() == LinkActionKind::Rendition && clip_->showControls;
}

void MediaPDFPlayer::CreateControls() {
  CFullScreenWnd& pages = frame_->pageWindow();
  if (WantsControls()) {
    const std::vector<velto::app::ToolButtonRow> rows = velto::app::CFullScreenTool::ClipToolRows();
    auto tool = std::make_unique<velto::app::CFullScreenTool>(
        frame_.data(), nullptr, kToolDockedBottom, QString(tool_bitmaps::kClipTool),
        QString(tool_bitmaps::kClipToolHover), QString(tool_bitmaps::kClipToolPressed), &rows);
    tool->setTransparentColor(kToolColorKey);
    tool->Create(frame_.data());
    frame_->setDocked(kToolDockedBottom);
    frame_->setToolWindow(std::move(tool));
    frame_->ShowToolWindow(true);
    return;
  }
  // Without a title bar nothing else closes the window.
  if (clip_->windowType == kFullScreen || !clip_->titleBar)
    CreateScrollerButton(u"RT", pages, CFullScreenFrame::kReturn, QString(edge_bitmaps::kClipReturn), kReturnOffset,
                         kReturnOffset, false, true, std::nullopt);
  CreateScrollerButton(u"LM", pages, kPreviousPage, QString(edge_bitmaps::kClipPrevious), kEdgeOffset, 0, false, true,
                       std::nullopt);
  CreateScrollerButton(u"RM", pages, kNextPage, QString(edge_bitmaps::kClipNext), kEdgeOffset, 0, false, true,
                       std::nullopt);
}

IMediaPlayer* CreateMediaPDFPlayer(MediaRendition* clip, PageWindow* owner, const QRect* rect) {
  auto player = std::make_unique<MediaPDFPlayer>(clip);
  if (player->Create(owner, rect ? *rect : QRect())) return player.release();
  player.reset();
  ShowViewerFailure(owner, MediaViewer::kPdfViewer);
  return nullptr;
}

//----- Playing

bool MediaPDFPlayer::Start() {
  if (!frame_) return true;
  // Every start opens the document afresh. A file that does not open leaves the frame up and empty.
  if (book_->OpenFile(QString::fromStdU16String(clip_->filePath)) == 0) return false;
  frame_->pageWindow().SetBook(book_.get());
  if (clip_->windowType == kHidden)
    Show(false, true);
  else
    Show(true, false);
  return true;
}

void MediaPDFPlayer::Move(QRect rect) {
  if (clip_->windowType == kFloating || !frame_) return;
  const QRect placed = Logical(rect);
  if (frame_->geometry() == placed) return;
  // The link layer shows a clip in the page again after the paint that follows the move.
  frame_->hide();
  frame_->setGeometry(placed);
}

void MediaPDFPlayer::Show(bool show, bool /*keepLoaded*/) {
  if (clip_->windowType != kHidden && frame_) frame_->setVisible(show);
  shown_ = show;
}

double MediaPDFPlayer::GetPosition() { return book_ ? book_->Navigation().CurrentPage() : 0; }

bool MediaPDFPlayer::IsPlaying() { return book_ && book_->IsOpen(); }

bool MediaPDFPlayer::IsVisible() {
  if (clip_->windowType == kInPage) return shown_;
  return frame_ && frame_->isVisible();
}
