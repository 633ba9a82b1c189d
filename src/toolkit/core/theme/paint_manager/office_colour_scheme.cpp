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

// Adding 50 before the division rounds to the nearest whole number for values of zero or more: 40
// per cent of 9 is 3.6 and gives 4.
int mulDivPercent(int value, int percent) { return (value * percent + 50) / 100; }

// The menu base colour: the light base tinted towards red and green by 40 and 20 per cent.
QColor tintedMenuBase(const QColor& b) {
  const QColor light = adj(b, 0, 0.95, -0.05);
  // Each share is taken from the gap up to 255, so no channel can overflow. A light base of (200,
  // 210, 220) gains 22 in red and 9 in green and becomes (222, 219, 220), with blue unchanged.
  return QColor(light.red() + mulDivPercent(255 - light.red(), 40),
                light.green() + mulDivPercent(255 - light.green(), 20), light.blue());
}

}  // namespace

CExtPaintManagerOffice2003::CExtPaintManagerOffice2003() {
  shadowedMdiGlyphs_ = false;
  shiftedIcons_ = false;
  swappedVerticalExpandGlyphs_ = true;
  // Only the addresses are kept, so the glyphs returned by themeGlyph must outlive this paint
  // manager.
  expandGlyphs_ = {&themeGlyph(ThemeGlyph::B), &themeGlyph(ThemeGlyph::D), &themeGlyph(ThemeGlyph::H),
                   &themeGlyph(ThemeGlyph::J)};
  // These are colour indices, not colours, so they stay valid when InitTranslatedColors maps new
  // values. Each group of three runs light, dark, middle, which differs from the light, middle,
  // dark order of the scheme rows below.
  menuColorIndices_ = {office_color::kToolBarLight,    office_color::kToolBarDark,    office_color::kToolBarMiddle,
                       office_color::kRarelyUsedLight, office_color::kRarelyUsedDark, office_color::kRarelyUsedMiddle};
}

// Three conditions must hold together: the application is themed, the task band colours have been
// read, and the scheme lies between kBlue and kSilver. The range test relies on the scheme
// constants being ordered.
bool CExtPaintManagerOffice2003::IsOsThemeColorsUsed() const {
  const auto& holder = g_PaintManager();
  const int scheme = holder.lunaScheme();
  return holder.visualStyleProbe().isAppThemed() && holder.taskBandColorsValid() && scheme >= style_scheme::kBlue &&
         scheme <= style_scheme::kSilver;
}

// Narrower than the Office 2003 test: the olive scheme is not accepted, so InitTranslatedColors
// below hands it to the Office 2003 version.
bool CExtPaintManagerStudio2005::IsOsThemeColorsUsed() const {
  const auto& holder = g_PaintManager();
  const int scheme = holder.lunaScheme();
  return holder.visualStyleProbe().isAppThemed() && holder.taskBandColorsValid() &&
         (scheme == style_scheme::kBlue || scheme == style_scheme::kSilver);
}

// Either pointer may be null when only one colour is wanted. On false neither output is written,
// so callers must check the result or know beforehand that the scheme is recognised.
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
  // The blue scheme has fixed base and accent colours that do not depend on the task band; silver
  // goes through the Office 2003 derivation.
  if (IsOsThemeColorsUsed() && g_PaintManager().lunaScheme() == style_scheme::kBlue) {
    if (base != nullptr) *base = QColor(225, 225, 210);
    if (accent != nullptr) *accent = QColor(49, 106, 197);
    return true;
  }
  return CExtPaintManagerOffice2003::GetOsThemeColors(base, accent);
}

std::optional<QColor> CExtPaintManagerOffice2003::GetAccentColor() const {
  QColor base;
  if (!IsOsThemeColorsUsed() || !GetOsThemeColors(&base, nullptr)) return std::nullopt;
  // Despite the similar name, this is not the accent from GetOsThemeColors: it is the base colour
  // made much darker and more saturated. Without a recognised scheme there is no value.
  return adj(base, 0, -0.6, 0.5);
}

