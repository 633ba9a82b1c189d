#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/core/theme/colour/theme_colours.h"
#include "toolkit/core/theme/glyph/glyph.h"

class QWidget;

// The classic theme, root of the four themes through which every toolkit window measures and paints. Every
// operation is virtual and the derived themes (XP, Office 2003, Studio 2005, each derived from the one before)
// override what differs. Colour arguments are the numbers that GetColor resolves: the system colours of sys_color,
// and above them the element, XP and Office colours of theme_colours.h. Painters restore the painter's state
// before they return. GUI thread only.
namespace velto::toolkit {

enum class SystemCommand { None, Close, Minimize, Maximize, Restore, ContextHelp, Move };

class DockMarkerWindowMaker;

class CExtPaintManager {
 public:
  // The 12 fonts, in member order; turned fonts are the same faces drawn rotated by 270 or 90 degrees.
  enum class FontSlot {
    Normal,
    Normal270,
    Normal90,
    Bold,
    Bold270,
    Bold90,
    Small,
    Small270,
    Small90,
    SmallBold,
    SmallBold270,
    SmallBold90,
  };
  static constexpr int kFontCount = 12;

  enum class HalftoneBrush {
    ThemeFaceHighlightHalf,
    SysFaceHighlightHalf,
    ThemeShadowFaceHalf,
    SysShadowFaceHalf,
    ThemeFaceHighlight3of5,
    SysFaceHighlight3of5,
    ThemeShadowFace2of5,
    SysShadowFace2of5,
    ThemeFaceHighlight4of5,
    SysFaceHighlight4of5,
    ThemeShadowFace1of5,
    SysShadowFace1of5,
  };
  static constexpr int kHalftoneCount = 12;

  struct PushButtonPaintParams {
    const QWidget* owner = nullptr;
    QRect rect;
    QString text;
    QIcon icon;
    QSize iconSize{16, 16};
    bool horizontal = true;
    bool flat = true;
    bool hover = false;
    bool pushed = false;
    bool indeterminate = false;  // reset for disabled buttons
    bool enabled = true;
    bool drawBorder = true;
    bool drawFocusRect = false;
    bool defaultButton = false;  // bold text
    bool dropDown = false;       // has an arrow part
    bool transparentBackground = false;
    bool splitButton = false;     // the arrow part has its own border and press state
    bool dropDownPushed = false;  // the arrow part is pushed
    bool multiLine = false;
    bool flatDisabledText = false;  // classic theme: disabled text flat instead of embossed
    bool forceRightToLeft = false;
    bool rightToLeftReading = false;
    bool centreTextHorizontally = true;
    bool centreTextVertically = true;
    std::optional<QFont> font;
    std::optional<QColor> disabledTextColor, textColor, hoverTextColor, pushedTextColor, backgroundColor;
    SystemCommand glyphCommand = SystemCommand::None;  // glyph shown when there is no icon

    bool IsRightToLeft() const;
  };

  struct NcButtonPaintParams {
    const QWidget* owner = nullptr;
    QRect rect;
    int glyph = 0;  // position in the glyph table
    bool hover = false;
    bool pushed = false;
    bool enabled = true;
    bool barCaption = false;  // look bit 3
    bool activeLook = false;  // look bit 4
    bool noInflate = false;   // look bit 5
    bool keepXpLook = false;  // an options button that keeps the XP look in Studio 2005
  };

  struct FramePaintParams {
    const QWidget* owner = nullptr;
    QRect frameRect;
    QRect innerRect;
    bool active = false;
    bool plainCaption = false;
    bool horizontalBar = false;  // the caption runs down the bar's left side
    bool caption = false;
    QString text;
    bool noFill = false;
    bool rightToLeft = false;
    bool shortenTextByCharacter = false;  // floating frames that cut their caption instead of ending it in "..."
  };

  struct ControlFramePaintParams {
    const QWidget* owner = nullptr;
    QRect rect;
    bool hover = false;
    bool enabled = true;
    bool focus = false;
  };

  struct ComboFramePaintParams {
    const QWidget* owner = nullptr;
    QRect rect;
    bool hover = false;
    bool pushed = false;
    bool enabled = true;
    std::optional<QColor> faceColor, lightColor, backgroundColor;
    bool noOuterFrame = false;
    int buttonWidth = 0;  // 0: the system thumb width
  };

