/*
 * Puts a shell script in the place of the desktop's opener to record what it is started with, then
 * checks how targets are turned into URLs.
 */
#include "platform/desktop/desktop_opener.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace velto::platform {
namespace {

TEST(DesktopOpenerTest, TheTargetReachesTheOpenerAsOneHarmlessArgument) {
  QTemporaryDir dir;
  const QString record = dir.filePath("arguments");
  const QString script = dir.filePath("opener");
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The script writes the argument count and each argument, all followed by a bar. It writes under
  // another name and renames, so the loop below never finds a half-written record.
  file.write(QString("#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '%1.part' && mv '%1.part' '%1'\n").arg(record).toUtf8());
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  DesktopOpener::setProgram(script);

  const QString target = dir.filePath("a file; rm -rf $HOME `x`.pdf");
  ASSERT_TRUE(DesktopOpener::open(target));
  // The script may still be running when open returns, so wait up to 200 × 10 ms = 2 s.
  for (int i = 0; i < 200 && !QFile::exists(record); ++i) QThread::msleep(10);
  QFile result(record);
  ASSERT_TRUE(result.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(result.readAll()), "1|" + DesktopOpener::argumentFor(target) + "|");
  DesktopOpener::setProgram("xdg-open");
}

TEST(DesktopOpenerTest, ArgumentsAreURLsThatNeverReadAsOptions) {
  EXPECT_EQ(DesktopOpener::argumentFor("https://example.org/a b"), "https://example.org/a%20b");
  EXPECT_EQ(DesktopOpener::argumentFor("/tmp/x y.pdf"), "file:///tmp/x%20y.pdf");
  // An absolute file URL cannot begin with a dash.
  EXPECT_TRUE(DesktopOpener::argumentFor("--help").startsWith("file:///"));
  EXPECT_EQ(DesktopOpener::argumentFor(""), "");
}

}  // namespace
}  // namespace velto::platform
