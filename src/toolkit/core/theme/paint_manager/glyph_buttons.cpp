// Glyph drawing and the small buttons made of a face, a frame and a glyph: caption buttons, MDI buttons, scroll
// arrows and the content-expand button; and the placement of icons inside items.
#include <QMenu>

#include "toolkit/core/theme/draw/draw_functions.h"
#include "toolkit/core/theme/draw/rect.h"
#include "toolkit/core/theme/glyph/predefined_glyphs.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/owner_kind.h"
#include "toolkit/core/theme/paint_manager/paint_manager_office2003.h"

namespace velto::toolkit {

namespace {

// Maps a window command to a glyph position. Commands without a case give -1, and both
// DrawMdiButtonGlyph versions return early on a negative result, so menu items can pass their
// command on untested.
int mdiGlyph(SystemCommand command) {
  switch (command) {
    case SystemCommand::Close:
      return glyph_position::kCloseBold;
    case SystemCommand::Minimize:
      return glyph_position::kMinimise;
    case SystemCommand::Maximize:
      return glyph_position::kMaximise;
    case SystemCommand::Restore:
      return glyph_position::kRestore;
    case SystemCommand::ContextHelp:
      return glyph_position::kQuestion;
    default:
      return -1;
  }
}

// Trims an odd width or height by one pixel at the left or top and keeps the right and bottom
// edges in place. A rectangle at x 10 and 15 wide becomes x 11 and 14 wide. An even glyph then
// gets equal margins when DrawGlyphCentered halves the spare pixels.
QRect madeEven(QRect r) {
  r = r.normalized();
  if (r.width() % 2 != 0) r.setLeft(r.left() + 1);
  if (r.height() % 2 != 0) r.setTop(r.top() + 1);
  return r;
}

void drawIcon(QPainter& dc, const QIcon& icon, const QRect& r, bool enabled) {
  icon.paint(&dc, r, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
}

}  // namespace

// Paints the glyph with its top left cell at x, y. A cell is an index into colors, which is why
// the callers here put an empty QColor in slot 0 as a placeholder and the ink in slot 1.
void CExtPaintManager::DrawGlyph(QPainter& dc, int x, int y, const CExtPaintManagerGlyph& glyph, GlyphColors colors) {
  if (glyph.IsEmpty() || !isRectVisible(dc, QRect(x, y, glyph.GetWidth(), glyph.GetHeight()))) return;
  for (int row = 0; row < glyph.GetHeight(); ++row) {
    // Runs of one colour become one rectangle; cells of index 0 are left alone.
    int column = 0;
    // Cells 0 1 1 1 0 drawn at x 10 give one fillRect at x 11, 3 pixels wide. As end is at least
    // column + 1, the loop moves on with every pass.
    while (column < glyph.GetWidth()) {
      const std::uint32_t cell = glyph.GetCell(column, row);
      int end = column + 1;
      while (end < glyph.GetWidth() && glyph.GetCell(end, row) == cell) ++end;
      // An index past the end of colors is skipped like index 0, so a short palette leaves cells
      // unpainted instead of reading out of bounds.
      if (cell != 0 && cell < colors.size()) dc.fillRect(QRect(x + column, y + row, end - column, 1), colors[cell]);
      column = end;
    }
  }
}

// Integer division puts the odd pixel after the glyph: 7 pixels centred in 20 start 6 in and leave
// 7. A glyph larger than the rectangle gets a negative offset and hangs over the edges, as nothing
// here clips it.
void CExtPaintManager::DrawGlyphCentered(QPainter& dc, const QRect& rect, const CExtPaintManagerGlyph& glyph,
                                         GlyphColors colors) {
  const QRect r = rect.normalized();
  if (isEmptyRect(r)) return;
  DrawGlyph(dc, r.x() + (r.width() - glyph.GetWidth()) / 2, r.y() + (r.height() - glyph.GetHeight()) / 2, glyph,
            colors);
}

void CExtPaintManager::DrawNcAreaButton(QPainter& dc, const NcButtonPaintParams& params) {
  drawNcAreaButtonClassic(dc, params);
}

// Paints a solid face, then the glyph, then a 3D frame; a later face fill would cover the other
// two. The Studio2005 manager also calls this directly for some of its buttons.
void CExtPaintManager::drawNcAreaButtonClassic(QPainter& dc, const NcButtonPaintParams& p) {
  if (isEmptyRect(p.rect)) return;
  PainterState state(dc);
  const QColor face = GetColor(sys_color::kBtnFace), shadow = GetColor(sys_color::kBtnShadow),
               dark = GetColor(sys_color::k3dDkShadow), light = GetColor(sys_color::kBtnHighlight);
  const QColor ink = p.enabled ? QColor(0, 0, 0) : shadow;
  QRect r = madeEven(p.rect);
  const int glyph = p.glyph == glyph_position::kCloseBold ? glyph_position::kCloseSmall : p.glyph;
  // The button paints outside the rectangle it was given. With noInflate clear, 16 x 16 at 10, 10
  // grows to 18 x 18 at 9, 9, and the adjustment below adds a column on the left and a row on top,
  // giving 19 x 19 at 8, 8.
  if (!p.noInflate) r = inflated(r, 1, 1);
  r.adjust(-1, -1, 0, 0);
  fillSolid(dc, r, face);
  const QColor colours[] = {QColor(), ink};
  DrawGlyphCentered(dc, p.pushed ? r.translated(1, 1) : r, glyphAt(glyph), colours);
  if (p.enabled && p.pushed) {
    draw3dRect(dc, r, shadow, light);
  } else {
    // Hover makes the edge two pixels deep: an outer ring from face to dark shadow, then r shrinks
    // by one so that the usual raised ring lands inside it.
    if (p.enabled && p.hover) {
      draw3dRect(dc, r, face, dark);
      r = deflated(r, 1, 1);
    }
    draw3dRect(dc, r, light, shadow);
  }
}

// Draws a flat button. Unless it is pushed, or hovered while enabled, no background is painted, so
// what the caller drew for the caption stays visible around the glyph.
void CExtPaintManagerXP::DrawNcAreaButton(QPainter& dc, const NcButtonPaintParams& p) {
  if (isEmptyRect(p.rect)) return;
  PainterState state(dc);
  QColor ink;
  if (!p.enabled)
    ink = GetColor(sys_color::kBtnShadow);
  else if (p.hover || p.pushed)
    ink = QColor(0, 0, 0);
  else
    ink = GetColor(p.barCaption && !p.activeLook ? sys_color::k3dDkShadow : sys_color::kHighlightText);
  if ((p.hover && p.enabled) || p.pushed) {
    fillSolid(dc, p.rect, GetColor(p.pushed ? xp_color::kHotFill : element_color::kFacePushed));
    // The ring lies one pixel outside p.rect, so the caller has to leave that margin around the
    // button.
    drawRing(dc, inflated(p.rect, 1, 1), GetColor(p.activeLook ? xp_color::kHotFill : xp_color::kHotBorder));
  }
  const QRect r = madeEven(p.rect);
  const int glyph =
      p.glyph == glyph_position::kCloseBold && p.barCaption && !p.noInflate ? glyph_position::kCloseThin : p.glyph;
  const QColor colours[] = {QColor(), ink};
  DrawGlyphCentered(dc, r, glyphAt(glyph), colours);
}

// The classic frame needs a bar caption with noInflate set and keepXpLook clear; other
// combinations get the flat XP drawing.
void CExtPaintManagerStudio2005::DrawNcAreaButton(QPainter& dc, const NcButtonPaintParams& p) {
  if (p.barCaption && p.noInflate && !p.keepXpLook)
    drawNcAreaButtonClassic(dc, p);
  else
    CExtPaintManagerXP::DrawNcAreaButton(dc, p);
}

void CExtPaintManager::DrawMdiButtonGlyph(QPainter& dc, SystemCommand command, const QRect& rect, bool selected,
                                          bool pushed, bool enabled) {
  const int glyph = mdiGlyph(command);
  if (glyph < 0) return;
  PainterState state(dc);
  QRect r = rect;
  if (pushed) r.translate(GetPushedOffset().width(), GetPushedOffset().height());
  if (enabled) {
    const QColor colours[] = {QColor(), GetColor(selected ? sys_color::kHighlightText : element_color::kText)};
    DrawGlyphCentered(dc, r, glyphAt(glyph), colours);
  } else {
    // The light copy goes down first, one pixel right and down, and the dark copy over it gives
    // the etched look of a disabled button. In reverse order the light copy would cover parts of
    // the dark one.
    const QColor light[] = {QColor(), GetColor(element_color::kHighlight)};
    const QColor dark[] = {QColor(), GetColor(element_color::kShadow)};
    DrawGlyphCentered(dc, r.translated(1, 1), glyphAt(glyph), light);
    DrawGlyphCentered(dc, r, glyphAt(glyph), dark);
  }
}

void CExtPaintManagerXP::DrawMdiButtonGlyph(QPainter& dc, SystemCommand command, const QRect& rect, bool selected,
                                            bool pushed, bool enabled) {
  const int glyph = mdiGlyph(command);
  if (glyph < 0) return;
  PainterState state(dc);
  QRect r = rect;
  if (pushed) r.translate(GetPushedOffset().width(), GetPushedOffset().height());
  if (enabled) {
    // The shadow takes the normal place and the glyph moves 2 pixels up and left of it, so a
    // selected glyph seems lifted. A pushed one skips this and has just the pushed offset.
    if (shadowedMdiGlyphs_ && selected && !pushed) {
      const QColor shadow[] = {QColor(), GetColor(sys_color::kBtnShadow)};
      DrawGlyphCentered(dc, r, glyphAt(glyph), shadow);
      r.translate(-2, -2);
    }
    const QColor colours[] = {QColor(), GetColor(element_color::kText)};
    DrawGlyphCentered(dc, r, glyphAt(glyph), colours);
  } else {
    const QColor colours[] = {QColor(), GetColor(sys_color::kBtnShadow)};
    DrawGlyphCentered(dc, r, glyphAt(glyph), colours);
  }
}

// Paints the face, the arrow and two nested frames. Pushed is tested before hover, so a button
// that is both looks pushed. The arrow moves by a fixed pixel each way and not by GetPushedOffset.
void CExtPaintManager::DrawScrollArrowButton(QPainter& dc, bool axis, const QRect& rect, bool direction, bool hover,
                                             bool pushed, const QWidget* owner) {
  if (!isRectVisible(dc, rect)) return;
  PainterState state(dc);
  fillSolid(dc, rect, GetColor(sys_color::kBtnFace, owner));
  // The axis flag picks the left and right pair; without the direction flag the second glyph of the pair.
  const int glyph = axis ? (direction ? glyph_position::kTriangleLeft : glyph_position::kTriangleRight)
                         : (direction ? glyph_position::kTriangleUp : glyph_position::kTriangleDown);
  const QColor colours[] = {QColor(), GetColor(sys_color::kBtnText, owner)};
  DrawGlyphCentered(dc, pushed ? rect.translated(1, 1) : rect, glyphAt(glyph), colours);
  const QRect inner = deflated(rect, 1, 1);
  if (pushed) {
    draw3dRect(dc, rect, GetColor(sys_color::k3dDkShadow, owner), GetColor(sys_color::kBtnHighlight, owner));
    draw3dRect(dc, inner, GetColor(sys_color::kBtnShadow, owner), GetColor(sys_color::kBtnFace, owner));
  } else if (hover) {
    draw3dRect(dc, rect, GetColor(sys_color::kBtnFace, owner), GetColor(sys_color::k3dDkShadow, owner));
    draw3dRect(dc, inner, GetColor(sys_color::kBtnHighlight, owner), GetColor(sys_color::kBtnShadow, owner));
  } else {
    draw3dRect(dc, rect, GetColor(sys_color::kBtnHighlight, owner), GetColor(sys_color::kBtnShadow, owner));
    draw3dRect(dc, inner, GetColor(sys_color::kBtnFace, owner), GetColor(sys_color::kBtnFace, owner));
  }
}

void CExtPaintManagerXP::DrawScrollArrowButton(QPainter& dc, bool axis, const QRect& rect, bool direction, bool hover,
                                               bool pushed, const QWidget* owner) {
  // Naming the base class makes this a direct call; an unqualified one would come back to this
  // override.
  CExtPaintManager::DrawScrollArrowButton(dc, axis, rect, direction, hover, pushed, owner);
}

// Draws a push button and up to two glyphs over it; the second appears only on an enabled button
// with some items hidden. The XP override calls back into this body, which tells the two looks
// apart through the cast below.
void CExtPaintManager::DrawContentExpandButton(QPainter& dc, const QRect& rect, bool horizontal, bool allItemsVisible,
                                               bool enabled, bool pushed, bool hover, const QWidget* owner,
                                               bool transparentBackground) {
  const QRect r = rect.normalized();
  if (!isRectVisible(dc, r)) return;
  PushButtonPaintParams button;
  button.owner = owner;
  button.rect = r;
  button.hover = hover;
  button.pushed = pushed;
  button.enabled = enabled;
  button.transparentBackground = transparentBackground;
  DrawPushButton(dc, button);

  // A null result means a manager not derived from the XP one. Besides the glyph set, it decides
  // the one pixel shift of the second glyph and the disabled look.
  const auto* xp = dynamic_cast<const CExtPaintManagerXP*>(this);
  const CExtPaintManagerGlyph* expand;
  const CExtPaintManagerGlyph* more;
  if (xp != nullptr) {
    const auto& g = xp->expandGlyphsFor();
    expand = horizontal ? g.horizontalExpand : g.verticalExpand;
    more = horizontal ? g.horizontalMore : g.verticalMore;
  } else {
    expand = &themeGlyph(horizontal ? ThemeGlyph::A : ThemeGlyph::E);
    more = &themeGlyph(horizontal ? ThemeGlyph::C : ThemeGlyph::I);
  }
  const QSize offset = pushed ? GetPushedOffset() : QSize(0, 0);
  // The margin is three times the pushed offset along the axis on which the glyphs are spread,
  // with the offset taken as at least 1. Offsets of 0 and 1 give 3 and an offset of 2 gives 6, so
  // a pushed glyph stays clear of the edge.
  const int m = 3 * std::max(horizontal ? GetPushedOffset().height() : GetPushedOffset().width(), 1);
  const int later = xp != nullptr ? 1 : 0;
  QPoint expandAt, moreAt;
  if (horizontal) {
    expandAt = {r.x() + (r.width() - expand->GetWidth()) / 2, bottomEdge(r) - m - expand->GetHeight()};
    moreAt = {r.x() + (r.width() - more->GetWidth()) / 2 + later, r.y() + m};
  } else {
    expandAt = {r.x() + m, r.y() + (r.height() - expand->GetHeight()) / 2};
    moreAt = {rightEdge(r) - m - more->GetWidth(), r.y() + (r.height() - more->GetHeight()) / 2 + later};
    // Swapping changes just the x positions; the vertical centring and the one pixel shift stay as
    // computed above.
    if (xp != nullptr && xp->swapsVerticalExpandGlyphs()) {
      expandAt.setX(rightEdge(r) - m - expand->GetWidth());
      moreAt.setX(r.x() + m);
    }
  }
  expandAt += QPoint(offset.width(), offset.height());
  moreAt += QPoint(offset.width(), offset.height());
  if (enabled) {
    const QColor ink[] = {QColor(), GetColor(element_color::kText, owner)};
    DrawGlyph(dc, expandAt.x(), expandAt.y(), *expand, ink);
    if (!allItemsVisible) DrawGlyph(dc, moreAt.x(), moreAt.y(), *more, ink);
  } else if (xp == nullptr) {
    const QColor light[] = {QColor(), GetColor(sys_color::kBtnHighlight, owner)};
    const QColor dark[] = {QColor(), GetColor(sys_color::kBtnShadow, owner)};
    DrawGlyph(dc, expandAt.x() + 1, expandAt.y() + 1, *expand, light);
    DrawGlyph(dc, expandAt.x(), expandAt.y(), *expand, dark);
  } else {
    const QColor dark[] = {QColor(), GetColor(sys_color::kBtnShadow, owner)};
    DrawGlyph(dc, expandAt.x(), expandAt.y(), *expand, dark);
  }
}

void CExtPaintManagerXP::DrawContentExpandButton(QPainter& dc, const QRect& rect, bool horizontal, bool allItemsVisible,
                                                 bool enabled, bool pushed, bool hover, const QWidget* owner,
                                                 bool transparentBackground) {
  CExtPaintManager::DrawContentExpandButton(dc, rect, horizontal, allItemsVisible, enabled, pushed, hover, owner,
                                            transparentBackground);
}

// Draws the icon and returns the part of item left for the text; a null icon draws nothing and
// returns item whole. In alignment, 1 puts the icon first, 2 without 1 puts it last in a
// horizontal item, and 4 centres it across the layout direction. A horizontal item with neither 1
// nor 2 also has the icon first.
QRect CExtPaintManager::DrawItemIcon(QPainter& dc, bool horizontal, bool hasText, const QIcon& icon, QSize size,
                                     const QRect& item, bool pushed, bool enabled, bool, int alignment,
                                     bool rightToLeft) {
  QRect text = item;
  if (icon.isNull()) return text;
  QRect at(QPoint(item.x(), item.y()), size);
  if (horizontal) {
    if ((alignment & 1) || !(alignment & 2)) {
      if (hasText) {
        if (rightToLeft) {
          at.moveLeft(rightEdge(item) - 3 - size.width());
          // QRect::right is the last pixel inside, hence the extra 1. In an item from 0 to 100, a
          // 16 pixel icon starts at 81 and the text ends at pixel 77, which leaves 78 to 80 as the
          // gap.
          text.setRight(at.left() - 3 - 1);
        } else {
          at.moveLeft(item.x() + 3);
          text.setLeft(rightEdge(at) + 3);
        }
      } else {
        at.moveLeft(item.x() + (item.width() - size.width()) / 2);
      }
    } else if (hasText) {
      // The icon starts where the text ends. For the same item and icon, the text runs from 3 to
      // 81 and the icon from 81 to 97, 3 pixels short of the edge.
      text = fromEdges(item.x() + 3, item.y(), rightEdge(item) - size.width() - 3, bottomEdge(item));
      at.moveLeft(rightEdge(text));
      at.moveTop(item.y() + (item.height() - size.height()) / 2);
    } else {
      at.moveLeft(item.x() + (item.width() - size.width()) / 2);
    }
    if (alignment & 4) at.moveTop(item.y() + (item.height() - size.height()) / 2);
  } else {
    if ((alignment & 1) && hasText) {
      at.moveTop(item.y() + 3);
      text.setTop(bottomEdge(at) + 3);
    } else {
      at.moveTop(item.y() + (item.height() - size.height()) / 2);
    }
    if (alignment & 4) at.moveLeft(item.x() + (item.width() - size.width()) / 2);
  }
  // The push moves just the icon. The returned rectangle was settled before, so a caller that
  // wants the text to move has to shift it itself.
  if (pushed) at.translate(GetPushedOffset().width(), GetPushedOffset().height());
  drawIcon(dc, icon, at, enabled);
  return text;
}

// Returns the text area like the base version, but also mirrors the icon-last case for
// right-to-left and can place the icon below the text in a stacked item.
QRect CExtPaintManagerXP::DrawItemIcon(QPainter& dc, bool horizontal, bool hasText, const QIcon& icon, QSize size,
                                       const QRect& item, bool pushed, bool enabled, bool, int alignment,
                                       bool rightToLeft) {
  QRect text = item;
  if (icon.isNull()) return text;
  QRect at(QPoint(item.x(), item.y()), size);
  const bool rightOnly = (alignment & 2) && !(alignment & 1);
  if (horizontal) {
    if (!rightOnly) {
      if (hasText) {
        if (rightToLeft) {
          at.moveLeft(rightEdge(item) - 3 - size.width());
          text = fromEdges(item.x(), item.y(), at.x() - 3, bottomEdge(item));
        } else {
          at.moveLeft(item.x() + 3);
          text = fromEdges(rightEdge(at) + 3, item.y(), rightEdge(item), bottomEdge(item));
        }
      } else {
        at.moveLeft(item.x() + (item.width() - size.width()) / 2);
      }
    } else if (hasText) {
      // In an item from 0 to 100 with a 16 pixel icon, right-to-left puts the icon at 3 and the
      // text from 19 to 100; left-to-right puts the icon at 81 and the text from 0 to 81.
      if (rightToLeft) {
        at.moveLeft(item.x() + 3);
        text = fromEdges(rightEdge(at), item.y(), rightEdge(item), bottomEdge(item));
      } else {
        at.moveLeft(rightEdge(item) - 3 - size.width());
        text = fromEdges(item.x(), item.y(), at.x(), bottomEdge(item));
      }
      at.moveTop(item.y() + (item.height() - size.height()) / 2);
    } else {
      at.moveLeft(item.x() + (item.width() - size.width()) / 2);
    }
    if (alignment & 4) at.moveTop(item.y() + (item.height() - size.height()) / 2);
  } else {
    if (hasText && !rightOnly) {
      at.moveTop(item.y() + 3);
      text = fromEdges(item.x(), bottomEdge(at) + 3, rightEdge(item), bottomEdge(item));
    } else if (hasText) {
      at.moveTop(bottomEdge(item) - 3 - size.height());
      text = fromEdges(item.x(), item.y(), rightEdge(item), at.y());
    } else {
      at.moveTop(item.y() + (item.height() - size.height()) / 2);
    }
    if (alignment & 4) at.moveLeft(item.x() + (item.width() - size.width()) / 2);
  }
  if (pushed) at.translate(GetPushedOffset().width(), GetPushedOffset().height());
  // This pixel adds to the pushed offset and follows the reading direction: right and down, or
  // left and down for right-to-left.
  if (shiftedIcons_) at.translate(rightToLeft ? -1 : 1, 1);
  drawIcon(dc, icon, at, enabled);
  return text;
}

}  // namespace velto::toolkit
