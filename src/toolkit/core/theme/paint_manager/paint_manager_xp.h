#pragma once

#include "toolkit/core/theme/paint_manager/paint_manager.h"

// The default theme: flat faces, one-pixel frames, a light menu with an icon column.
namespace velto::toolkit {

class CExtPaintManagerXP : public CExtPaintManager {
 public:
  CExtPaintManagerXP();

  int GetThemeId() const override { return 2; }
  const char* className() const override { return "CExtPaintManagerXP"; }
  int GetPopupSectionGap() const override { return 1; }
  bool IsOsThemeColorsUsed() const override;
  QColor GetMenuBackgroundColor(const QWidget* owner = nullptr) const override {
    return GetColor(xp_color::kMenuFace, owner);
  }
  void InitTranslatedColors() override;
  QSize GetPushedOffset() const override { return {0, 0}; }
  void DrawContentExpandButton(QPainter& dc, const QRect& rect, bool horizontal, bool allItemsVisible, bool enabled,
                               bool pushed, bool hover, const QWidget* owner, bool transparentBackground) override;
  void DrawMenuExpandArea(QPainter& dc, const QRect& rect, bool hover, bool pushed, const QWidget* owner) override;
  void DrawTabItem(QPainter& dc, const TabItemParams& tab) override;
  void DrawTabArea(QPainter& dc, const QRect& area, const QRect& strip, int side, bool transparent,
                   const QWidget* owner) override;
  void DrawTabClientFrame(QPainter& dc, const QRect& rect, const QWidget* owner) override;
  QRect DrawItemIcon(QPainter& dc, bool horizontal, bool hasText, const QIcon& icon, QSize iconSize, const QRect& item,
                     bool pushed, bool enabled, bool hover, int alignment, bool rightToLeft) override;
  void DrawNcAreaButton(QPainter& dc, const NcButtonPaintParams& params) override;
  void DrawMdiButtonGlyph(QPainter& dc, SystemCommand command, const QRect& rect, bool selected, bool pushed,
                          bool enabled) override;
  void DrawPushButton(QPainter& dc, const PushButtonPaintParams& params) override;
  void DrawMenuItem(QPainter& dc, const MenuItemPaintParams& params) override;
  void DrawMenuSeparator(QPainter& dc, const QRect& rect, int iconColumnWidth, bool rarelyUsed,
                         const QWidget* owner) override;
  void DrawSeparator(QPainter& dc, const QRect& rect, bool verticalLine, bool transparent,
                     const QWidget* owner) override;
  void DrawBarGripper(QPainter& dc, const FramePaintParams& params) override;
  void DrawMiniFrameBorder(QPainter& dc, const FramePaintParams& params) override;
  void DrawEditFrame(QPainter& dc, const ControlFramePaintParams& params) override;
  void DrawComboFrame(QPainter& dc, const ComboFramePaintParams& params) override;
  int GetMenuBorderSize() const override { return 1; }
  void DrawTripleFrame(QPainter& dc, const QRect& rect) override;
  bool IsMenuJoinedToButton() const override { return true; }
  void DrawMenuBorder(QPainter& dc, const QRect& menu, const QRect& opener, int joinedSide,
                      const QWidget* owner) override;
  void DrawBarBorders(QPainter& dc, const GripperPaintParams& params) override;
  bool DrawDockerBackground(QPainter& dc, const QWidget* control, bool clientMapping = true) override;
  void DrawControlBarClientArea(QPainter& dc, const QRect& rect, const QWidget* owner) override;
  void DrawDockBarBackground(QPainter& dc, const QRect& rect, const QWidget* owner) override;
  void DrawSolidArea(QPainter& dc, const QRect& rect, const QWidget* owner) override;
  void DrawScrollArrowButton(QPainter& dc, bool axis, const QRect& rect, bool direction, bool hover, bool pushed,
                             const QWidget* owner) override;
  void DrawIconTextItem(QPainter& dc, const IconTextItemParams& item) override;
  void DrawComboField(QPainter& dc, const ComboFieldParams& field) override;
  std::optional<QColor> GetDisabledIconColor() const override { return GetColor(sys_color::kBtnFace); }
  double GetDisabledIconLightness() const override { return 0.4; }
  void DrawSizeGrip(QPainter& dc, const QRect& rect, const QWidget* owner) override;
  void DrawCaptionPanelFrame(QPainter& dc, const QRect& rect) override;
  void DrawCaptionPanelButton(QPainter& dc, const QRect& rect, const QString& text, const QIcon& icon, bool framed,
                              bool pushed, bool hover) override;
  void DrawDatePickerFrame(QPainter& dc, const QRect& rect, const QWidget* owner) override;
  void DrawDatePickerHeaderFrame(QPainter& dc, const QRect& frame, const QRect& inner, const QWidget* owner) override;
  void DrawUndoRedoCaption(QPainter& dc, const QRect& rect, const QString* text, const QWidget* owner) override;
  void AdjustDockMarkerBitmaps(int kind, QImage& normal, QColor normalKey, QImage& hover, QColor hoverKey) override;

