#pragma once

#include <QImage>
#include <QRect>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/media/interactive/stickers/sticker_player.h"
#include "book/layout/geometry/page_point.h"

class CPDFBook;
class CVeltoAnnotation;
class PageWindow;
class QPainter;

// The stickers of one page window: one player per sticker of the pages shown so far, kept in drawing order (by
// animation type, highest first), driven by the window's timers 1000 to 9999 and painted over the page after
// everything else. While animations run, frames are composed onto the page as it was last painted and only the
// stickers' areas are presented, at most every 50 ms; the page itself is not drawn again.
//
// The manager owns its players; its list and its maps hold keys (the stickers' object numbers). GUI thread only.
class CStickerAnimationManager {
 public:
  static constexpr int kFirstTimer = 1000;
  static constexpr int kLastTimer = 9999;
  static constexpr std::chrono::milliseconds kRedrawInterval{50};
  static constexpr int kMargin = 4;

  CStickerAnimationManager(PageWindow* owner, CPDFBook* book);
  virtual ~CStickerAnimationManager();
  CStickerAnimationManager(const CStickerAnimationManager&) = delete;
  CStickerAnimationManager& operator=(const CStickerAnimationManager&) = delete;

  // Binds the book (none: empty) and makes players for the stickers already read.
  void Init(PageWindow* owner, CPDFBook* book);
  // Deletes every player.
  void Clear();
  // Reads the page's annotations once and makes players for its stickers; the number made.
  int LoadPage(int page);
  // LoadPage for pages whose annotations the book has read; the others are read in the background, and the window
  // repaints when they are in. For painting, which never waits for the file.
  void LoadReadPages(int first, int last);
  CStickerAnimationPlayer* GetOrCreatePlayer(const CVeltoAnnotation& object);
  CStickerAnimationPlayer* Find(std::uint32_t key) const;
  CStickerAnimationPlayer* FindByTimer(int id) const;
  void Add(std::unique_ptr<CStickerAnimationPlayer> player, std::uint32_t key);
  std::unique_ptr<CStickerAnimationPlayer> Remove(std::uint32_t key);
  // Starts and stops the players that follow their page; the number changed.
  int UpdateAutoPlay();
  void DrawPlayers(QPainter& painter);
  // At the end of a window paint, into the window's image: keeps the page as painted so far, then draws the
  // stickers. Answers UpdateAutoPlay's count.
  int Paint(QPainter& painter, const QRect& clip);
  // Presents the stickers' areas and the given one from the kept page, unless the view changed since the last paint.
  void Redraw(std::optional<QRect> area = {});
  bool OnTimer(int id);
  // Every running player stops.
  void StopAll();

  // Players in drawing order.
  std::vector<CStickerAnimationPlayer*> Players() const;
  // Window bounds of the player as drawn now (with its drag offset), with the margin.
  QRect AreaOf(CStickerAnimationPlayer& player) const;
  bool IsSticker(const CVeltoAnnotation& object) const;
  int RedrawCount() const { return redraws_; }
  // Changes with every Init: what was found under an older binding is gone.
  int Generation() const { return generation_; }

 private:
  struct ViewState {
    QRect client;
    PageRect pageRect;
    int mode = -1;
    int page = -1;
  };
  ViewState CurrentState() const;
  static bool SameState(const ViewState& a, const ViewState& b);
  bool PageVisible(int page) const;
  // Players whose sticker has gone, or was read again, are dropped, and their pages read again at the next LoadPage.
  void DropOrphans();

  PageWindow* owner_ = nullptr;
  CPDFBook* book_ = nullptr;
  std::unordered_set<int> loadedPages_;
  std::vector<std::uint32_t> order_;
  std::unordered_map<std::uint32_t, std::unique_ptr<CStickerAnimationPlayer>> players_;
  std::unordered_map<int, std::uint32_t> timers_;
  int nextTimer_ = kFirstTimer;
  QImage background_;
  // Where frames are composed, area by area.
  QImage composed_;
  ViewState cached_;
  std::chrono::steady_clock::time_point lastRedraw_;
  int redraws_ = 0;
  int generation_ = 0;
};
