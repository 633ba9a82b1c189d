/*
 * Plays scripted pointer and key input into a rubber band tracker and checks its answer, its
 * outcome and the changes it reports. trackRubberBand asks the surface for the pointer and then
 * runs a loop of its own; the surface queues the first step when it is asked, and each step that
 * runs queues the next. The call answers true when the button is released away from the start and
 * nothing has cancelled the tracking. A surface takes one script and serves one tracking.
 */
#include "platform/tracker/rubber_band_tracker.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

namespace velto::platform {
namespace {

using Step = std::function<void(RubberBandTracker&)>;

// A surface that plays a list of inputs into the tracker from inside its loop, one per turn of the loop, as a
// window's events would arrive.
class ScriptedSurface : public TrackingSurface {
 public:
  explicit ScriptedSurface(std::vector<Step> steps, bool grants = true) : steps_(std::move(steps)), grants_(grants) {}

  bool beginTracking(RubberBandTracker& tracker) override {
    if (!grants_) return false;
    ++begins;
    // This only queues the first step; it runs once the tracker's loop turns, after this call has
    // returned.
    playFrom(tracker, 0);
    return true;
  }
  void endTracking() override {
    ++ends;
    ended_ = true;
  }

  int begins = 0;
  int ends = 0;

 private:
  void playFrom(RubberBandTracker& tracker, std::size_t index) {
    if (index >= steps_.size()) return;
    // Steps left over when the tracking ended die with the context.
    QTimer::singleShot(0, &context_, [this, &tracker, index] {
      // A step may still be queued when the tracking ends and fire in a later loop while the
      // surface lives. It must not touch the tracker then, nor queue another.
      if (ended_) return;
      steps_[index](tracker);
      // The next step is queued only after this one has returned, so the order holds even if a
      // step runs a loop itself.
      playFrom(tracker, index + 1);
    });
  }

  std::vector<Step> steps_;
  bool grants_;
  bool ended_ = false;
  // Declared last and so destroyed first, which drops the waiting calls while the steps still
  // exist.
  QObject context_;
};

// Records the corner at every change.
class RecordingTracker : public RubberBandTracker {
 public:
  std::vector<QPoint> changes;
  int ends = 0;
  std::function<void(RecordingTracker&)> onChange;

