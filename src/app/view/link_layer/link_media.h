#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "book/core/notify/book_notification.h"

class CLayerLink;
class CPDFBook;
class IMediaPlayer;
class LinkAction;
class LinkRendition;
class LinkTimers;
class MediaPlayerManager;
class PageWindow;
class QPainter;
enum class LinkTimerKind;
struct MediaRendition;
struct MediaSubtitleInfo;

// Whether the page point lies in one of the quadrilaterals (four points each, in QuadPoints order).
bool PointInQuadPoints(std::span<const QPointF> points, double x, double y);

// The area a read-along highlight tints, from window points four per quadrilateral. Several upright rectangles of
// one line run are merged into one; a quadrilateral is the polygon of its corners in the order P1, P2, P4, P3, around
// its edge.
QPainterPath SubtitleHighlightPath(std::span<const QPoint> points);

// The media half of the link layer: the players of the book's clips in the owner window (through the media player
// manager), their place in the page, the play-time limit, read-along subtitles with their highlight and
// animations, and auto-play, which reads the audio clips of page after page aloud.
//
// Clip records belong to their actions, which go with their page's links or their document; so players end before
// their page's links are read again, and a record posted by a player is read only while a live player holds it.
// GUI thread only.
class LinkMediaLayer {
 public:
  // The default read-along tint and its opacity in percent.
  static constexpr QColor kDefaultHighlight{200, 255, 0};
  static constexpr int kDefaultHighlightAlpha = 80;
  // An auto-play page without audio clips stays this long.
  static constexpr int kEmptyPageMs = 1000;
  // Timers that follow a playback position look again at least this often.
  static constexpr int kLookAgainMs = 1000;
  static constexpr int kNotPlayingMs = 10;

  // Commands.
  static constexpr int kMediaResume = 33358;
  static constexpr int kMediaStop = 33360;
  static constexpr int kMediaMenu = 455;
  static constexpr int kAutoPlay = 39903;
  static constexpr int kAutoPlayPause = 33774;
  static constexpr int kAutoPlayResume = 33775;
  static constexpr int kAutoPlayStop = 33776;

  explicit LinkMediaLayer(CLayerLink& layer);
  ~LinkMediaLayer();
  LinkMediaLayer(const LinkMediaLayer&) = delete;
  LinkMediaLayer& operator=(const LinkMediaLayer&) = delete;

  void SetTimers(std::unique_ptr<LinkTimers> timers);
  LinkTimers& timers() { return *timers_; }

  void Attach();
  void OnDestroy(bool final);
  // The layer's show count changed.
  void OnShow();
  void Draw(QPainter& painter);
  // True consumes the code.
  bool OnBookNotify(BookNotification code, const NotifyArg& arg);
  // The right button in the hand tool over a link: the clip's own menu, or the media menu. True when one showed.
  bool OnContextMenu(QPoint client, int annotNumber, bool screen, LinkRendition* rendition);
  // The link click steps of the media: a sound while auto-play runs restarts auto-play there; a rendition with
  // subtitles starts at the entry under the page point, or from the start with Shift.
  void BeforeLinkAction(LinkAction* action, int page, QPointF pagePoint, bool shift);
  // Ends every player of the page (0: of every page), before the page's links and with them the clip records go:
  // link editing calls it for a page, and the book's notice that an edit of the pages resets every page's links.
  void EndPagePlayers(int page);

  //----- Commands
  void registerCommands();
  bool autoPlaying() const { return autoPlayPage_ > 0; }
  int autoPlayPage() const { return autoPlayPage_; }
  const std::vector<int>& autoPlayList() const { return autoPlayList_; }
  int menuMediaAnnot() const { return menuMediaAnnot_; }
  void setMenuMediaAnnot(int number) { menuMediaAnnot_ = number; }
  // Subtitle state, for the clip's key.
  LinkRendition* pendingSubtitles(int clipId) const;
  QColor highlightColor() const { return highlightColor_; }
  int highlightAlpha() const { return highlightAlpha_; }

 private:
  struct ManagerLock;
  PageWindow* owner() const;
  CPDFBook* book() const;
  bool bookOpen() const;
  MediaPlayerManager& manager() const;

  // Timers and their procedures.
  void onTimer(LinkTimerKind kind, int number);
  void send(BookNotification code, std::int64_t number);
  void post(BookNotification code, std::int64_t number);

  // Geometry of a clip.
  QRect clipWindowRect(const MediaRendition& clip) const;
  void invalidateClip(const MediaRendition& clip) const;
  bool pageTurning() const;

  // The annotation's hidden flag on its page; the book redraws the change.
  void setAnnotHidden(const MediaRendition& clip, bool hidden);
  // Takes the clip's in-page wrapper from the sticker manager; whether there was one.
  bool removeWrapper(int clipId);
  void removeWrappers();

  // Whether a live player of the owner holds the record.
  bool liveRecord(const MediaRendition* record);
  void endClip(BookNotification code, int clipId, const MediaRendition* record);
  // Ends the player at the manager's cursor and releases the lock; then the animations noted are stopped.
  void endCurrentPlayer(ManagerLock& lock, IMediaPlayer* player);
  void play(BookNotification code, MediaRendition* record);
  void resume(MediaRendition* record);
  void pause(MediaRendition* record);
  void subtitleStep(int clipId);
  // Re-arms the subtitle following of a clip at a position, after a resume.
  void followFrom(LinkRendition& rendition, const MediaRendition& clip, double seconds);
  void startEntryAnimation(const MediaSubtitleInfo& entry, bool posted);
  void placeInPagePlayers(bool moveOnly);
  void drawHighlight(QPainter& painter, const MediaRendition& clip, const LinkRendition& rendition) const;
  void hideInPagePlayers();
  void showInPagePlayers();
  void redrawClip(const MediaRendition* record);
  void visibleRangeChanged();
  void spreadChanged();
  void animationStarted(int number);

  // Auto-play.
  void autoPlayOff();
  void buildAutoPlayList();
  void autoPlayStep();
  int takePlayingEntry();
  void startAutoPlay();
  void stopAutoPlay();
  void fullScreenStarted();
  void fullScreenEnded(int clipId);

  CLayerLink& layer_;
  std::unique_ptr<LinkTimers> timers_;
  // Whether the layer still lives when a queued placement runs.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int menuMediaAnnot_ = 0;
  int spreadFirst_ = 0, spreadLast_ = 0;
  int visibleFirst_ = 0, visibleLast_ = 0;
  std::map<int, LinkRendition*> pendingSubtitles_;
  QColor highlightColor_ = kDefaultHighlight;
  int highlightAlpha_ = kDefaultHighlightAlpha;
  int autoPlayPage_ = 0;
  int autoPlayIndex_ = -1;
  std::vector<int> autoPlayList_;
  // The clip of the last play request: what auto-play's pause and resume act on while a player holds it.
  MediaRendition* lastClip_ = nullptr;
  bool placementQueued_ = false;
};