// The hot look uses fixed colours and ignores selected; the normal look takes most of its colours
// from the system palette and varies the second one by scheme.
CExtPaintManager::HighlightColorSet CExtPaintManagerOffice2003::GetHighlightColorSet(bool selected,
                                                                                     bool hotLook) const {
  const int kind = GetOsThemeKind();
  if (hotLook) {
    const QColor navy(0, 0, 128);
    if (kind == style_scheme::kNone) return {navy, navy, QColor(233, 233, 244), QColor(179, 179, 217), navy};
    QColor first = navy;
    if (kind == style_scheme::kOlive)
      first = QColor(63, 93, 56);
    else if (kind == style_scheme::kSilver)
      first = QColor(75, 75, 111);
    const QColor fifth = kind >= style_scheme::kBlue && kind <= style_scheme::kSilver ? QColor(0, 0, 0) : navy;
    return {first, first, QColor(255, 249, 237), QColor(255, 238, 194), fifth};
  }
  QColor second = GetColor(sys_color::kBtnShadow);
  if (kind == style_scheme::kBlue)
    second = QColor(0, 53, 154);
  else if (kind == style_scheme::kOlive)
    second = QColor(96, 119, 107);
  else if (kind == style_scheme::kSilver)
    second = QColor(118, 116, 146);
  // The button face comes first only for an unselected item without a recognised scheme; in the
  // other cases it is the window colour.
  return {selected || kind != style_scheme::kNone ? GetColor(sys_color::kWindow) : GetColor(sys_color::kBtnFace),
          second, GetColor(sys_color::kBtnFace), GetColor(sys_color::kBtnFace), GetColor(sys_color::kBtnText)};
}

CExtPaintManager::FrameColorSet CExtPaintManagerOffice2003::GetFrameColorSet(bool selected) const {
  const int kind = GetOsThemeKind();
  // A selected item uses the window colour for the second and third entries. The scheme matters
  // only for an unselected one, whose second entry is the highlight colour with a scheme and the
  // light shade without.
  const QColor second =
      selected ? GetColor(sys_color::kWindow)
               : (kind != style_scheme::kNone ? GetColor(sys_color::kBtnHighlight) : GetColor(sys_color::k3dLight));
  return {GetColor(sys_color::kBtnShadow), second,
          selected ? GetColor(sys_color::kWindow) : GetColor(sys_color::k3dLight), GetColor(sys_color::kBtnText)};
}

// Order matters here. Both index members are reset so that nothing from an earlier scheme
// survives, the theme data is read afresh before it is queried, and the XP colours are written
// before the scheme that overrides some of them and reads others.
void CExtPaintManagerOffice2003::InitTranslatedColors() {
  highlightColorIndices_.fill(-1);
  borderColorIndex_ = -1;
  g_PaintManager().invalidateTaskBandColors();
  g_PaintManager().SyncOsThemeInfo();
  CExtPaintManagerXP::InitTranslatedColors();
  // With so few colours no gradient scheme is written; the bar border is the one Office colour
  // mapped on this path.
  if (stat_GetDisplayBitsPerPixel() <= 8) {
    mapNewColor(office_color::kBarBorder, GetColor(sys_color::kBtnShadow));
    return;
  }
  if (IsOsThemeColorsUsed())
    writeVisualStyleScheme();
  else
    writeSystemColorScheme();
}

