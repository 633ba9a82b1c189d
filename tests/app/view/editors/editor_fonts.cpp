/*
 * Builds an editor font with the wanted family first and NanumGothic second, both loaded at 100
 * pixels whatever height the font itself carries.
 */
#include "editor_fonts.h"

#include <QFont>
#include <QRawFont>

namespace editortest {

EditorFont InstalledFont(const QString& family, int height) {
  EditorFont font;
  font.face = family;
  font.height = height;
  QFont wanted(family);
  wanted.setPixelSize(100);
  font.faces.push_back(QRawFont::fromFont(wanted));
  QFont korean(QStringLiteral("NanumGothic"));
  korean.setPixelSize(100);
  font.faces.push_back(QRawFont::fromFont(korean));
  return font;
}

}  // namespace editortest
