/*
 * Declares two paint themes stacked by inheritance: the first overrides much of the XP theme's
 * measuring and painting, and the second replaces a smaller set on top of it. Whether the desktop
 * style's colours apply is asked through virtual methods, so painting code written for the first
 * theme follows the second theme's answer when it runs there. What the second does not override,
 * such as the frame colours and the docker backgrounds, changes in both when edited here.
 */
#pragma once

#include "toolkit/core/theme/paint_manager/paint_manager_xp.h"

// Gradient bars and menus whose colours follow the desktop's visual style, or a system-colour approximation of it.
namespace velto::toolkit {

class CExtPaintManagerOffice2003 : public CExtPaintManagerXP {
 public:
  // Also runs when a Studio 2005 theme is built. A virtual call made from here stops at this
  // class's overrides, because the derived part does not exist yet.
  CExtPaintManagerOffice2003();

  int GetThemeId() const override { return 3; }
  const char* className() const override { return "CExtPaintManagerOffice2003"; }
  HighlightColorSet GetHighlightColorSet(bool selected, bool hotLook) const override;
  FrameColorSet GetFrameColorSet(bool selected) const override;
  bool IsOsThemeColorsUsed() const override;
  std::optional<QColor> GetAccentColor() const override;
  QRect AdjustControlBarNcRect(const QWidget* bar, const QRect& rect) const override;
  int GetToolBarGripperExtra(const QWidget* bar) const override;
  // The classic theme answers false and its DrawToolBarChildControlBackground draws nothing. Both
  // are overridden here, so check that painter when changing which bars this accepts.
  bool IsToolBarChildBackgroundPainted(const QWidget* bar) const override;
  void InitTranslatedColors() override;
  void DrawToolBarButtonBackground(QPainter& dc, const QRect& rect, const QWidget* owner) override;
  void DrawContentExpandButton(QPainter& dc, const QRect& rect, bool horizontal, bool allItemsVisible, bool enabled,
                               bool pushed, bool hover, const QWidget* owner, bool transparentBackground) override;
  void DrawMenuExpandArea(QPainter& dc, const QRect& rect, bool hover, bool pushed, const QWidget* owner) override;
  int GetMenuCheckGlyphSize() const override { return 18; }
  void DrawTabArea(QPainter& dc, const QRect& area, const QRect& strip, int side, bool transparent,
                   const QWidget* owner) override;
  void DrawSeparator(QPainter& dc, const QRect& rect, bool verticalLine, bool transparent,
                     const QWidget* owner) override;
  void DrawBarGripper(QPainter& dc, const FramePaintParams& params) override;
  void DrawMiniFrameBorder(QPainter& dc, const FramePaintParams& params) override;
  void DrawEditFrame(QPainter& dc, const ControlFramePaintParams& params) override;
  void DrawComboFrame(QPainter& dc, const ComboFramePaintParams& params) override;
  void DrawMenuBorder(QPainter& dc, const QRect& menu, const QRect& opener, int joinedSide,
                      const QWidget* owner) override;
  void DrawBarBorders(QPainter& dc, const GripperPaintParams& params) override;
  bool IsBackgroundGradientLook(const QWidget* owner) const override;
  bool DrawDialogBackground(QPainter& dc, const QRect& rect, const QRect& clientRect, const QWidget* owner) override;
  // Default arguments are taken from the static type of the call, so this one has to stay equal to
  // the base class's, or the same object would paint differently through a base pointer.
  bool DrawDockerBackground(QPainter& dc, const QWidget* control, bool clientMapping = true) override;
  void DrawControlBarClientArea(QPainter& dc, const QRect& rect, const QWidget* owner) override;
  void DrawDockBarBackground(QPainter& dc, const QRect& rect, const QWidget* owner) override;
  // A correction to add, not a size: with the flag set it is {0, -1}, for which QSize::isValid()
  // is false. Added to a 23 x 22 button it gives 23 x 21.
  QSize GetToolBarButtonExtraSize(bool flag) const override { return {0, flag ? -1 : 0}; }
  // Resolved on each call, so it follows a change of the system colours without a cached copy to
  // refresh.
  std::optional<QColor> GetDisabledIconColor() const override { return GetColor(sys_color::kBtnFace); }
  double GetDisabledIconLightness() const override { return 0.7; }
  QSize GetToolBarButtonMargin() const override { return {4, 4}; }
  void DrawSizeGrip(QPainter& dc, const QRect& rect, const QWidget* owner) override;
  void DrawCaptionPanelFrame(QPainter& dc, const QRect& rect) override;
  void DrawCaptionPanelButton(QPainter& dc, const QRect& rect, const QString& text, const QIcon& icon, bool framed,
                              bool pushed, bool hover) override;
  void DrawCaptionPanelTitleArea(QPainter& dc, const QRect& rect, const QString& text) override;
  void DrawCaptionPanelSubtitleArea(QPainter& dc, const QRect& rect, const QString& text) override;
  void DrawCaptionPanelBackground(QPainter& dc, const QRect& rect, bool withGripper) override;
  void DrawDatePickerFrame(QPainter& dc, const QRect& rect, const QWidget* owner) override;
  void DrawDatePickerHeaderFrame(QPainter& dc, const QRect& frame, const QRect& inner, const QWidget* owner) override;
  void AdjustDockMarkerBitmaps(int kind, QImage& normal, QColor normalKey, QImage& hover, QColor hoverKey) override;
  // By the base class's layout the bottom row comes first, so the pixel at column x and row y from
  // the top is pixels[(height - 1 - y) * width + x]. In a 10 x 4 buffer, the pixel at column 3 of
  // the top row has index 33.
  void ShadeDockHighlightPixels(std::uint32_t* pixels, int width, int height, bool restricted, const QRect& first,
                                const QRect& second, std::optional<QColor> fill, std::optional<QColor> border,
                                int borderWidth) override;
  void DrawToolBarChildControlBackground(QPainter& dc, const QRect& rect, const QWidget* owner) override;