// Builds the palette from system colours and from the hot fill, bar face and menu face, which the
// XP initialisation must have mapped already. It leaves highlightColorIndices_ and
// borderColorIndex_ at -1, so the tool bar edge line stays off.
void CExtPaintManagerOffice2003::writeSystemColorScheme() {
  const QColor g5 = GetColor(sys_color::kWindow), g15 = GetColor(sys_color::kBtnFace),
               g16 = GetColor(sys_color::kBtnShadow), g20 = GetColor(sys_color::kBtnHighlight),
               g22 = GetColor(sys_color::k3dLight);
  mapNewColor(office_color::kBarGradientLight, stat_MixColors(g15, g5, 222));
  mapColor(office_color::kBarGradientDark, sys_color::kBtnFace);
  mapColor(office_color::kGripLight, sys_color::kWindow);
  mapNewColor(office_color::kGripDark, adj(g16, 0, 0.2, 0));
  mapNewColor(office_color::kChevronLight, adj(g16, 0, 0.7, 0.1));
  mapNewColor(office_color::kChevronDark, adj(g16, 0, -0.05, 0));
  const QColor g2003 = GetColor(xp_color::kHotFill);
  // The light and dark ends are equal, so the hovered expand button is a flat fill although it is
  // painted as a gradient; the pushed pair works the same way.
  mapNewColor(office_color::kChevronHotLight, adj(g2003, 0, 0.3, 0));
  mapNewColor(office_color::kChevronHotDark, adj(g2003, 0, 0.3, 0));
  mapNewColor(office_color::kChevronPushedLight, adj(g2003, 0, 0.6, 0));
  mapNewColor(office_color::kChevronPushedDark, adj(g2003, 0, 0.6, 0));
  mapNewColor(office_color::kSeparatorLight, QColor(255, 255, 255));
  mapNewColor(office_color::kSeparatorDark, adj(g5, 0, -0.36, -0.8));
  mapColor(office_color::kChevronGlyphShadow, sys_color::kWindow);
  mapColor(office_color::kChevronGlyph, sys_color::kBtnText);
  mapColor(office_color::kBarBorder, sys_color::kBtnShadow);
  const QColor g2000 = GetColor(xp_color::kBarFace);
  mapNewColor(office_color::kToolBarLight, GetColor(xp_color::kMenuFace));
  mapNewColor(office_color::kToolBarMiddle, adj(g2000, 0, 0.4, 0));
  mapNewColor(office_color::kToolBarDark, adj(g2000, 0, -0.04, 0));
  mapNewColor(office_color::kRarelyUsedLight, stat_MixColors(g5, g2000, 500));
  // Reads back kToolBarDark, so these two lines have to follow its mapping above.
  mapNewColor(office_color::kRarelyUsedMiddle, adj(GetColor(office_color::kToolBarDark), 0, 0.3, 0));
  mapNewColor(office_color::kRarelyUsedDark, adj(GetColor(office_color::kToolBarDark), 0, -0.04, 0));
  mapNewColor(office_color::kPanelFrame, g16);
  mapNewColor(office_color::kPanelTitleLight, g22);
  mapNewColor(office_color::kPanelTitleDark, g16);
  mapNewColor(office_color::kPanelSubtitleLight, g20);
  mapNewColor(office_color::kPanelSubtitleDark, g22);
  mapNewColor(office_color::kPanelButtonLight, g20);
  mapNewColor(office_color::kPanelButtonDark, g22);
  mapNewColor(office_color::kExpandDiscLight, GetColor(xp_color::kMenuFace));
  mapNewColor(office_color::kExpandDiscDark, stat_MixColors(g5, g15, 550));
}

