/*
 * Gives Qt widgets the look of the theme currently held by the paint manager holder, as a proxy
 * over Fusion. Qt calls the draw overrides with a style option; these copy its state into the
 * paint manager's parameter structs and leave the pixels to the theme, while elements not handled
 * here go on to the base style. Sizes and sub-rectangles come from the same few constants and
 * metrics that the painting uses, so a width changed in one place has to agree with the others.
 * Switching themes replaces the held theme first and then installs a new style object, whose
 * polish step reads palette and font from it. An event filter on some widgets paints backgrounds
 * before the widget paints itself and passes desktop look changes on to the theme.
 */
#include "toolkit/core/theme/style/theme_style.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <tuple>

#include "toolkit/core/theme/colour/colour_math.h"
#include "toolkit/core/theme/draw/draw_functions.h"
#include "toolkit/core/theme/draw/rect.h"
#include "toolkit/core/theme/glyph/predefined_glyphs.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager.h"

namespace velto::toolkit {

namespace {

// Asked of the holder on each use instead of being stored, so drawing that follows applyTheme
// works with whatever theme the holder has by then.
CExtPaintManager& theme() { return g_PaintManager().theme(); }

constexpr int kIconSize = 16;
// Shared by drawComboBox and by the combo and spin box branches of subControlRect. The painted
// button and the area that reacts to the mouse stay the same size only while they all use this
// value.
constexpr int kComboButtonWidth = 16;
// Width of the part of a tool button that opens its menu. subControlRect, sizeFromContents,
// drawToolButton and PM_MenuButtonIndicator all rely on it, so the space reserved equals the space
// drawn.
constexpr int kDropPartWidth = 11;
constexpr int kMenuSeparatorHeight = 5;

bool isEnabled(const QStyleOption* o) { return (o->state & QStyle::State_Enabled) != 0; }
// A disabled widget never counts as hovered, even with the mouse over it, so callers need no
// separate check.
bool isHovered(const QStyleOption* o) { return isEnabled(o) && (o->state & QStyle::State_MouseOver) != 0; }

// The side of the menu that touches the menu-bar item which opened it, and that item's rectangle in the menu's
// coordinates; side 0 when the menu was not opened from a menu bar.
int joinedSide(const QWidget* menu, QRect* opener) {
  // Only a menu whose parent is a menu bar, and which belongs to the bar's active item, can be
  // joined. Submenus and context menus leave here with 0 and do not touch the output rectangle.
  const auto* bar = menu != nullptr ? qobject_cast<const QMenuBar*>(menu->parentWidget()) : nullptr;
  if (bar == nullptr || bar->activeAction() == nullptr || bar->activeAction()->menu() != menu) return 0;
  const QRect item = bar->actionGeometry(bar->activeAction());
  // The bar and the menu are separate windows, so both rectangles go through global coordinates
  // before they are compared.
  const QRect global(bar->mapToGlobal(item.topLeft()), item.size());
  const QRect menuGlobal(menu->mapToGlobal(QPoint(0, 0)), menu->size());
  *opener = global.translated(-menuGlobal.topLeft());
  // One pixel of slack is allowed. An item at global y 100 with height 20 and a menu at y 120 give
  // 100 + 20 - 120 = 0, so the menu hangs below and the result is 2. A menu at y 40 with height 60
  // ends at 100, where the item starts, and gives 1. A menu that Qt had to move elsewhere on the
  // screen matches neither test and gives 0.
  if (std::abs(global.y() + global.height() - menuGlobal.y()) <= 1) return 2;
  if (std::abs(menuGlobal.y() + menuGlobal.height() - global.y()) <= 1) return 1;
  return 0;
}

// Starting point for the button-like controls. It fills in just what can be read from any style
// option; callers then add text and icon and override the states that mean something else for
// their control.
CExtPaintManager::PushButtonPaintParams buttonParams(const QStyleOption* o, const QWidget* w) {
  CExtPaintManager::PushButtonPaintParams p;
  p.owner = w;
  p.rect = o->rect;
  p.enabled = isEnabled(o);
  p.hover = isHovered(o);
  // A checked button (State_On) looks the same as one held down. Split tool buttons and menu bar
  // items need a finer distinction and set this again themselves.
  p.pushed = (o->state & (QStyle::State_Sunken | QStyle::State_On)) != 0;
  p.forceRightToLeft = o->direction == Qt::RightToLeft;
  return p;
}

// Draws the glyph once for normal and once for double-density screens, so QIcon can pick a sharp
// picture for either.
QIcon glyphIcon(int position, const QColor& ink) {
  QIcon icon;
  const CExtPaintManagerGlyph& glyph = glyphAt(position);
  for (qreal ratio : {1.0, 2.0}) {
    // At ratio 2.0 the pixmap has 20 x 20 device pixels but, once the ratio is set, still measures
    // 10 x 10 for the painter. That is why the same target rectangle serves both passes.
    QPixmap pixmap(QSize(10, 10) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The ink sits at index 1 and index 0 holds an invalid colour; chevronIcon and drawSpinBox
    // pass their glyph colours in the same layout.
    const QColor colours[] = {QColor(), ink};
    theme().DrawGlyphCentered(p, QRect(0, 0, 10, 10), glyph, colours);
    // The painter is closed before the icon takes its copy, so no painter is still active on the
    // pixmap at that moment.
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// Works like glyphIcon, but takes the glyph itself instead of a position and lets the caller
// choose the box.
QIcon chevronIcon(const CExtPaintManagerGlyph& glyph, const QColor& ink, QSize box) {
  QIcon icon;
  for (qreal ratio : {1.0, 2.0}) {
    QPixmap pixmap(box * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor colours[] = {QColor(), ink};
    theme().DrawGlyphCentered(p, QRect(QPoint(0, 0), box), glyph, colours);
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

// The proxy takes ownership of the Fusion style created here. Fusion answers whatever the
// overrides below pass on.
ThemeStyle::ThemeStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

// Returns false, leaving the application's style as it was, if the holder does not accept the
// class name. The replacement has to come before the new style is installed, because installing it
// runs polish, which reads the palette and font from the theme. QApplication owns the new style
// and disposes of the previous one.
bool ThemeStyle::applyTheme(std::string_view className) {
  if (!g_PaintManager().ReplacePaintManagerByClass(className)) return false;
  // A fresh style re-polishes every widget and sends each a style change, so open windows, open menus included,
  // take the new palette, font and metrics at once.
  QApplication::setStyle(new ThemeStyle());
  return true;
}

// Maps the theme's colours to Qt's palette roles. polish applies the result to the application,
// and eventFilter applies it again after a desktop look change.
QPalette ThemeStyle::standardPalette() const {
  const CExtPaintManager& t = theme();
  QPalette p;
  // Without a colour group, setColor writes the role for the active, inactive and disabled groups
  // together.
  auto set = [&](QPalette::ColorRole role, int index) { p.setColor(role, t.GetColor(index)); };
  set(QPalette::Window, element_color::kFace);
  set(QPalette::WindowText, sys_color::kWindowText);
  set(QPalette::Base, sys_color::kWindow);
  set(QPalette::AlternateBase, xp_color::kMenuFace);
  set(QPalette::Text, sys_color::kWindowText);
  set(QPalette::Button, sys_color::kBtnFace);
  set(QPalette::ButtonText, sys_color::kBtnText);
  set(QPalette::Light, sys_color::kBtnHighlight);
  set(QPalette::Midlight, sys_color::k3dLight);
  set(QPalette::Mid, sys_color::kBtnShadow);
  set(QPalette::Dark, sys_color::kBtnShadow);
  set(QPalette::Shadow, sys_color::k3dDkShadow);
  set(QPalette::Highlight, sys_color::kHighlight);
  set(QPalette::HighlightedText, sys_color::kHighlightText);
  set(QPalette::ToolTipBase, sys_color::kInfoBk);
  set(QPalette::ToolTipText, sys_color::kInfoText);
  set(QPalette::Link, sys_color::kHotLight);
  set(QPalette::PlaceholderText, sys_color::kGrayText);
  p.setColor(QPalette::BrightText, QColor(255, 255, 255));
  // The disabled colours have to come after the general ones, since each call of the lambda above
  // also writes the disabled group and would overwrite them.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, t.GetColor(sys_color::kGrayText));
  p.setColor(QPalette::Disabled, QPalette::Base, t.GetColor(sys_color::kBtnFace));
  return p;
}

// The base style goes first, so the theme's palette and font are the ones that remain.
void ThemeStyle::polish(QApplication* app) {
  QProxyStyle::polish(app);
  app->setPalette(standardPalette());
  app->setFont(theme().font(CExtPaintManager::FontSlot::Normal));
}

void ThemeStyle::polish(QWidget* widget) {
  QProxyStyle::polish(widget);
  // WA_Hover makes Qt repaint the widget when the mouse enters or leaves. Without it
  // State_MouseOver would only show up at the next unrelated repaint, and the hover look would lag
  // or stick.
  if (qobject_cast<QPushButton*>(widget) || qobject_cast<QComboBox*>(widget) || qobject_cast<QLineEdit*>(widget) ||
      qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QTabBar*>(widget) || qobject_cast<QToolButton*>(widget) ||
      qobject_cast<QMenuBar*>(widget))
    widget->setAttribute(Qt::WA_Hover, true);
  // The frames, their status bars and tabbed MDI areas (which may speak for a frame), and the tab strips.
  if (qobject_cast<QMainWindow*>(widget) || qobject_cast<QTabBar*>(widget) || qobject_cast<QStatusBar*>(widget) ||
      qobject_cast<QMdiArea*>(widget))
    widget->installEventFilter(this);
}

// The filter is removed from whatever widget arrives, including those polish never gave one; Qt
// ignores the removal in that case. Without it a widget would keep filtering through a style it no
// longer uses.
void ThemeStyle::unpolish(QWidget* widget) {
  widget->removeEventFilter(this);
  QProxyStyle::unpolish(widget);
}

// Both handled events return false, so the widget still receives them. For Paint this means the
// background is laid down first and the widget's own painting lands on top.
bool ThemeStyle::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ThemeChange) {
    // A change of the desktop's look re-synchronises the theme once per frame: the window that speaks for it
    // relays the change.
    auto* widget = qobject_cast<QWidget*>(watched);
    // Several filtered widgets can belong to one frame and each gets the event; this test lets one
    // of them act. The palette is rebuilt only after the theme has refreshed, because it is read
    // from the theme's colours.
    if (widget != nullptr && CExtPaintManagerHolder::speaksForFrame(widget)) {
      g_PaintManager().OnThemeChanged(widget);
      QApplication::setPalette(standardPalette());
    }
    return false;
  }
  if (event->type() != QEvent::Paint) return QProxyStyle::eventFilter(watched, event);
  // Backgrounds that the widgets themselves never paint: the frame behind its bars, the strip behind the tabs.
  if (auto* main = qobject_cast<QMainWindow*>(watched)) {
    // The painter lives only inside this branch, as does the one for tab bars. It must be gone
    // before the widget's own paint handler opens another on the same widget.
    QPainter p(main);
    theme().DrawDockBarBackground(p, main->rect(), main);
  } else if (auto* tabs = qobject_cast<QTabBar*>(watched)) {
    QPainter p(tabs);
    // The side tells where the tabs sit: 0 above the client area, 1 below it, 2 to its left and 3
    // to its right. The shapes not listed, which are the north ones, keep 0.
    int side = 0;
    switch (tabs->shape()) {
      case QTabBar::RoundedSouth:
      case QTabBar::TriangularSouth:
        side = 1;
        break;
      case QTabBar::RoundedWest:
      case QTabBar::TriangularWest:
        side = 2;
        break;
      case QTabBar::RoundedEast:
      case QTabBar::TriangularEast:
        side = 3;
        break;
      default:
        break;
    }
    // The strip is the band along the client area that carries the edge line.
    const QRect r = tabs->rect();
    // The band is two pixels thick. QRect's right() and bottom() name the last pixel inside, so a
    // bar 30 high at y 0 has bottom() 29 and the strip starts at 28, covering rows 28 and 29. Tabs
    // below or to the right of the client area have the strip at their first rows or columns
    // instead.
    QRect strip;
    switch (side) {
      case 1:
        strip = QRect(r.x(), r.y(), r.width(), 2);
        break;
      case 2:
        strip = QRect(r.right() - 1, r.y(), 2, r.height());
        break;
      case 3:
        strip = QRect(r.x(), r.y(), 2, r.height());
        break;
      default:
        strip = QRect(r.x(), r.bottom() - 1, r.width(), 2);
        break;
    }
    theme().DrawTabArea(p, r, strip, side, false, tabs);
  }
  return false;
}

// 16 + 8 gives 24 pixels, counted from the left edge of a menu item. The panel, the items, the
// separators and the size calculation all start from this figure, so the column runs unbroken down
// the menu.
int ThemeStyle::menuIconColumnWidth(const QWidget*) const { return kIconSize + 8; }

// Cases that return have finished the element, even if they drew nothing; only the default reaches
// the base style.
void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
  CExtPaintManager& t = theme();
  switch (element) {
    case PE_PanelButtonTool: {
      auto p = buttonParams(option, widget);
      t.DrawPushButton(*painter, p);
      return;
    }
    case PE_PanelButtonCommand:
    case PE_PanelButtonBevel: {
      auto p = buttonParams(option, widget);
      // Command buttons always get a full face here, whatever the struct starts with; the tool
      // button panel above leaves that default alone.
      p.flat = false;
      t.DrawPushButton(*painter, p);
      return;
    }
    // Left blank on purpose of the look: returning here keeps the base style from adding its own
    // frames around these elements.
    case PE_FrameButtonTool:
    case PE_FrameTabBarBase:
    case PE_FrameStatusBarItem:
      return;
    case PE_FrameMenu:
      drawMenuFrame(option, painter, widget);
      return;
    case PE_PanelMenu: {
      // The menu's background is an item without text, so that the icon column runs through the margins.
      CExtPaintManager::MenuItemPaintParams empty;
      empty.owner = widget;
      empty.itemRect = QRect();
      empty.innerRect = option->rect;
      // The panel's rectangle starts at the menu's outer edge while items start inside the border,
      // so the border is added. With a border of 3 the column ends at 3 + 24 = 27, which is also
      // where drawMenuItem ends it for an item at x 3.
      empty.iconColumnWidth = menuIconColumnWidth(widget) + t.GetMenuBorderSize();
      PainterState state(*painter);
      fillSolid(*painter, option->rect, t.GetMenuBackgroundColor(widget));
      // For lower theme ids the plain fill is the whole background; the others get the textless
      // item on top of it.
      if (t.GetThemeId() >= 2) {
        empty.itemRect = option->rect;
        t.DrawMenuItem(*painter, empty);
      }
      return;
    }
    case PE_PanelMenuBar:
      t.DrawControlBarClientArea(*painter, option->rect, widget);
      return;
    case PE_PanelToolBar:
      // Uses the whole bar and not just the rectangle in the option, which serves only when no
      // widget is given.
      t.DrawControlBarClientArea(*painter, widget != nullptr ? widget->rect() : option->rect, widget);
      return;
    case PE_PanelStatusBar:
      t.DrawControlBarClientArea(*painter, option->rect, widget);
      return;
    case PE_IndicatorToolBarHandle: {
      CExtPaintManager::FramePaintParams p;
      p.owner = widget;
      p.frameRect = option->rect;
      p.horizontalBar = (option->state & State_Horizontal) != 0;
      t.DrawBarGripper(*painter, p);
      return;
    }
    case PE_IndicatorToolBarSeparator:
      t.DrawSeparator(*painter, option->rect, (option->state & State_Horizontal) != 0, true, widget);
      return;
    case PE_PanelLineEdit: {
      const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
      PainterState state(*painter);
      fillSolid(*painter, option->rect,
                t.GetColor(isEnabled(option) ? sys_color::kWindow : sys_color::kBtnFace, widget));
      // A line edit without a frame, such as one embedded in another control, reports no line
      // width and gets the fill alone. The enclosing control then draws the only frame.
      if (frame != nullptr && frame->lineWidth > 0) drawPrimitive(PE_FrameLineEdit, option, painter, widget);
      return;
    }
    case PE_FrameLineEdit: {
      CExtPaintManager::ControlFramePaintParams p;
      p.owner = widget;
      // The theme receives a rectangle four pixels inside the control. drawSpinBox uses the same
      // inset, so that both kinds of field get matching frames.
      p.rect = deflated(option->rect, 4, 4);
      p.enabled = isEnabled(option);
      p.hover = isHovered(option);
      p.focus = (option->state & State_HasFocus) != 0;
      t.DrawEditFrame(*painter, p);
      return;
    }
    case PE_FrameTabWidget:
      t.DrawTabClientFrame(*painter, option->rect, widget);
      return;
    case PE_FrameDockWidget: {
      CExtPaintManager::FramePaintParams p;
      p.owner = widget;
      p.frameRect = option->rect;
      // Taken from the metric that Qt's layout also uses, so the border drawn fills the space left
      // around the dock's contents.
      const int fw = pixelMetric(PM_DockWidgetFrameWidth, option, widget);
      p.innerRect = deflated(option->rect, fw, fw);
      p.active = widget != nullptr && widget->isActiveWindow();
      t.DrawMiniFrameBorder(*painter, p);
      return;
    }
    default:
      QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
}

// Draws the menu's border, open towards the menu bar item when the theme joins the two. If the
// theme does not join them, or the menu did not come from a menu bar, the side is 0 and an empty
// opener gives a closed border.
void ThemeStyle::drawMenuFrame(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
  QRect opener;
  const int side = theme().IsMenuJoinedToButton() ? joinedSide(widget, &opener) : 0;
  // The menu's first row on the joined side stands for the row it shares with the item that opened it, so the
  // border's opening lands inside the window.
  QRect menu = option->rect;
  // For an item 20 high directly above, the opener covers rows -20 to -1 in menu coordinates,
  // entirely outside the window. Moved down by one it covers -19 to 0, so row 0 belongs to the
  // item and the menu's own border starts at row 1. Side 1 mirrors this at the bottom: in a menu
  // 60 high, row 59 goes to the item and the border ends at row 58.
  if (side == 2) {
    menu.setTop(menu.top() + 1);
    opener.translate(0, 1);
  } else if (side == 1) {
    menu.setBottom(menu.bottom() - 1);
    opener.translate(0, -1);
  }
  theme().DrawMenuBorder(*painter, menu, side != 0 ? opener : QRect(), side, widget);
}

namespace {
// One overlay serves the whole process and is created on first use. Because it is not a member, it
// outlives the style object that applyTheme replaces.
ThemeStyle::MenuItemOverlay& menuItemOverlay() {
  static ThemeStyle::MenuItemOverlay overlay;
  return overlay;
}
}  // namespace

// Takes the place of the previous overlay; passing an empty one switches the hook off, since
// drawControl tests it before calling. Menus already on screen show the change at their next
// repaint.
void ThemeStyle::setMenuItemOverlay(MenuItemOverlay overlay) { menuItemOverlay() = std::move(overlay); }

// A case that leaves by break, usually because the option was not of the expected type, falls
// through to the base style at the end. Cases that return have drawn all there is to draw.
void ThemeStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
  CExtPaintManager& t = theme();
  switch (element) {
    case CE_MenuItem:
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        drawMenuItem(item, painter, widget);
        // The overlay runs after the item, so it draws on top of it. The option carries no action,
        // so the action is looked up by the centre of the item's rectangle.
        if (const auto* menu = qobject_cast<const QMenu*>(widget); menu != nullptr && menuItemOverlay()) {
          if (const QAction* action = menu->actionAt(item->rect.center()))
            menuItemOverlay()(*painter, *action, item->rect, item->direction == Qt::RightToLeft);
        }
        return;
      }
      break;
    // Nothing to do, because PE_PanelMenu has already filled the whole panel, icon column
    // included.
    case CE_MenuEmptyArea:
      return;
    case CE_MenuBarItem:
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        drawMenuBarItem(item, painter, widget);
        return;
      }
      break;
    case CE_MenuBarEmptyArea:
      t.DrawControlBarClientArea(*painter, option->rect, widget);
      return;
    case CE_ToolBar:
      t.DrawControlBarClientArea(*painter, option->rect, widget);
      return;
    // drawTab paints shape, icon and text together for either element. The separate label element
    // below therefore draws nothing; otherwise the text would appear twice.
    case CE_TabBarTab:
    case CE_TabBarTabShape:
      if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
        drawTab(tab, painter, widget);
        return;
      }
      break;
    case CE_TabBarTabLabel:
      return;
    case CE_DockWidgetTitle:
      if (const auto* dock = qstyleoption_cast<const QStyleOptionDockWidget*>(option)) {
        drawDockTitle(dock, painter, widget);
        return;
      }
      break;
    // The theme is asked only for the bottom right grip; those in other corners are left to the
    // base style.
    case CE_SizeGrip:
      if (const auto* grip = qstyleoption_cast<const QStyleOptionSizeGrip*>(option);
          grip != nullptr && grip->corner == Qt::BottomRightCorner) {
        t.DrawSizeGrip(*painter, option->rect, widget);
        return;
      }
      break;
    case CE_PushButton:
      if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
        drawPushButton(button, painter, widget);
        return;
      }
      break;
    default:
      break;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

// Turns one menu entry into the theme's item parameters. Separators and scroll arrows have drawing
// calls of their own, and empty areas and margins need nothing beyond the panel's background.
void ThemeStyle::drawMenuItem(const QStyleOptionMenuItem* o, QPainter* painter, const QWidget* widget) const {
  CExtPaintManager& t = theme();
  const int column = menuIconColumnWidth(widget);
  // The icon column starts at the menu's border, left of the item's own rectangle.
  const int border = t.GetMenuBorderSize();
  const QRect item = o->rect;
  if (o->menuItemType == QStyleOptionMenuItem::Separator) {
    // Widens the band to the left, up to the border, and lengthens the column by the same amount.
    // With a border of 3 and an item at x 5, the band starts at 3 and the column is 24 + 2 = 26
    // wide, so it still ends at 29. The max keeps an item that starts left of the border from
    // being narrowed.
    const QRect band = item.adjusted(-std::max(0, item.x() - border), 0, 0, 0);
    t.DrawMenuSeparator(*painter, band, column + (item.x() - band.x()), false, widget);
    return;
  }
  if (o->menuItemType == QStyleOptionMenuItem::Scroller) {
    t.DrawScrollArrowButton(*painter, false, item, (o->state & State_DownArrow) == 0, isHovered(o), false, widget);
    return;
  }
  if (o->menuItemType == QStyleOptionMenuItem::EmptyArea || o->menuItemType == QStyleOptionMenuItem::Margin) return;
  CExtPaintManager::MenuItemPaintParams p;
  p.owner = widget;
  p.itemRect = item;
  p.innerRect = item.adjusted(-std::max(0, item.x() - border), 0, 0, 0);
  p.iconColumnWidth = column + (item.x() - p.innerRect.x());
  // Qt puts the shortcut behind a tab: "Open\tCtrl+O" becomes "Open" and "Ctrl+O". Without a tab
  // the whole text is the label and the shortcut is empty. sizeFromContents splits the same way,
  // so the measured and drawn parts agree.
  const qsizetype tab = o->text.indexOf(QLatin1Char('\t'));
  p.text = tab >= 0 ? o->text.left(tab) : o->text;
  p.accelText = tab >= 0 ? o->text.mid(tab + 1) : QString();
  p.icon = o->icon;
  p.popup = o->menuItemType == QStyleOptionMenuItem::SubMenu;
  // A disabled entry can be the current one during keyboard use but is never shown as selected.
  p.selected = (o->state & State_Selected) != 0 && isEnabled(o);
  p.enabled = isEnabled(o);
  // The check type decides between a check mark and a radio mark, so at most one of the two flags
  // is set, and neither for an unchecked entry.
  p.checked = o->checkType == QStyleOptionMenuItem::NonExclusive && o->checked;
  p.radio = o->checkType == QStyleOptionMenuItem::Exclusive && o->checked;
  t.DrawMenuItem(*painter, p);
}

// The bar's background goes down first, since an idle item is drawn with a transparent face over
// it.
void ThemeStyle::drawMenuBarItem(const QStyleOptionMenuItem* o, QPainter* painter, const QWidget* widget) const {
  CExtPaintManager& t = theme();
  t.DrawControlBarClientArea(*painter, o->rect, widget);
  auto p = buttonParams(o, widget);
  // Selection replaces the mouse-over state here, so that an item reached by keyboard lights up
  // like one under the mouse. An item whose menu is open is sunken as well as selected, and pushed
  // then wins over hover.
  p.hover = (o->state & State_Selected) != 0 && isEnabled(o);
  p.pushed = (o->state & State_Sunken) != 0;
  if (p.pushed) p.hover = false;
  p.transparentBackground = !p.hover && !p.pushed;
  p.text = o->text;
  t.DrawPushButton(*painter, p);
}

// Face, label, icon and focus mark go to the theme in a single call, so the base style is not
// asked for a separate bevel or label.
void ThemeStyle::drawPushButton(const QStyleOptionButton* o, QPainter* painter, const QWidget* widget) const {
  auto p = buttonParams(o, widget);
  p.flat = (o->features & QStyleOptionButton::Flat) != 0;
  p.text = o->text;
  p.icon = o->icon;
  p.iconSize = o->iconSize;
  p.defaultButton = (o->features & QStyleOptionButton::DefaultButton) != 0;
  p.drawFocusRect = (o->state & State_HasFocus) != 0;
  p.dropDown = (o->features & QStyleOptionButton::HasMenu) != 0;
  theme().DrawPushButton(*painter, p);
}

// Describes one tab to the theme, with the strip's orientation derived from the tab shape.
void ThemeStyle::drawTab(const QStyleOptionTab* o, QPainter* painter, const QWidget* widget) const {
  CExtPaintManager::TabItemParams tab;
  tab.tabWindow = widget;
  tab.itemRect = o->rect;
  tab.selected = (o->state & State_Selected) != 0;
  tab.text = o->text;
  tab.icon = o->icon;
  // An option without a valid icon size gets 16 x 16.
  tab.iconSize = o->iconSize.isValid() ? o->iconSize : QSize(kIconSize, kIconSize);
  tab.font = widget != nullptr ? widget->font() : theme().font(CExtPaintManager::FontSlot::Normal);
  // North tabs rely on the defaults of the parameter struct. South clears the leading side, east
  // clears it too and makes the strip vertical, and west makes the strip vertical with its text
  // turned the other way.
  switch (o->shape) {
    case QTabBar::RoundedSouth:
    case QTabBar::TriangularSouth:
      tab.leadingSide = false;
      break;
    case QTabBar::RoundedWest:
    case QTabBar::TriangularWest:
      tab.horizontalStrip = false;
      tab.invertedVerticalText = true;
      break;
    case QTabBar::RoundedEast:
    case QTabBar::TriangularEast:
      tab.horizontalStrip = false;
      tab.leadingSide = false;
      break;
    default:
      break;
  }
  tab.centredText = true;
  theme().DrawTabItem(*painter, tab);
}

void ThemeStyle::drawDockTitle(const QStyleOptionDockWidget* o, QPainter* painter, const QWidget* widget) const {
  CExtPaintManager::FramePaintParams p;
  p.owner = widget;
  p.frameRect = o->rect;
  p.caption = true;
  // A title bar that runs down the dock's side stands like the gripper of a horizontal tool bar,
  // which PE_IndicatorToolBarHandle passes with the same flag.
  p.horizontalBar = o->verticalTitleBar;
  const QWidget* focus = QApplication::focusWidget();
  // The title is active while keyboard focus is on some widget inside the dock, which is narrower
  // than the active-window test used for the dock's frame.
  p.active = widget != nullptr && focus != nullptr && widget->isAncestorOf(focus);
  p.text = o->title;
  const int buttons = (o->closable ? 1 : 0) + (o->floatable ? 1 : 0);
  // Keeps the title text off the close and float buttons. Each takes its 12 pixels plus a margin
  // of 2 on both sides, so two buttons reserve 2 * 16 + 4 = 36, one reserves 20 and none leaves 4.
  // A vertical title gives up this space at its top, a horizontal one at its right.
  const int reserve = buttons * (pixelMetric(PM_DockWidgetTitleBarButtonMargin) * 2 + 12) + 4;
  p.innerRect = o->verticalTitleBar ? o->rect.adjusted(0, reserve, 0, 0) : o->rect.adjusted(4, 0, -reserve, 0);
  p.rightToLeft = o->direction == Qt::RightToLeft;
  theme().DrawBarGripper(*painter, p);
}

// Tool buttons, spin boxes and combo boxes are drawn here if the option has the matching type;
// everything else goes to the base style.
void ThemeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const {
  if (control == CC_ToolButton) {
    if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
      drawToolButton(tool, painter, widget);
      return;
    }
  } else if (control == CC_SpinBox) {
    if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
      drawSpinBox(spin, painter, widget);
      return;
    }
  } else if (control == CC_ComboBox) {
    if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
      drawComboBox(combo, painter, widget);
      return;
    }
  }
  QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void ThemeStyle::drawToolButton(const QStyleOptionToolButton* o, QPainter* painter, const QWidget* widget) const {
  CExtPaintManager& t = theme();
  auto p = buttonParams(o, widget);
  p.flat = (o->state & State_AutoRaise) != 0;
  p.iconSize = o->iconSize;
  // In a split button the main part and the menu part can be pressed separately. A button that
  // merely opens its menu shows the same arrow but acts as one piece.
  const bool split = (o->features & QStyleOptionToolButton::MenuButtonPopup) != 0;
  const bool arrow = (o->features & QStyleOptionToolButton::HasMenu) != 0 && !split &&
                     (o->features & QStyleOptionToolButton::PopupDelay) == 0 && widget != nullptr &&
                     qobject_cast<const QToolButton*>(widget)->popupMode() == QToolButton::InstantPopup;
  p.dropDown = split || arrow;
  p.splitButton = split;
  // An idle button on a bar shows the bar's own background, gradients included.
  p.transparentBackground = p.flat && !p.hover && !p.pushed && widget != nullptr &&
                            qobject_cast<const QToolBar*>(widget->parentWidget()) != nullptr;
  if (split) {
    // buttonParams counts any sunken state as pushed without asking which part is held. Here a
    // press on the menu part lowers only that part, unless the button is also checked, and a press
    // elsewhere lowers only the main part. The transparent background was settled before this, so
    // a press on either part already brings up a face.
    p.dropDownPushed = (o->activeSubControls & SC_ToolButtonMenu) != 0 && (o->state & State_Sunken) != 0;
    p.pushed = (o->state & State_On) != 0 || ((o->state & State_Sunken) != 0 && !p.dropDownPushed);
  }
  const bool underIcon = o->toolButtonStyle == Qt::ToolButtonTextUnderIcon;
  // An icon-only button that has no icon falls back to its text instead of appearing blank.
  const bool showText = o->toolButtonStyle != Qt::ToolButtonIconOnly || o->icon.isNull();
  const bool showIcon = o->toolButtonStyle != Qt::ToolButtonTextOnly && !o->icon.isNull();
  if (!underIcon) {
    if (showText) p.text = o->text;
    if (showIcon) p.icon = o->icon;
    // With an icon beside it, the text follows the icon rather than being centred in the face.
    if (showIcon && showText) p.centreTextHorizontally = false;
    t.DrawPushButton(*painter, p);
    return;
  }
  // Text under the icon: the face first, then both centred in a column.
  t.DrawPushButton(*painter, p);
  // The column is centred in what the menu part leaves free. A button 60 wide with a menu part has
  // 49 pixels of content, and a 16 pixel icon starts (49 - 16) / 2 = 16 pixels in. The text begins
  // one pixel below the icon.
  const QRect content = p.dropDown ? o->rect.adjusted(0, 0, -kDropPartWidth, 0) : o->rect;
  const QRect iconRect(content.x() + (content.width() - o->iconSize.width()) / 2, content.y() + 3, o->iconSize.width(),
                       o->iconSize.height());
  o->icon.paint(painter, iconRect, Qt::AlignCenter, p.enabled ? QIcon::Normal : QIcon::Disabled);
  const QRect textRect =
      fromEdges(content.x() + 2, bottomEdge(iconRect) + 1, rightEdge(content) - 2, bottomEdge(content) - 2);
  t.drawText(*painter, textRect, o->text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine,
             t.GetColor(p.enabled ? sys_color::kBtnText : sys_color::kBtnShadow, widget), o->font, true);
}

// Paints the field, then the frame, then the two step buttons. The number itself is not drawn
// here; it belongs to the embedded line edit.
void ThemeStyle::drawSpinBox(const QStyleOptionSpinBox* o, QPainter* painter, const QWidget* widget) const {
  CExtPaintManager& t = theme();
  {
    PainterState state(*painter);
    fillSolid(*painter, o->rect, t.GetColor(isEnabled(o) ? sys_color::kWindow : sys_color::kBtnFace, widget));
  }
  // Frameless spin boxes keep only the fill, as frameless line edits do.
  if (o->frame) {
    CExtPaintManager::ControlFramePaintParams frame;
    frame.owner = widget;
    frame.rect = deflated(o->rect, 4, 4);
    frame.enabled = isEnabled(o);
    frame.hover = isHovered(o);
    frame.focus = (o->state & State_HasFocus) != 0;
    t.DrawEditFrame(*painter, frame);
  }
  if (o->buttonSymbols == QAbstractSpinBox::NoButtons) return;
  // The step buttons are flat push buttons with a small arrow each.
  for (const auto& [sub, glyph, enabledFlag] : {std::tuple{SC_SpinBoxUp, 36, QAbstractSpinBox::StepUpEnabled},
                                                std::tuple{SC_SpinBoxDown, 37, QAbstractSpinBox::StepDownEnabled}}) {
    // A fresh struct for each button, because the option's state describes the spin box as a
    // whole. The rectangle comes from subControlRect, so the button is drawn exactly where it
    // reacts to clicks.
    CExtPaintManager::PushButtonPaintParams b;
    b.owner = widget;
    b.rect = subControlRect(CC_SpinBox, o, sub, widget);
    // At the maximum, StepUpEnabled is missing from the option: the up button then gets the grey
    // ink and can be neither hovered nor pushed, while the down button carries on as usual.
    b.enabled = isEnabled(o) && (o->stepEnabled & enabledFlag);
    b.hover = b.enabled && (o->activeSubControls & sub) && (o->state & State_MouseOver);
    b.pushed = b.enabled && (o->activeSubControls & sub) && (o->state & State_Sunken);
    b.transparentBackground = !b.hover && !b.pushed;
    t.DrawPushButton(*painter, b);
    const QColor ink[] = {QColor(), t.GetColor(b.enabled ? sys_color::kBtnText : sys_color::kBtnShadow, widget)};
    t.DrawGlyphCentered(*painter, b.rect, glyphAt(glyph), ink);
  }
}

// Paints field and frame only; the current item's text is a separate element that drawControl
// leaves to the base style.
void ThemeStyle::drawComboBox(const QStyleOptionComboBox* o, QPainter* painter, const QWidget* widget) const {
  CExtPaintManager& t = theme();
  {
    PainterState state(*painter);
    // The fill stops two pixels short of the edge, the same inset from which subControlRect places
    // the button and the edit field. The strip outside it is left to the frame.
    fillSolid(*painter, deflated(o->rect, 2, 2),
              t.GetColor(isEnabled(o) ? sys_color::kWindow : sys_color::kBtnFace, widget));
  }
  CExtPaintManager::ComboFramePaintParams p;
  p.owner = widget;
  p.rect = o->rect;
  p.enabled = isEnabled(o);
  // A focused box keeps the hover look after the mouse has left. State_On, used for pushed just
  // below, is set by Qt while the list is open.
  p.hover = isHovered(o) || (o->state & State_HasFocus) != 0;
  p.pushed = (o->state & State_On) != 0;
  p.buttonWidth = kComboButtonWidth;
  t.DrawComboFrame(*painter, p);
}

// Distances that Qt's layouts and the drawing code must agree on. A few depend on the theme's id
// or its settings; metrics not listed come from the base style.
int ThemeStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  const CExtPaintManager& t = theme();
  switch (metric) {
    case PM_MenuPanelWidth:
      return t.GetMenuBorderSize();
    // Zero places the items directly at the border, which is what lets the icon column drawn by
    // PE_PanelMenu line up with the one in each item.
    case PM_MenuHMargin:
      return 0;
    case PM_MenuVMargin:
      return 1;
    case PM_MenuBarPanelWidth:
      return 0;
    case PM_MenuBarItemSpacing:
      return 0;
    case PM_MenuBarHMargin:
      return 2;
    case PM_MenuBarVMargin:
      return 1;
    case PM_SmallIconSize:
    case PM_ToolBarIconSize:
    case PM_ButtonIconSize:
    case PM_TabBarIconSize:
      return kIconSize;
    case PM_ToolBarHandleExtent:
      return t.GetThemeId() >= 3 ? 9 : 11;
    case PM_ToolBarItemSpacing:
      return 1;
    case PM_ToolBarItemMargin:
      return t.GetThemeId() >= 3 ? 2 : 1;
    case PM_ToolBarFrameWidth:
      return 1;
    case PM_ToolBarSeparatorExtent:
      return t.GetThemeId() >= 3 ? 8 : 6;
    case PM_ToolBarExtensionExtent:
      return 14;
    // QToolButton adds this to its own size for split buttons; sizeFromContents allows for that
    // and does not count it again.
    case PM_MenuButtonIndicator:
      return kDropPartWidth;
    case PM_ButtonShiftHorizontal:
      return t.GetPushedOffset().width();
    case PM_ButtonShiftVertical:
      return t.GetPushedOffset().height();
    case PM_DefaultFrameWidth:
      // Applies to line edits and spin boxes only; other widgets take the base style's frame
      // width.
      if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) return 2;
      break;
    case PM_TabBarTabOverlap:
      return 0;
    case PM_TabBarBaseOverlap:
      return 1;
    case PM_TabBarTabHSpace:
      return 16;
    case PM_TabBarTabVSpace:
      return 8;
    case PM_TabBarTabShiftHorizontal:
    case PM_TabBarTabShiftVertical:
      return 0;
    case PM_DockWidgetFrameWidth:
      return 3;
    case PM_DockWidgetTitleMargin:
      return 3;
    // Also read by drawDockTitle to work out how much room the title's buttons need.
    case PM_DockWidgetTitleBarButtonMargin:
      return 2;
    case PM_SizeGripSize:
      return 13;
    default:
      break;
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

int ThemeStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const {
  switch (hint) {
    case SH_MenuBar_MouseTracking:
    case SH_Menu_MouseTracking:
    case SH_UnderlineShortcut:
      return 1;
    case SH_DockWidget_ButtonsHaveFrame:
      return 0;
    // Without scrolling, Qt lays a menu that is too tall for the screen out in several columns.
    case SH_Menu_Scrollable:
      return 0;
    // Zero makes the list drop down below the box instead of opening over it like a menu.
    case SH_ComboBox_Popup:
      return 0;
    default:
      return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
}

// Adds to the contents the room that the draw methods use up, so a change to their spacing has to
// be matched here.
QSize ThemeStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                   const QWidget* widget) const {
  const CExtPaintManager& t = theme();
  switch (type) {
    case CT_MenuItem:
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        if (item->menuItemType == QStyleOptionMenuItem::Separator) return {size.width(), kMenuSeparatorHeight};
        // Measured in the theme's normal font, which polish also makes the application's font.
        const QFontMetrics metrics(t.font(CExtPaintManager::FontSlot::Normal));
        const qsizetype tab = item->text.indexOf(QLatin1Char('\t'));
        const QString text = tab >= 0 ? item->text.left(tab) : item->text;
        const QString accel = tab >= 0 ? item->text.mid(tab + 1) : QString();
        QString plain = text;
        // The mnemonic marker is not drawn as a character, so it must not add to the width.
        plain.remove(QLatin1Char('&'));
        // The incoming size is ignored and the width is built up anew. A label 40 wide gives 24 +
        // 8 + 40 + 21 + 3 = 96, and a shortcut 30 wide adds 30 + 24 for a total of 150. The height
        // is at least 16 + 6 = 22, so an icon fits even with a small font.
        int width = menuIconColumnWidth(widget) + 8 + metrics.horizontalAdvance(plain) + 21 + 3;
        if (!accel.isEmpty()) width += metrics.horizontalAdvance(accel) + 24;
        const int height = std::max(metrics.height() + 8, kIconSize + 6);
        return {width, height};
      }
      break;
    case CT_MenuBarItem: {
      const QFontMetrics metrics(t.font(CExtPaintManager::FontSlot::Normal));
      return {size.width() + 14, std::max(size.height(), metrics.height()) + 6};
    }
    case CT_ToolButton:
      if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
        QSize s = size + QSize(8, 6);
        const bool split = (tool->features & QStyleOptionToolButton::MenuButtonPopup) != 0;
        const bool hasMenu = (tool->features & QStyleOptionToolButton::HasMenu) != 0;
        if (tool->toolButtonStyle == Qt::ToolButtonTextBesideIcon) s.rwidth() += 6;
        // Contents of 24 x 24 become 32 x 30. A plain menu button then grows by 11 to a width of
        // 43. For a split button the sum is 11 - 11 = 0, because Qt has already included the
        // indicator in the size passed in.
        if (split || hasMenu) s.rwidth() += kDropPartWidth - (split ? pixelMetric(PM_MenuButtonIndicator) : 0);
        return s;
      }
      break;
    case CT_ComboBox: {
      QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
      // Raises the base style's height if the theme's font needs more, and never lowers it.
      s.setHeight(std::max(s.height(), QFontMetrics(t.font(CExtPaintManager::FontSlot::Normal)).height() + 10));
      return s;
    }
    default:
      break;
  }
  return QProxyStyle::sizeFromContents(type, option, size, widget);
}

