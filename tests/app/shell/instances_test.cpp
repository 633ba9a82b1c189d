#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QThread>

#include "app/shell/instances/instance_lock.h"
#include "app/shell/instances/single_instance.h"

TEST(InstanceLockTest, OnlyAnInstanceThatRunsAloneMayClearTheSharedFolder) {
  QTemporaryDir dir;
  const QString path = dir.path();
  auto first = std::make_unique<InstanceLock>(path);
  ASSERT_TRUE(first->IsHeld());
  int cleared = 0;
  EXPECT_TRUE(first->WhileAlone([&] { ++cleared; }));
  {
    InstanceLock second(path);
    EXPECT_FALSE(first->WhileAlone([&] { ++cleared; }));
    EXPECT_FALSE(second.WhileAlone([&] { ++cleared; }));
  }
  // The first is alone again once the second has ended, and still holds its share afterwards.
  EXPECT_TRUE(first->WhileAlone([&] { ++cleared; }));
  InstanceLock third(path);
  EXPECT_FALSE(third.WhileAlone([&] { ++cleared; }));
  EXPECT_EQ(cleared, 2);
  EXPECT_FALSE(InstanceLock(dir.filePath("missing")).IsHeld());
}

namespace {

// Serves the channel's socket on a thread of its own, as another process would.
class ListenerThread : public QThread {
 public:
  explicit ListenerThread(QString name) : name_(std::move(name)) {}
  std::atomic<bool> asked{false};
  std::atomic<bool> listening{false};

 protected:
  void run() override {
    SingleInstanceChannel channel(name_);
    listening = channel.Listen([this] {
      asked = true;
      quit();
    });
    exec();
  }

 private:
  QString name_;
};

}  // namespace

TEST(SingleInstanceTest, ALaterStartClosesTheEarlierOne) {
  QTemporaryDir dir;
  const QString name = dir.filePath("single");
  ListenerThread earlier(name);
  earlier.start();
  QElapsedTimer timer;
  timer.start();
  while (!earlier.listening && timer.elapsed() < 3000) QThread::msleep(10);
  ASSERT_TRUE(earlier.listening);
  SingleInstanceChannel later(name);
  EXPECT_TRUE(later.ClosePrevious());
  EXPECT_TRUE(earlier.wait(3000));
  EXPECT_TRUE(earlier.asked);
}

TEST(SingleInstanceTest, NobodyToCloseAndASocketLeftByACrash) {
  QTemporaryDir dir;
  const QString name = dir.filePath("single");
  SingleInstanceChannel first(name);
  EXPECT_FALSE(first.ClosePrevious(200));
  // A socket file whose owner died: nobody answers, and the next instance takes the name over.
  QFile stale(name);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  EXPECT_FALSE(first.ClosePrevious(200));
  EXPECT_TRUE(first.Listen([] {}));
}

TEST(SingleInstanceTest, TheSocketIsForThisUserOnly) {
  EXPECT_TRUE(SingleInstanceChannel::DefaultName().contains(QString::number(::getuid())));
}