// Maps everything from the base colour b and the accent a: faces and frames from b, hover and
// pushed states mainly from a. Later mappings replace earlier ones for the same index, so lines
// cannot be reordered freely.
void CExtPaintManagerOffice2003::writeVisualStyleScheme() {
  QColor b, a;
  GetOsThemeColors(&b, &a);
  const int scheme = GetOsThemeKind();
  mapNewColor(element_color::kFace, adj(b, 0, 0.2, 0));
  mapNewColor(element_color::kFacePushed, adj(a, 0.02, 0.6, 0.45));
  mapNewColor(xp_color::kBarFace, adj(b, 0, 0.2, 0));
  const QColor dark = adj(b, 0, -0.25, 0);
  // The loop relies on the element colour ids from kLight to kDarkShadowPushed forming one
  // unbroken run; an id inserted between them would be coloured too.
  for (int i = element_color::kLight; i <= element_color::kDarkShadowPushed; ++i) mapNewColor(i, dark);
  // For three of these the dark shade is only provisional: kHotText, kSeparator and kHotBorder are
  // mapped again further down, and kPlainCaptionFace keeps it.
  for (int i : {xp_color::kSeparator, xp_color::kHotBorder, xp_color::kHotText, xp_color::kPlainCaptionFace})
    mapNewColor(i, dark);
  mapColor(element_color::kText, sys_color::kWindowText);
  mapColor(element_color::kTextPushed, sys_color::kWindowText);
  mapColor(xp_color::kFieldFrame, sys_color::kBtnFace);
  mapColor(xp_color::kHotText, sys_color::kBtnText);
  const QColor tinted = tintedMenuBase(b);
  mapNewColor(xp_color::kMenuFace, adj(tinted, 0, 0.06, 0.05));
  mapNewColor(xp_color::kSeparator, scaleColor(b, 857, 857, 857));
  mapNewColor(xp_color::kFieldFrameIdle, scaleColor(b, 857, 857, 857));
  mapNewColor(xp_color::kHotFill, adj(a, 0, -0.3, 0.45));
  // Starts from the same colour as the bar face, then darkens it twice, with a little saturation
  // added in the first step.
  mapNewColor(xp_color::kHotBorder, adj(adj(adj(b, 0, 0.2, 0), 0, -0.25, 0.1), 0, -0.5, 0));
  mapNewColor(xp_color::kShadedFace, scaleColor(b, 999, 995, 995));
  mapNewColor(xp_color::kCaptionFace, adj(b, 0, 0.5, 0));
  // Silver needs much larger lightness shifts for both ends of the frame gradient; the other
  // schemes also turn the hue of the dark end slightly.
  if (scheme == style_scheme::kSilver) {
    mapNewColor(office_color::kBarGradientLight, adj(b, 0, 0.845, 0.1));
    mapNewColor(office_color::kBarGradientDark, adj(b, 0, 0.45, 0.1));
  } else {
    mapNewColor(office_color::kBarGradientLight, adj(b, 0, 0.43, 0));
    mapNewColor(office_color::kBarGradientDark, adj(b, 0.02, 0.07, 0));
  }
  mapNewColor(office_color::kSeparatorLight, adj(b, 0, 0.98, 0));
  mapNewColor(office_color::kSeparatorDark, adj(b, 0, -0.45, 0));
  mapNewColor(office_color::kGripDark, adj(b, 0, -0.6, 0));
  mapNewColor(office_color::kGripLight, adj(b, 0, 0.95, 0));
  mapNewColor(office_color::kChevronLight, adj(b, 0, -0.1, 0));
  mapNewColor(office_color::kChevronDark, adj(b, 0, -0.6, 0));
  mapNewColor(office_color::kChevronHotLight, adj(a, 0, 0.85, 0));
  mapNewColor(office_color::kChevronHotDark, adj(a, 0, -0.05, 0));
  mapNewColor(office_color::kChevronPushedLight, adj(a, 0, 0.3, 0));
  mapNewColor(office_color::kChevronPushedDark, adj(a, 0, -0.3, 0));
  mapNewColor(office_color::kChevronGlyphShadow, adj(b, 0, 0.97, 0));
  mapNewColor(office_color::kChevronGlyph, adj(b, 0, -0.97, 0));
  mapColor(office_color::kBarBorder, sys_color::kBtnShadow);
  // One row holds the six bar and rarely used shades, each group from light to dark, followed by
  // the menu border, in the order in which they are mapped after the switch.
  struct SchemeRow {
    QColor c3015, c3016, c3017, c3018, c3019, c3020, c2007;
  };
  SchemeRow row;
  switch (scheme) {
    case style_scheme::kBlue:
      row = {QColor(227, 239, 255), QColor(202, 225, 252), QColor(135, 173, 228), QColor(203, 221, 246),
             QColor(161, 196, 248), QColor(121, 161, 220), QColor(0, 45, 150)};
      break;
    case style_scheme::kOlive:
      row = {QColor(255, 255, 237), QColor(206, 219, 167), QColor(184, 199, 146), QColor(230, 230, 209),
             QColor(186, 200, 143), QColor(164, 180, 120), QColor(117, 141, 94)};
      break;
    case style_scheme::kSilver:
      row = {QColor(249, 249, 255), QColor(225, 226, 236), QColor(159, 157, 185), QColor(215, 215, 226),
             QColor(184, 185, 202), QColor(128, 126, 158), QColor(124, 124, 148)};
      break;
    default: {
      // Derives the row from the bar face and the base colour instead of fixed values, so the bar
      // face must already be mapped at this point.
      const QColor k = adj(GetColor(xp_color::kBarFace), 0, -0.1, 0);
      row = {adj(b, 0, 0.75, 0),  adj(k, 0, 0.55, 0), k, adj(b, 0, 0.3, 0), adj(adj(b, 0, -0.25, 0), 0, 0.55, 0),
             adj(b, 0, -0.25, 0), adj(b, 0, -0.68, 0)};
      break;
    }
  }
  mapNewColor(office_color::kToolBarLight, row.c3015);
  mapNewColor(office_color::kToolBarMiddle, row.c3016);
  mapNewColor(office_color::kToolBarDark, row.c3017);
  mapNewColor(office_color::kRarelyUsedLight, row.c3018);
  mapNewColor(office_color::kRarelyUsedMiddle, row.c3019);
  mapNewColor(office_color::kRarelyUsedDark, row.c3020);
  mapNewColor(xp_color::kMenuBorder, row.c2007);
  mapNewColor(office_color::kHotGradientStart, adj(a, 0.05, 0.75, 0));
  mapNewColor(office_color::kHotGradientEnd, adj(a, -0.05, -0.02, 0));
  mapNewColor(office_color::kPushedGradientStart, adj(a, 0.02, 0.4, 0));
  mapNewColor(office_color::kPushedGradientEnd, adj(a, -0.07, -0.31, 0));
  // The hot pushed gradient is the pushed one with its ends exchanged, so hovering over a pushed
  // item reverses its shading.
  mapNewColor(office_color::kHotPushedGradientStart, adj(a, -0.07, -0.31, 0));
  mapNewColor(office_color::kHotPushedGradientEnd, adj(a, 0.02, 0.4, 0));
  // Has to come after the tool bar colours, because the expand disc colours are read back from
  // kToolBarLight and kToolBarDark.
  writeVisualStylePanels(b);
  // The visual style's faces replace five system colours until the next re-synchronisation.
  const QColor f = GetColor(office_color::kToolBarMiddle);
  // All five replacements start from f, fetched once beforehand, so none of them builds on a
  // system colour that has just been replaced.
  InstallColor(f, sys_color::kBtnFace);
  InstallColor(adj(f, 0, 0.45, 0.1), sys_color::k3dLight);
  InstallColor(adj(f, 0, 0.75, 0), sys_color::kBtnHighlight);
  InstallColor(adj(f, 0, -0.45, 0.1), sys_color::kBtnShadow);
  InstallColor(adj(f, 0, -0.75, 0), sys_color::k3dDkShadow);
}

