#pragma once

// The translated colour numbers that the themes resolve through CExtPaintManager::GetColor, above the system colours
// of sys_color. Each theme maps them afresh when it re-synchronises, so a painter names the part it paints and the
// theme in use decides its colour.
namespace velto::toolkit {

// Numbers below this are system colours, which every theme answers as they are.
inline constexpr int kFirstTranslatedColor = 1000;

// The 3-D elements, each as it looks raised and as it looks pushed in (a pushed button, a selected menu item).
namespace element_color {
inline constexpr int kFace = 1000;
inline constexpr int kFacePushed = 1001;
inline constexpr int kLight = 1002;
inline constexpr int kLightPushed = 1003;
inline constexpr int kHighlight = 1004;
inline constexpr int kHighlightPushed = 1005;
inline constexpr int kShadow = 1006;
inline constexpr int kShadowPushed = 1007;
inline constexpr int kDarkShadow = 1008;
inline constexpr int kDarkShadowPushed = 1009;
inline constexpr int kText = 1010;
inline constexpr int kTextPushed = 1011;
}  // namespace element_color

// The flat look of the XP theme and the themes derived from it.
namespace xp_color {
inline constexpr int kBarFace = 2000;
inline constexpr int kMenuFace = 2001;
inline constexpr int kSeparator = 2002;
inline constexpr int kHotFill = 2003;  // under the pointer
inline constexpr int kHotBorder = 2004;
inline constexpr int kShadedFace = 2005;
inline constexpr int kHotText = 2006;
inline constexpr int kMenuBorder = 2007;
inline constexpr int kPlainCaptionFace = 2008;  // an active caption without a gradient
inline constexpr int kCaptionFace = 2009;
inline constexpr int kFieldFrame = 2010;
inline constexpr int kFieldFrameIdle = 2011;  // neither hovered nor focused, or disabled
inline constexpr int kPushedFill = 2012;
}  // namespace xp_color

// The gradients of the Office 2003 and Studio 2005 themes, each pair from its light end to its dark end.
namespace office_color {
inline constexpr int kBarGradientLight = 3000;
inline constexpr int kBarGradientDark = 3001;
inline constexpr int kGripLight = 3002;
inline constexpr int kGripDark = 3003;
// The tool bar's chevron button, which lists the buttons that do not fit.
inline constexpr int kChevronLight = 3004;
inline constexpr int kChevronDark = 3005;
inline constexpr int kChevronHotLight = 3006;
inline constexpr int kChevronHotDark = 3007;
inline constexpr int kChevronPushedLight = 3008;
inline constexpr int kChevronPushedDark = 3009;
inline constexpr int kSeparatorLight = 3010;
inline constexpr int kSeparatorDark = 3011;
inline constexpr int kChevronGlyphShadow = 3012;
inline constexpr int kChevronGlyph = 3013;
inline constexpr int kBarBorder = 3014;
inline constexpr int kToolBarLight = 3015;
inline constexpr int kToolBarMiddle = 3016;
inline constexpr int kToolBarDark = 3017;
inline constexpr int kRarelyUsedLight = 3018;  // the menu column beside items that are rarely used
inline constexpr int kRarelyUsedMiddle = 3019;
inline constexpr int kRarelyUsedDark = 3020;
// Push buttons: from start to end of the gradient under the pointer, pushed, and both.
inline constexpr int kHotGradientStart = 3021;
inline constexpr int kHotGradientEnd = 3022;
inline constexpr int kPushedGradientStart = 3023;
inline constexpr int kPushedGradientEnd = 3024;
inline constexpr int kHotPushedGradientStart = 3025;
inline constexpr int kHotPushedGradientEnd = 3026;
// The caption panels.
inline constexpr int kPanelFrame = 3027;
inline constexpr int kPanelTitleLight = 3028;
inline constexpr int kPanelTitleDark = 3029;
inline constexpr int kPanelSubtitleLight = 3030;
inline constexpr int kPanelSubtitleDark = 3031;
inline constexpr int kPanelButtonLight = 3032;
inline constexpr int kPanelButtonDark = 3033;
// The round expand button at the foot of a menu that hides its rarely used items.
inline constexpr int kExpandDiscLight = 3034;
inline constexpr int kExpandDiscDark = 3035;
}  // namespace office_color

}  // namespace velto::toolkit
