#pragma once

#include <QProxyStyle>
#include <QStyleOption>
#include <functional>
#include <string_view>

class QAction;

// The style through which Qt's own widgets paint with the installed theme: buttons, menus and their borders, bar
// backgrounds, grippers, separators, tabs, edit and combo frames, dock titles and size grips, and the palette, font
// and metrics. What the themes do not paint falls through to the Fusion style beneath, in the theme's palette.
namespace velto::toolkit {

class ThemeStyle : public QProxyStyle {
 public:
  ThemeStyle();

  // Installs a theme by class name and restyles every open window at once; false for an unknown class, which
  // leaves the installed theme in place.
  static bool applyTheme(std::string_view className);

  // Draws over a menu item once the theme has painted it (the program's line samples); returns whether it drew.
  // The rectangle is the item's; right to left when the menu is laid out so.
  using MenuItemOverlay = std::function<bool(QPainter& painter, const QAction& action, const QRect& item, bool rtl)>;
  static void setMenuItemOverlay(MenuItemOverlay overlay);

  QPalette standardPalette() const override;
  void polish(QApplication* app) override;
  void polish(QWidget* widget) override;
  void unpolish(QWidget* widget) override;
  using QProxyStyle::polish;
  using QProxyStyle::unpolish;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget = nullptr) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget = nullptr) const override;
  QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget = nullptr) const override;
  QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const override;
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void drawMenuItem(const QStyleOptionMenuItem* option, QPainter* painter, const QWidget* widget) const;
  void drawMenuFrame(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
  void drawToolButton(const QStyleOptionToolButton* option, QPainter* painter, const QWidget* widget) const;
  void drawMenuBarItem(const QStyleOptionMenuItem* option, QPainter* painter, const QWidget* widget) const;
  void drawTab(const QStyleOptionTab* option, QPainter* painter, const QWidget* widget) const;
  void drawSpinBox(const QStyleOptionSpinBox* option, QPainter* painter, const QWidget* widget) const;
  void drawComboBox(const QStyleOptionComboBox* option, QPainter* painter, const QWidget* widget) const;
  void drawDockTitle(const QStyleOptionDockWidget* option, QPainter* painter, const QWidget* widget) const;
  void drawPushButton(const QStyleOptionButton* option, QPainter* painter, const QWidget* widget) const;
  int menuIconColumnWidth(const QWidget* menu) const;
};

}  // namespace velto::toolkit
