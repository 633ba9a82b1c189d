// Tab strips: tab items (the shared shape of the classic and XP families and the cut-corner document tabs of
// Studio 2005), the strip's background and edge line, its small buttons, the client frame and tab metrics.
#include <QFontMetrics>
#include <QPolygon>
#include <QTabBar>
#include <QTabWidget>
#include <map>

#include "toolkit/core/theme/draw/draw_functions.h"
#include "toolkit/core/theme/draw/rect.h"
#include "toolkit/core/theme/glyph/predefined_glyphs.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/owner_kind.h"
#include "toolkit/core/theme/paint_manager/paint_manager_office2003.h"

namespace velto::toolkit {

namespace {

// A polyline as a one-pixel pen draws it: every segment from its start up to, not including, its end.
void polyline(QPainter& dc, std::initializer_list<QPoint> points, const QColor& c) {
  // This points into the initializer list's own array, which lives until the call returns. Null
  // means no segment has started, so a list with a single point paints nothing.
  const QPoint* previous = nullptr;
  for (const QPoint& p : points) {
    if (previous != nullptr) {
      const QPoint a = *previous;
      const int steps = std::max(std::abs(p.x() - a.x()), std::abs(p.y() - a.y()));
      const int dx = (p.x() > a.x()) - (p.x() < a.x()), dy = (p.y() > a.y()) - (p.y() < a.y());
      // Stopping one pixel short means a corner is painted once, by the segment that starts there.
      // {0,0},{3,0} paints x 0, 1 and 2; a caller that wants the final pixel must aim one past it.
      for (int k = 0; k < steps; ++k) setPixel(dc, a.x() + dx * k, a.y() + dy * k, c);
    }
    previous = &p;
  }
}

// The pixels of a polyline made of straight and 45-degree steps, both ends included.
std::vector<QPoint> walkPolyline(const QPolygon& points, bool closed) {
  std::vector<QPoint> pixels;
  const int n = points.size();
  // A closed outline gets one more pass than an open one: with six points, i runs up to 5 and the
  // modulo joins point 5 back to point 0. An empty polygon never enters the loop.
  for (int i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
    QPoint a = points[i];
    const QPoint b = points[(i + 1) % n];
    const int steps = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
    const int dx = (b.x() > a.x()) - (b.x() < a.x()), dy = (b.y() > a.y()) - (b.y() < a.y());
    // Both ends are pushed, so a corner shared by two segments appears twice. convexArea keeps a
    // minimum and maximum per row, and strokePolyline repaints the same colour, so the duplicates
    // do no harm with an opaque colour.
    for (int k = 0; k <= steps; ++k) pixels.push_back(a + QPoint(dx * k, dy * k));
  }
  return pixels;
}

// The area of a convex outline, its own edge pixels included, as whole-pixel rows.
QRegion convexArea(const QPolygon& outline) {
  // Maps a row's y to its leftmost and rightmost edge pixel. One span per row is enough because
  // the outline is convex; a notch in the outline would be filled over.
  std::map<int, std::pair<int, int>> rows;
  for (const QPoint& p : walkPolyline(outline, true)) {
    auto [it, added] = rows.try_emplace(p.y(), p.x(), p.x());
    if (!added) {
      it->second.first = std::min(it->second.first, p.x());
      it->second.second = std::max(it->second.second, p.x());
    }
  }
  QRegion area;
  // Both span ends are edge pixels and belong to the area, hence the + 1: a row with edges at x 3
  // and x 9 becomes 7 pixels wide.
  for (const auto& [y, span] : rows) area += QRect(span.first, y, span.second - span.first + 1, 1);
  return area;
}

// Unlike polyline above, this paints the last point as well, and it does not join the last point
// back to the first.
void strokePolyline(QPainter& dc, const QPolygon& points, const QColor& c) {
  for (const QPoint& p : walkPolyline(points, false)) setPixel(dc, p.x(), p.y(), c);
}

// The one-pixel line along the strip's edge that faces the pages, by the strip's side (0 top, 1 bottom, 2 left,
// else right).
QRect stripEdgeLine(const QRect& strip, int side) {
  // bottomEdge and rightEdge are taken as the first row or column past the strip, so - 1 gives the
  // last one inside it. A top strip from y 0 with height 24 gets its line on row 23.
  switch (side) {
    case 0:
      return QRect(strip.x(), bottomEdge(strip) - 1, strip.width(), 1);
    case 1:
      return QRect(strip.x(), strip.y(), strip.width(), 1);
    case 2:
      return QRect(rightEdge(strip) - 1, strip.y(), 1, strip.height());
    default:
      return QRect(strip.x(), strip.y(), 1, strip.height());
  }
}

}  // namespace

// A grouped tab passes the shadow colour as both light and dark, which turns its 3D frame into a
// flat ring. For ungrouped tabs the selected state picks the text colour here and the geometry in
// drawTabItemShape.
void CExtPaintManager::DrawTabItem(QPainter& dc, const TabItemParams& tab) {
  const bool drawIcon = !tab.icon.isNull() && !tab.hideIcons;
  if (tab.grouped)
    drawTabItemShape(dc, tab, drawIcon, GetColor(sys_color::kBtnText), GetColor(sys_color::kBtnFace),
                     GetColor(sys_color::kBtnShadow), GetColor(sys_color::kBtnShadow), GetColor(sys_color::kBtnShadow));
  else
    drawTabItemShape(dc, tab, drawIcon, GetColor(tab.selected ? sys_color::kBtnText : sys_color::kBtnHighlight),
                     GetColor(sys_color::kBtnFace), GetColor(sys_color::kBtnHighlight),
                     GetColor(sys_color::k3dDkShadow), GetColor(sys_color::k3dLight));
}

void CExtPaintManagerXP::DrawTabItem(QPainter& dc, const TabItemParams& tab) { drawTabItemXp(dc, tab); }

// Follows the same shape path as the classic look, but takes the face from the translated bar
// colour and uses the shadow colour for separators and for the text of unselected tabs.
void CExtPaintManagerXP::drawTabItemXp(QPainter& dc, const TabItemParams& tab) {
  const bool drawIcon = !tab.icon.isNull() && !tab.hideIcons;
  if (tab.grouped)
    drawTabItemShape(dc, tab, drawIcon, GetColor(sys_color::kBtnText), GetColor(sys_color::kBtnFace),
                     GetColor(sys_color::kBtnShadow), GetColor(sys_color::kBtnShadow), GetColor(sys_color::kBtnShadow));
  else
    drawTabItemShape(dc, tab, drawIcon, GetColor(tab.selected ? sys_color::kBtnText : sys_color::kBtnShadow),
                     GetColor(xp_color::kBarFace), GetColor(sys_color::kBtnHighlight), GetColor(sys_color::k3dDkShadow),
                     GetColor(sys_color::kBtnShadow));
}

// Picks one of three looks (grouped, selected, plain) and then hands over to drawTabContent. A
// colour passed as an empty optional skips the step that needs it; frames need both light and
// dark, and missing text falls back to the button text colour.
void CExtPaintManager::drawTabItemShape(QPainter& dc, const TabItemParams& tab, bool drawIcon,
                                        const std::optional<QColor>& text, const std::optional<QColor>& background,
                                        const std::optional<QColor>& light, const std::optional<QColor>& dark,
                                        const std::optional<QColor>& separator) {
  PainterState state(dc);
  const QRect item = tab.itemRect;
  const bool h = tab.horizontalStrip, lead = tab.leadingSide;
  if (tab.grouped) {
    // Grouped tabs grow one pixel towards the pages and two pixels at either end along the strip,
    // so adjoining frames overlap. In a horizontal strip, an item at x 10 with width 60 is framed
    // from x 8 with width 64.
    QRect r = item;
    if (h) {
      if (lead)
        r.setBottom(r.bottom() + 1);
      else
        r.setTop(r.top() - 1);
      r.adjust(-2, 0, 2, 0);
    } else {
      if (lead)
        r.setRight(r.right() + 1);
      else
        r.setLeft(r.left() - 1);
      r.adjust(0, -2, 0, 2);
    }
    if (background) fillSolid(dc, r, *background);
    if (light && dark) draw3dRect(dc, r, *light, *dark);
  } else if (tab.selected) {
    // The selected tab grows one pixel over the page side and one pixel towards the previous tab.
    // For a top strip, an item at (10, 0) sized 60 x 20 gives l 9, t 0, r 70, b 21; r and b lie
    // just past the last pixel.
    int l = item.x(), t = item.y(), r = rightEdge(item), b = bottomEdge(item);
    if (h && lead) b += 1;
    if (!h && lead) r += 1;
    if (h || !lead) l -= 1;
    if (!h || !lead) t -= 1;
    if (light && dark) {
      // Three sides are drawn and the side facing the pages stays open. The dark line comes second
      // in each of these branches, so it takes the corner pixel that both lines cover.
      if (h && lead) {
        polyline(dc, {{l, b}, {l, t}, {r, t}}, *light);
        polyline(dc, {{r - 1, t}, {r - 1, b - 1}}, *dark);
      } else if (h) {
        polyline(dc, {{l, t - 1}, {l, b}}, *light);
        polyline(dc, {{l, b - 1}, {r - 1, b - 1}, {r - 1, t - 1}}, *dark);
      } else if (lead) {
        polyline(dc, {{r - 1, t}, {l, t}, {l, b}}, *light);
        polyline(dc, {{l, b - 1}, {r - 1, b - 1}}, *dark);
      } else {
        polyline(dc, {{l, t}, {r, t}}, *light);
        polyline(dc, {{r - 1, t}, {r - 1, b - 1}, {l, b - 1}}, *dark);
      }
    }
    if (background) {
      // The edge towards the client area keeps its full extent.
      QRect inside = fromEdges(l + 1, t + 1, r - 1, b - 1);
      if (h && lead)
        inside.setBottom(b - 1);
      else if (h)
        inside.setTop(t);
      else if (lead)
        inside.setRight(r - 1);
      else
        inside.setLeft(l);
      fillSolid(dc, inside, *background);
    }
  } else if (separator) {
    // A plain tab gets just a divider on its far edge, held two pixels clear of both ends; it has
    // no fill of its own, so the strip's background shows through.
    if (h)
      drawVLine(dc, rightEdge(item) - 1, item.y() + 2, bottomEdge(item) - 2, *separator);
    else
      drawHLine(dc, item.x() + 2, rightEdge(item) - 2, bottomEdge(item) - 1, *separator);
  }
  // The content area comes from the original item and not from the grown rectangles, so selecting
  // a tab does not shift its icon or label.
  drawTabContent(dc, tab, deflated(item, 2, 2), drawIcon, text.value_or(GetColor(sys_color::kBtnText)));
}

// Shared by the classic shape and the cut-corner tabs. It places the icon at the start of the
// content, gives the text what is left, and drops the text when that is too short.
void CExtPaintManager::drawTabContent(QPainter& dc, const TabItemParams& tab, const QRect& content, bool drawIcon,
                                      const QColor& textColour) {
  const bool h = tab.horizontalStrip;
  const QSize iconSize = drawIcon ? tab.iconSize : QSize(0, 0);
  QRect iconRect, textRect = content;
  if (drawIcon) {
    if (h) {
      iconRect = QRect(content.x() + 1, content.y() + (content.height() - iconSize.height()) / 2, iconSize.width(),
                       iconSize.height());
      // The text starts three pixels after the icon. With content at x 12 and a 16-pixel icon, the
      // icon begins at 13 and the text at 32.
      textRect.setLeft(rightEdge(iconRect) + 3);
    } else {
      iconRect = QRect(content.x() + (content.width() - iconSize.width()) / 2, content.y() + 1, iconSize.width(),
                       iconSize.height());
      textRect.setTop(bottomEdge(iconRect) + 3);
    }
  }
  // Turned text is centred in its rectangle, so widening one side by six pixels moves the label
  // three pixels that way and gives its line height more room.
  if (!h) {
    if (tab.invertedVerticalText)
      textRect.setLeft(textRect.left() - 6);
    else
      textRect.setRight(textRect.right() + 6);
  }
  // Measured along the reading direction. With a 16-pixel icon, content 50 wide leaves 30 for the
  // text, which is shown; content 34 wide leaves 14, below the minimum of 16, and the text is
  // dropped.
  const int space = h ? textRect.width() : textRect.height();
  const int needed = std::max(16, h ? iconSize.width() : iconSize.height());
  const bool showText = space >= needed && !tab.text.isEmpty();
  // An icon left alone is centred in the content. In a group whose tab is not active it keeps its
  // place at the start instead.
  if (!showText && drawIcon) {
    if (!tab.grouped || tab.groupActive)
      iconRect.moveTopLeft(QPoint(content.x() + (content.width() - iconSize.width()) / 2,
                                  content.y() + (content.height() - iconSize.height()) / 2));
  }
  // Content smaller than the icon in either direction shows no icon, which keeps it from spilling
  // over the tab's frame.
  if (drawIcon && content.width() >= iconSize.width() && content.height() >= iconSize.height())
    DrawItemIcon(dc, true, false, tab.icon, iconSize, iconRect, false, true, false, 5, false);
  if (!showText) return;
  if (h) {
    const int flags = Qt::TextSingleLine | Qt::AlignVCenter | Qt::TextShowMnemonic |
                      (tab.centredText ? Qt::AlignHCenter : Qt::AlignLeft);
    drawText(dc, textRect, tab.text, flags, textColour, tab.font, true);
  } else {
    drawTurnedText(dc, textRect, tab.text, textColour, tab.font, tab.invertedVerticalText);
  }
}

// Builds two outlines, fills the inner one and strokes the outer one over it, then leaves icon and
// text to drawTabContent.
void CExtPaintManagerStudio2005::DrawTabItem(QPainter& dc, const TabItemParams& tab) {
  PainterState state(dc);
  const QRect item = tab.itemRect;
  // Here r and b are the last pixels inside the item, unlike in drawTabItemShape, where they lie
  // one past it.
  const int l = item.x(), t = item.y(), r = rightEdge(item) - 1, b = bottomEdge(item) - 1;
  // The free edge is away from the strip's base; grouped tabs turn it round.
  bool freeAtStart = tab.leadingSide;  // top for horizontal strips, left for vertical ones
  if (tab.grouped) freeAtStart = !freeAtStart;
  QPolygon outer, inner;
  if (tab.horizontalStrip && freeAtStart) {
    // The outline reaches column r + 1, which is the first column of an adjoining next tab, so
    // neighbours share one border line. An item at x 10 with width 60 has r 69 and its right
    // border on 70.
    outer << QPoint(l, b) << QPoint(l, t + 2) << QPoint(l + 2, t) << QPoint(r - 1, t) << QPoint(r + 1, t + 2)
          << QPoint(r + 1, b);
    inner << QPoint(l + 1, b) << QPoint(l + 1, t + 3) << QPoint(l + 3, t + 1) << QPoint(r - 2, t + 1)
          << QPoint(r, t + 3) << QPoint(r, b);
  } else if (tab.horizontalStrip) {
    outer << QPoint(l, t) << QPoint(r + 1, t) << QPoint(r + 1, b - 3) << QPoint(r - 2, b) << QPoint(l + 3, b)
          << QPoint(l, b - 3);
    inner << QPoint(l + 1, t) << QPoint(r, t) << QPoint(r, b - 4) << QPoint(r - 3, b - 1) << QPoint(l + 4, b - 1)
          << QPoint(l + 1, b - 4);
  } else if (freeAtStart) {
    outer << QPoint(r, t) << QPoint(r, b + 1) << QPoint(l + 2, b + 1) << QPoint(l, b - 2) << QPoint(l, t + 2)
          << QPoint(l + 2, t);
    inner << QPoint(r, t + 1) << QPoint(r, b) << QPoint(l + 3, b) << QPoint(l + 1, b - 3) << QPoint(l + 1, t + 3)
          << QPoint(l + 3, t + 1);
  } else {
    outer << QPoint(l, t) << QPoint(r - 2, t) << QPoint(r, t + 2) << QPoint(r, b - 2) << QPoint(r - 3, b + 1)
          << QPoint(l, b + 1);
    inner << QPoint(l, t + 1) << QPoint(r - 3, t + 1) << QPoint(r - 1, t + 3) << QPoint(r - 1, b - 3)
          << QPoint(r - 4, b) << QPoint(l, b);
  }
  if (tab.selected && !tab.grouped && !tab.selectedNotExtended) {
    // The two inner points on the base edge reach one pixel over it.
    const QPoint out = tab.horizontalStrip ? QPoint(0, freeAtStart ? 1 : -1) : QPoint(freeAtStart ? 1 : -1, 0);
    // The indices depend on the order in which the points were listed above: the base edge is
    // points 0 and 5 in two of the layouts and points 0 and 1 in the other two. Reordering an
    // outline means changing these as well.
    if (tab.horizontalStrip && freeAtStart) {
      inner[0] += out;
      inner[5] += out;
    } else if (tab.horizontalStrip) {
      inner[0] += out;
      inner[1] += out;
    } else if (freeAtStart) {
      inner[0] += out;
      inner[1] += out;
    } else {
      inner[0] += out;
      inner[5] += out;
    }
  }
  const QRegion area = convexArea(inner);
  {
    // The outer outline lies outside this region, so the clip must end with this scope, before
    // strokePolyline runs.
    PainterState clip(dc);
    dc.setClipRegion(area, Qt::IntersectClip);
    const QRect bounds = area.boundingRect();
    // A selected, ungrouped tab is filled plainly at any colour depth. The others get a gradient,
    // or the flat face colour when the display has 8 bits per pixel or fewer.
    if (tab.selected && !tab.grouped)
      fillSolid(dc, bounds, GetColor(sys_color::kBtnHighlight));
    else if (stat_GetDisplayBitsPerPixel() <= 8)
      fillSolid(dc, bounds, GetColor(sys_color::kBtnFace));
    else if (tab.horizontalStrip)
      stat_PaintGradientRect(dc, bounds, GetColor(sys_color::kBtnHighlight), GetColor(sys_color::k3dLight), true);
    else
      stat_PaintGradientRect(dc, bounds, GetColor(sys_color::kBtnHighlight), GetColor(sys_color::k3dLight), false);
  }
  strokePolyline(dc, outer, GetColor(sys_color::kBtnShadow));
  // For a horizontal 60 x 20 item at the origin this leaves 55 x 16 pixels from (3, 2), just high
  // enough for a 16-pixel icon.
  QRect content =
      fromEdges(item.x() + 3, item.y() + 2 + (tab.horizontalStrip ? 0 : 1), rightEdge(item) - 2, bottomEdge(item) - 2);
  drawTabContent(dc, tab, content, !tab.icon.isNull() && !tab.hideIcons, GetColor(sys_color::kBtnText));
}

void CExtPaintManager::DrawTabArea(QPainter& dc, const QRect& area, const QRect& strip, int side, bool transparent,
                                   const QWidget* owner) {
  PainterState state(dc);
  // Paints from back to front: the whole area, then the strip, then the edge line. A transparent
  // strip stops after the first step and so has no edge line.
  fillSolid(dc, area, GetColor(transparent ? sys_color::kBtnFace : sys_color::kBtnShadow, owner));
  if (transparent) return;
  fillSolid(dc, strip, GetColor(sys_color::kBtnFace, owner));
  const QRect line = stripEdgeLine(strip, side);
  // Top and left strips get the light line because it forms the upper or left edge of the pages;
  // bottom and right strips get the dark one.
  fillSolid(dc, line, GetColor(side == 0 || side == 2 ? sys_color::kBtnHighlight : sys_color::k3dDkShadow, owner));
}

void CExtPaintManagerXP::DrawTabArea(QPainter& dc, const QRect& area, const QRect& strip, int side, bool transparent,
                                     const QWidget* owner) {
  PainterState state(dc);
  // The area colour depends on the colour depth and not on the transparent flag, which here just
  // leaves out the strip and its line.
  fillSolid(dc, area, GetColor(stat_GetDisplayBitsPerPixel() > 8 ? xp_color::kMenuFace : xp_color::kBarFace, owner));
  if (transparent) return;
  fillSolid(dc, strip, GetColor(xp_color::kBarFace, owner));
  const QRect line = stripEdgeLine(strip, side);
  fillSolid(dc, line, GetColor(side == 0 || side == 2 ? sys_color::kBtnHighlight : sys_color::kBtnShadow, owner));
}

void CExtPaintManagerOffice2003::DrawTabArea(QPainter& dc, const QRect& area, const QRect& strip, int side,
                                             bool transparent, const QWidget* owner) {
  // The null test must come first, since the owner is inspected next. A missing owner, one that is
  // not a tab window, or a display of 8 bits or fewer takes the XP drawing.
  if (owner == nullptr || !owner::isTabWindow(owner) || stat_GetDisplayBitsPerPixel() <= 8) {
    CExtPaintManagerXP::DrawTabArea(dc, area, strip, side, transparent, owner);
    return;
  }
  PainterState state(dc);
  const QWidget* host = owner->window();
  // This is the top-level window's rectangle in the owner's coordinates, so the background lines
  // up with the rest of the window. An owner at (12, 40) in an 800 x 600 window gives (-12, -40,
  // 800, 600).
  const QRect client(owner->mapFrom(host, QPoint(0, 0)), host->size());
  {
    PainterState clip(dc);
    dc.setClipRect(area, Qt::IntersectClip);
    DrawDialogBackground(dc, area, client, owner);
  }
  if (transparent) return;
  fillSolid(dc, strip, GetColor(element_color::kFace, owner));
  const QRect line = stripEdgeLine(strip, side);
  fillSolid(dc, line, GetColor(sys_color::kBtnShadow, owner));
}

void CExtPaintManager::DrawTabButton(QPainter& dc, const QRect& rect, int kind, bool axis, bool enabled, bool hover,
                                     bool pushed, const QWidget* owner) {
  PainterState state(dc);
  // Stays -1 for a kind not listed below; such a button gets no glyph but can still get its frame.
  int glyph = -1;
  switch (kind) {
    case -4:
      // Two kinds have separate glyphs for the disabled state, 15 places further on; the others
      // show it through the colour alone.
      glyph = axis ? (enabled ? 4 : 19) : (enabled ? 2 : 17);
      break;
    case -5:
      glyph = axis ? (enabled ? 5 : 20) : (enabled ? 3 : 18);
      break;
    case -6:
      glyph = 9;
      break;
    case -7:
      glyph = 1;
      break;
    case -8:
      glyph = 45;
      break;
    case -9:
      glyph = axis ? 50 : 49;
      break;
    case -10:
      glyph = axis ? 52 : 51;
      break;
    default:
      break;
  }
  if (glyph >= 0) {
    const QColor colours[] = {QColor(), GetColor(enabled ? sys_color::kBtnText : sys_color::kBtnShadow, owner)};
    DrawGlyphCentered(dc, rect, glyphAt(glyph), colours);
  }
  // Pushed wins over hover. The two frames swap the same colours, so the button looks sunken when
  // pushed and raised when hovered; in the idle state there is no frame, and the background is
  // left to the caller.
  if (pushed)
    draw3dRect(dc, rect, GetColor(sys_color::k3dDkShadow, owner), GetColor(sys_color::kBtnHighlight, owner));
  else if (hover)
    draw3dRect(dc, rect, GetColor(sys_color::kBtnHighlight, owner), GetColor(sys_color::k3dDkShadow, owner));
}

// Shadow first and highlight second makes the page area look sunken.
void CExtPaintManager::DrawTabClientFrame(QPainter& dc, const QRect& rect, const QWidget* owner) {
  PainterState state(dc);
  draw3dRect(dc, rect, GetColor(sys_color::kBtnShadow, owner), GetColor(sys_color::kBtnHighlight, owner));
}

void CExtPaintManagerXP::DrawTabClientFrame(QPainter& dc, const QRect& rect, const QWidget* owner) {
  PainterState state(dc);
  drawRing(dc, rect, GetColor(sys_color::kBtnShadow, owner));
}

// The widget is ignored, so the style bit is the sole input, and it can make the third value
// negative.
CExtPaintManager::TabMetrics CExtPaintManager::GetTabMetrics(const QWidget*, bool styleBit80) const {
  return {4, 2, styleBit80 ? -1 : 2};
}

}  // namespace velto::toolkit
