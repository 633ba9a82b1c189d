#pragma once

#include <QColor>
#include <QString>
#include <array>

namespace velto::toolkit {

// The 40 colours of the colour popup, 5 rows of 8, with the string id of each name and its English name. The
// string table holds the same names, translated, under these ids.
struct NamedColor {
  int stringId;
  QColor color;
  const char* englishName;
};

const std::array<NamedColor, 40>& NamedColors();
// The name in the language in force (English when there is no translation).
QString NamedColorName(const NamedColor& color);

// The ids of the colour names, as the string resources name them.
void RegisterNamedColorIds();

}  // namespace velto::toolkit