  // Glyphs of the content-expand button: horizontal expand and more-items, vertical expand and more-items.
  struct ExpandGlyphs {
    const CExtPaintManagerGlyph* horizontalExpand;
    const CExtPaintManagerGlyph* horizontalMore;
    const CExtPaintManagerGlyph* verticalExpand;
    const CExtPaintManagerGlyph* verticalMore;
  };

  // The theme's push-button gradient pair: 0 hover, 1 pushed, 2 hover and pushed; -1 indices when none.
  std::pair<int, int> gradientPair(int pair) const {
    return {highlightColorIndices_[static_cast<std::size_t>(2 * pair)],
            highlightColorIndices_[static_cast<std::size_t>(2 * pair + 1)]};
  }
  const std::array<int, 6>& menuColorIndices() const { return menuColorIndices_; }
  bool shiftedIcons() const { return shiftedIcons_; }
  const ExpandGlyphs& expandGlyphsFor() const { return expandGlyphs_; }
  bool swapsVerticalExpandGlyphs() const { return swappedVerticalExpandGlyphs_; }

 protected:
  void drawBarGripperXp(QPainter& dc, const FramePaintParams& params);
  void drawMiniFrameBorderXp(QPainter& dc, const FramePaintParams& params);
  void drawComboFrameXp(QPainter& dc, const ComboFramePaintParams& params);
  void drawTabItemXp(QPainter& dc, const TabItemParams& tab);

  // The steps of an XP menu item, in painting order. The background answers the icon column (empty without one)
  // and the rest of the item; the text goes into that rest.
  struct MenuItemLook {
    bool rtl;
    QColor border, background, text, checkBackground;
  };
  std::pair<QRect, QRect> drawMenuItemBackgroundXp(QPainter& dc, const MenuItemPaintParams& p,
                                                   const MenuItemLook& look);
  void drawMenuItemTextXp(QPainter& dc, const MenuItemPaintParams& p, const MenuItemLook& look, const QRect& textArea);
  void drawMenuItemArrowXp(QPainter& dc, const MenuItemPaintParams& p, const MenuItemLook& look);
  void drawMenuItemMarksXp(QPainter& dc, const MenuItemPaintParams& p, const MenuItemLook& look);
  void drawMenuItemFieldXp(QPainter& dc, const MenuItemPaintParams& p);

  // Style bits: pushed MDI glyphs cast a shadow; icons move one pixel when drawn; vertical expand glyphs swap.
  bool shadowedMdiGlyphs_ = true;
  bool shiftedIcons_ = true;
  bool swappedVerticalExpandGlyphs_ = false;
  ExpandGlyphs expandGlyphs_{};
  // Icon-column gradients (normal start, middle, end; rarely used start, middle, end); -1 none.
  std::array<int, 6> menuColorIndices_{-1, -1, -1, -1, -1, -1};
  // Push-button gradient pairs: hover, pushed, hover and pushed (top then bottom); -1 none.
  std::array<int, 6> highlightColorIndices_{-1, -1, -1, -1, -1, -1};
};

}  // namespace velto::toolkit
