/*
 * Takes dock markers through their life: the theme's paint manager fills a vector with windows by
 * way of the maker, the first is shown, hovered and left, and the shared helper empties the
 * vector. Hovering is judged by comparing grabbed pictures, and its events are sent directly, so
 * the real pointer plays no part.
 */
#include "toolkit/bars/dock_marker/dock_marker_wnd.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QTest>

#include "toolkit/bars/bar_globals/bar_globals.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager.h"

namespace velto::toolkit::testing {
namespace {

TEST(DockMarkerWndTest, TheThemesMarkersBecomeShapedWindowsThatLightUpUnderThePointer) {
  DockMarkerWindows maker;
  std::vector<std::unique_ptr<QWidget>> windows;
  const QRect container(100, 100, 400, 300);
  ASSERT_TRUE(g_PaintManager()->CreateDockMarkerWindows(nullptr, dock_marker_kind::kArrowsCentreAndTab, container,
                                                        maker, windows));
  ASSERT_EQ(windows.size(), 6u);
  auto* top = dynamic_cast<CExtDynDockMarkerWnd*>(windows[0].get());
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->MarkerKind(), dock_marker_kind::kTop);
  EXPECT_TRUE(container.contains(top->geometry()));
  top->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
  const QImage normal = top->grab().toImage();
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(top, &enter);
  EXPECT_TRUE(top->IsHovered());
  EXPECT_NE(top->grab().toImage(), normal);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(top, &leave);
  // Leaving must restore the very picture taken before the pointer entered.
  EXPECT_EQ(top->grab().toImage(), normal);
  // A point outside the marker does not hit it.
  EXPECT_TRUE(top->HitTest(top->geometry().center()));
  // The container's last point is (100 + 400 - 1, 100 + 300 - 1) = (499, 399), inside the
  // container but away from the top marker.
  EXPECT_FALSE(top->HitTest(container.bottomRight()));
  // A marker without a picture gets no window.
  EXPECT_EQ(maker.create(nullptr, dock_marker_kind::kTop, QImage(), QImage(), QRegion(), QRect(0, 0, 10, 10)), nullptr);
  stat_DestroyAndDeleteWindows(windows);
  EXPECT_TRUE(windows.empty());
}

}  // namespace
}  // namespace velto::toolkit::testing
