#include "editor_fonts.h"

#include <gtest/gtest.h>

#include "app/view/editors/field_font.h"

namespace editortest {

EditorFont InstalledFont(const QString& family, int height) {
  const std::optional<FieldFontDescription> font = CreateFieldFont(false, height, family, false);
  EXPECT_TRUE(font) << family.toStdString() << " is not installed";
  return font ? EditorFontOf(*font) : EditorFont{};
}

}  // namespace editortest
