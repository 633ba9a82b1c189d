#include <gtest/gtest.h>

#include <QGuiApplication>

// The painter needs an application object; the offscreen platform keeps the tests free of a display.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
