// Push buttons of every kind: dialog buttons, tool-bar and menu-bar buttons, combo drop-down parts, date-picker and
// caption-panel buttons. The XP body serves the Office 2003 and Studio 2005 themes, whose look differs only through
// their colours and gradient pairs.
#include <QFontMetrics>
#include <QMenu>
#include <QToolBar>

#include "toolkit/core/theme/colour/colour_math.h"
#include "toolkit/core/theme/draw/draw_functions.h"
#include "toolkit/core/theme/draw/rect.h"
#include "toolkit/core/theme/glyph/predefined_glyphs.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/owner_kind.h"
#include "toolkit/core/theme/paint_manager/paint_manager_xp.h"

namespace velto::toolkit {

namespace {

constexpr int kDropPartExtra = 6;

struct ButtonLayout {
  QRect content;
  QRect dropPart;
};

ButtonLayout layoutButton(const CExtPaintManager::PushButtonPaintParams& p, bool rtl, bool xp) {
  ButtonLayout out{p.rect, QRect()};
  if (!p.dropDown) return out;
  const QRect r = p.rect;
  const int overlap = xp ? 1 : 0;
  if (p.horizontal) {
    const int w = themeGlyph(ThemeGlyph::A).GetWidth() + kDropPartExtra;
    if (rtl) {
      out.dropPart = fromEdges(r.x(), r.y(), r.x() + w, bottomEdge(r));
      out.content = fromEdges(r.x() + w - overlap, r.y(), rightEdge(r), bottomEdge(r));
    } else {
      out.dropPart = fromEdges(rightEdge(r) - w, r.y(), rightEdge(r), bottomEdge(r));
      out.content = fromEdges(r.x(), r.y(), rightEdge(r) - w + overlap, bottomEdge(r));
    }
  } else {
    const int h = themeGlyph(ThemeGlyph::G).GetWidth() + kDropPartExtra;
    out.dropPart = fromEdges(r.x(), bottomEdge(r) - h, rightEdge(r), bottomEdge(r));
    out.content = fromEdges(r.x(), r.y(), rightEdge(r), bottomEdge(r) - h + overlap);
  }
  return out;
}

CExtPaintManager::PushButtonPaintParams sanitised(const CExtPaintManager::PushButtonPaintParams& in, bool classic) {
  CExtPaintManager::PushButtonPaintParams p = in;
  if (!p.enabled) {
    p.hover = false;
    p.indeterminate = false;
    p.drawFocusRect = false;
  }
  if (classic && p.splitButton && (p.pushed || p.dropDownPushed)) p.hover = false;
  return p;
}

// The fill of a hovered and pushed XP button where no gradient covers it.
QColor pushedFillColour(const CExtPaintManager& theme, const CExtPaintManager::PushButtonPaintParams& p) {
  if (p.backgroundColor) return *p.backgroundColor;
  return theme.GetColor(xp_color::kHotFill, p.owner);
}

void drawFocusRect(QPainter& dc, const QRect& r, const QColor& c) {
  stat_DrawDottedLineH(dc, r.x(), rightEdge(r), r.y(), c);
  stat_DrawDottedLineH(dc, r.x(), rightEdge(r), bottomEdge(r) - 1, c);
  stat_DrawDottedLineV(dc, r.x(), r.y(), bottomEdge(r), c);
  stat_DrawDottedLineV(dc, rightEdge(r) - 1, r.y(), bottomEdge(r), c);
}

}  // namespace

bool CExtPaintManager::PushButtonPaintParams::IsRightToLeft() const {
  if (forceRightToLeft) return true;
  if (owner == nullptr) return false;
  if (owner::isPopupMenu(owner) || owner::isBarButton(owner)) return owner::isRightToLeft(owner);
  return false;
}

void CExtPaintManager::DrawPushButton(QPainter& dc, const PushButtonPaintParams& params) {
  drawPushButtonClassic(dc, params);
}

void CExtPaintManagerXP::DrawPushButton(QPainter& dc, const PushButtonPaintParams& params) {
  drawPushButtonXp(dc, params);
}

void CExtPaintManager::drawPushButtonXp(QPainter& dc, const PushButtonPaintParams& in) {
  if (isEmptyRect(in.rect)) return;
  const PushButtonPaintParams p = sanitised(in, false);
  PainterState state(dc);
  const bool rtl = p.IsRightToLeft();
  const bool pressedLook = (p.pushed && !p.splitButton) || p.dropDownPushed;
  const ButtonLayout layout = layoutButton(p, rtl, true);
  const bool active = p.hover || p.pushed || p.dropDownPushed;
  const auto* xp = dynamic_cast<const CExtPaintManagerXP*>(this);

  QColor mainFill, dropFill;
  std::pair<int, int> gradient{-1, -1};
  if (p.backgroundColor) {
    mainFill = dropFill = *p.backgroundColor;
  } else if (active) {
    mainFill = dropFill = GetColor(element_color::kFacePushed, p.owner);
    const QColor pushedColour = GetColor(p.hover ? xp_color::kHotFill : xp_color::kPushedFill, p.owner);
    if (p.dropDownPushed)
      dropFill = pushedColour;
    else if (p.pushed)
      mainFill = pushedColour;
    if (p.splitButton && p.pushed && !p.hover && !p.dropDownPushed) dropFill = GetColor(element_color::kFace, p.owner);
    if (xp != nullptr) {
      const int pair = p.hover && p.pushed ? 2 : (p.hover ? 0 : (p.pushed ? 1 : -1));
      if (pair >= 0) gradient = xp->gradientPair(pair);
    }
  } else {
    mainFill = dropFill = GetColor(p.flat ? element_color::kFace : sys_color::kBtnFace, p.owner);
  }
  const QColor border =
      (!p.flat && !active) ? GetColor(sys_color::k3dDkShadow, p.owner) : GetColor(xp_color::kHotBorder, p.owner);

  if (p.dropDown) {
    const bool fillDrop = p.backgroundColor || (!p.transparentBackground && (p.hover || p.dropDownPushed));
    if (fillDrop) fillSolid(dc, layout.dropPart, dropFill);
    if (p.splitButton) {
      const bool frameDrop = pressedLook ? (!p.flat || p.drawBorder) : (!p.flat || (p.hover && p.drawBorder));
      if (frameDrop) drawRing(dc, layout.dropPart, border);
    }
  }
  const QRect main = p.splitButton ? layout.content : p.rect;
  if (!(p.transparentBackground && !p.backgroundColor)) {
    if (gradient.first >= 0 && gradient.second >= 0) {
      if (p.horizontal)
        stat_PaintGradientRect(dc, main, GetColor(gradient.second, p.owner), GetColor(gradient.first, p.owner), true);
      else
        stat_PaintGradientRect(dc, main, GetColor(gradient.first, p.owner), GetColor(gradient.second, p.owner), false);
    } else {
      fillSolid(dc, main, mainFill);
    }
  }
  bool frameMain;
  if (p.pushed || p.dropDownPushed)
    frameMain = !p.flat || p.drawBorder;
  else if (p.flat)
    frameMain = p.hover && p.drawBorder;
  else
    frameMain = true;
  if (frameMain) drawRing(dc, main, border);
  // A raised button that is hovered is also framed around its arrow part.
  if (!p.flat && !(p.pushed || p.dropDownPushed) && p.hover) drawRing(dc, p.rect, border);

  drawPushButtonContent(dc, p, p.splitButton ? layout.content : (p.dropDown ? layout.content : p.rect), layout.dropPart,
                        pressedLook, true);
}

void CExtPaintManager::drawPushButtonClassic(QPainter& dc, const PushButtonPaintParams& in) {
  if (isEmptyRect(in.rect)) return;
  const PushButtonPaintParams p = sanitised(in, true);
  PainterState state(dc);
  const bool rtl = p.IsRightToLeft();
  const bool pressedLook = (p.pushed && !p.splitButton) || p.dropDownPushed;
  const ButtonLayout layout = layoutButton(p, rtl, false);
  const QRect main = p.dropDown ? layout.content : p.rect;

  if (!(p.transparentBackground && !p.backgroundColor)) {
    QBrush fill =
        p.backgroundColor
            ? QBrush(*p.backgroundColor)
            : QBrush(GetColor(p.hover || p.pushed ? element_color::kFacePushed : element_color::kFace, p.owner));
    const bool halftoneMain = !p.backgroundColor && p.enabled && p.pushed && p.hover;
    dc.fillRect(main, halftoneMain ? halftoneBrush(HalftoneBrush::ThemeFaceHighlightHalf) : fill);
    if (p.dropDown) {
      const bool halftoneDrop = !p.backgroundColor && p.enabled && pressedLook && p.hover;
      dc.fillRect(layout.dropPart, halftoneDrop ? halftoneBrush(HalftoneBrush::ThemeFaceHighlightHalf) : fill);
    }
  }
  const QColor sunkenTl = GetColor(element_color::kShadowPushed, p.owner),
               sunkenBr = GetColor(element_color::kHighlightPushed, p.owner);
  const QColor raisedTl = GetColor(element_color::kHighlight, p.owner),
               raisedBr = GetColor(element_color::kShadow, p.owner);
  if (p.splitButton && p.dropDown) {
    if (pressedLook) {
      if (!p.flat || p.drawBorder) draw3dRect(dc, layout.dropPart, sunkenTl, sunkenBr);
    } else if (!p.flat || (p.hover && p.drawBorder)) {
      draw3dRect(dc, layout.dropPart, raisedTl, raisedBr);
    }
  }
  const QRect framed = p.splitButton ? main : p.rect;
  if (p.pushed) {
    if (!p.flat || p.drawBorder) draw3dRect(dc, framed, sunkenTl, sunkenBr);
  } else if (!p.flat) {
    if (p.hover) {
      draw3dRect(dc, p.rect, raisedBr, GetColor(element_color::kDarkShadow, p.owner));
      draw3dRect(dc, deflated(framed, 1, 1), raisedTl, raisedBr);
    } else {
      draw3dRect(dc, framed, raisedTl, raisedBr);
    }
  } else if (p.hover && p.drawBorder) {
    draw3dRect(dc, framed, raisedTl, raisedBr);
  }
  drawPushButtonContent(dc, p, main, layout.dropPart, pressedLook, false);
}

QColor CExtPaintManager::pushedFill(const PushButtonPaintParams& p) const { return pushedFillColour(*this, p); }

void CExtPaintManager::drawPushButtonContent(QPainter& dc, const PushButtonPaintParams& p, const QRect& content,
                                             const QRect& dropPart, bool pressedLook, bool xp) {
  const bool rtl = p.IsRightToLeft();
  const QSize pushedOffset = GetPushedOffset();
  if (p.dropDown) {
    const CExtPaintManagerGlyph& arrow = themeGlyph(p.horizontal ? ThemeGlyph::A : ThemeGlyph::G);
    QRect area = dropPart;
    if (rtl && ((area.width() % 2 == 0) == xp)) area.setWidth(area.width() + 1);
    if (pressedLook) area.translate(pushedOffset.width(), pushedOffset.height());
    const QColor ink = xp ? GetColor(p.enabled ? sys_color::kBtnText : sys_color::kBtnShadow, p.owner)
                          : GetColor(p.enabled ? element_color::kText : element_color::kShadow, p.owner);
    const QColor colours[] = {QColor(), ink};
    DrawGlyphCentered(dc, area, arrow, colours);
  }

  QRect textRect;
  const int alignment = (p.centreTextHorizontally ? 1 : 0) | (p.centreTextVertically ? 4 : 0);
  if (!p.icon.isNull()) {
    textRect = DrawItemIcon(dc, p.horizontal, !p.text.isEmpty(), p.icon, p.iconSize, content, p.pushed, p.enabled,
                            p.hover, alignment | 4, rtl);
  } else {
    const int inset = xp ? 3 : 2;
    textRect = p.horizontal ? deflated(content, inset, 0) : deflated(content, 0, inset);
    if (p.glyphCommand != SystemCommand::None)
      DrawMdiButtonGlyph(dc, p.glyphCommand, content, p.hover, p.pushed, p.enabled);
  }

  if (!isEmptyRect(textRect) && !p.text.isEmpty()) {
    if (p.pushed || (xp && p.dropDownPushed)) textRect.translate(pushedOffset.width(), pushedOffset.height());
    const QFont f = p.font ? *p.font : font(p.defaultButton ? FontSlot::Bold : FontSlot::Normal);
    QColor colour;
    if (xp) {
      if (!p.enabled)
        colour = p.disabledTextColor.value_or(GetColor(sys_color::kBtnShadow, p.owner));
      else if (p.hover && p.pushed)
        colour = p.pushedTextColor.value_or(p.textColor.value_or(
            readableOn(GetColor(xp_color::kHotText, p.owner), pushedFill(p), GetColor(sys_color::kBtnText, p.owner))));
      else
        colour = p.textColor.value_or(GetColor(sys_color::kBtnText, p.owner));
    } else if (p.enabled) {
      if (p.hover && p.pushed && p.pushedTextColor)
        colour = *p.pushedTextColor;
      else if (p.hover)
        colour = p.hoverTextColor.value_or(p.textColor.value_or(GetColor(sys_color::kBtnText, p.owner)));
      else if (p.pushed && p.pushedTextColor)
        colour = *p.pushedTextColor;
      else
        colour = p.textColor.value_or(GetColor(sys_color::kBtnText, p.owner));
    }
    int flags = Qt::TextShowMnemonic;
    flags |= p.multiLine ? Qt::TextWordWrap : Qt::TextSingleLine;
    flags |= p.centreTextHorizontally ? Qt::AlignHCenter : (rtl ? Qt::AlignRight : Qt::AlignLeft);
    flags |= p.centreTextVertically ? Qt::AlignVCenter : Qt::AlignTop;
    auto draw = [&](const QRect& r, const QColor& c) {
      if (p.horizontal)
        drawText(dc, r, p.text, flags, c, f, false);
      else
        drawTurnedText(dc, r, p.text, c, f, false);
    };
    if (!xp && !p.enabled) {
      if (p.disabledTextColor || p.flatDisabledText) {
        draw(textRect, p.disabledTextColor.value_or(GetColor(sys_color::kBtnFace, p.owner)));
      } else {
        draw(textRect.translated(1, 1), GetColor(sys_color::kBtnHighlight, p.owner));
        draw(textRect, GetColor(sys_color::kBtnShadow, p.owner));
      }
    } else {
      draw(textRect, colour);
    }
  }
  if (p.drawFocusRect) drawFocusRect(dc, deflated(content, 3, 3), GetColor(sys_color::kBtnText, p.owner));
}

}  // namespace velto::toolkit
