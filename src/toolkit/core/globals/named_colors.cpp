#include "toolkit/core/globals/named_colors.h"

#include <QRegularExpression>

#include "toolkit/core/resource/id_names.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::toolkit {

const std::array<NamedColor, 40>& NamedColors() {
  // "Grey - 50" is darker than "Grey - 40" and "Pale green " ends in a blank: the names are the product's own.
  static const std::array<NamedColor, 40> colors = {{
      {30302, QColor(0, 0, 0), "Black"},
      {30303, QColor(165, 42, 0), "Brown"},
      {30304, QColor(0, 64, 64), "Dark Olive Green"},
      {30305, QColor(0, 85, 0), "Dark Green"},
      {30306, QColor(0, 0, 94), "Dark Teal"},
      {30307, QColor(0, 0, 139), "Dark blue"},
      {30308, QColor(75, 0, 130), "Indigo"},
      {30309, QColor(40, 40, 40), "Dark grey"},
      {30310, QColor(139, 0, 0), "Dark red"},
      {30311, QColor(255, 104, 32), "Orange"},
      {30312, QColor(139, 139, 0), "Dark yellow"},
      {30313, QColor(0, 147, 0), "Green"},
      {30314, QColor(56, 142, 142), "Teal"},
      {30315, QColor(0, 0, 255), "Blue"},
      {30316, QColor(123, 123, 192), "Blue-grey"},
      {30325, QColor(102, 102, 102), "Grey - 50"},
      {30318, QColor(255, 0, 0), "Red"},
      {30319, QColor(255, 173, 91), "Light orange"},
      {30320, QColor(50, 205, 50), "Lime"},
      {30321, QColor(60, 179, 113), "Sea green"},
      {30322, QColor(127, 255, 212), "Aqua"},
      {30323, QColor(125, 158, 192), "Light blue"},
      {30324, QColor(128, 0, 128), "Violet"},
      {30317, QColor(127, 127, 127), "Grey - 40"},
      {30326, QColor(255, 192, 203), "Pink"},
      {30327, QColor(255, 215, 0), "Gold"},
      {30328, QColor(255, 255, 0), "Yellow"},
      {30329, QColor(0, 255, 0), "Bright green"},
      {30330, QColor(64, 224, 208), "Turquoise"},
      {30331, QColor(192, 255, 255), "Skyblue"},
      {30332, QColor(72, 0, 72), "Plum"},
      {30333, QColor(192, 192, 192), "Light grey"},
      {30334, QColor(255, 228, 225), "Rose"},
      {30335, QColor(210, 180, 140), "Tan"},
      {30336, QColor(255, 255, 224), "Light yellow"},
      {30337, QColor(152, 251, 152), "Pale green "},
      {30338, QColor(175, 238, 238), "Pale turquoise"},
      {30339, QColor(104, 131, 139), "Pale blue"},
      {30340, QColor(230, 230, 250), "Lavender"},
      {30341, QColor(255, 255, 255), "White"},
  }};
  return colors;
}

QString NamedColorName(const NamedColor& color) {
  QString text;
  if (CExtResourceManager::Get().LoadString(text, color.stringId) && !text.isEmpty()) return text;
  return QString::fromLatin1(color.englishName);
}

void RegisterNamedColorIds() {
  // IDS_COLOR_BLACK, IDS_COLOR_GREY_50, IDS_COLOR_PALE_GREEN and so on. The pattern is compiled once: this runs
  // at every start, before the first window.
  static const QRegularExpression separators(QStringLiteral("[^A-Z0-9]+"));
  for (const NamedColor& color : NamedColors()) {
    QString name = QString::fromLatin1(color.englishName).toUpper().trimmed();
    name.replace(separators, QStringLiteral("_"));
    IdNames::Register("IDS_COLOR_" + name, color.stringId);
  }
}

}  // namespace velto::toolkit
