#pragma once

#include <QColor>

// The 50 system colour numbers the themes start from. They come from one fixed light table, so the program looks
// the same on every desktop.
namespace velto::toolkit {

namespace sys_color {
inline constexpr int kScrollBar = 0;
inline constexpr int kDesktop = 1;
inline constexpr int kActiveCaption = 2;
inline constexpr int kInactiveCaption = 3;
inline constexpr int kMenu = 4;
inline constexpr int kWindow = 5;
inline constexpr int kWindowFrame = 6;
inline constexpr int kMenuText = 7;
inline constexpr int kWindowText = 8;
inline constexpr int kCaptionText = 9;
inline constexpr int kActiveBorder = 10;
inline constexpr int kInactiveBorder = 11;
inline constexpr int kAppWorkspace = 12;
inline constexpr int kHighlight = 13;
inline constexpr int kHighlightText = 14;
inline constexpr int kBtnFace = 15;
inline constexpr int kBtnShadow = 16;
inline constexpr int kGrayText = 17;
inline constexpr int kBtnText = 18;
inline constexpr int kInactiveCaptionText = 19;
inline constexpr int kBtnHighlight = 20;
inline constexpr int k3dDkShadow = 21;
inline constexpr int k3dLight = 22;
inline constexpr int kInfoText = 23;
inline constexpr int kInfoBk = 24;
inline constexpr int kHotLight = 26;
inline constexpr int kGradientActiveCaption = 27;
inline constexpr int kGradientInactiveCaption = 28;
inline constexpr int kMenuHighlight = 29;
inline constexpr int kMenuBar = 30;
inline constexpr int kCount = 50;
}  // namespace sys_color

// Black for the numbers that name no colour, and for any number outside 0..49.
QColor systemColor(int index);

}  // namespace velto::toolkit