  // Pane borders of status and dock bars: the border bits say which edges get lines.
  struct GripperPaintParams {
    const QWidget* owner = nullptr;
    int kind = 0;  // 2: a plain 3D frame around the rectangle
    bool borderLeft = false, borderTop = false, borderRight = false, borderBottom = false, doubleBorder = false;
    QRect rect;
  };

  struct MenuItemPaintParams {
    const QWidget* owner = nullptr;
    QRect itemRect;
    QRect innerRect;
    int iconColumnWidth = 0;
    QString text;
    QString accelText;
    QIcon icon;
    QSize iconSize{16, 16};
    SystemCommand command = SystemCommand::None;
    bool popup = false;
    bool selected = false;
    bool checked = false;
    bool radio = false;
    bool enabled = true;
    bool rarelyUsed = false;
    bool rarelyUsedPrev = false;
    bool rarelyUsedNext = false;
    bool noIconColumn = false;
    bool arrowAsGlyph = false;
    bool splitPopup = false;
    bool checkBesideIcon = false;
    bool drawCheckArea = false;
    QRect inplaceRect;
    QString inplaceText;
    bool inplaceDropPushed = false;
  };

  struct ComboFieldParams {
    const QWidget* owner = nullptr;
    int textFlags = 0;
    QString text;
    QRect outerRect;
    QRect fieldRect;
    bool hasDropButton = true;
    bool hover = false;
    bool dropped = false;
    bool enabled = true;
  };

  struct IconTextItemParams {
    const QWidget* owner = nullptr;
    QIcon icon, alternateIcon;
    bool hover = false, pressed = false, highlighted = false, verticalCaption = false, preferNormalIcon = false,
         marker = false, readsUpwards = false;
    QRect itemRect, iconRect, captionRect, clipRect;
    QString caption;
    QFont font;
  };

  struct TabItemParams {
    QRect tabArea;
    bool leadingSide = true;  // strip above (horizontal) or left of (vertical) the client area
    bool horizontalStrip = true;
    bool selected = false;
    bool centredText = false;
    bool grouped = false;
    bool groupActive = false;
    bool invertedVerticalText = false;
    QRect itemRect;
    QSize textSize;
    QFont font;
    QString text;
    QIcon icon;
    QSize iconSize{16, 16};
    const QWidget* tabWindow = nullptr;
    bool hideIcons = false;            // the tab window's style asks for no icons
    bool selectedNotExtended = false;  // a selected Studio 2005 tab stays off the base edge
  };

  CExtPaintManager();
  virtual ~CExtPaintManager();
  CExtPaintManager(const CExtPaintManager&) = delete;
  CExtPaintManager& operator=(const CExtPaintManager&) = delete;

