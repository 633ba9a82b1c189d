#pragma once

#include "app/view/layer/layer_base.h"

class ArticleBead;
class Article;

// The page window's article layer, "ARTICLE": it reads the document's article threads bead by bead. Reading puts the
// book into the article view (view mode 0), where the book lays out the current bead's rectangle on its page and the
// window zooms and centres on it. Meanwhile the layer takes the page-navigation commands (they step through beads
// and threads) and the slide show (it advances bead by bead). It draws nothing and takes no mouse input.
//
// A bead whose page is not in the document or whose rectangle is empty cannot be shown: it is skipped, and without
// any bead to show the article view is not entered. GUI thread only.
class CLayerArticle : public CLayerBase {
 public:
  static constexpr const char* kName = "ARTICLE";
  // The layer's bead slide show runs on the window's slide-show timer id.
  static constexpr int kSlideShowTimer = 32818;

  CLayerArticle(CPDFBook* book, PageWindow* owner);
  ~CLayerArticle() override;

  void Attach(CPDFBook* book, PageWindow* owner) override;
  // No current bead and no slide show.
  void Reset();
  void OnEditDeselect() override;
  bool OnBookNotify(BookNotification code, const NotifyArg& arg) override;
  bool OnTimer(int id) override;

  // Shows the current bead, or the next showable one after it in its thread (else the one before it); false, with
  // nothing changed, when its thread has none.
  bool ShowCurrentBead();
  // Read Article: enters the article view at the current bead (the first showable one the first time), or leaves
  // it back to the view mode it came from.
  void ToggleArticleMode();
  // The document has a bead that the article view can show.
  bool HasBeadToShow() const { return nextShowableThread(-1, 1) >= 0; }

  // The command chain: the commands are the layer's only while it can act on them.
  bool handlesCommand(velto::platform::CommandId id) const override;
  void runCommand(velto::platform::CommandId id) override;
  bool updateCommand(velto::platform::CommandUpdate& update) override;

  int threadIndex() const { return thread_; }
  int beadIndex() const { return bead_; }
  int previousViewMode() const { return previousMode_; }
  bool isSlideShowRunning() const { return slideShowRunning_; }

 private:
  void addCommands();
  bool hasArticles() const;
  bool inArticleMode() const;
  bool hasCurrentBead() const;
  const Article* thread(int index) const;
  const ArticleBead* showableBead(int threadIndex, int beadIndex) const;
  // The next showable bead of the thread from `from` (exclusive) in the direction of step; -1 when none.
  int nextShowableBead(int threadIndex, int from, int step) const;
  // The next thread from `from` (exclusive) in the direction of step with a showable bead; -1 when none.
  int nextShowableThread(int from, int step) const;
  int showableBeadCount(int threadIndex) const;
  void stepBead(int step);
  void stepThread(int step);
  void toggleSlideShow();
  void startSlideShowTimer();
  void stopSlideShow();
  void restoreBeadByKey();
  void leaveTo(int viewMode);

  int thread_ = -1;
  int bead_ = -1;
  int previousMode_ = 1;
  bool slideShowRunning_ = false;
};
