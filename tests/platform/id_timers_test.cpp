/*
 * Runs two repeating timers until one has ticked three times; the other stops itself from inside
 * its own callback and must have ticked just once.
 */
#include "platform/timers/id_timers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace velto::platform {
namespace {

TEST(IdTimersTest, TicksCarryTheirIdUntilStopped) {
  std::vector<int> ticks;
  IdTimers timers([&](int id) {
    ticks.push_back(id);
    if (id == 301) timers.stop(301);
  });
  timers.start(301, 1);
  timers.start(7, 1);
  EXPECT_TRUE(timers.isActive(301));
  QElapsedTimer clock;
  clock.start();
  // The limit of five seconds makes a timer that never ticks fail instead of hang.
  while (std::count(ticks.begin(), ticks.end(), 7) < 3 && clock.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(std::count(ticks.begin(), ticks.end(), 301), 1);
  EXPECT_FALSE(timers.isActive(301));
  EXPECT_TRUE(timers.isActive(7));
  timers.stopAll();
  EXPECT_FALSE(timers.isActive(7));
}

}  // namespace
}  // namespace velto::platform