  virtual int GetThemeId() const { return 1; }
  virtual const char* className() const { return "CExtPaintManager"; }
  virtual int GetPopupSectionGap() const { return 6; }
  struct HighlightColorSet {
    QColor c1, c2, c3, c4, c5;
  };
  virtual HighlightColorSet GetHighlightColorSet(bool selected, bool hotLook) const;
  struct FrameColorSet {
    QColor c1, c2, c3, c4;
  };
  virtual FrameColorSet GetFrameColorSet(bool selected) const;
  virtual bool IsOsThemeColorsUsed() const { return false; }
  virtual int GetOsThemeKind() const;
  virtual void PrepareSync(const void* owner, qintptr value);
  virtual QFont GetDefaultFont() const;
  virtual void SyncSysFonts();
  virtual QBrush GetBrush(int index) const;
  virtual QColor GetColor(int index, const QWidget* owner = nullptr, qintptr value = 0) const;
  virtual QColor GetMenuBackgroundColor(const QWidget* owner = nullptr) const {
    return GetColor(element_color::kFace, owner);
  }
  virtual std::optional<QColor> GetAccentColor() const { return std::nullopt; }
  virtual QRect AdjustControlBarNcRect(const QWidget* bar, const QRect& rect) const;
  virtual int GetToolBarGripperExtra(const QWidget* bar) const;
  virtual bool IsToolBarChildBackgroundPainted(const QWidget*) const { return false; }
  virtual void InitTranslatedColors();
  virtual void InitHalftoneBrushes();
  virtual QSize GetPushedOffset() const { return {1, 1}; }
  virtual void DrawGlyph(QPainter& dc, int x, int y, const CExtPaintManagerGlyph& glyph, GlyphColors colors);
  virtual void DrawGlyphCentered(QPainter& dc, const QRect& rect, const CExtPaintManagerGlyph& glyph,
                                 GlyphColors colors);
  virtual void DrawToolBarButtonBackground(QPainter&, const QRect&, const QWidget*) {}
  virtual void DrawContentExpandButton(QPainter& dc, const QRect& rect, bool horizontal, bool allItemsVisible,
                                       bool enabled, bool pushed, bool hover, const QWidget* owner,
                                       bool transparentBackground);
  virtual void DrawMenuExpandArea(QPainter& dc, const QRect& rect, bool hover, bool pushed, const QWidget* owner);
  virtual int GetMenuCheckGlyphSize() const { return 13; }
  virtual void DrawTabItem(QPainter& dc, const TabItemParams& tab);
  virtual void DrawTabArea(QPainter& dc, const QRect& area, const QRect& strip, int side, bool transparent,
                           const QWidget* owner);
  virtual void DrawTabButton(QPainter& dc, const QRect& rect, int kind, bool axis, bool enabled, bool hover,
                             bool pushed, const QWidget* owner);
  virtual void DrawTabClientFrame(QPainter& dc, const QRect& rect, const QWidget* owner);
  struct TabMetrics {
    int first, second, third;
  };
  virtual TabMetrics GetTabMetrics(const QWidget* tabWindow, bool styleBit80) const;
  virtual void DrawTabNcFrame(QPainter& dc, const QRect& rect, const QWidget* owner) {
    DrawTabClientFrame(dc, rect, owner);
  }
  // Draws the icon in the item and answers the rectangle left for the text.
  virtual QRect DrawItemIcon(QPainter& dc, bool horizontal, bool hasText, const QIcon& icon, QSize iconSize,
                             const QRect& item, bool pushed, bool enabled, bool hover, int alignment, bool rightToLeft);
  virtual void DrawNcAreaButton(QPainter& dc, const NcButtonPaintParams& params);
  virtual void DrawMdiButtonGlyph(QPainter& dc, SystemCommand command, const QRect& rect, bool selected, bool pushed,
                                  bool enabled);
  virtual void DrawPushButton(QPainter& dc, const PushButtonPaintParams& params);
  virtual QSize GetDragMarkerSize() const { return {6, 6}; }
  virtual void DrawDragInsertMarker(QPainter& dc, const QRect& rect, bool atStart, bool vertical);
  virtual void DrawDoubleFrame(QPainter& dc, const QRect& rect);
  virtual void DrawMenuItem(QPainter& dc, const MenuItemPaintParams& params);
  virtual void DrawMenuSeparator(QPainter& dc, const QRect& rect, int iconColumnWidth, bool rarelyUsed,
                                 const QWidget* owner);
  virtual void DrawSeparator(QPainter& dc, const QRect& rect, bool verticalLine, bool transparent,
                             const QWidget* owner);
  virtual void DrawBarGripper(QPainter& dc, const FramePaintParams& params);
  virtual void DrawMiniFrameBorder(QPainter& dc, const FramePaintParams& params);
  virtual void DrawEditFrame(QPainter& dc, const ControlFramePaintParams& params);
  virtual void DrawComboFrame(QPainter& dc, const ComboFramePaintParams& params);
  virtual int GetTextHeight(bool bold) const;
  virtual int GetMenuShadowSize() const { return 4; }
  virtual int GetMenuBorderSize() const { return 2; }
  virtual void DrawTripleFrame(QPainter& dc, const QRect& rect);
  virtual bool IsMenuJoinedToButton() const { return false; }
  // joinedSide: 1 bottom, 2 top, 3 left, 4 right, anything else none.
  virtual void DrawMenuBorder(QPainter& dc, const QRect& menu, const QRect& opener, int joinedSide,
                              const QWidget* owner);
  virtual void DrawBarBorders(QPainter& dc, const GripperPaintParams& params);
  virtual int GetDockingStyle() const { return 0; }
  virtual int GetTabStyle() const { return 0; }
  virtual bool IsBackgroundGradientLook(const QWidget*) const { return false; }
  virtual bool DrawDialogBackground(QPainter& dc, const QRect& rect, const QRect& clientRect, const QWidget* owner);
  virtual bool DrawDockerBackground(QPainter& dc, const QWidget* control, bool clientMapping = true);
  virtual void DrawControlBarClientArea(QPainter& dc, const QRect& rect, const QWidget* owner);
  virtual void DrawDockBarBackground(QPainter& dc, const QRect& rect, const QWidget* owner);
  virtual void DrawSolidArea(QPainter& dc, const QRect& rect, const QWidget* owner);
  // axis: the left and right arrows; direction: left or up, else right or down.
  virtual void DrawScrollArrowButton(QPainter& dc, bool axis, const QRect& rect, bool direction, bool hover,
                                     bool pushed, const QWidget* owner);
  virtual void DrawIconTextItem(QPainter& dc, const IconTextItemParams& item);
  virtual void OnSysColorChange();
  virtual void OnSettingChange();
  virtual void OnDisplayChange();
  virtual void OnThemeChanged();
  virtual QSize GetToolBarButtonExtraSize(bool) const { return {0, 0}; }
  virtual void DrawComboField(QPainter& dc, const ComboFieldParams& field);
  virtual std::optional<QColor> GetDisabledIconColor() const { return std::nullopt; }
  virtual double GetDisabledIconLightness() const { return 0.0; }
  virtual QSize GetToolBarButtonMargin() const { return {0, 0}; }
  virtual void DrawSizeGrip(QPainter& dc, const QRect& rect, const QWidget* owner);
  virtual void DrawCaptionPanelArea(QPainter& dc, const QRect& rect, const QWidget* owner);
  virtual void DrawCaptionPanelFrame(QPainter& dc, const QRect& rect);
  virtual void DrawCaptionPanelButton(QPainter& dc, const QRect& rect, const QString& text, const QIcon& icon,
                                      bool framed, bool pushed, bool hover);
  virtual void DrawCaptionPanelTitle(QPainter& dc, const QRect& rect, const QString& text);
  virtual void DrawCaptionPanelTitleArea(QPainter& dc, const QRect& rect, const QString& text);
  virtual void DrawCaptionPanelItem(QPainter& dc, const QRect& rect, const QString& text, const QIcon& icon,
                                    bool showText, bool pushed, bool hover, bool thirdState, bool last);
  virtual void DrawCaptionPanelSubtitle(QPainter& dc, const QRect& rect, const QString& text);
  virtual void DrawCaptionPanelSubtitleArea(QPainter& dc, const QRect& rect, const QString& text);
  virtual void DrawCaptionPanelGlyphButton(QPainter& dc, const QRect& rect);
  virtual void DrawCaptionPanelBackground(QPainter& dc, const QRect& rect, bool withGripper);
  virtual void DrawCaptionPanelGripper(QPainter& dc, const QRect& rect, int verticalOffset);
  virtual void DrawDatePickerButton(QPainter& dc, const QRect& rect, const QString& text, bool flat, bool border,
                                    bool pushed, bool hover, const QWidget* owner);
  virtual void DrawDatePickerBackground(QPainter& dc, const QRect& rect, const QWidget* owner);
  virtual void DrawDatePickerArea(QPainter& dc, const QRect& outer, const QRect& inner, const QWidget* owner);
  virtual void DrawDatePickerFrame(QPainter& dc, const QRect& rect, const QWidget* owner);
  virtual void DrawDatePickerHeaderFrame(QPainter& dc, const QRect& frame, const QRect& inner, const QWidget* owner);
  virtual void DrawUndoRedoCaption(QPainter& dc, const QRect& rect, const QString* text, const QWidget* owner);
  virtual bool CreateDockMarkerWindows(QWidget* parent, int kind, const QRect& container, DockMarkerWindowMaker& maker,
                                       std::vector<std::unique_ptr<QWidget>>& windows);
  // Recolours the pictures of a dock marker of the given kind to the theme; the key colour stays transparent.
  virtual void AdjustDockMarkerBitmaps(int kind, QImage& normal, QColor normalKey, QImage& hover, QColor hoverKey);
  // pixels: 32-bit, width x height, the bottom row first.
  virtual void ShadeDockHighlightPixels(std::uint32_t* pixels, int width, int height, bool restricted,
                                        const QRect& first, const QRect& second, std::optional<QColor> fill,
                                        std::optional<QColor> border, int borderWidth);
  virtual void DrawToolBarChildControlBackground(QPainter&, const QRect&, const QWidget*) {}
  virtual std::optional<QColor> GetControlTextColor(const QWidget*) const { return std::nullopt; }
  virtual bool DrawCheckBoxGlyph(QPainter&, const QRect&, const QWidget*) { return false; }

