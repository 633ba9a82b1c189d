/*
 * Sends commands through a router attached to a plain QObject and checks which target of its chain
 * takes each one, when a command is refused, and that the chain may shrink while it is being
 * walked.
 */
#include "platform/command/command_router.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace velto::platform {
namespace {

TEST(CommandRouterTest, CommandsTravelTheChainAndDisabledOnesNeverRun) {
  QObject window;
  CommandRouter router(&window);
  CommandHandlers view, app;
  std::vector<std::pair<char, CommandId>> ran;
  view.on(10, [&](CommandId id) { ran.push_back({'v', id}); });
  app.onRange(10, 20, [&](CommandId id) { ran.push_back({'a', id}); });
  bool allowed = false;
  app.onUpdate(12, [&](CommandUpdate& u) { u.enable(allowed); });
  router.addTarget(&view);
  router.addTarget(&app);

  // Both targets handle 10 and the one added first gets it; 11 passes on to the range of `app`.
  EXPECT_TRUE(deliverCommand(&window, 10, true));
  EXPECT_TRUE(deliverCommand(&window, 11, true));
  EXPECT_FALSE(deliverCommand(&window, 12, true));
  EXPECT_FALSE(deliverCommand(&window, 99, true));
  allowed = true;
  // Passing false posts the command, so its handler runs only when the posted events are sent
  // below.
  EXPECT_TRUE(deliverCommand(&window, 12, false));
  QCoreApplication::sendPostedEvents(&window);
  EXPECT_EQ(ran, (std::vector<std::pair<char, CommandId>>{{'v', 10}, {'a', 11}, {'a', 12}}));

  // An update that no target answers returns false and leaves the command disabled.
  CommandUpdate missing(99);
  EXPECT_FALSE(router.update(missing));
  EXPECT_FALSE(missing.enabled());
}

TEST(CommandRouterTest, ATargetThatLeavesTheChainDuringAWalkIsNotCalledAgain) {
  QObject window;
  CommandRouter router(&window);
  CommandHandlers first, second;
  first.onUpdate(5, [&](CommandUpdate&) { router.removeTarget(&second); });
  bool secondRan = false;
  second.on(5, [&](CommandId) { secondRan = true; });
  router.addTarget(&first);
  router.addTarget(&second);
  // The update handler of `first` decides the state and takes `second` away: nothing carries the command out.
  first.on(6, [](CommandId) {});
  EXPECT_FALSE(router.execute(5));
  EXPECT_FALSE(secondRan);
  EXPECT_EQ(CommandRouter::of(&window), &router);
}

}  // namespace
}  // namespace velto::platform
