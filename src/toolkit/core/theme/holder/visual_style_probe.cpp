#include "toolkit/core/theme/holder/visual_style_probe.h"

namespace velto::toolkit {

int schemeFromThemeName(const VisualStyleProbe::ThemeName& name) {
  if (!name.file.toLower().contains(QStringLiteral("luna.msstyles"))) return 0;
  const QString colour = name.colorScheme.toLower();
  if (colour == QStringLiteral("normalcolor")) return 1;
  if (colour == QStringLiteral("homestead")) return 2;
  if (colour == QStringLiteral("metallic")) return 3;
  return 0;
}

}  // namespace velto::toolkit
