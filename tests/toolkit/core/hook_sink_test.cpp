#include "toolkit/core/hook/hook_sink.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "platform/command/command_router.h"
#include "test_resources.h"

namespace velto::toolkit {
namespace {

// A sink that records the commands it sees and may swallow them or act during dispatch.
class Recorder : public CExtHookSink {
 public:
  explicit Recorder(std::vector<std::string>* log, std::string name, bool detailed = true)
      : CExtHookSink(detailed), log_(log), name_(std::move(name)) {}

  bool swallow = false;
  std::function<void()> during;
  int hooked = 0, unhooked = 0, destroyed = 0;

  bool OnHookedCommand(QObject*, int id) override {
    log_->push_back(name_ + ":" + std::to_string(id));
    if (during) during();
    return swallow;
  }
  void OnWindowHooked(QObject*) override { ++hooked; }
  void OnWindowUnhooked(QObject*) override { ++unhooked; }
  void OnHookedWindowDestroyed(QObject*) override { ++destroyed; }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

// A window whose router logs what reaches it.
struct Window {
  QWidget widget;
  platform::CommandRouter router{&widget};
  platform::CommandHandlers handlers;
  std::vector<std::string>* log;

  explicit Window(std::vector<std::string>* l) : log(l) {
    handlers.onRange(1, 1000, [this](int id) { log->push_back("window:" + std::to_string(id)); });
    router.addTarget(&handlers);
  }
  bool send(int id) { return platform::deliverCommand(&widget, id, true); }
};

TEST(HookSinkTest, ASinkAtTheHeadSeesFirstAndCanSwallowACommand) {
  std::vector<std::string> log;
  Window window(&log);
  Recorder first(&log, "first"), head(&log, "head");
  ASSERT_TRUE(first.HookWindow(&window.widget));
  ASSERT_TRUE(first.HookWindow(&window.widget));
  EXPECT_EQ(first.hooked, 1);
  ASSERT_TRUE(head.HookWindow(&window.widget, false, true));
  window.send(5);
  EXPECT_EQ(log, (std::vector<std::string>{"head:5", "first:5", "window:5"}));
  log.clear();
  head.swallow = true;
  EXPECT_FALSE(window.send(6));
  EXPECT_EQ(log, (std::vector<std::string>{"head:6"}));
}

TEST(HookSinkTest, ASinkCanLetTheWindowHandleTheCommandFirst) {
  std::vector<std::string> log;
  Window window(&log);
  Recorder wrapper(&log, "wrapper"), later(&log, "later");
  later.HookWindow(&window.widget);
  wrapper.HookWindow(&window.widget, false, true);
  wrapper.during = [&] {
    wrapper.CallOriginalWindowProcAsIs();
    log.push_back("after");
  };
  wrapper.swallow = true;
  EXPECT_TRUE(window.send(12));
  EXPECT_EQ(log, (std::vector<std::string>{"wrapper:12", "window:12", "after"}));
  EXPECT_FALSE(wrapper.CallOriginalWindowProcAsIs());
}

TEST(HookSinkTest, ASinkWithoutDetailedDispatchSeesNoHandlers) {
  std::vector<std::string> log;
  Window window(&log);
  Recorder quiet(&log, "quiet", false);
  quiet.HookWindow(&window.widget);
  window.send(7);
  EXPECT_EQ(log, (std::vector<std::string>{"window:7"}));
  EXPECT_TRUE(quiet.IsHookedWindow(&window.widget));
}

TEST(HookSinkTest, SinksThatLeaveOrDieDuringDispatchAreSkipped) {
  std::vector<std::string> log;
  Window window(&log);
  Recorder leaver(&log, "leaver"), next(&log, "next");
  auto* doomed = new Recorder(&log, "doomed");
  leaver.HookWindow(&window.widget);
  doomed->HookWindow(&window.widget);
  next.HookWindow(&window.widget);
  leaver.during = [&] {
    leaver.HookWindow(&window.widget, true);
    delete doomed;
  };
  window.send(8);
  EXPECT_EQ(log, (std::vector<std::string>{"leaver:8", "next:8", "window:8"}));
  EXPECT_EQ(leaver.unhooked, 1);
  EXPECT_FALSE(leaver.IsHookedWindow(&window.widget));
  // The chain stays when its last sink leaves; the window still gets its commands.
  next.UnhookAllWindows();
  log.clear();
  window.send(9);
  EXPECT_EQ(log, (std::vector<std::string>{"window:9"}));
}

// A sink that deletes itself when it is unhooked, counting its deletions.
class AutoSink : public Recorder {
 public:
  AutoSink(std::vector<std::string>* log, int* deletions) : Recorder(log, "auto"), deletions_(deletions) {}
  ~AutoSink() override { ++*deletions_; }
  bool IsAutoDelete() const override { return true; }

 private:
  int* deletions_;
};

TEST(HookSinkTest, AnAutoDeleteSinkLeavesEveryChainAndIsDeletedOnceAfterDispatch) {
  std::vector<std::string> log;
  Window one(&log), two(&log);
  int deletions = 0;
  auto* sink = new AutoSink(&log, &deletions);
  sink->HookWindow(&one.widget);
  sink->HookWindow(&two.widget);
  EXPECT_EQ(sink->GetHookedWindows(), (QList<QObject*>{&one.widget, &two.widget}));
  // It unhooks itself from one window while handling a command there.
  sink->during = [&] { sink->HookWindow(&one.widget, true); };
  one.send(3);
  EXPECT_EQ(deletions, 1);
  log.clear();
  two.send(4);
  EXPECT_EQ(log, (std::vector<std::string>{"window:4"}));
  EXPECT_EQ(deletions, 1);
}

TEST(HookSinkTest, ADestroyedWindowTellsItsSinksAndDeletesTheAutoDeleteOnes) {
  std::vector<std::string> log;
  int deletions = 0;
  Recorder keeper(&log, "keeper");
  auto* sink = new AutoSink(&log, &deletions);
  {
    Window window(&log);
    keeper.HookWindow(&window.widget);
    sink->HookWindow(&window.widget);
  }
  EXPECT_EQ(keeper.destroyed, 1);
  EXPECT_EQ(deletions, 1);
  EXPECT_TRUE(keeper.GetHookedWindows().isEmpty());
  EXPECT_FALSE(keeper.HookWindow(nullptr));
}

}  // namespace
}  // namespace velto::toolkit
