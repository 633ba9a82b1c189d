#include "app/shell/command_line/command_line.h"

#include <gtest/gtest.h>

#include "app/shell/app/launch_options.h"

TEST(CommandLineTest, SwitchesAndPathTogether) {
  LaunchOptions options;
  const CommandLine line({"/PAGE:7", "/title:My Book", "/bogus", "/tmp/some/book.pdf"});
  const SecondPass pass = line.SecondSwitchPass(options, {});
  CommandLine::ChooseDocumentToOpen(options, pass);
  EXPECT_EQ(options.startPage, 7);
  EXPECT_EQ(options.windowTitle, "My Book");
  EXPECT_EQ(options.openTarget, "/tmp/some/book.pdf");
}