// Shared by the Office 2003 and Studio 2005 schemes. Besides the panel colours it switches on the
// indexed highlight gradients and the tool bar edge line, so the colours those indices refer to
// must be mapped by the caller.
void CExtPaintManagerOffice2003::writeVisualStylePanels(const QColor& b) {
  mapNewColor(office_color::kPanelFrame, adj(b, 0.1, -0.55, 0));
  mapNewColor(office_color::kPanelTitleLight, adj(b, 0.02, -0.23, -0.25));
  mapNewColor(office_color::kPanelTitleDark, adj(b, 0.05, -0.6, 0));
  mapNewColor(office_color::kPanelSubtitleLight, adj(b, 0, 0.45, 0));
  mapNewColor(office_color::kPanelSubtitleDark, adj(b, 0, 0, 0));
  mapNewColor(office_color::kPanelButtonLight, adj(b, 0, 0.55, 0.2));
  mapNewColor(office_color::kPanelButtonDark, adj(b, 0, -0.13, -0.15));
  mapNewColor(office_color::kExpandDiscLight, GetColor(office_color::kToolBarLight));
  mapNewColor(office_color::kExpandDiscDark, GetColor(office_color::kToolBarDark));
  // The indices come in start and end pairs for hot, pushed and hot pushed; InitTranslatedColors
  // sets them back to -1 before another scheme is written.
  highlightColorIndices_ = {office_color::kHotGradientStart,       office_color::kHotGradientEnd,
                            office_color::kPushedGradientStart,    office_color::kPushedGradientEnd,
                            office_color::kHotPushedGradientStart, office_color::kHotPushedGradientEnd};
  borderColorIndex_ = office_color::kChevronDark;
}

