// Lines and frames around or between other elements: separators, the drag insertion mark, edit and combo frames,
// combo fields, mini-frame and menu borders, and the pane borders of status and dock bars.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/core/theme/draw/draw_functions.h"
#include "toolkit/core/theme/draw/rect.h"
#include "toolkit/core/theme/glyph/predefined_glyphs.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/owner_kind.h"
#include "toolkit/core/theme/paint_manager/paint_manager_office2003.h"

namespace velto::toolkit {

namespace {

// The width of a drop-down button column, as wide as a scroll bar's thumb.
constexpr int kThumbWidth = 16;
// The gap that pane border lines leave at the ends of a bar with top or bottom borders.
constexpr int kPaneBorderGap = 2;

// Side codes, which the menu borders share: 1 grows the bottom edge, 2 the top, 3 the left, 4 the
// right. Another value, such as 0, gives the rectangle back unchanged, so callers can pass a menu
// with no joined side straight through.
QRect extendedOn(QRect r, int side, int by) {
  switch (side) {
    case 1:
      r.setBottom(r.bottom() + by);
      break;
    case 2:
      r.setTop(r.top() - by);
      break;
    case 3:
      r.setLeft(r.left() - by);
      break;
    case 4:
      r.setRight(r.right() + by);
      break;
    default:
      break;
  }
  return r;
}

// Cuts the hole out of the painter's clip, so later fills and rings go around it. The clip stays
// changed on return, which is why each caller makes a PainterState first. An empty hole leaves the
// clip as it was.
void excludeFromClip(QPainter& dc, const QRect& outer, const QRect& hole) {
  if (isEmptyRect(hole)) return;
  // Without an active clip there is no region to subtract from, so one is built from the outer
  // rectangle plus four pixels on each side. An existing clip is narrowed, not replaced, so the
  // caller's limits still hold.
  QRegion region = dc.hasClipping() ? dc.clipRegion() : QRegion(inflated(outer, 4, 4));
  dc.setClipRegion(region.subtracted(hole));
}

// The arrow moves by the theme's pushed offset along with a pressed button. The base, XP and
// Office 2003 combo frames call it after DrawPushButton, since the button face would otherwise
// cover it.
void drawComboArrow(CExtPaintManager& theme, QPainter& dc, const QRect& button, bool enabled, bool pushed,
                    const QWidget* owner) {
  QRect r = button;
  if (pushed) r.translate(theme.GetPushedOffset().width(), theme.GetPushedOffset().height());
  const QColor colours[] = {QColor(), theme.GetColor(enabled ? sys_color::kBtnText : sys_color::kBtnShadow, owner)};
  theme.DrawGlyphCentered(dc, r, glyphAt(glyph_position::kSmallTriangleDown), colours);
}

}  // namespace

// Draws a two-pixel bar centred on the chosen edge, with a cap at each end that narrows inwards.
// With vertical set, atStart, x = 10, y = 0 and height 20, the rectangle first grows to rows -1 to
// 20. The bar takes columns 9 and 10, and the top cap is six pixels wide in row -1 and four in row
// 0.
void CExtPaintManager::DrawDragInsertMarker(QPainter& dc, const QRect& rect, bool atStart, bool vertical) {
  PainterState state(dc);
  const QColor c = GetColor(sys_color::kBtnText);
  if (vertical) {
    const QRect r = inflated(rect, 0, 1);
    const int x = atStart ? r.x() : rightEdge(r);
    fillSolid(dc, fromEdges(x - 1, r.y(), x + 1, bottomEdge(r)), c);
    // The second pass mirrors the first: it starts on the last row and steps up instead of down,
    // so both wide cap lines lie at the outer ends.
    for (int end = 0; end < 2; ++end) {
      const int y0 = end == 0 ? r.y() : bottomEdge(r) - 1;
      const int step = end == 0 ? 1 : -1;
      drawHLine(dc, x - 3, x + 3, y0, c);
      drawHLine(dc, x - 2, x + 2, y0 + step, c);
    }
  } else {
    const QRect r = inflated(rect, 1, 0);
    const int y = atStart ? r.y() : bottomEdge(r);
    fillSolid(dc, fromEdges(r.x(), y - 1, rightEdge(r), y + 1), c);
    for (int end = 0; end < 2; ++end) {
      const int x0 = end == 0 ? r.x() : rightEdge(r) - 1;
      const int step = end == 0 ? 1 : -1;
      drawVLine(dc, x0, y - 3, y + 3, c);
      drawVLine(dc, x0 + step, y - 2, y + 2, c);
    }
  }
}

void CExtPaintManager::DrawDoubleFrame(QPainter& dc, const QRect& rect) {
  if (!isRectVisible(dc, rect)) return;
  PainterState state(dc);
  drawRing(dc, rect, GetColor(sys_color::kBtnText));
  drawRing(dc, deflated(rect, 1, 1), GetColor(sys_color::kBtnText));
}

// The separator is a groove: a frame two pixels across has no interior, so only its shadow side
// and its highlight side show. In a rectangle at x = 0 with width 6, c is 3 and the vertical
// groove fills columns 2 and 3.
void CExtPaintManager::DrawSeparator(QPainter& dc, const QRect& rect, bool verticalLine, bool transparent,
                                     const QWidget* owner) {
  PainterState state(dc);
  if (!transparent) fillSolid(dc, rect, GetColor(element_color::kFace, owner));
  if (verticalLine) {
    const int c = rect.x() + rect.width() / 2;
    draw3dRect(dc, fromEdges(c - 1, rect.y(), c + 1, bottomEdge(rect) - 1), GetColor(element_color::kShadow, owner),
               GetColor(element_color::kHighlight, owner));
  } else {
    const int c = rect.y() + rect.height() / 2;
    draw3dRect(dc, fromEdges(rect.x(), c - 1, rightEdge(rect) - 1, c + 1), GetColor(element_color::kShadow, owner),
               GetColor(element_color::kHighlight, owner));
  }
}

// One flat line replaces the groove. It sits on the groove's first column or row, so width 6 at x
// = 0 gives column 2, and it stops one pixel short of the rectangle at both ends.
void CExtPaintManagerXP::DrawSeparator(QPainter& dc, const QRect& rect, bool verticalLine, bool transparent,
                                       const QWidget* owner) {
  PainterState state(dc);
  if (!transparent) fillSolid(dc, rect, GetColor(element_color::kFace, owner));
  const QColor c = GetColor(xp_color::kSeparator, owner);
  if (verticalLine)
    drawVLine(dc, rect.x() + rect.width() / 2 - 1, rect.y() + 1, bottomEdge(rect) - 1, c);
  else
    drawHLine(dc, rect.x() + 1, rightEdge(rect) - 1, rect.y() + rect.height() / 2 - 1, c);
}

// The two-tone groove is kept for bar buttons, tool bars and status bars on displays with more
// than 8 bits per pixel. Any other owner or a lower depth gets the flat XP line.
void CExtPaintManagerOffice2003::DrawSeparator(QPainter& dc, const QRect& rect, bool verticalLine, bool transparent,
                                               const QWidget* owner) {
  const bool onBar = owner::isBarButton(owner) || owner::isToolBar(owner) || owner::isStatusBar(owner);
  if (!onBar || stat_GetDisplayBitsPerPixel() <= 8) {
    CExtPaintManagerXP::DrawSeparator(dc, rect, verticalLine, transparent, owner);
    return;
  }
  PainterState state(dc);
  if (!transparent) fillSolid(dc, rect, GetColor(element_color::kFace, owner));
  const bool status = owner::isStatusBar(owner);
  if (verticalLine) {
    const int c = rect.x() + rect.width() / 2;
    QRect line = fromEdges(c - 1, rect.y(), c + 1, bottomEdge(rect));
    // Status bar separators run the full length, the others are shortened. A 22-pixel-high
    // rectangle loses three rows at the top and four at the bottom, which leaves a line of 15.
    if (!status) line.adjust(0, 3, 0, -4);
    draw3dRect(dc, line, GetColor(office_color::kSeparatorDark, owner), GetColor(office_color::kSeparatorLight, owner));
  } else {
    const int c = rect.y() + rect.height() / 2;
    QRect line = fromEdges(rect.x(), c - 1, rightEdge(rect), c + 1);
    if (!status) line.adjust(4, 0, -5, 0);
    draw3dRect(dc, line, GetColor(office_color::kSeparatorDark, owner), GetColor(office_color::kSeparatorLight, owner));
  }
}

// The border is a flood fill with edge lines on top. Cutting out innerRect beforehand is what
// keeps the fill off the window's content; if innerRect is empty, the whole frame is filled.
void CExtPaintManager::DrawMiniFrameBorder(QPainter& dc, const FramePaintParams& p) {
  if (isEmptyRect(p.frameRect)) return;
  PainterState state(dc);
  excludeFromClip(dc, p.frameRect, p.innerRect);
  fillSolid(dc, p.frameRect, GetColor(element_color::kFace, p.owner));
  // An active frame gets two nested raised rings, an inactive one a single ring. An inactive frame
  // with a plain caption keeps just the fill.
  if (p.active) {
    draw3dRect(dc, p.frameRect, GetColor(element_color::kFace, p.owner), GetColor(element_color::kDarkShadow, p.owner));
    draw3dRect(dc, deflated(p.frameRect, 1, 1), GetColor(element_color::kHighlight, p.owner),
               GetColor(element_color::kShadow, p.owner));
  } else if (!p.plainCaption) {
    draw3dRect(dc, p.frameRect, GetColor(element_color::kHighlight, p.owner),
               GetColor(element_color::kShadow, p.owner));
  }
}

void CExtPaintManagerXP::DrawMiniFrameBorder(QPainter& dc, const FramePaintParams& p) { drawMiniFrameBorderXp(dc, p); }

// Holds the XP drawing so that the Office 2003 painter can call it too. Active frames are filled
// in one of two caption colours, depending on plainCaption, and inactive ones in the plain face
// colour.
void CExtPaintManagerXP::drawMiniFrameBorderXp(QPainter& dc, const FramePaintParams& p) {
  if (isEmptyRect(p.frameRect)) return;
  PainterState state(dc);
  excludeFromClip(dc, p.frameRect, p.innerRect);
  const QRect& r = p.frameRect;
  fillSolid(dc, r,
            GetColor(p.active ? (p.plainCaption ? xp_color::kPlainCaptionFace : xp_color::kCaptionFace)
                              : element_color::kFace,
                     p.owner));
  const QColor edge = GetColor(sys_color::kBtnShadow, p.owner);
  if (p.active) {
    drawRing(dc, r, edge);
    drawRing(dc, deflated(r, 1, 1), edge);
    // The two rings cover offsets 0 and 1 from each edge. One more pixel at offset 2 in each
    // corner takes the sharpness off the inner corners; for a frame 100 wide at x = 0, these lie
    // in columns 2 and 97.
    setPixel(dc, r.x() + 2, r.y() + 2, edge);
    setPixel(dc, r.x() + 2, bottomEdge(r) - 3, edge);
    setPixel(dc, rightEdge(r) - 3, r.y() + 2, edge);
    setPixel(dc, rightEdge(r) - 3, bottomEdge(r) - 3, edge);
  } else {
    if (!p.plainCaption) drawRing(dc, r, GetColor(sys_color::kBtnFace, p.owner));
    if (stat_GetDisplayBitsPerPixel() <= 8 && !p.horizontalBar) {
      const QRect outline = p.plainCaption ? r : deflated(r, 0, 0);
      // The dotted outline appears at 8 bits per pixel or less, for bars that are not horizontal.
      // Each line starts and ends two pixels from the corners, so the corners stay free of dots.
      stat_DrawDottedLineH(dc, outline.x() + 2, rightEdge(outline) - 2, outline.y(), edge);
      stat_DrawDottedLineH(dc, outline.x() + 2, rightEdge(outline) - 2, bottomEdge(outline) - 1, edge);
      stat_DrawDottedLineV(dc, outline.x(), outline.y() + 2, bottomEdge(outline) - 2, edge);
      stat_DrawDottedLineV(dc, rightEdge(outline) - 1, outline.y() + 2, bottomEdge(outline) - 2, edge);
    }
  }
}

// An inactive control bar paints no border here above 8 bits per pixel, so whatever lies in the
// frame area stays as it is. Active frames, other owners and low colour depths take the XP border.
void CExtPaintManagerOffice2003::DrawMiniFrameBorder(QPainter& dc, const FramePaintParams& p) {
  if (!p.active && owner::isControlBar(p.owner) && stat_GetDisplayBitsPerPixel() > 8) return;
  drawMiniFrameBorderXp(dc, p);
}

// Active frames with a plain caption that do not belong to a tool bar get a raised two-ring border
// in place of the flat XP one. The remaining cases, an empty frame among them, go on to the Office
// 2003 rules.
void CExtPaintManagerStudio2005::DrawMiniFrameBorder(QPainter& dc, const FramePaintParams& p) {
  if (!owner::isToolBar(p.owner) && p.active && p.plainCaption && !isEmptyRect(p.frameRect)) {
    PainterState state(dc);
    QRegion clip(p.frameRect);
    if (!isEmptyRect(p.innerRect)) clip = clip.subtracted(p.innerRect);
    dc.setClipRegion(clip);
    fillSolid(dc, p.frameRect, GetColor(element_color::kFace, p.owner));
    draw3dRect(dc, p.frameRect, GetColor(element_color::kFace, p.owner), GetColor(sys_color::k3dDkShadow, p.owner));
    draw3dRect(dc, deflated(p.frameRect, 1, 1), GetColor(sys_color::kWindow, p.owner),
               GetColor(sys_color::kBtnShadow, p.owner));
    return;
  }
  CExtPaintManagerOffice2003::DrawMiniFrameBorder(dc, p);
}

// The rings grow outwards from p.rect: offsets 0 to 2 in window colour, then two rings at 3 and 4
// that show the state. The painter therefore needs four free pixels around p.rect.
void CExtPaintManager::DrawEditFrame(QPainter& dc, const ControlFramePaintParams& p) {
  PainterState state(dc);
  const QColor w = GetColor(sys_color::kWindow, p.owner), f = GetColor(element_color::kFace, p.owner);
  for (int i = 0; i < 3; ++i) drawRing(dc, inflated(p.rect, i, i), w);
  const QRect ring4 = inflated(p.rect, 3, 3), ring5 = inflated(p.rect, 4, 4);
  // With hover and focus together both state rings are sunken. Just one of them sinks the ring at
  // offset 3 and leaves the outermost flat. A disabled edit, or one with neither, blends both
  // rings into the face colour.
  if (p.enabled && p.hover && p.focus) {
    draw3dRect(dc, ring4, GetColor(sys_color::k3dDkShadow, p.owner), GetColor(sys_color::kBtnFace, p.owner));
    draw3dRect(dc, ring5, GetColor(sys_color::kBtnShadow, p.owner), GetColor(sys_color::kBtnHighlight, p.owner));
  } else if (p.enabled && (p.hover != p.focus)) {
    draw3dRect(dc, ring4, GetColor(sys_color::kBtnShadow, p.owner), GetColor(sys_color::kBtnHighlight, p.owner));
    drawRing(dc, ring5, f);
  } else {
    drawRing(dc, ring4, f);
    drawRing(dc, ring5, f);
  }
}

void CExtPaintManagerXP::DrawEditFrame(QPainter& dc, const ControlFramePaintParams& p) {
  PainterState state(dc);
  const QColor w = GetColor(sys_color::kWindow, p.owner), f = GetColor(element_color::kFace, p.owner),
               accent = GetColor(xp_color::kHotBorder, p.owner);
  for (int i = 0; i < 3; ++i) drawRing(dc, inflated(p.rect, i, i), w);
  // The colour c belongs to the ring at offset 3 and d to the one at offset 4. Hover or focus
  // alone accents the nearer ring, both together accent the two, and a disabled edit keeps both in
  // the face colour.
  QColor c = f, d = f;
  if (p.enabled && p.hover && p.focus)
    c = d = accent;
  else if (p.enabled && (p.hover || p.focus))
    c = accent;
  drawRing(dc, inflated(p.rect, 3, 3), c);
  drawRing(dc, inflated(p.rect, 4, 4), d);
}

// Draws the XP frame first and then, for line edits, paints the parts beyond the frame over again.
// The cast also gives null for a null owner, so p.owner can be used without a check after the
// early return.
void CExtPaintManagerOffice2003::DrawEditFrame(QPainter& dc, const ControlFramePaintParams& p) {
  CExtPaintManagerXP::DrawEditFrame(dc, p);
  if (qobject_cast<const QLineEdit*>(p.owner) == nullptr) return;
  // Outside the frame the edit shows the bar or dialog it sits on.
  int grow = 2;
  // The kept area matches the rings in use. At 2 it ends with the last window-coloured ring, one
  // of hover or focus makes it 3 and keeps the first state ring, and both make it 4 and keep the
  // second as well.
  if (p.hover)
    grow += p.focus ? 2 : 1;
  else if (p.focus)
    grow += 1;
  PainterState state(dc);
  QRegion outside(p.owner->rect());
  dc.setClipRegion(outside.subtracted(inflated(p.rect, grow, grow)));
  DrawDockerBackground(dc, p.owner);
}

// Works inwards from the outer ring to the drop-down column at the right, then paints the button
// and arrow over it. For a rectangle 100 wide at x = 0 with the default button width, the column
// spans 82 to 97 and its inner ring 83 to 96.
void CExtPaintManager::DrawComboFrame(QPainter& dc, const ComboFramePaintParams& p) {
  PainterState state(dc);
  const QColor k = GetColor(element_color::kFace, p.owner);
  const bool active = p.hover || p.pushed;
  if (active)
    draw3dRect(dc, p.rect, GetColor(element_color::kShadowPushed, p.owner),
               GetColor(element_color::kHighlightPushed, p.owner));
  else
    drawRing(dc, p.rect, k);
  const QRect inner = deflated(p.rect, 1, 1);
  drawRing(dc, inner, GetColor(p.enabled ? element_color::kFace : element_color::kHighlight, p.owner));
  const int thumb = p.buttonWidth > 0 ? p.buttonWidth : kThumbWidth;
  const QRect field = deflated(inner, 1, 1);
  const QRect column = fromEdges(rightEdge(field) - thumb, field.y(), rightEdge(field), bottomEdge(field));
  drawRing(dc, column, GetColor(element_color::kFace, p.owner));
  const QRect buttonInner = deflated(column, 1, 1);
  drawRing(dc, buttonInner, GetColor(element_color::kHighlight, p.owner));
  // This three-pixel strip joins the text area to the button. In the 100-pixel example it covers
  // columns 81 to 83, including the left lines of the two rings just drawn, and the button then
  // starts at 84.
  fillSolid(dc, QRect(buttonInner.x() - 2, field.y(), 3, field.height()),
            GetColor(p.enabled ? sys_color::kWindow : element_color::kFace, p.owner));
  if (active) fillSolid(dc, buttonInner, GetColor(element_color::kFace, p.owner));
  PushButtonPaintParams b;
  b.owner = p.owner;
  b.rect = buttonInner.adjusted(1, 0, 0, 0);
  b.hover = p.hover && !p.pushed;
  b.pushed = p.pushed;
  b.enabled = p.enabled;
  DrawPushButton(dc, b);
  drawComboArrow(*this, dc, b.rect, p.enabled, p.pushed, p.owner);
  // The idle highlight ring is drawn again at the end because the strip and the button have
  // painted over parts of the first one.
  if (!active) drawRing(dc, buttonInner, GetColor(element_color::kHighlight, p.owner));
}

void CExtPaintManagerXP::DrawComboFrame(QPainter& dc, const ComboFramePaintParams& p) { drawComboFrameXp(dc, p); }

// Shared by the XP painter and by the Office 2003 painter's fallbacks. The order matters: the
// button fill covers all but the first column of the strip, and the idle ring around the button
// must come after the button itself.
void CExtPaintManagerXP::drawComboFrameXp(QPainter& dc, const ComboFramePaintParams& p) {
  PainterState state(dc);
  const bool active = p.hover || p.pushed;
  // Colours supplied by the caller count just while the combo is idle. Once hovered or pushed,
  // this returns an empty optional and value_or picks the theme colour.
  auto given = [&](const std::optional<QColor>& c) { return active ? std::optional<QColor>() : c; };
  const QColor strip =
      given(p.faceColor).value_or(GetColor(p.enabled ? sys_color::kWindow : sys_color::kBtnFace, p.owner));
  const QColor field = given(p.lightColor).value_or(GetColor(element_color::kFace, p.owner));
  const QColor frame = given(p.faceColor).value_or(GetColor(xp_color::kMenuFace, p.owner));
  const QColor activeFrame = given(p.faceColor).value_or(GetColor(xp_color::kHotBorder, p.owner));
  // The background colour works the other way round: it is used for the outer ring while the combo
  // is active, and an idle combo uses the field colour there.
  const QColor outer = active && p.backgroundColor ? *p.backgroundColor : field;
  if (!p.noOuterFrame) drawRing(dc, p.rect, outer);
  const QRect inner = deflated(p.rect, 1, 1);
  drawRing(dc, inner, frame);
  const int thumb = p.buttonWidth > 0 ? p.buttonWidth : kThumbWidth;
  const QRect body = deflated(inner, 1, 1);
  const QRect button = fromEdges(rightEdge(body) - thumb, body.y(), rightEdge(body), bottomEdge(body));
  // With a rectangle 100 wide at x = 0 and the default button width, the strip covers columns 81
  // to 83. The next fill starts at column 82, so column 81 alone keeps the strip colour.
  fillSolid(dc, QRect(button.x() - 1, body.y(), 3, body.height()), strip);
  fillSolid(dc, button, field);
  if (active) drawRing(dc, inner, activeFrame);
  PushButtonPaintParams b;
  b.owner = p.owner;
  b.rect = button;
  b.hover = active;
  b.pushed = p.pushed;
  b.enabled = p.enabled;
  b.transparentBackground = p.lightColor.has_value() && !active;
  DrawPushButton(dc, b);
  drawComboArrow(*this, dc, button, p.enabled, p.pushed, p.owner);
  if (!active) drawRing(dc, button, frame);
}

// The gradient look needs an enabled combo with no caller colours, a combo box or bar button as
// owner, a theme that uses gradients and more than 8 bits per pixel. If one of these is missing,
// the XP frame is drawn.
void CExtPaintManagerOffice2003::DrawComboFrame(QPainter& dc, const ComboFramePaintParams& p) {
  const bool anyColour = p.faceColor || p.lightColor || p.backgroundColor;
  const bool ownerFits = owner::isComboBox(p.owner) || owner::isBarButton(p.owner);
  if (p.enabled && !anyColour && ownerFits && IsBackgroundGradientLook(p.owner) && stat_GetDisplayBitsPerPixel() > 8) {
    const int thumb = p.buttonWidth > 0 ? p.buttonWidth : 16;
    const QRect inner = deflated(p.rect, 1, 1);
    const QRect body = deflated(inner, 1, 1);
    const QRect button = fromEdges(rightEdge(body) - thumb, body.y(), rightEdge(body), bottomEdge(body));
    {
      PainterState state(dc);
      QRegion frame(p.rect);
      // Takes the text area out of the clip, up to two pixels before the button, so the background
      // reaches just the border and the button column and does not wipe the text.
      frame = frame.subtracted(fromEdges(body.x(), body.y(), button.x() - 2, bottomEdge(body)));
      dc.setClipRegion(frame);
      // A false result means that no docker background was painted, so the XP frame is used and
      // the gradient steps below are skipped.
      if (!DrawDockerBackground(dc, p.owner)) {
        drawComboFrameXp(dc, p);
        return;
      }
    }
    PainterState state(dc);
    const bool active = p.hover || p.pushed;
    const QColor w = GetColor(sys_color::kWindow, p.owner);
    drawRing(dc, inner, w);
    QRect field = fromEdges(inner.x(), inner.y() + 1, button.x() + 1, bottomEdge(inner) - 1);
    // Each pass moves the right edge in by one, so the four rings together fill a band four pixels
    // wide next to the button. With the button at x = 82 that band is columns 79 to 82; the other
    // three sides are just redrawn in place.
    for (int i = 0; i < 4; ++i) {
      drawRing(dc, field, w);
      field.setRight(field.right() - 1);
    }
    if (active) drawRing(dc, inner, GetColor(xp_color::kHotBorder, p.owner));
    PushButtonPaintParams b;
    b.owner = p.owner;
    b.rect = button;
    b.hover = active;
    b.pushed = p.pushed;
    b.enabled = p.enabled;
    // The idle button is asked to leave its background alone, because the docker background has
    // already been painted in its column.
    b.transparentBackground = !active;
    DrawPushButton(dc, b);
    drawComboArrow(*this, dc, button, p.enabled, p.pushed, p.owner);
    return;
  }
  drawComboFrameXp(dc, p);
  // A disabled combo box gets its outermost one-pixel ring repainted with the docker background,
  // so that the ring blends into the surroundings. The clip keeps the rest of the XP frame intact.
  if (!p.enabled && owner::isComboBox(p.owner)) {
    PainterState state(dc);
    dc.setClipRegion(QRegion(p.rect).subtracted(deflated(p.rect, 1, 1)));
    DrawDockerBackground(dc, p.owner);
  }
}

// Paints the frame first, then the field and its text. An enabled field with a drop button hands
// the frame to DrawComboFrame, with dropped passed on as pushed; a disabled one gets a plain ring
// and an arrow without a button.
void CExtPaintManager::DrawComboField(QPainter& dc, const ComboFieldParams& f) {
  PainterState state(dc);
  QRect outer = f.enabled ? f.outerRect : deflated(f.outerRect, 1, 2);
  if (f.hasDropButton) {
    if (f.enabled) {
      ComboFramePaintParams frame;
      frame.owner = f.owner;
      frame.rect = outer;
      frame.hover = f.hover;
      frame.pushed = f.dropped;
      frame.enabled = true;
      frame.noOuterFrame = true;
      DrawComboFrame(dc, frame);
    } else {
      drawRing(dc, outer, GetColor(sys_color::kWindow, f.owner));
      const QRect column = fromEdges(rightEdge(outer) - kThumbWidth, outer.y(), rightEdge(outer), bottomEdge(outer));
      const QColor colours[] = {QColor(), GetColor(sys_color::kBtnText, f.owner)};
      DrawGlyphCentered(dc, column, glyphAt(glyph_position::kSmallTriangleDown), colours);
    }
  } else if (!f.enabled) {
    drawRing(dc, outer, GetColor(sys_color::kWindow, f.owner));
  } else if (f.hover || f.dropped) {
    draw3dRect(dc, outer, GetColor(sys_color::kBtnShadow, f.owner), GetColor(sys_color::kBtnHighlight, f.owner));
  }
  const QRect field = f.enabled ? f.fieldRect : deflated(f.fieldRect, 0, 1);
  fillSolid(dc, field, GetColor(f.enabled ? sys_color::kWindow : sys_color::kBtnFace, f.owner));
  drawText(dc, fromEdges(field.x() + 5, field.y() + 2, rightEdge(field), bottomEdge(field)), f.text,
           f.textFlags | Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
           systemColor(f.enabled ? sys_color::kBtnText : sys_color::kBtnShadow), font(FontSlot::Normal));
}

// Computes the field and button rectangles first, then fills, draws the button or border, and
// leaves the arrow and text for last so that nothing covers them.
void CExtPaintManagerXP::DrawComboField(QPainter& dc, const ComboFieldParams& f) {
  PainterState state(dc);
  QRect field = f.fieldRect.adjusted(0, 0, 0, 1);
  // Hovered, dropped and disabled fields grow by a pixel on each side, which puts the border ring
  // outside the resting area.
  if (f.hover || f.dropped || !f.enabled) field = inflated(field, 1, 1);
  QRect button;
  if (f.hasDropButton) {
    // The button column is added to the right of the field, and the field is then widened to
    // include it. A resting field at x = 0 with width 100 gets a button at 100 to 115 and becomes
    // 116 wide.
    button = fromEdges(rightEdge(field), field.y(), rightEdge(field) + kThumbWidth, bottomEdge(field));
    field.setRight(button.right());
  }
  const QColor fill = systemColor(f.enabled ? sys_color::kWindow : sys_color::kBtnFace);
  {
    PainterState clip(dc);
    // At rest the fill skips the inside of the button column, from four pixels in at the left and
    // one at the other sides, so what was painted there before stays visible. The inner scope ends
    // this clip before the arrow is drawn.
    if (f.hasDropButton && f.enabled && !f.hover && !f.dropped)
      dc.setClipRegion(QRegion(field).subtracted(button.adjusted(4, 1, -1, -1)));
    fillSolid(dc, field, fill);
  }
  if (f.hasDropButton) {
    // Hover decides whether the button face and the hot ring appear. The dropped state adds the
    // pushed look to that button and switches the arrow to the hot text colour.
    if (f.hover && f.enabled) {
      PushButtonPaintParams b;
      b.owner = f.owner;
      b.rect = button.adjusted(1, 0, 0, 0);
      b.hover = true;
      b.pushed = f.dropped;
      b.centreTextHorizontally = b.centreTextVertically = false;
      DrawPushButton(dc, b);
      drawRing(dc, field, GetColor(xp_color::kHotBorder, f.owner));
    } else if (!f.enabled) {
      drawRing(dc, field, GetColor(xp_color::kFieldFrameIdle, f.owner));
    }
    const QColor ink = !f.enabled ? systemColor(sys_color::kBtnShadow)
                                  : GetColor(f.dropped ? xp_color::kHotText : sys_color::kBtnText, f.owner);
    const QColor colours[] = {QColor(), ink};
    DrawGlyphCentered(dc, f.enabled ? button : button.translated(1, 0), glyphAt(glyph_position::kSmallTriangleDown),
                      colours);
  } else if (f.enabled && (f.hover || f.dropped)) {
    drawRing(dc, field, GetColor(xp_color::kHotBorder, f.owner));
  } else if (!f.enabled) {
    drawRing(dc, field, GetColor(xp_color::kFieldFrameIdle, f.owner));
  }
  // Since the field now includes the button column, the text area has to end at the button's left
  // edge, or long text would run under the arrow.
  const QRect text = f.hasDropButton ? fromEdges(field.x(), field.y(), button.x(), bottomEdge(field)) : field;
  drawText(dc, fromEdges(text.x() + 5, text.y() + 2, rightEdge(text), bottomEdge(text)), f.text,
           f.textFlags | Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
           systemColor(f.enabled ? sys_color::kBtnText : sys_color::kBtnShadow), font(FontSlot::Normal));
}

// Four nested one-pixel rings: the outer two form a raised edge, and the inner two are flat
// padding in the face colour.
void CExtPaintManager::DrawTripleFrame(QPainter& dc, const QRect& rect) {
  if (isEmptyRect(rect)) return;
  PainterState state(dc);
  draw3dRect(dc, rect, GetColor(element_color::kFace), GetColor(element_color::kDarkShadow));
  draw3dRect(dc, deflated(rect, 1, 1), GetColor(element_color::kHighlight), GetColor(element_color::kShadow));
  drawRing(dc, deflated(rect, 2, 2), GetColor(element_color::kFace));
  drawRing(dc, deflated(rect, 3, 3), GetColor(element_color::kFace));
}

// A single border line with padding inside it replaces the raised edge.
void CExtPaintManagerXP::DrawTripleFrame(QPainter& dc, const QRect& rect) {
  if (isEmptyRect(rect)) return;
  PainterState state(dc);
  drawRing(dc, rect, GetColor(xp_color::kMenuBorder));
  QRect r = deflated(rect, 1, 1);
  drawRing(dc, r, GetColor(xp_color::kMenuFace));
  // Just the right and bottom edges move in, so the padding is one pixel thick at the left and top
  // and two at the right and bottom. For a width of 100 at x = 0, that is column 1 on one side and
  // columns 97 and 98 on the other.
  r.adjust(0, 0, -1, -1);
  drawRing(dc, r, GetColor(xp_color::kMenuFace));
}

void CExtPaintManager::DrawMenuBorder(QPainter& dc, const QRect& menu, const QRect& opener, int side,
                                      const QWidget* owner) {
  if (isEmptyRect(menu)) return;
  PainterState state(dc);
  const int t = GetMenuBorderSize() - 1;
  fillSolid(dc, extendedOn(menu, side, t), GetColor(element_color::kFace, owner));
  const QRect r = extendedOn(menu, side, 2 * t);
  if (!isEmptyRect(opener) && side >= 1 && side <= 4) {
    // The opener is kept clear of the lines, except for t pixels at both ends of the joined edge,
    // where the menu's frame may still overlap it. The fill above runs before this clip and is not
    // held back by it.
    const QRect shrunk = (side == 1 || side == 2) ? deflated(opener, t, 0) : deflated(opener, 0, t);
    excludeFromClip(dc, r, shrunk);
  }
  const int l = r.x(), tp = r.y(), rr = rightEdge(r), b = bottomEdge(r);
  // Outer frame, then the inner one; the joined side keeps no lines.
  if (side != 2) drawHLine(dc, l, rr, tp, GetColor(element_color::kFace, owner));
  if (side != 3) drawVLine(dc, l, tp, b, GetColor(element_color::kFace, owner));
  // Bottom and right lines come after top and left ones, so the shadow colour wins in the corners
  // they share. With side 0 all four edges are drawn.
  if (side != 1) drawHLine(dc, l, rr, b - 1, GetColor(element_color::kShadow, owner));
  if (side != 4) drawVLine(dc, rr - 1, tp, b, GetColor(element_color::kShadow, owner));
  if (side != 2) drawHLine(dc, l + 1, rr - 1, tp + 1, GetColor(element_color::kHighlight, owner));
  if (side != 3) drawVLine(dc, l + 1, tp + 1, b - 1, GetColor(element_color::kHighlight, owner));
  if (side != 1) drawHLine(dc, l + 1, rr - 1, b - 2, GetColor(element_color::kDarkShadow, owner));
  if (side != 4) drawVLine(dc, rr - 2, tp + 1, b - 1, GetColor(element_color::kDarkShadow, owner));
}

// The fill covers the menu alone, while the ring goes one pixel further on the joined side. The
// opener is cut out less its own one-pixel edge, so the ring can cross that edge but not the
// opener's interior.
void CExtPaintManagerXP::DrawMenuBorder(QPainter& dc, const QRect& menu, const QRect& opener, int side,
                                        const QWidget* owner) {
  if (isEmptyRect(menu)) return;
  PainterState state(dc);
  fillSolid(dc, menu, GetColor(xp_color::kBarFace, owner));
  const QRect r = extendedOn(menu, side, 1);
  if (!isEmptyRect(opener) && side >= 1 && side <= 4) excludeFromClip(dc, r, deflated(opener, 1, 1));
  drawRing(dc, r, GetColor(xp_color::kMenuBorder, owner));
}

// Popup menus above 8 bits per pixel are handled here, other owners and lower depths by the XP
// painter. The fill takes in the extra pixel on the joined side, since it uses the extended
// rectangle.
void CExtPaintManagerOffice2003::DrawMenuBorder(QPainter& dc, const QRect& menu, const QRect& opener, int side,
                                                const QWidget* owner) {
  if (!owner::isPopupMenu(owner) || stat_GetDisplayBitsPerPixel() <= 8) {
    CExtPaintManagerXP::DrawMenuBorder(dc, menu, opener, side, owner);
    return;
  }
  if (isEmptyRect(menu)) return;
  PainterState state(dc);
  QRect r = extendedOn(menu, side, 1);
  const bool joined = side >= 1 && side <= 4 && !isEmptyRect(opener);
  if (joined) excludeFromClip(dc, r, deflated(opener, 1, 1));
  // Menus opened from the menu bar keep their joined side open.
  const bool fromMenuBar = joined;
  if (fromMenuBar || !IsMenuJoinedToButton()) {
    fillSolid(dc, r, GetColor(xp_color::kMenuFace, owner));
    drawRing(dc, r, GetColor(xp_color::kMenuBorder, owner));
    return;
  }
  // These undo the earlier growth by one pixel. A menu from 0 to 99 was extended to 100 for side 4
  // and now ends at 98, one short of the menu; for side 3 the left edge went to -1 and returns to
  // 0.
  if (side == 4) r.setRight(r.right() - 2);
  if (side == 3) r.setLeft(r.left() + 1);
  fillSolid(dc, r, GetColor(xp_color::kBarFace, owner));
  // This path is reached when no opener was cut out. Clipping is switched off, including a clip
  // the caller had set, so the ring is drawn complete on all sides.
  dc.setClipping(false);
  drawRing(dc, r, GetColor(xp_color::kMenuBorder, owner));
}

// Kind 2 gets a sunken frame around the whole bar. For other kinds the four border flags choose
// the lines, and with none of them set nothing is drawn.
void CExtPaintManager::DrawBarBorders(QPainter& dc, const GripperPaintParams& p) {
  PainterState state(dc);
  if (p.kind == 2) {
    draw3dRect(dc, p.rect, GetColor(element_color::kShadow, p.owner), GetColor(element_color::kHighlight, p.owner));
    return;
  }
  // Pane border lines: the outer colour on the edges the bar asks for, the inner one a pixel in for double borders.
  if (!(p.borderLeft || p.borderTop || p.borderRight || p.borderBottom)) return;
  const QColor inner = GetColor(element_color::kFace, p.owner), outer = GetColor(element_color::kFace, p.owner);
  const int x = p.rect.x(), y = p.rect.y(), w = p.rect.width(), h = p.rect.height();
  // The vertical lines stop short of the horizontal ones. A bar 24 high at y = 0 with both top and
  // bottom borders gets side lines in rows 2 to 21.
  const int y0 = y + (p.borderTop ? kPaneBorderGap : 0), y1 = y + h - (p.borderBottom ? kPaneBorderGap : 0);
  // For double borders the right and bottom lines move in by one pixel to leave the last one for
  // the second line. At width 100 and x = 0 the right pair is columns 98 and 99, the left pair 0
  // and 1.
  const int dbl = p.doubleBorder ? 1 : 0;
  if (p.borderLeft) drawVLine(dc, x, y0, y1, outer);
  if (p.borderTop) drawHLine(dc, x, x + w, y, outer);
  if (p.borderRight) drawVLine(dc, x + w - 1 - dbl, y0, y1, outer);
  if (p.borderBottom) drawHLine(dc, x, x + w, y + h - 1 - dbl, outer);
  if (p.doubleBorder) {
    if (p.borderLeft) drawVLine(dc, x + 1, y0, y1, inner);
    if (p.borderTop) drawHLine(dc, x, x + w, y + 1, inner);
    if (p.borderRight) drawVLine(dc, x + w - 1, y0, y1, inner);
    if (p.borderBottom) drawHLine(dc, x, x + w, y + h - 1, inner);
  }
}

// Replaces the sunken frame of kind 2 with a flat ring; pane borders still come from the base
// painter.
void CExtPaintManagerXP::DrawBarBorders(QPainter& dc, const GripperPaintParams& p) {
  if (p.kind == 2) {
    PainterState state(dc);
    drawRing(dc, p.rect, GetColor(sys_color::kBtnShadow, p.owner));
    return;
  }
  CExtPaintManager::DrawBarBorders(dc, p);
}

// Differs from the XP version just in the ring colour for kind 2. Other kinds pass through the XP
// painter to the base one.
void CExtPaintManagerOffice2003::DrawBarBorders(QPainter& dc, const GripperPaintParams& p) {
  if (p.kind == 2) {
    PainterState state(dc);
    drawRing(dc, p.rect, GetColor(office_color::kBarBorder, p.owner));
    return;
  }
  CExtPaintManagerXP::DrawBarBorders(dc, p);
}

}  // namespace velto::toolkit
