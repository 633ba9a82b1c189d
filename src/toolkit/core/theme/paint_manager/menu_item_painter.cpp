// Popup-menu items, menu separators and the strip that expands a menu's rarely used items.
#include <QFontMetrics>

#include "toolkit/core/theme/colour/colour_math.h"
#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/core/theme/draw/draw_functions.h"
#include "toolkit/core/theme/draw/rect.h"
#include "toolkit/core/theme/glyph/predefined_glyphs.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/owner_kind.h"
#include "toolkit/core/theme/paint_manager/paint_manager_office2003.h"

namespace velto::toolkit {

namespace {

// Pixels kept free at the trailing end for the submenu arrow. Accelerator texts leave this room
// even in items without a submenu, so they line up down the menu.
constexpr int kArrowArea = 16;

// Shading of the 16 x 16 disc behind the expand glyph; 255 leaves the pixel as it is.
constexpr unsigned char kExpandDisc[16][16] = {
    {255, 255, 255, 255, 255, 234, 234, 198, 198, 198, 198, 255, 255, 255, 255, 255},
    {255, 255, 255, 234, 252, 252, 234, 234, 198, 180, 144, 144, 198, 255, 255, 255},
    {255, 255, 234, 252, 252, 252, 234, 234, 198, 180, 144, 126, 108, 180, 255, 255},
    {255, 234, 252, 252, 252, 252, 234, 234, 198, 180, 144, 126, 108, 108, 198, 255},
    {255, 234, 252, 252, 252, 252, 234, 198, 198, 180, 144, 126, 108, 90, 90, 255},
    {234, 234, 234, 234, 234, 234, 234, 198, 180, 180, 144, 126, 108, 90, 72, 180},
    {198, 234, 234, 234, 234, 234, 198, 198, 180, 144, 126, 108, 90, 90, 72, 108},
    {180, 198, 198, 198, 198, 198, 180, 180, 144, 126, 126, 108, 90, 72, 72, 72},
    {180, 180, 180, 180, 180, 180, 144, 144, 126, 126, 108, 90, 90, 72, 54, 54},
    {180, 144, 144, 144, 144, 144, 144, 126, 126, 108, 108, 90, 72, 54, 36, 90},
    {198, 126, 126, 126, 126, 126, 126, 126, 108, 90, 72, 54, 54, 36, 36, 126},
    {255, 126, 108, 108, 108, 108, 108, 72, 72, 54, 54, 36, 36, 18, 18, 255},
    {255, 198, 90, 90, 90, 72, 72, 54, 54, 36, 36, 18, 18, 0, 108, 255},
    {255, 255, 144, 54, 54, 54, 36, 36, 18, 18, 18, 0, 0, 54, 255, 255},
    {255, 255, 255, 126, 36, 36, 18, 18, 18, 0, 0, 0, 72, 255, 255, 255},
    {255, 255, 255, 255, 255, 90, 36, 18, 0, 0, 54, 255, 255, 255, 255, 255},
};

// Cuts the leading strip off innerRect, which is on the right for right-to-left. It reads just
// innerRect and iconColumnWidth, so DrawMenuSeparator can call it with a mostly empty parameter
// set.
QRect iconColumn(const CExtPaintManager::MenuItemPaintParams& p, bool rtl) {
  const QRect& r = p.innerRect;
  if (rtl) return fromEdges(rightEdge(r) - p.iconColumnWidth, r.y(), rightEdge(r), bottomEdge(r));
  return fromEdges(r.x(), r.y(), r.x() + p.iconColumnWidth, bottomEdge(r));
}

// Without an icon the box is 16 x 16, which gives a check mark or command glyph its place. A small
// icon that is wider than tall gets a square box: 16 x 12 becomes 16 x 16, while 24 x 16 stays as
// it is.
QSize iconBoxSize(const CExtPaintManager::MenuItemPaintParams& p) {
  if (p.icon.isNull()) return {16, 16};
  QSize s = p.iconSize;
  if (s.width() <= 18 && s.height() < s.width()) s.setHeight(s.width());
  return s;
}

// The horizontal place comes from the icon column inside innerRect, the vertical one from
// itemRect. With checkBesideIcon the icon is confined to the trailing half of the column, as
// drawMenuItemMarksXp draws the check square at the leading end of the item.
QRect iconBox(const CExtPaintManager::MenuItemPaintParams& p, bool rtl) {
  const QSize size = iconBoxSize(p);
  const QRect column = iconColumn(p, rtl);
  QRect half = column;
  if (p.checkBesideIcon)
    half = rtl ? fromEdges(column.x(), column.y(), column.center().x() + 1, bottomEdge(column))
               : fromEdges(column.x() + column.width() / 2, column.y(), rightEdge(column), bottomEdge(column));
  // The 1 taken off moves the box one pixel toward the leading edge. A 16 pixel icon in a 24 pixel
  // column at x 0 gets an offset of 3: it starts at 3 left-to-right, and at 5 right-to-left, which
  // leaves the same 3 on the right.
  const int offset = (half.width() - size.width()) / 2 - 1;
  const int x = rtl ? rightEdge(half) - offset - size.width() : half.x() + offset;
  const int y = p.itemRect.y() + (p.itemRect.height() - size.height()) / 2;
  return QRect(QPoint(x, y), size);
}

}  // namespace

void CExtPaintManager::drawMenuArrow(QPainter& dc, const QRect& area, bool rtl, const QColor& color) {
  // Dropping two pixels on the side that faces the text moves the centre of the arrow one pixel
  // toward the outer edge of the item.
  const QRect inside = rtl ? area.adjusted(0, 0, -2, 0) : area.adjusted(2, 0, 0, 0);
  const QColor colours[] = {QColor(), color};
  DrawGlyphCentered(dc, inside, glyphAt(rtl ? glyph_position::kSmallTriangleLeft : glyph_position::kSmallTriangleRight),
                    colours);
}

void CExtPaintManager::DrawMenuItem(QPainter& dc, const MenuItemPaintParams& params) {
  drawMenuItemClassic(dc, params);
}

// Paints in layers. The background is filled solid and has to come first; text, arrow, marks and
// the hosted field go over it in that order. MenuItemLook carries the direction and the shared
// colours, worked out once here, to the steps that need them.
void CExtPaintManagerXP::DrawMenuItem(QPainter& dc, const MenuItemPaintParams& p) {
  if (isEmptyRect(p.itemRect)) return;
  PainterState state(dc);
  MenuItemLook look;
  // Mirroring needs an owner that is a popup menu; for other owners the item is laid out left to
  // right.
  look.rtl = owner::isPopupMenu(p.owner) && owner::isRightToLeft(p.owner);
  look.border = GetColor(xp_color::kHotBorder, p.owner);
  look.background = GetColor(xp_color::kMenuFace, p.owner);
  look.text = p.enabled ? GetColor(element_color::kText, p.owner) : systemColor(sys_color::kBtnShadow);
  look.checkBackground = GetColor(p.selected ? xp_color::kHotFill : element_color::kFacePushed, p.owner);

  const auto [column, rest] = drawMenuItemBackgroundXp(dc, p, look);
  drawMenuItemTextXp(dc, p, look, isEmptyRect(column) ? p.innerRect : rest);
  drawMenuItemArrowXp(dc, p, look);
  drawMenuItemMarksXp(dc, p, look);
  drawMenuItemFieldXp(dc, p);
}

// The icon column, then the rest of the item, and the selection over both.
std::pair<QRect, QRect> CExtPaintManagerXP::drawMenuItemBackgroundXp(QPainter& dc, const MenuItemPaintParams& p,
                                                                     const MenuItemLook& look) {
  const QRect column = p.noIconColumn ? QRect() : iconColumn(p, look.rtl);
  // The colour indices come in two sets of three, from 0 for ordinary items and from 3 for rarely
  // used ones. A negative first index turns the gradient off, and the column is then filled flat,
  // as on displays of 8 bits or fewer.
  const int first = menuColorIndices_[p.rarelyUsed ? 3 : 0];
  if (!isEmptyRect(column)) {
    if (stat_GetDisplayBitsPerPixel() <= 8 || first < 0) {
      fillSolid(dc, column, look.background);
    } else {
      const int base = p.rarelyUsed ? 3 : 0;
      stat_PaintTwoPartGradient(dc, column, GetColor(menuColorIndices_[base], p.owner),
                                GetColor(menuColorIndices_[base + 1], p.owner),
                                GetColor(menuColorIndices_[base + 2], p.owner), false, 1, 2);
    }
  }
  QRect rest = p.innerRect;
  if (!isEmptyRect(column)) {
    // QRect::right is the last pixel inside, while rightEdge is the first one past the column, so
    // both branches make the rest meet the column without a gap or an overlap.
    if (look.rtl)
      rest.setRight(column.left() - 1);
    else
      rest.setLeft(rightEdge(column));
  }
  fillSolid(dc, rest, look.background);
  // The selection spans itemRect, icon column included, so it has to follow both fills; drawn
  // earlier, it would be painted over.
  if (p.selected) {
    fillSolid(dc, p.itemRect, GetColor(element_color::kFacePushed, p.owner));
    drawRing(dc, p.itemRect, look.border);
  }

  return {column, rest};
}

// The item's text and its accelerator.
void CExtPaintManagerXP::drawMenuItemTextXp(QPainter& dc, const MenuItemPaintParams& p, const MenuItemLook& look,
                                            const QRect& textArea) {
  // With 3 pixels off each side and 5 more at the leading end, left-to-right text starts 8 pixels
  // into the area. The accelerator shares this rectangle but gives up 16 + 5 = 21 pixels at the
  // trailing end.
  QRect textRect = deflated(textArea, 3, 1);
  if (look.rtl)
    textRect.setRight(textRect.right() - 5);
  else
    textRect.setLeft(textRect.left() + 5);
  const QFont& f = font(FontSlot::Normal);
  const int align = (look.rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine;
  drawText(dc, textRect, p.text, align | Qt::TextShowMnemonic, look.text, f);
  if (!p.accelText.isEmpty()) {
    QRect accel = textRect;
    if (look.rtl)
      accel.setLeft(accel.left() + kArrowArea + 5);
    else
      accel.setRight(accel.right() - kArrowArea - 5);
    drawText(dc, accel, p.accelText,
             (look.rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter | Qt::TextSingleLine, look.text, f);
  }
}

// The arrow of a submenu, with the split line of a split popup.
void CExtPaintManagerXP::drawMenuItemArrowXp(QPainter& dc, const MenuItemPaintParams& p, const MenuItemLook& look) {
  if (p.popup) {
    const QRect inner = deflated(p.itemRect, 3, 3);
    const QRect area = look.rtl
                           ? fromEdges(inner.x(), inner.y(), inner.x() + kArrowArea, bottomEdge(inner))
                           : fromEdges(rightEdge(inner) - kArrowArea, inner.y(), rightEdge(inner), bottomEdge(inner));
    // In this form a split popup is shown by its glyph alone, with no dividing line and no
    // separate fill behind the arrow.
    if (p.arrowAsGlyph) {
      const QColor colours[] = {QColor(), GetColor(element_color::kText, p.owner)};
      DrawGlyphCentered(dc, area, themeGlyph(p.splitPopup ? ThemeGlyph::L : ThemeGlyph::K), colours);
    } else {
      QColor arrow = look.text;
      if (p.splitPopup) {
        // The edge is the side of the arrow area that faces the text. In a selected item the area
        // gets its own hot fill, so the arrow colour is chosen against that fill and not against
        // the selection behind the text.
        const int edge = look.rtl ? rightEdge(area) - 1 : area.x();
        if (p.selected) {
          fillSolid(dc, area, GetColor(xp_color::kHotFill, p.owner));
          drawVLine(dc, edge, area.y(), bottomEdge(area), look.border);
          arrow = readableOn(GetColor(sys_color::kHighlightText, p.owner), GetColor(xp_color::kHotFill, p.owner),
                             look.text);
        } else {
          DrawSeparator(dc, QRect(edge - 1, area.y(), 2, area.height()), true, true, p.owner);
        }
      }
      drawMenuArrow(dc, area, look.rtl, arrow);
    }
  }
}

// The icon box, the check area and the mark.
void CExtPaintManagerXP::drawMenuItemMarksXp(QPainter& dc, const MenuItemPaintParams& p, const MenuItemLook& look) {
  const QRect box = iconBox(p, look.rtl);
  // Shared by the check square and the box behind a checked icon, so the two match. If either
  // gradient index is negative, the flat check colour is used.
  auto fillCheck = [&](const QRect& r) {
    const auto pair = gradientPair(p.selected ? 2 : 1);
    if (pair.first >= 0 && pair.second >= 0)
      stat_PaintGradientRect(dc, r, GetColor(pair.second, p.owner), GetColor(pair.first, p.owner), true);
    else
      fillSolid(dc, r, look.checkBackground);
  };
  // The square is inset one pixel from the item, so an item 22 high gets a square of 20 x 20.
  // These two flags alone decide on the square and its mark; p.checked plays no part here.
  if (p.checkBesideIcon && p.drawCheckArea) {
    const int side = p.itemRect.height() - 2;
    const QRect square(look.rtl ? rightEdge(p.itemRect) - 1 - side : p.itemRect.x() + 1, p.itemRect.y() + 1, side,
                       side);
    fillCheck(square);
    stat_DrawCheckMark(dc, square.center().x() - 3, square.center().y() - 3, GetColor(element_color::kText, p.owner));
    drawRing(dc, square, look.border);
  }
  // This fill has to come before the icon, which is drawn over it further down. With an icon, the
  // fill and ring alone show the checked state; without one a dot or check mark is added, and
  // radio wins if both flags are set.
  if (p.checked || p.radio) {
    const QRect grown = inflated(box, 2, 2);
    fillCheck(grown);
    if (p.icon.isNull()) {
      const QPoint c(box.x() + box.width() / 2 - 3, box.y() + box.height() / 2 - 3);
      if (p.radio)
        stat_DrawRadioDot(dc, c.x(), c.y(), GetColor(element_color::kText, p.owner));
      else
        stat_DrawCheckMark(dc, c.x(), c.y(), GetColor(element_color::kText, p.owner));
    }
    drawRing(dc, grown, look.border);
  }
  // A command without a glyph draws nothing, so ordinary items need no test here. The 5 is 1 + 4,
  // icon first and centred in height. As the box has the same size as the icon, the icon starts
  // exactly on it, and a checked item passes as pushed, which adds the pushed offset.
  if (p.icon.isNull())
    DrawMdiButtonGlyph(dc, p.command, box, p.selected, false, p.enabled);
  else
    DrawItemIcon(dc, true, false, p.icon, box.size(), box, p.checked || p.radio, p.enabled, p.selected, 5, look.rtl);
}

// An edit or combo field hosted by the item.
void CExtPaintManagerXP::drawMenuItemFieldXp(QPainter& dc, const MenuItemPaintParams& p) {
  if (!isEmptyRect(p.inplaceRect)) {
    QRect control = inflated(p.inplaceRect, 1, 2);
    QRect button;
    // The drop button is 16 pixels wide and joins the field on its right. A field that ends at 100
    // gets a button from 100 to 116 and itself grows to 116, so the fill and frame below enclose
    // both.
    if (p.popup) {
      button = fromEdges(rightEdge(control), control.y(), rightEdge(control) + 16, bottomEdge(control));
      control.setRight(button.right());
    }
    fillSolid(dc, control, p.enabled ? systemColor(sys_color::kWindow) : systemColor(sys_color::kBtnFace));
    if (!isEmptyRect(button)) {
      // The full push button appears just for a selected, enabled item. An idle one gets a flat
      // face inset by two pixels, and a disabled one keeps the plain fill of the field.
      if (p.selected && p.enabled) {
        PushButtonPaintParams b;
        b.owner = p.owner;
        b.rect = button;
        b.hover = true;
        b.pushed = p.inplaceDropPushed;
        DrawPushButton(dc, b);
      } else if (p.enabled) {
        fillSolid(dc, deflated(button, 2, 2), GetColor(sys_color::kBtnFace, p.owner));
      }
    }
    // The ring follows the button so that its line stays whole around both parts. The hot border
    // is used for a selected field without a drop button; with one, the highlighted button marks
    // the selection.
    const int frame = !p.enabled ? xp_color::kFieldFrameIdle
                                 : (p.selected && !p.popup ? xp_color::kHotBorder : xp_color::kFieldFrame);
    drawRing(dc, control, GetColor(frame, p.owner));
    if (!isEmptyRect(button)) {
      const QColor ink = p.selected && p.inplaceDropPushed ? GetColor(xp_color::kHotText, p.owner)
                         : p.enabled                       ? GetColor(sys_color::kBtnText, p.owner)
                                                           : systemColor(sys_color::kBtnShadow);
      const QColor colours[] = {QColor(), ink};
      DrawGlyphCentered(dc, button, themeGlyph(ThemeGlyph::A), colours);
    }
    if (!p.inplaceText.isEmpty()) {
      const QFont& f = font(FontSlot::Normal);
      const QRect inside = fromEdges(control.x() + 5, control.y() + 3, control.right() - 2, bottomEdge(control) - 2);
      drawText(dc, inside, p.inplaceText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               p.enabled ? systemColor(sys_color::kBtnText) : systemColor(sys_color::kBtnShadow), f);
    }
  }
}

// Does in one body what the XP version splits into steps: background, text, arrow, then marks and
// icon. Hosted fields are not drawn here.
void CExtPaintManager::drawMenuItemClassic(QPainter& dc, const MenuItemPaintParams& p) {
  if (isEmptyRect(p.itemRect)) return;
  PainterState state(dc);
  const bool rtl = owner::isPopupMenu(p.owner) && owner::isRightToLeft(p.owner);
  const QRect column = p.noIconColumn ? QRect() : iconColumn(p, rtl);
  // The dark top line is left out if the previous item is rarely used too, and the light bottom
  // line if the next one is, so a run of such items reads as one sunken panel.
  if (p.rarelyUsed) {
    dc.fillRect(p.itemRect, halftoneBrush(HalftoneBrush::ThemeFaceHighlightHalf));
    if (!p.rarelyUsedPrev)
      drawHLine(dc, p.itemRect.x(), rightEdge(p.itemRect), p.itemRect.y(), GetColor(sys_color::kBtnShadow, p.owner));
    if (!p.rarelyUsedNext)
      drawHLine(dc, p.itemRect.x(), rightEdge(p.itemRect), bottomEdge(p.itemRect) - 1,
                GetColor(sys_color::kBtnHighlight, p.owner));
  }
  const bool hasMark = !p.icon.isNull() || p.checked || p.radio;
  // A rarely used item that is not selected keeps the halftone ground. If a selected item has an
  // icon or mark, the highlight starts one pixel past the column: with a column from 0 to 24 it
  // starts at 25, and the icon stays off the highlight.
  if (p.selected || !p.rarelyUsed) {
    QRect fill = p.itemRect;
    if (p.selected && hasMark && !isEmptyRect(column)) {
      if (rtl)
        fill.setRight(column.left() - 2);
      else
        fill.setLeft(rightEdge(column) + 1);
    }
    fillSolid(dc, fill,
              p.selected ? GetColor(sys_color::kHighlight, p.owner) : GetColor(element_color::kFace, p.owner));
  }
  const QColor text =
      p.selected ? GetColor(sys_color::kHighlightText, p.owner) : GetColor(element_color::kText, p.owner);

  QRect textRect = p.innerRect;
  if (!isEmptyRect(column)) {
    if (rtl)
      textRect.setRight(column.left() - 2);
    else
      textRect.setLeft(rightEdge(column) + 1);
  }
  textRect = deflated(textRect, 6, 3);
  const QFont& f = font(FontSlot::Normal);
  const int align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine;
  auto drawLabel = [&](const QRect& r, const QString& s, int flags) {
    if (p.enabled) {
      drawText(dc, r, s, flags, text, f);
    } else {
      // Disabled text is etched, the light copy first and the dark one over it. The selection's
      // text colour is not used in this case.
      drawText(dc, r.translated(1, 1), s, flags, GetColor(sys_color::kBtnHighlight, p.owner), f);
      drawText(dc, r, s, flags, GetColor(sys_color::kBtnShadow, p.owner), f);
    }
  };
  drawLabel(textRect, p.text, align | Qt::TextShowMnemonic);
  if (!p.accelText.isEmpty()) {
    QRect accel = textRect;
    if (rtl)
      accel.setLeft(accel.left() + kArrowArea);
    else
      accel.setRight(accel.right() - kArrowArea);
    drawLabel(accel, p.accelText, (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter | Qt::TextSingleLine);
  }
  if (p.popup) {
    const QRect inner = deflated(p.itemRect, 3, 3);
    const QRect area = rtl ? fromEdges(inner.x(), inner.y(), inner.x() + kArrowArea, bottomEdge(inner))
                           : fromEdges(rightEdge(inner) - kArrowArea, inner.y(), rightEdge(inner), bottomEdge(inner));
    QColor arrow = p.selected ? GetColor(sys_color::kHighlightText, p.owner) : GetColor(element_color::kText, p.owner);
    // The arrow area gets the item's unselected background back, on top of the highlight. The
    // highlight text colour belongs on the highlight, so a selected item switches the arrow to the
    // button text colour.
    if (p.splitPopup) {
      if (p.rarelyUsed)
        dc.fillRect(area, halftoneBrush(HalftoneBrush::ThemeFaceHighlightHalf));
      else
        fillSolid(dc, area, GetColor(element_color::kFace, p.owner));
      if (p.selected) arrow = GetColor(sys_color::kBtnText, p.owner);
    }
    if (p.arrowAsGlyph) {
      const QColor colours[] = {QColor(), arrow};
      DrawGlyphCentered(dc, area, themeGlyph(p.splitPopup ? ThemeGlyph::L : ThemeGlyph::K), colours);
    } else {
      drawMenuArrow(dc, area, rtl, arrow);
    }
  }
  const QRect box = iconBox(p, rtl);
  if (p.checked || p.radio) {
    const QRect grown = inflated(box, 2, 2);
    dc.fillRect(grown, halftoneBrush(HalftoneBrush::ThemeFaceHighlightHalf));
    if (p.icon.isNull()) {
      const QPoint c(box.x() + box.width() / 2 - 3, box.y() + box.height() / 2 - 3);
      if (p.radio)
        stat_DrawRadioDot(dc, c.x(), c.y(), GetColor(element_color::kText, p.owner));
      else
        stat_DrawCheckMark(dc, c.x(), c.y(), GetColor(element_color::kText, p.owner));
    }
    // Shadow first makes this frame sunken; the branch below swaps the colours for a raised one.
    // Since that is an else branch, a checked item stays sunken while it is selected.
    draw3dRect(dc, grown, GetColor(element_color::kShadow, p.owner), GetColor(element_color::kHighlight, p.owner));
  } else if (p.selected && p.enabled && !p.icon.isNull()) {
    draw3dRect(dc, inflated(box, 2, 2), GetColor(element_color::kHighlight, p.owner),
               GetColor(element_color::kShadow, p.owner));
  }
  if (p.icon.isNull())
    DrawMdiButtonGlyph(dc, p.command, box, p.selected, false, p.enabled);
  else
    p.icon.paint(&dc, box, Qt::AlignCenter, p.enabled ? QIcon::Normal : QIcon::Disabled);
}

// The line is a band two pixels high at mid-height, which the two frame colours turn into a
// groove. In a rectangle 8 high it takes rows 3 and 4. The width of the icon column is ignored
// here.
void CExtPaintManager::DrawMenuSeparator(QPainter& dc, const QRect& rect, int, bool rarelyUsed, const QWidget* owner) {
  if (isEmptyRect(rect)) return;
  PainterState state(dc);
  if (rarelyUsed)
    dc.fillRect(rect, halftoneBrush(HalftoneBrush::ThemeFaceHighlightHalf));
  else
    fillSolid(dc, rect, GetColor(element_color::kFace, owner));
  const int inset = 8;  // half a small icon
  const QRect line = fromEdges(rect.x() + inset, rect.y() + rect.height() / 2 - 1, rightEdge(rect) - inset,
                               rect.y() + rect.height() / 2 + 1);
  draw3dRect(dc, line, GetColor(rarelyUsed ? element_color::kFace : element_color::kShadow, owner),
             GetColor(element_color::kHighlight, owner));
}

void CExtPaintManagerXP::DrawMenuSeparator(QPainter& dc, const QRect& rect, int iconColumnWidth, bool rarelyUsed,
                                           const QWidget* owner) {
  if (isEmptyRect(rect)) return;
  PainterState state(dc);
  const bool rtl = owner::isPopupMenu(owner) && owner::isRightToLeft(owner);
  // Two pixels at the trailing side are left out of the fill, and the separator line stops at the
  // same limit.
  const QRect fill = rtl ? rect.adjusted(2, 0, 0, 0) : rect.adjusted(0, 0, -2, 0);
  fillSolid(dc, fill, GetColor(xp_color::kMenuFace, owner));
  // The icon column runs on through separators, so a menu shows one unbroken column.
  int lineStart = 3;
  if (iconColumnWidth > 0) {
    MenuItemPaintParams column;
    column.owner = owner;
    column.itemRect = QRect();
    column.innerRect = rect;
    column.iconColumnWidth = iconColumnWidth;
    column.rarelyUsed = rarelyUsed;
    const QRect band = iconColumn(column, rtl);
    const int base = rarelyUsed ? 3 : 0;
    // Without a gradient nothing more is painted, because the fill above already used the menu
    // face colour that drawMenuItemBackgroundXp gives a flat column.
    if (stat_GetDisplayBitsPerPixel() > 8 && menuColorIndices_[static_cast<std::size_t>(base)] >= 0)
      stat_PaintTwoPartGradient(dc, band, GetColor(menuColorIndices_[static_cast<std::size_t>(base)], owner),
                                GetColor(menuColorIndices_[static_cast<std::size_t>(base) + 1], owner),
                                GetColor(menuColorIndices_[static_cast<std::size_t>(base) + 2], owner), false, 1, 2);
    // The line begins 5 pixels after the column, at 29 for a column 24 wide; without a column it
    // begins at 3.
    lineStart = iconColumnWidth + 5;
  }
  const int y = rect.y() + rect.height() / 2 - 1;
  if (rtl)
    drawHLine(dc, fill.x(), rightEdge(rect) - lineStart, y, GetColor(xp_color::kSeparator, owner));
  else
    drawHLine(dc, rect.x() + lineStart, rightEdge(fill), y, GetColor(xp_color::kSeparator, owner));
}

// While not hovered, the strip is drawn as a menu item with just an owner and rectangles set.
// DrawMenuItem goes to the override of the actual manager, so the strip gets the same background
// as the items around it.
void CExtPaintManager::DrawMenuExpandArea(QPainter& dc, const QRect& rect, bool hover, bool, const QWidget* owner) {
  const QRect r = deflated(rect, 1, 1);
  if (isEmptyRect(r)) return;
  PainterState state(dc);
  if (hover) {
    dc.fillRect(r, halftoneBrush(HalftoneBrush::ThemeFaceHighlightHalf));
    draw3dRect(dc, r, GetColor(element_color::kHighlight, owner), GetColor(element_color::kShadow, owner));
  } else {
    MenuItemPaintParams empty;
    empty.owner = owner;
    empty.itemRect = empty.innerRect = r;
    DrawMenuItem(dc, empty);
  }
  const QColor colours[] = {QColor(), GetColor(element_color::kText, owner)};
  DrawGlyphCentered(dc, r, themeGlyph(ThemeGlyph::I), colours);
}

void CExtPaintManagerXP::DrawMenuExpandArea(QPainter& dc, const QRect& rect, bool hover, bool, const QWidget* owner) {
  const QRect r = deflated(rect, 1, 1);
  if (isEmptyRect(r)) return;
  PainterState state(dc);
  QRect glyphArea = r;
  if (hover) {
    // Hover is shown as a pushed button, and the glyph area moves by the pushed offset so that the
    // glyph follows the button face.
    PushButtonPaintParams b;
    b.owner = owner;
    b.rect = r;
    b.pushed = true;
    DrawPushButton(dc, b);
    glyphArea.translate(GetPushedOffset().width(), GetPushedOffset().height());
  } else {
    MenuItemPaintParams empty;
    empty.owner = owner;
    empty.itemRect = empty.innerRect = r;
    DrawMenuItem(dc, empty);
  }
  const QColor colours[] = {QColor(), GetColor(element_color::kText, owner)};
  DrawGlyphCentered(dc, glyphArea, themeGlyph(ThemeGlyph::I), colours);
}

void CExtPaintManagerOffice2003::DrawMenuExpandArea(QPainter& dc, const QRect& rect, bool hover, bool pushed,
                                                    const QWidget* owner) {
  // The disc needs more shades than such a display offers, so the XP drawing takes over. It is
  // given the untrimmed rectangle because it takes the one pixel border off itself.
  if (stat_GetDisplayBitsPerPixel() <= 8) {
    CExtPaintManagerXP::DrawMenuExpandArea(dc, rect, hover, pushed, owner);
    return;
  }
  QRect r = deflated(rect, 1, 1);
  if (isEmptyRect(r)) return;
  const bool rtl = owner::isRightToLeft(owner);
  // An even width lets the 16 pixel disc sit exactly in the middle. The surplus pixel comes off
  // the trailing side: the right one, or the left one for right-to-left.
  if (r.width() % 2 != 0) {
    if (rtl)
      r.setLeft(r.left() + 1);
    else
      r.setWidth(r.width() - 1);
  }
  PainterState state(dc);
  if (hover) {
    PushButtonPaintParams b;
    b.owner = owner;
    b.rect = r;
    b.pushed = true;
    DrawPushButton(dc, b);
  } else {
    MenuItemPaintParams empty;
    empty.owner = owner;
    empty.itemRect = empty.innerRect = r;
    DrawMenuItem(dc, empty);
  }
  const QColor c1 = GetColor(office_color::kExpandDiscDark, owner),
               c0 = GetColor(office_color::kExpandDiscLight, owner);
  const int x0 = r.x() + (r.width() - 16) / 2, y0 = r.y() + (r.height() - 16) / 2;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Each value blends from the dark colour at 0 toward the light one near 255. With a dark red
      // of 40 and a light red of 240, a value of 126 gives 40 - 126 * (40 - 240) / 255 = 40 + 98 =
      // 138. The glyph is drawn after this loop, since the disc would cover it.
      const int v = kExpandDisc[y][x];
      if (v == 255) continue;
      setPixel(dc, x0 + x, y0 + y,
               QColor(c1.red() - v * (c1.red() - c0.red()) / 255, c1.green() - v * (c1.green() - c0.green()) / 255,
                      c1.blue() - v * (c1.blue() - c0.blue()) / 255));
    }
  }
  const QColor colours[] = {QColor(), GetColor(element_color::kText, owner)};
  DrawGlyphCentered(dc, r, themeGlyph(ThemeGlyph::I), colours);
}

}  // namespace velto::toolkit
