/*
 * Checks that file reading, font lookup, encoder lookup and resource menus report failure for what
 * is absent, beside successful reads of a file and an encoder.
 */
#include "app/shell/files/whole_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "app/shell/save/resource_popup_menu.h"
#include "app/shell/system/installed_support.h"

TEST(WholeFile, FilesFontsAndMenusThatAreNotThere) {
  QTemporaryDir dir;
  EXPECT_FALSE(ReadWholeFile(dir.filePath("missing")));
  QFile whole(dir.filePath("whole"));
  // The explicit length 3 keeps the zero byte, where a plain C string would end after "a".
  ASSERT_TRUE(whole.open(QIODevice::WriteOnly) && whole.write(QByteArray("a\0b", 3)) == 3);
  whole.close();
  EXPECT_EQ(ReadWholeFile(dir.filePath("whole")), QByteArray("a\0b", 3));
  EXPECT_FALSE(FindFontFamily("No Such Face At All"));
  EXPECT_EQ(getEncoderClsid("image/x-no-such-type"), -1);
  EXPECT_GE(getEncoderClsid("image/png"), 0);
  QWidget window;
  EXPECT_FALSE(trackPopupMenuFromResource(&window, 31999, 0, 0));
}