// Qt uses these rectangles for mouse hits and for placing embedded editors, and drawSpinBox uses
// them for painting. They are worked out for left-to-right layouts, and visualRect mirrors them
// within the control for right-to-left ones.
QRect ThemeStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                 const QWidget* widget) const {
  if (control == CC_ComboBox) {
    const QRect r = option->rect;
    const QRect body = deflated(r, 2, 2);
    // The button takes the last 16 pixels of the body, the area inside the two pixel frame. The
    // edit field below ends three pixels before it.
    const QRect button = fromEdges(rightEdge(body) - kComboButtonWidth, body.y(), rightEdge(body), bottomEdge(body));
    switch (sub) {
      case SC_ComboBoxArrow:
        return visualRect(option->direction, r, button);
      case SC_ComboBoxEditField:
        return visualRect(option->direction, r,
                          fromEdges(body.x() + 2, body.y() + 1, button.x() - 3, bottomEdge(body) - 1));
      case SC_ComboBoxFrame:
        return r;
      default:
        break;
    }
  }
  if (control == CC_SpinBox) {
    const QRect body = deflated(option->rect, 2, 2);
    const int w = kComboButtonWidth;
    // Integer division leaves an odd row to the lower button: a body 21 high gives 10 rows to the
    // up button and 11 to the down button, with no gap between them.
    const int half = body.height() / 2;
    switch (sub) {
      case SC_SpinBoxUp:
        return visualRect(option->direction, option->rect, QRect(rightEdge(body) - w, body.y(), w, half));
      case SC_SpinBoxDown:
        return visualRect(option->direction, option->rect,
                          fromEdges(rightEdge(body) - w, body.y() + half, rightEdge(body), bottomEdge(body)));
      case SC_SpinBoxEditField:
        return visualRect(option->direction, option->rect,
                          fromEdges(body.x() + 2, body.y() + 1, rightEdge(body) - w - 1, bottomEdge(body) - 1));
      case SC_SpinBoxFrame:
        return option->rect;
      default:
        break;
    }
  }
  if (control == CC_ToolButton && sub == SC_ToolButtonMenu) {
    const QRect r = option->rect;
    return visualRect(option->direction, r,
                      fromEdges(rightEdge(r) - kDropPartWidth, r.y(), rightEdge(r), bottomEdge(r)));
  }
  if (control == CC_ToolButton && sub == SC_ToolButton) {
    const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    QRect r = option->rect;
    // Only a split button gives up the menu part. At a width of 100 the main part keeps 89 and the
    // menu part 11, so the two meet without overlapping; any other button reacts over its full
    // width.
    if (tool != nullptr && (tool->features & QStyleOptionToolButton::MenuButtonPopup))
      r.setWidth(r.width() - kDropPartWidth);
    return visualRect(option->direction, option->rect, r);
  }
  return QProxyStyle::subControlRect(control, option, sub, widget);
}

