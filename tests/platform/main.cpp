#include <gtest/gtest.h>

#include <QCoreApplication>

// The platform's event-driven parts (routing, timers, starting programs) need an application object.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