 protected:
  void onChangedRect(QPoint) override {
    changes.push_back(pointer());
    // The hook runs in the middle of the change, so a test can cancel or read the modifiers at
    // that moment.
    if (onChange) onChange(*this);
  }
  void onTrackingEnded() override { ++ends; }
};

Step move(int x, int y, Qt::MouseButtons buttons = Qt::LeftButton) {
  // Copies its values, since the step runs after this function has returned.
  return [=](RubberBandTracker& t) { t.pointerMoved({x, y}, buttons, Qt::NoModifier); };
}
Step release(int x, int y) {
  return [=](RubberBandTracker& t) { t.buttonReleased({x, y}, Qt::LeftButton, Qt::NoModifier); };
}
// A last step that would end the tracking if a cancel had not: a test that stalls fails instead of hanging.
Step safetyRelease() { return release(999, 999); }

TEST(RubberBandTrackerTest, FollowsThePointerUntilTheReleaseAndReportsTheBand) {
  RecordingTracker tracker;
  ScriptedSurface surface({move(12, 10), move(12, 10), move(30, 4), release(40, 2)});
  EXPECT_TRUE(tracker.trackRubberBand(surface, {10, 10}));
  EXPECT_EQ(tracker.outcome(), RubberBandTracker::Outcome::kReleased);
  // A move to where the corner already is changes nothing; the release always reports.
  EXPECT_EQ(tracker.changes, (std::vector<QPoint>{{12, 10}, {30, 4}, {40, 2}}));
  // The band goes from (10, 10) up to (40, 2): the top becomes 2, the width is 40 − 10 = 30 and
  // the height 10 − 2 = 8.
  EXPECT_EQ(tracker.normalizedRect(), QRect(10, 2, 30, 8));
  EXPECT_EQ(surface.begins, 1);
  EXPECT_EQ(surface.ends, 1);
  EXPECT_EQ(tracker.ends, 1);
  EXPECT_FALSE(RubberBandTracker::isTracking());
}

TEST(RubberBandTrackerTest, AReleaseWhereItStartedIsNoChange) {
  RecordingTracker tracker;
  ScriptedSurface surface({move(20, 20), release(10, 10)});
  // The answer depends on the final corner and not on the way there: out to (20, 20) and back is
  // no change, although the outcome is still a release.
  EXPECT_FALSE(tracker.trackRubberBand(surface, {10, 10}));
  EXPECT_EQ(tracker.outcome(), RubberBandTracker::Outcome::kReleased);
}

TEST(RubberBandTrackerTest, EscapeTheRightButtonAndALostGrabCancel) {
  const std::vector<std::pair<const char*, Step>> causes = {
      {"escape", [](RubberBandTracker& t) { t.keyPressed(Qt::Key_Escape, Qt::NoModifier); }},
      {"right button",
       [](RubberBandTracker& t) {
         t.buttonPressed({50, 50}, Qt::RightButton, Qt::NoModifier);
       }},
      {"grab lost", [](RubberBandTracker& t) { t.grabLost(); }},
      {"left button up unseen", move(60, 60, Qt::NoButton)},
  };
  for (const auto& [name, cause] : causes) {
    SCOPED_TRACE(name);
    RecordingTracker tracker;
    // The positions of the cause itself, (50, 50) or (60, 60), must not be reported as changes
    // either.
    ScriptedSurface surface({move(40, 40), cause, move(70, 70), safetyRelease()});
    EXPECT_FALSE(tracker.trackRubberBand(surface, {10, 10}));
    EXPECT_TRUE(tracker.cancelled());
    // Nothing after the cancel reaches the tracker, and the corner goes back to the start.
    EXPECT_EQ(tracker.changes, (std::vector<QPoint>{{40, 40}}));
    EXPECT_EQ(tracker.pointer(), QPoint(10, 10));
    EXPECT_EQ(surface.ends, 1);
  }
}

TEST(RubberBandTrackerTest, OtherKeysAndButtonsOnlyUpdateTheModifiers) {
  RecordingTracker tracker;
  // The middle button at (5, 5) neither moves the corner nor ends the tracking, so (30, 30) is the
  // only change.
  ScriptedSurface surface({
      [](RubberBandTracker& t) { t.keyPressed(Qt::Key_Shift, Qt::ShiftModifier); },
      [](RubberBandTracker& t) {
        t.buttonPressed({5, 5}, Qt::MiddleButton, Qt::ShiftModifier);
      },
      [](RubberBandTracker& t) {
        t.buttonReleased({5, 5}, Qt::MiddleButton, Qt::ShiftModifier);
      },
      release(30, 30),
  });
  Qt::KeyboardModifiers atRelease;
  tracker.onChange = [&](RecordingTracker& t) { atRelease = t.modifiers(); };
  EXPECT_TRUE(tracker.trackRubberBand(surface, {10, 10}));
  EXPECT_EQ(tracker.changes, (std::vector<QPoint>{{30, 30}}));
  // The release carries no modifiers, and the tracker takes them over before it reports the
  // change, so the earlier Shift is gone.
  EXPECT_EQ(atRelease, Qt::NoModifier);
}

TEST(RubberBandTrackerTest, ACancelDuringTheLastChangeWinsOverTheRelease) {
  RecordingTracker tracker;
  // A release reports its last change before the tracking is settled, so a cancel from inside that
  // report still counts.
  tracker.onChange = [](RecordingTracker& t) { t.cancel(); };
  ScriptedSurface surface({release(30, 30)});
  EXPECT_FALSE(tracker.trackRubberBand(surface, {10, 10}));
  EXPECT_TRUE(tracker.cancelled());
}

TEST(RubberBandTrackerTest, RefusesASecondTrackingAndASurfaceWithoutThePointer) {
  RecordingTracker inner;
  ScriptedSurface innerSurface({safetyRelease()});
  // Starts as true, so that false afterwards shows that the inner call ran and was refused.
  bool innerAnswer = true;
  RecordingTracker outer;
  ScriptedSurface outerSurface(
      {[&](RubberBandTracker&) { innerAnswer = inner.trackRubberBand(innerSurface, {}); }, release(30, 30)});
  EXPECT_TRUE(outer.trackRubberBand(outerSurface, {10, 10}));
  EXPECT_FALSE(innerAnswer);
  // The second tracking is refused before its surface is even asked.
  EXPECT_EQ(innerSurface.begins, 0);

  RecordingTracker refused;
  ScriptedSurface closed({}, false);
  EXPECT_FALSE(refused.trackRubberBand(closed, {10, 10}));
  // A tracking that never began reports no end.
  EXPECT_EQ(refused.ends, 0);
  EXPECT_FALSE(RubberBandTracker::isTracking());
}

}  // namespace
}  // namespace velto::platform