void CExtPaintManagerStudio2005::InitTranslatedColors() {
  auto& holder = g_PaintManager();
  holder.invalidateTaskBandColors();
  holder.SyncOsThemeInfo();
  // After this test only the blue scheme at more than 8 bits remains. The theme data is
  // synchronised first because the test depends on it, and the Office 2003 version repeats that
  // step for itself.
  if (stat_GetDisplayBitsPerPixel() <= 8 || !IsOsThemeColorsUsed() || holder.lunaScheme() == style_scheme::kSilver) {
    CExtPaintManagerOffice2003::InitTranslatedColors();
    return;
  }
  // The Office 2003 initialisation is bypassed from here on, so its resets are repeated and the XP
  // version is called directly.
  highlightColorIndices_.fill(-1);
  borderColorIndex_ = -1;
  CExtPaintManagerXP::InitTranslatedColors();
  QColor b, a;
  GetOsThemeColors(&b, &a);
  const QColor light = adj(a, 0, 0.7, 0), mid = adj(a, 0, 0.5, 0);
  const QColor tinted = tintedMenuBase(b);
  for (int i : {element_color::kFace, xp_color::kBarFace, xp_color::kCaptionFace}) mapNewColor(i, b);
  // Giving both ends of each hover gradient one colour makes hovered items flat. The pushed and
  // hot pushed groups below do the same with the mid shade.
  for (int i : {element_color::kFacePushed, office_color::kChevronHotLight, office_color::kChevronHotDark,
                office_color::kHotGradientStart, office_color::kHotGradientEnd})
    mapNewColor(i, light);
  for (int i = element_color::kLight; i <= element_color::kDarkShadowPushed; ++i) mapNewColor(i, tinted);
  mapNewColor(xp_color::kMenuFace, tinted);
  // As in the Office 2003 scheme, only kPlainCaptionFace keeps this value; the other three are
  // mapped again below.
  for (int i : {xp_color::kSeparator, xp_color::kHotBorder, xp_color::kHotText, xp_color::kPlainCaptionFace})
    mapNewColor(i, tinted);
  mapColor(element_color::kText, sys_color::kWindowText);
  mapColor(element_color::kTextPushed, sys_color::kWindowText);
  mapColor(xp_color::kFieldFrame, sys_color::kBtnFace);
  mapColor(xp_color::kHotText, sys_color::kBtnText);
  mapNewColor(xp_color::kSeparator, scaleColor(b, 857, 857, 857));
  mapNewColor(xp_color::kFieldFrameIdle, scaleColor(b, 857, 857, 857));
  for (int i : {xp_color::kHotFill, office_color::kChevronPushedLight, office_color::kChevronPushedDark,
                office_color::kPushedGradientStart, office_color::kPushedGradientEnd,
                office_color::kHotPushedGradientStart, office_color::kHotPushedGradientEnd})
    mapNewColor(i, mid);
  mapNewColor(xp_color::kHotBorder, a);
  mapNewColor(xp_color::kShadedFace, scaleColor(b, 999, 995, 995));
  mapNewColor(office_color::kBarGradientLight, adj(b, 0, 0.8, 0));
  mapNewColor(office_color::kBarGradientDark, adj(b, 0, 0.15, 0));
  mapNewColor(office_color::kSeparatorLight, adj(b, 0, 0.98, 0));
  mapNewColor(office_color::kSeparatorDark, adj(b, 0, -0.4, 0));
  mapNewColor(office_color::kGripDark, adj(b, 0, -0.2, 0));
  mapNewColor(office_color::kGripLight, adj(b, 0, 0.95, 0));
  mapNewColor(office_color::kChevronLight, adj(b, 0, 0.6, 0));
  mapNewColor(office_color::kChevronDark, adj(b, 0, -0.4, -0.4));
  mapNewColor(office_color::kChevronGlyphShadow, adj(b, 0, 0.97, 0));
  mapNewColor(office_color::kChevronGlyph, adj(b, 0, -0.97, 0));
  mapColor(office_color::kBarBorder, sys_color::kBtnShadow);
  const QColor rows[] = {QColor(252, 252, 249), QColor(246, 244, 236), QColor(186, 186, 160),
                         QColor(245, 245, 241), QColor(222, 222, 209), QColor(165, 165, 127)};
  // Depends on the six ids from kToolBarLight onwards being consecutive and in the same order as
  // rows; renumbering them would put shades in the wrong places.
  for (int i = 0; i < 6; ++i) mapNewColor(office_color::kToolBarLight + i, rows[i]);
  mapNewColor(xp_color::kMenuBorder, QColor(138, 134, 122));
  writeVisualStylePanels(b);
  // The system faces start from the dark bar shade here, where the Office 2003 scheme uses the
  // middle one, so the row colours must be mapped first.
  const QColor p = GetColor(office_color::kToolBarDark);
  InstallColor(p, sys_color::kBtnFace);
  InstallColor(adj(p, 0, 0.1, 0), sys_color::k3dLight);
  InstallColor(adj(p, 0, 0.95, 0), sys_color::kBtnHighlight);
  InstallColor(adj(p, 0, -0.3, -0.5), sys_color::kBtnShadow);
  InstallColor(adj(p, 0, -0.7, -0.5), sys_color::k3dDkShadow);
}

}  // namespace velto::toolkit
