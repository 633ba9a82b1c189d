/*
 * Checks the trackers on a live view: a tool's press handler runs a tracker, and scripted steps
 * feed it moves, releases and cancels from the event loop. The handler stays inside track() until
 * the press is released or cancelled, so the results can be checked as soon as the simulated press
 * returns. Each tracker lives for one press, which is why the tools copy its results out.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/view/trackers/book_tracker.h"
#include "app/view/trackers/move_tracker.h"
#include "app/view/trackers/scale_tracker.h"
#include "book/core/facade/pdf_book.h"
#include "tool_view.h"

namespace {

using toolstest::Script;
using toolstest::ToolView;

class RecordingTracker : public BookTracker {
 public:
  using BookTracker::BookTracker;
  std::vector<QPoint> changes;

 protected:
  // Records pointer() and leaves the argument unused; the tests compare the list with the viewport
  // points they moved to.
  void followPointer(QPoint) override { changes.push_back(pointer()); }
};

// A tool that tracks every press and counts the releases that reach it.
class TrackingTool : public CToolBase {
 public:
  TrackingTool(CPDFBook* book, PageWindow* owner) : CToolBase(book, owner, 1) {}

  // The press is counted before tracking begins. The count adds up over presses, while the other
  // results are overwritten by each one.
  bool OnLButtonDown(const ViewMouse& mouse) override {
    ++presses;
    RecordingTracker tracker(*owner(), book());
    released = tracker.track(mouse.point);
    outcome = tracker.outcome();
    changes = tracker.changes;
    return true;
  }
  bool OnLButtonUp(const ViewMouse&) override {
    ++releases;
    return true;
  }

  // Only releases that come to the tool as ordinary events count here; one that ends the tracking
  // does not.
  int presses = 0, releases = 0;
  bool released = false;
  velto::platform::RubberBandTracker::Outcome outcome{};
  std::vector<QPoint> changes;
};

class TrackerWidgetTest : public ::testing::Test {
 protected:
  TrackerWidgetTest() : view_(toolstest::toolDocument({{{{20, 150, "Some text"}}, {}}})) {
    auto tool = std::make_unique<TrackingTool>(&view_.book(), &view_.view());
    // The view takes over the tool, so the plain pointer is kept before the move and may be used
    // only while that tool is still set.
    tool_ = tool.get();
    view_.view().SetTool(std::move(tool), 0);
  }

  // The steps must end the tracking, by a release or a cancel, or the press would not return.
  // Steps still waiting when it does are dropped with the script.
  void press(QPoint at, std::vector<Script::Step> steps) {
    Script script;
    script.start(std::move(steps));
    QTest::mousePress(view_.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  Script::Step move(QPoint to) {
    return [this, to] { QTest::mouseMove(view_.viewport(), to); };
  }
  Script::Step release(QPoint at) {
    return [this, at] { QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::NoModifier, at); };
  }

  ToolView view_;
  TrackingTool* tool_ = nullptr;
};

TEST_F(TrackerWidgetTest, FollowsTheMouseAndSwallowsTheRelease) {
  press({100, 100}, {move({120, 110}), move({150, 130}), release({160, 140})});
  EXPECT_EQ(tool_->presses, 1);
  EXPECT_TRUE(tool_->released);
  // The release point is followed like a move, so two moves and a release give three changes.
  EXPECT_EQ(tool_->changes, (std::vector<QPoint>{{120, 110}, {150, 130}, {160, 140}}));
  EXPECT_EQ(tool_->releases, 0);
  EXPECT_FALSE(view_.view().hasMouseCapture());
  // The next press is the window's again.
  press({50, 50}, {release({50, 50})});
  EXPECT_EQ(tool_->presses, 2);
}

TEST_F(TrackerWidgetTest, EscapeTheRightButtonAHiddenWindowAndAClosedDocumentCancel) {
  struct Cause {
    const char* name;
    std::function<void(ToolView&)> act;
  };
  const Cause causes[] = {
      {"escape", [](ToolView& v) { QTest::keyClick(v.viewport(), Qt::Key_Escape); }},
      {"right button",
       [](ToolView& v) {
         QTest::mousePress(v.viewport(), Qt::RightButton, Qt::NoModifier, {130, 120});
       }},
      {"hidden", [](ToolView& v) { v.view().hide(); }},
      {"document closed", [](ToolView& v) { v.book().CloseDocument(); }},
  };
  for (const Cause& cause : causes) {
    SCOPED_TRACE(cause.name);
    // Each cause gets a view of its own, since a hidden window or a closed document would spoil
    // the next round.
    ToolView view(toolstest::toolDocument({{{{20, 150, "Some text"}}}}));
    auto owned = std::make_unique<TrackingTool>(&view.book(), &view.view());
    TrackingTool* tool = owned.get();
    view.view().SetTool(std::move(owned), 0);
    Script script;
    script.start({[&] {
                    QTest::mouseMove(view.viewport(), {120, 110});
                  },
                  [&] { cause.act(view); },
                  [&] {
                    QTest::mouseMove(view.viewport(), {150, 150});
                  }});
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, {100, 100});
    EXPECT_FALSE(tool->released);
    EXPECT_EQ(tool->outcome, velto::platform::RubberBandTracker::Outcome::kCancelled);
    // The move before the cause shows that tracking had begun; the one to (150, 150) after it must
    // not be followed.
    EXPECT_EQ(tool->changes, (std::vector<QPoint>{{120, 110}}));
    // The rest of the cancelled press, up to its release, is not the window's either.
    QTest::mouseMove(view.viewport(), {160, 160});
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, {160, 160});
    QApplication::processEvents();
    EXPECT_EQ(tool->releases, 0);
    // The right press was never released by its step, so the button is let go here before the next
    // round.
    if (std::string(cause.name) == "right button") QTest::mouseRelease(view.viewport(), Qt::RightButton);
  }
}

TEST_F(TrackerWidgetTest, MoveAndScaleTrackersStartPastTheirThresholdAndACancelMovesNothing) {
  int repaints = 0;
  // A tool standing in for the layers that own these trackers.
  class OwnerTool : public CToolBase {
   public:
    // The function refers to locals of the test body, so it must not be run by a press after the
    // body ends.
    OwnerTool(CPDFBook* b, PageWindow* w, int id, std::function<void(const ViewMouse&)> run)
        : CToolBase(b, w, id), run_(std::move(run)) {}
    bool OnLButtonDown(const ViewMouse& mouse) override {
      run_(mouse);
      return true;
    }

   private:
    std::function<void(const ViewMouse&)> run_;
  };
  bool started = false;
  QPoint offset;
  view_.view().SetTool(std::make_unique<OwnerTool>(&view_.book(), &view_.view(), 2,
                                                   [&](const ViewMouse& m) {
                                                     CMoveTracker tracker(view_.view(), &view_.book(), m.point,
                                                                          [&] { ++repaints; });
                                                     tracker.track(m.point);
                                                     started = tracker.started();
                                                     offset = tracker.offset();
                                                   }),
                       0);
  // Four pixels on both axes is not yet a drag, so nothing starts and nothing is repainted.
  press({100, 100}, {move({104, 96}), release({104, 96})});
  EXPECT_FALSE(started);
  EXPECT_EQ(repaints, 0);
  // Five pixels along one axis is enough, although (5, -2) is a shorter way than the (4, -4)
  // refused above: the axes are judged separately. The offset counts from the press, not from
  // where the threshold was passed: (107, 101) less (100, 100) is (7, 1).
  press({100, 100}, {move({104, 100}), move({105, 98}), release({107, 101})});
  EXPECT_TRUE(started);
  EXPECT_EQ(offset, QPoint(7, 1));
  // The move is well past the threshold, yet after Escape the tracker reports neither a start nor
  // an offset.
  press({100, 100}, {move({140, 100}), [this] { QTest::keyClick(view_.viewport(), Qt::Key_Escape); }});
  QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::NoModifier, {140, 100});
  EXPECT_FALSE(started);
  EXPECT_EQ(offset, QPoint(0, 0));

  // A resize by the bottom right handle, with Shift, keeps the aspect; what the owner stores is normalised.
  QRect stored;
  bool resized = false;
  view_.view().SetTool(std::make_unique<OwnerTool>(&view_.book(), &view_.view(), 3,
                                                   [&](const ViewMouse& m) {
                                                     // Each press starts again from this same rectangle,
                                                     // so the second resize below does not build on the
                                                     // first.
                                                     CScaleTracker tracker(view_.view(), &view_.book(),
                                                                           ResizeHandle::kBottomRight,
                                                                           EdgeRect{100, 100, 200, 150}, {});
                                                     tracker.track(m.point);
                                                     resized = tracker.started();
                                                     stored = tracker.result();
                                                   }),
                       0);
  // Shift is held only at the release, so the modifiers of that last event decide the result. The
  // pointer goes 50 right and 5 down: the width grows by half, from 100 to 150, and the height
  // follows from 50 to 75, where without Shift it would be 55.
  press({200, 150}, {[this] {
                       QTest::mouseMove(view_.viewport(), {250, 155});
                     },
                     [this] {
                       QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::ShiftModifier, {250, 155});
                     }});
  EXPECT_TRUE(resized);
  EXPECT_EQ(stored, QRect(100, 100, 150, 75));
  // The right edge goes from 200 to 40, past the left edge at 100. The stored rectangle therefore
  // starts at 40 and is 60 wide, with its height still 50.
  press({200, 150}, {move({40, 150}), release({40, 150})});
  EXPECT_EQ(stored, QRect(40, 100, 60, 50));
}

}  // namespace