  // Resources.
  const QFont& font(FontSlot slot) const { return fonts_[static_cast<std::size_t>(slot)]; }
  const QBrush& halftoneBrush(HalftoneBrush which) const { return halftone_[static_cast<std::size_t>(which)]; }
  int InstallColor(const QColor& color, int position = -1);
  void mapColor(int translatedIndex, int tablePosition) { indexMap_[translatedIndex] = tablePosition; }
  void mapNewColor(int translatedIndex, const QColor& color) { mapColor(translatedIndex, InstallColor(color)); }
  int colorTableSize() const { return static_cast<int>(colors_.size()); }
  const std::vector<QColor>& palette() const { return palette_; }
  int iconStyle() const { return iconStyle_; }

  // Process-wide font overrides that the program sets from its string table before it installs a theme.
  static void setFontFaceOverride(const QString& face, int pixelHeight = 0);

  // Draws a line of text the way the painters do: '&' marks the mnemonic, an end ellipsis where asked.
  void drawText(QPainter& dc, const QRect& rect, const QString& text, int flags, const QColor& color, const QFont& font,
                bool endEllipsis = false) const;
  // Text turned by 270 (reading down) or 90 degrees (reading up), centred in the rectangle.
  void drawTurnedText(QPainter& dc, const QRect& rect, const QString& text, const QColor& color, const QFont& font,
                      bool readsUp) const;

