/*
 * Maps a visual style's file and colour names to a scheme number, ignoring case.
 */
#include "toolkit/core/theme/holder/visual_style_probe.h"

namespace velto::toolkit {

int schemeFromThemeName(const VisualStyleProbe::ThemeName& name) {
  // A substring test, because the file name may come with its folder; the colour name must match
  // whole.
  if (!name.file.toLower().contains(QStringLiteral("luna.msstyles"))) return style_scheme::kNone;
  const QString colour = name.colorScheme.toLower();
  if (colour == QStringLiteral("normalcolor")) return style_scheme::kBlue;
  if (colour == QStringLiteral("homestead")) return style_scheme::kOlive;
  if (colour == QStringLiteral("metallic")) return style_scheme::kSilver;
  return style_scheme::kNone;
}

}  // namespace velto::toolkit
