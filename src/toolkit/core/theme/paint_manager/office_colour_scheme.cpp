// The colour schemes of the Office 2003 and Studio 2005 themes: derived from the visual style's base and accent
// colours when the style is recognised, from the system colours otherwise.
#include "toolkit/core/theme/colour/colour_math.h"
#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/core/theme/glyph/predefined_glyphs.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager_office2003.h"

namespace velto::toolkit {

namespace {

QColor adj(const QColor& c, double h, double l, double s) { return stat_AdjustColorHls(c, h, l, s); }

int mulDivPercent(int value, int percent) { return (value * percent + 50) / 100; }

// The menu base colour: the light base tinted towards red and green by 40 and 20 per cent.
QColor tintedMenuBase(const QColor& b) {
  const QColor light = adj(b, 0, 0.95, -0.05);
  return QColor(light.red() + mulDivPercent(255 - light.red(), 40),
                light.green() + mulDivPercent(255 - light.green(), 20), light.blue());
}

}  // namespace

CExtPaintManagerOffice2003::CExtPaintManagerOffice2003() {
  shadowedMdiGlyphs_ = false;
  shiftedIcons_ = false;
  swappedVerticalExpandGlyphs_ = true;
  expandGlyphs_ = {&themeGlyph(ThemeGlyph::B), &themeGlyph(ThemeGlyph::D), &themeGlyph(ThemeGlyph::H),
                   &themeGlyph(ThemeGlyph::J)};
  menuColorIndices_ = {3015, 3017, 3016, 3018, 3020, 3019};
}

bool CExtPaintManagerOffice2003::IsOsThemeColorsUsed() const {
  const auto& holder = g_PaintManager();
  const int scheme = holder.lunaScheme();
  return holder.visualStyleProbe().isAppThemed() && holder.taskBandColorsValid() && scheme >= 1 && scheme <= 3;
}

bool CExtPaintManagerStudio2005::IsOsThemeColorsUsed() const {
  const auto& holder = g_PaintManager();
  const int scheme = holder.lunaScheme();
  return holder.visualStyleProbe().isAppThemed() && holder.taskBandColorsValid() && (scheme == 1 || scheme == 3);
}

bool CExtPaintManagerOffice2003::GetOsThemeColors(QColor* base, QColor* accent) const {
  if (!IsOsThemeColorsUsed()) return false;
  const auto& holder = g_PaintManager();
  if (base != nullptr) {
    const Hls light = stat_ConvertRgbToHls(holder.taskBandColor(TaskBandColor::EdgeLight));
    const Hls shadow = stat_ConvertRgbToHls(holder.taskBandColor(TaskBandColor::EdgeShadow));
    const Hls fill = stat_ConvertRgbToHls(holder.taskBandColor(TaskBandColor::FillHint));
    *base = stat_ConvertHlsToRgb(fill.hue, (light.lightness + shadow.lightness) / 2.0, fill.saturation);
  }
  if (accent != nullptr) *accent = adj(holder.taskBandColor(TaskBandColor::AccentHint), 0.01, 0, 0);
  return true;
}

bool CExtPaintManagerStudio2005::GetOsThemeColors(QColor* base, QColor* accent) const {
  if (IsOsThemeColorsUsed() && g_PaintManager().lunaScheme() == 1) {
    if (base != nullptr) *base = QColor(225, 225, 210);
    if (accent != nullptr) *accent = QColor(49, 106, 197);
    return true;
  }
  return CExtPaintManagerOffice2003::GetOsThemeColors(base, accent);
}

std::optional<QColor> CExtPaintManagerOffice2003::GetAccentColor() const {
  QColor base;
  if (!IsOsThemeColorsUsed() || !GetOsThemeColors(&base, nullptr)) return std::nullopt;
  return adj(base, 0, -0.6, 0.5);
}

CExtPaintManager::HighlightColorSet CExtPaintManagerOffice2003::GetHighlightColorSet(bool selected,
                                                                                     bool hotLook) const {
  const int kind = GetOsThemeKind();
  if (hotLook) {
    const QColor navy(0, 0, 128);
    if (kind == 0) return {navy, navy, QColor(233, 233, 244), QColor(179, 179, 217), navy};
    QColor first = navy;
    if (kind == 2)
      first = QColor(63, 93, 56);
    else if (kind == 3)
      first = QColor(75, 75, 111);
    const QColor fifth = kind >= 1 && kind <= 3 ? QColor(0, 0, 0) : navy;
    return {first, first, QColor(255, 249, 237), QColor(255, 238, 194), fifth};
  }
  QColor second = GetColor(16);
  if (kind == 1)
    second = QColor(0, 53, 154);
  else if (kind == 2)
    second = QColor(96, 119, 107);
  else if (kind == 3)
    second = QColor(118, 116, 146);
  return {selected || kind != 0 ? GetColor(5) : GetColor(15), second, GetColor(15), GetColor(15), GetColor(18)};
}

CExtPaintManager::FrameColorSet CExtPaintManagerOffice2003::GetFrameColorSet(bool selected) const {
  const int kind = GetOsThemeKind();
  const QColor second = selected ? GetColor(5) : (kind != 0 ? GetColor(20) : GetColor(22));
  return {GetColor(16), second, selected ? GetColor(5) : GetColor(22), GetColor(18)};
}

void CExtPaintManagerOffice2003::InitTranslatedColors() {
  highlightColorIndices_.fill(-1);
  borderColorIndex_ = -1;
  g_PaintManager().invalidateTaskBandColors();
  g_PaintManager().SyncOsThemeInfo();
  CExtPaintManagerXP::InitTranslatedColors();
  if (stat_GetDisplayBitsPerPixel() <= 8) {
    mapNewColor(3014, GetColor(16));
    return;
  }
  if (IsOsThemeColorsUsed())
    writeVisualStyleScheme();
  else
    writeSystemColorScheme();
}

void CExtPaintManagerOffice2003::writeSystemColorScheme() {
  const QColor g5 = GetColor(5), g15 = GetColor(15), g16 = GetColor(16), g20 = GetColor(20), g22 = GetColor(22);
  mapNewColor(3000, stat_MixColors(g15, g5, 222));
  mapColor(3001, 15);
  mapColor(3002, 5);
  mapNewColor(3003, adj(g16, 0, 0.2, 0));
  mapNewColor(3004, adj(g16, 0, 0.7, 0.1));
  mapNewColor(3005, adj(g16, 0, -0.05, 0));
  const QColor g2003 = GetColor(2003);
  mapNewColor(3006, adj(g2003, 0, 0.3, 0));
  mapNewColor(3007, adj(g2003, 0, 0.3, 0));
  mapNewColor(3008, adj(g2003, 0, 0.6, 0));
  mapNewColor(3009, adj(g2003, 0, 0.6, 0));
  mapNewColor(3010, QColor(255, 255, 255));
  mapNewColor(3011, adj(g5, 0, -0.36, -0.8));
  mapColor(3012, 5);
  mapColor(3013, 18);
  mapColor(3014, 16);
  const QColor g2000 = GetColor(2000);
  mapNewColor(3015, GetColor(2001));
  mapNewColor(3016, adj(g2000, 0, 0.4, 0));
  mapNewColor(3017, adj(g2000, 0, -0.04, 0));
  mapNewColor(3018, stat_MixColors(g5, g2000, 500));
  mapNewColor(3019, adj(GetColor(3017), 0, 0.3, 0));
  mapNewColor(3020, adj(GetColor(3017), 0, -0.04, 0));
  mapNewColor(3027, g16);
  mapNewColor(3028, g22);
  mapNewColor(3029, g16);
  mapNewColor(3030, g20);
  mapNewColor(3031, g22);
  mapNewColor(3032, g20);
  mapNewColor(3033, g22);
  mapNewColor(3034, GetColor(2001));
  mapNewColor(3035, stat_MixColors(g5, g15, 550));
}

void CExtPaintManagerOffice2003::writeVisualStyleScheme() {
  QColor b, a;
  GetOsThemeColors(&b, &a);
  const int scheme = GetOsThemeKind();
  mapNewColor(1000, adj(b, 0, 0.2, 0));
  mapNewColor(1001, adj(a, 0.02, 0.6, 0.45));
  mapNewColor(2000, adj(b, 0, 0.2, 0));
  const QColor dark = adj(b, 0, -0.25, 0);
  for (int i = 1002; i <= 1009; ++i) mapNewColor(i, dark);
  for (int i = 2002; i <= 2008; i += 2) mapNewColor(i, dark);
  mapColor(1010, 8);
  mapColor(1011, 8);
  mapColor(2010, 15);
  mapColor(2006, 18);
  const QColor tinted = tintedMenuBase(b);
  mapNewColor(2001, adj(tinted, 0, 0.06, 0.05));
  mapNewColor(2002, scaleColor(b, 857, 857, 857));
  mapNewColor(2011, scaleColor(b, 857, 857, 857));
  mapNewColor(2003, adj(a, 0, -0.3, 0.45));
  mapNewColor(2004, adj(adj(adj(b, 0, 0.2, 0), 0, -0.25, 0.1), 0, -0.5, 0));
  mapNewColor(2005, scaleColor(b, 999, 995, 995));
  mapNewColor(2009, adj(b, 0, 0.5, 0));
  if (scheme == 3) {
    mapNewColor(3000, adj(b, 0, 0.845, 0.1));
    mapNewColor(3001, adj(b, 0, 0.45, 0.1));
  } else {
    mapNewColor(3000, adj(b, 0, 0.43, 0));
    mapNewColor(3001, adj(b, 0.02, 0.07, 0));
  }
  mapNewColor(3010, adj(b, 0, 0.98, 0));
  mapNewColor(3011, adj(b, 0, -0.45, 0));
  mapNewColor(3003, adj(b, 0, -0.6, 0));
  mapNewColor(3002, adj(b, 0, 0.95, 0));
  mapNewColor(3004, adj(b, 0, -0.1, 0));
  mapNewColor(3005, adj(b, 0, -0.6, 0));
  mapNewColor(3006, adj(a, 0, 0.85, 0));
  mapNewColor(3007, adj(a, 0, -0.05, 0));
  mapNewColor(3008, adj(a, 0, 0.3, 0));
  mapNewColor(3009, adj(a, 0, -0.3, 0));
  mapNewColor(3012, adj(b, 0, 0.97, 0));
  mapNewColor(3013, adj(b, 0, -0.97, 0));
  mapColor(3014, 16);
  struct SchemeRow {
    QColor c3015, c3016, c3017, c3018, c3019, c3020, c2007;
  };
  SchemeRow row;
  switch (scheme) {
    case 1:
      row = {QColor(227, 239, 255), QColor(202, 225, 252), QColor(135, 173, 228), QColor(203, 221, 246),
             QColor(161, 196, 248), QColor(121, 161, 220), QColor(0, 45, 150)};
      break;
    case 2:
      row = {QColor(255, 255, 237), QColor(206, 219, 167), QColor(184, 199, 146), QColor(230, 230, 209),
             QColor(186, 200, 143), QColor(164, 180, 120), QColor(117, 141, 94)};
      break;
    case 3:
      row = {QColor(249, 249, 255), QColor(225, 226, 236), QColor(159, 157, 185), QColor(215, 215, 226),
             QColor(184, 185, 202), QColor(128, 126, 158), QColor(124, 124, 148)};
      break;
    default: {
      const QColor k = adj(GetColor(2000), 0, -0.1, 0);
      row = {adj(b, 0, 0.75, 0),  adj(k, 0, 0.55, 0), k, adj(b, 0, 0.3, 0), adj(adj(b, 0, -0.25, 0), 0, 0.55, 0),
             adj(b, 0, -0.25, 0), adj(b, 0, -0.68, 0)};
      break;
    }
  }
  mapNewColor(3015, row.c3015);
  mapNewColor(3016, row.c3016);
  mapNewColor(3017, row.c3017);
  mapNewColor(3018, row.c3018);
  mapNewColor(3019, row.c3019);
  mapNewColor(3020, row.c3020);
  mapNewColor(2007, row.c2007);
  mapNewColor(3021, adj(a, 0.05, 0.75, 0));
  mapNewColor(3022, adj(a, -0.05, -0.02, 0));
  mapNewColor(3023, adj(a, 0.02, 0.4, 0));
  mapNewColor(3024, adj(a, -0.07, -0.31, 0));
  mapNewColor(3025, adj(a, -0.07, -0.31, 0));
  mapNewColor(3026, adj(a, 0.02, 0.4, 0));
  mapNewColor(3027, adj(b, 0.1, -0.55, 0));
  mapNewColor(3028, adj(b, 0.02, -0.23, -0.25));
  mapNewColor(3029, adj(b, 0.05, -0.6, 0));
  mapNewColor(3030, adj(b, 0, 0.45, 0));
  mapNewColor(3031, adj(b, 0, 0, 0));
  mapNewColor(3032, adj(b, 0, 0.55, 0.2));
  mapNewColor(3033, adj(b, 0, -0.13, -0.15));
  mapNewColor(3034, GetColor(3015));
  mapNewColor(3035, GetColor(3017));
  highlightColorIndices_ = {3021, 3022, 3023, 3024, 3025, 3026};
  borderColorIndex_ = 3005;
  // The visual style's faces replace five system colours until the next re-synchronisation.
  const QColor f = GetColor(3016);
  InstallColor(f, 15);
  InstallColor(adj(f, 0, 0.45, 0.1), 22);
  InstallColor(adj(f, 0, 0.75, 0), 20);
  InstallColor(adj(f, 0, -0.45, 0.1), 16);
  InstallColor(adj(f, 0, -0.75, 0), 21);
}

void CExtPaintManagerStudio2005::InitTranslatedColors() {
  auto& holder = g_PaintManager();
  holder.invalidateTaskBandColors();
  holder.SyncOsThemeInfo();
  if (stat_GetDisplayBitsPerPixel() <= 8 || !IsOsThemeColorsUsed() || holder.lunaScheme() == 3) {
    CExtPaintManagerOffice2003::InitTranslatedColors();
    return;
  }
  highlightColorIndices_.fill(-1);
  borderColorIndex_ = -1;
  CExtPaintManagerXP::InitTranslatedColors();
  QColor b, a;
  GetOsThemeColors(&b, &a);
  const QColor light = adj(a, 0, 0.7, 0), mid = adj(a, 0, 0.5, 0);
  const QColor tinted = tintedMenuBase(b);
  for (int i : {1000, 2000, 2009}) mapNewColor(i, b);
  for (int i : {1001, 3006, 3007, 3021, 3022}) mapNewColor(i, light);
  for (int i = 1002; i <= 1009; ++i) mapNewColor(i, tinted);
  mapNewColor(2001, tinted);
  for (int i = 2002; i <= 2008; i += 2) mapNewColor(i, tinted);
  mapColor(1010, 8);
  mapColor(1011, 8);
  mapColor(2010, 15);
  mapColor(2006, 18);
  mapNewColor(2002, scaleColor(b, 857, 857, 857));
  mapNewColor(2011, scaleColor(b, 857, 857, 857));
  for (int i : {2003, 3008, 3009, 3023, 3024, 3025, 3026}) mapNewColor(i, mid);
  mapNewColor(2004, a);
  mapNewColor(2005, scaleColor(b, 999, 995, 995));
  mapNewColor(3000, adj(b, 0, 0.8, 0));
  mapNewColor(3001, adj(b, 0, 0.15, 0));
  mapNewColor(3010, adj(b, 0, 0.98, 0));
  mapNewColor(3011, adj(b, 0, -0.4, 0));
  mapNewColor(3003, adj(b, 0, -0.2, 0));
  mapNewColor(3002, adj(b, 0, 0.95, 0));
  mapNewColor(3004, adj(b, 0, 0.6, 0));
  mapNewColor(3005, adj(b, 0, -0.4, -0.4));
  mapNewColor(3012, adj(b, 0, 0.97, 0));
  mapNewColor(3013, adj(b, 0, -0.97, 0));
  mapColor(3014, 16);
  const QColor rows[] = {QColor(252, 252, 249), QColor(246, 244, 236), QColor(186, 186, 160),
                         QColor(245, 245, 241), QColor(222, 222, 209), QColor(165, 165, 127)};
  for (int i = 0; i < 6; ++i) mapNewColor(3015 + i, rows[i]);
  mapNewColor(2007, QColor(138, 134, 122));
  mapNewColor(3027, adj(b, 0.1, -0.55, 0));
  mapNewColor(3028, adj(b, 0.02, -0.23, -0.25));
  mapNewColor(3029, adj(b, 0.05, -0.6, 0));
  mapNewColor(3030, adj(b, 0, 0.45, 0));
  mapNewColor(3031, adj(b, 0, 0, 0));
  mapNewColor(3032, adj(b, 0, 0.55, 0.2));
  mapNewColor(3033, adj(b, 0, -0.13, -0.15));
  mapNewColor(3034, GetColor(3015));
  mapNewColor(3035, GetColor(3017));
  highlightColorIndices_ = {3021, 3022, 3023, 3024, 3025, 3026};
  borderColorIndex_ = 3005;
  const QColor p = GetColor(3017);
  InstallColor(p, 15);
  InstallColor(adj(p, 0, 0.1, 0), 22);
  InstallColor(adj(p, 0, 0.95, 0), 20);
  InstallColor(adj(p, 0, -0.3, -0.5), 16);
  InstallColor(adj(p, 0, -0.7, -0.5), 21);
}

}  // namespace velto::toolkit