 protected:
  // The push-button body shared by the XP family, and the classic one.
  void drawPushButtonClassic(QPainter& dc, const PushButtonPaintParams& params);
  void drawPushButtonXp(QPainter& dc, const PushButtonPaintParams& params);
  void drawPushButtonContent(QPainter& dc, const PushButtonPaintParams& params, const QRect& content,
                             const QRect& dropPart, bool pressedLook, bool xp);
  void drawNcAreaButtonClassic(QPainter& dc, const NcButtonPaintParams& params);
  void drawMenuItemClassic(QPainter& dc, const MenuItemPaintParams& params);
  void drawBarGripperClassic(QPainter& dc, const FramePaintParams& params);
  void drawTabItemShape(QPainter& dc, const TabItemParams& tab, bool drawIcon, const std::optional<QColor>& text,
                        const std::optional<QColor>& background, const std::optional<QColor>& light,
                        const std::optional<QColor>& dark, const std::optional<QColor>& separator);
  void drawTabContent(QPainter& dc, const TabItemParams& tab, const QRect& content, bool drawIcon, const QColor& text);
  void drawCaptionText(QPainter& dc, const FramePaintParams& params, const QColor& color);
  void drawSizeGripLines(QPainter& dc, const QRect& rect);
  void drawMenuArrow(QPainter& dc, const QRect& area, bool rightToLeft, const QColor& color);
  QColor pushedFill(const PushButtonPaintParams& p) const;
  // Common to every theme: each step needs the previous one's results.
  void resynchronise();
  void syncSystemColors();
  void clearTranslatedColors();

  std::vector<QColor> colors_;
  std::vector<QBrush> brushes_;
  std::unordered_map<int, int> indexMap_;
  std::vector<QColor> palette_;
  std::array<QBrush, kHalftoneCount> halftone_{};
  std::array<QFont, kFontCount> fonts_{};
  int iconStyle_ = 32;
};

}  // namespace velto::toolkit