  // The visual style's base and accent colours; false when the style's colours are not used.
  virtual bool GetOsThemeColors(QColor* base, QColor* accent) const;

 protected:
  // Neither scheme writer is virtual: Studio 2005 can call them from its own InitTranslatedColors
  // but cannot change what they do by redeclaring them.
  void writeSystemColorScheme();
  void writeVisualStyleScheme();
  // The caption panels, the menu's expand disc and the push-button gradients of both themes' visual-style schemes,
  // from the style's base colour; the tool bar colours must be in place.
  void writeVisualStylePanels(const QColor& base);
  // The body of a docked tool bar: a gradient across the bar with rounded corners.
  void drawToolBarBody(QPainter& dc, const QRect& barRect, const QWidget* bar, bool horizontal);
  void paintDockerGradient(QPainter& dc, const QRect& area, bool horizontalBar, double l1, double l2, double l3);
  // Goes through the virtual method, so in a Studio 2005 object it gives that theme's answer even
  // when called from an Office 2003 painter.
  bool luna() const { return IsOsThemeColorsUsed(); }

  // Starts at -1, which is no position in a colour table, so it has to be assigned before it
  // serves as one.
  int borderColorIndex_ = -1;
};

// The Office 2003 look with the later docking and tab styles, captions and frames of its own, and its own colours
// for the visual styles it recognises.
class CExtPaintManagerStudio2005 : public CExtPaintManagerOffice2003 {
 public:
  int GetThemeId() const override { return 4; }
  const char* className() const override { return "CExtPaintManagerStudio2005"; }
  HighlightColorSet GetHighlightColorSet(bool selected, bool hotLook) const override {
    // The qualified call is not virtual and goes straight to the classic version, passing over the
    // Office 2003 override; edits to that override do not show in this theme.
    return CExtPaintManager::GetHighlightColorSet(selected, hotLook);
  }
  // Overridden together with GetOsThemeColors, which returns false when the style's colours are
  // not used. Keep the two in agreement, or inherited code may ask for colours that it then does
  // not get.
  bool IsOsThemeColorsUsed() const override;
  void InitTranslatedColors() override;
  void DrawTabItem(QPainter& dc, const TabItemParams& tab) override;
  // The same metrics for every tab window; neither the widget nor the style bit is looked at.
  TabMetrics GetTabMetrics(const QWidget*, bool) const override { return {0, 2, 2}; }
  void DrawNcAreaButton(QPainter& dc, const NcButtonPaintParams& params) override;
  void DrawBarGripper(QPainter& dc, const FramePaintParams& params) override;
  void DrawMiniFrameBorder(QPainter& dc, const FramePaintParams& params) override;
  int GetDockingStyle() const override { return 1; }
  int GetTabStyle() const override { return 1; }
  bool GetOsThemeColors(QColor* base, QColor* accent) const override;
};

}  // namespace velto::toolkit