QRect ThemeStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const {
  // Keeps the text clear of the frame, with more room at the sides than above and below.
  if (element == SE_LineEditContents) return deflated(option->rect, 4, 2);
  return QProxyStyle::subElementRect(element, option, widget);
}

QPixmap ThemeStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const {
  const CExtPaintManager& t = theme();
  const auto tint = t.GetDisabledIconColor();
  // Other icon modes, and themes that supply no tint, get the base style's version.
  if (mode != QIcon::Disabled || !tint) return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
  // Disabled icons: the picture's greys, lightened by the theme's factor and tinted towards its face colour.
  QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  const double lightness = t.GetDisabledIconLightness();
  for (int y = 0; y < image.height(); ++y) {
    // This format stores one QRgb per pixel with colours not multiplied by alpha, so a row can be
    // read as an array and the colours changed without touching the transparency.
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int alpha = qAlpha(row[x]);
      // Fully transparent pixels stay as they are, and the tint does not spill outside the
      // picture.
      if (alpha == 0) continue;
      const int grey = qGray(row[x]);
      // A factor of 0 keeps the grey and 1 turns it white. Grey 100 at 0.5 becomes 100 + 77 = 177,
      // the fraction being cut off; averaged with a tint channel of 200 it ends at 188.
      const int light = grey + static_cast<int>((255 - grey) * lightness);
      row[x] = qRgba((light + tint->red()) / 2, (light + tint->green()) / 2, (light + tint->blue()) / 2, alpha);
    }
  }
  QPixmap out = QPixmap::fromImage(image);
  // Keeps the logical size: a 32 x 32 picture at ratio 2.0 still takes up 16 x 16.
  out.setDevicePixelRatio(pixmap.devicePixelRatio());
  return out;
}

QIcon ThemeStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
  // The ink is painted into the pixmaps, so an icon keeps the colour that applied when it was
  // requested, and a theme change shows only once the icon is requested again.
  const QColor ink = theme().GetColor(sys_color::kBtnText, widget);
  switch (icon) {
    case SP_TitleBarCloseButton:
    case SP_DockWidgetCloseButton:
      return glyphIcon(glyph_position::kCloseThin, ink);
    case SP_TitleBarNormalButton:
      return glyphIcon(glyph_position::kRestore, ink);
    case SP_TitleBarMinButton:
      return glyphIcon(glyph_position::kMinimise, ink);
    case SP_TitleBarMaxButton:
      return glyphIcon(glyph_position::kMaximise, ink);
    case SP_ToolBarHorizontalExtensionButton:
      return chevronIcon(themeGlyph(ThemeGlyph::C), ink, {10, 10});
    case SP_ToolBarVerticalExtensionButton:
      return chevronIcon(themeGlyph(ThemeGlyph::I), ink, {10, 10});
    default:
      return QProxyStyle::standardIcon(icon, option, widget);
  }
}

}  // namespace velto::toolkit
