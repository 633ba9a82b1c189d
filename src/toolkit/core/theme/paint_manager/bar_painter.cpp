// Control bars in the classic and XP themes: backgrounds, bar metrics, grippers and captions, size grips and the
// icon-and-caption item; and the caption and gripper bodies of Office 2003 and Studio 2005.
#include <QDockWidget>
#include <QFontMetrics>
#include <QMenuBar>
#include <QToolBar>

#include "toolkit/core/theme/colour/colour_math.h"
#include "toolkit/core/theme/draw/draw_functions.h"
#include "toolkit/core/theme/draw/rect.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/owner_kind.h"
#include "toolkit/core/theme/paint_manager/paint_manager_office2003.h"

namespace velto::toolkit {

bool CExtPaintManager::DrawDialogBackground(QPainter& dc, const QRect& rect, const QRect&, const QWidget* owner) {
  PainterState state(dc);
  fillSolid(dc, rect, GetColor(element_color::kFace, owner));
  return false;
}

// With clientMapping the origin is the control's client area; without it the fill covers the size
// of the whole frame, starting at 0,0. The answer is false even after filling, and
// ThemeLook::drawDockerBackground then lays its own fill on top.
bool CExtPaintManager::DrawDockerBackground(QPainter& dc, const QWidget* control, bool clientMapping) {
  if (control == nullptr) return false;
  PainterState state(dc);
  const QRect area = clientMapping ? control->rect() : QRect(QPoint(0, 0), control->frameGeometry().size());
  fillSolid(dc, area, GetColor(element_color::kFace, control));
  return false;
}

// Paints nothing and answers false, which leaves the background to the caller.
bool CExtPaintManagerXP::DrawDockerBackground(QPainter&, const QWidget*, bool) { return false; }

void CExtPaintManager::DrawControlBarClientArea(QPainter& dc, const QRect& rect, const QWidget* owner) {
  if (!isRectVisible(dc, rect)) return;
  PainterState state(dc);
  fillSolid(dc, rect, GetColor(element_color::kFace, owner));
}

void CExtPaintManagerXP::DrawControlBarClientArea(QPainter& dc, const QRect& rect, const QWidget* owner) {
  CExtPaintManager::DrawControlBarClientArea(dc, rect, owner);
}

void CExtPaintManager::DrawDockBarBackground(QPainter& dc, const QRect& rect, const QWidget* owner) {
  if (!isRectVisible(dc, rect)) return;
  PainterState state(dc);
  fillSolid(dc, rect, GetColor(sys_color::kBtnFace, owner));
}

void CExtPaintManagerXP::DrawDockBarBackground(QPainter& dc, const QRect& rect, const QWidget* owner) {
  CExtPaintManager::DrawDockBarBackground(dc, rect, owner);
}

void CExtPaintManager::DrawSolidArea(QPainter& dc, const QRect& rect, const QWidget* owner) {
  if (!isRectVisible(dc, rect)) return;
  PainterState state(dc);
  fillSolid(dc, rect, GetColor(sys_color::kBtnShadow, owner));
}

// Does not defer to the classic version as the bar backgrounds above do: the area takes the face
// colour here, not the button shadow.
void CExtPaintManagerXP::DrawSolidArea(QPainter& dc, const QRect& rect, const QWidget* owner) {
  if (!isRectVisible(dc, rect)) return;
  PainterState state(dc);
  fillSolid(dc, rect, GetColor(element_color::kFace, owner));
}

// The two insets swap with the bar's direction: 1 and 3 for a vertical bar, 3 and 1 otherwise. A
// null bar counts as horizontal.
QRect CExtPaintManager::AdjustControlBarNcRect(const QWidget* bar, const QRect& rect) const {
  const bool vertical = bar != nullptr && !owner::isDockedHorizontally(bar);
  return vertical ? deflated(rect, 1, 3) : deflated(rect, 3, 1);
}

int CExtPaintManager::GetToolBarGripperExtra(const QWidget* bar) const { return owner::isMenuBar(bar) ? 0 : 6; }

// Shared by the classic and XP grippers, which choose the colour and paint the background first. A
// horizontal bar gets turned text, because its gripper stands upright at the bar's end.
void CExtPaintManager::drawCaptionText(QPainter& dc, const FramePaintParams& p, const QColor& colour) {
  if (p.text.isEmpty() || isEmptyRect(p.innerRect)) return;
  const bool captionLook = p.caption;
  const QFont& f = font(captionLook ? FontSlot::Small : FontSlot::SmallBold);
  if (p.horizontalBar) {
    QRect column = deflated(p.innerRect, 2, 2).translated(-2, -3);
    drawTurnedText(dc, column, p.text, colour, f, true);
    return;
  }
  QString text = p.text;
  const int flags = Qt::TextSingleLine | Qt::AlignVCenter | (p.rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
  // Drops whole characters from the end until the text fits: if every character is 8 pixels wide,
  // ten of them in a width of 50 shrink to six. A width too small for even one character leaves an
  // empty string, which ends the loop.
  if (p.shortenTextByCharacter) {
    const QFontMetrics metrics(f);
    while (!text.isEmpty() && metrics.horizontalAdvance(text) > p.innerRect.width()) text.chop(1);
    drawText(dc, p.innerRect, text, flags, colour, f, false);
  } else {
    drawText(dc, p.innerRect, text, flags, colour, f, true);
  }
}

void CExtPaintManager::DrawBarGripper(QPainter& dc, const FramePaintParams& p) { drawBarGripperClassic(dc, p); }

// Draws one of two things: a filled strip with text when either caption flag is set, or else two
// raised bars to grip. A plain caption fills the whole frame, while an ordinary one stays a pixel
// inside it.
void CExtPaintManager::drawBarGripperClassic(QPainter& dc, const FramePaintParams& p) {
  PainterState state(dc);
  if (p.plainCaption || p.caption) {
    QRect strip = p.plainCaption ? p.frameRect : deflated(p.frameRect, 1, 1);
    QColor text;
    if (p.caption) {
      // A plain caption has no inactive look, so it takes the active colours whatever p.active
      // says.
      const bool active = p.active || p.plainCaption;
      text = GetColor(active ? sys_color::kCaptionText : sys_color::kInactiveCaptionText, p.owner);
      const QColor first = GetColor(active ? sys_color::kActiveCaption : sys_color::kInactiveCaption, p.owner),
                   second = GetColor(active ? sys_color::kGradientActiveCaption : sys_color::kGradientInactiveCaption,
                                     p.owner);
      // Gradients need more than 8 bits per pixel; below that the strip takes the first colour
      // alone. Right-to-left swaps the colours only for the gradient that runs along the width,
      // since mirroring does not affect the one on a horizontal bar.
      if (stat_GetDisplayBitsPerPixel() > 8) {
        if (p.horizontalBar)
          stat_PaintGradientRect(dc, strip, first, second, true);
        else if (p.rightToLeft)
          stat_PaintGradientRect(dc, strip, second, first, false);
        else
          stat_PaintGradientRect(dc, strip, first, second, false);
      } else {
        fillSolid(dc, strip, first);
      }
    } else {
      fillSolid(dc, strip, GetColor(sys_color::kHighlight, p.owner));
      text = GetColor(sys_color::kHighlightText, p.owner);
    }
    drawCaptionText(dc, p, text);
    return;
  }
  const QRect& r = p.frameRect;
  const QColor light = GetColor(element_color::kHighlight, p.owner), dark = GetColor(element_color::kShadow, p.owner);
  // Each bar is 3 thick, so the second starts where the first ends: with the frame at 10 they span
  // 14 to 17 and 17 to 20.
  for (int offset : {4, 7}) {
    if (p.horizontalBar)
      draw3dRect(dc, fromEdges(r.x() + offset, r.y() + 1, r.x() + offset + 3, bottomEdge(r)), light, dark);
    else
      draw3dRect(dc, fromEdges(r.x() + 1, r.y() + offset, rightEdge(r) - 1, r.y() + offset + 3), light, dark);
  }
}

void CExtPaintManagerXP::DrawBarGripper(QPainter& dc, const FramePaintParams& p) { drawBarGripperXp(dc, p); }

// Office 2003 also comes here, for the cases it does not draw itself and for the caption text over
// its own band.
void CExtPaintManagerXP::drawBarGripperXp(QPainter& dc, const FramePaintParams& p) {
  PainterState state(dc);
  if (p.plainCaption || p.caption) {
    // With noFill the caller has already painted the background, so both the fill and the ring are
    // left out and only the text is drawn.
    if (!p.noFill) {
      const int fill = p.plainCaption ? sys_color::kBtnShadow : (p.active ? sys_color::kHighlight : xp_color::kBarFace);
      fillSolid(dc, p.frameRect, GetColor(fill, p.owner));
      if (!p.active && !p.plainCaption) drawRing(dc, p.frameRect, GetColor(sys_color::kBtnShadow, p.owner));
    }
    drawCaptionText(dc, p,
                    GetColor(p.active || p.plainCaption ? sys_color::kCaptionText : sys_color::kBtnText, p.owner));
    return;
  }
  const QRect& r = p.frameRect;
  fillSolid(dc, deflated(r, 1, 1), GetColor(element_color::kFace, p.owner));
  const QColor face = GetColor(sys_color::kBtnFace, p.owner), shadow = GetColor(sys_color::kBtnShadow, p.owner);
  // One third shadow and two thirds face, channel by channel: shadow 128 and face 212 give (128 +
  // 424) / 3 = 184. With 8 bits per pixel or fewer the plain shadow is used instead.
  const QColor line((shadow.red() + 2 * face.red()) / 3, (shadow.green() + 2 * face.green()) / 3,
                    (shadow.blue() + 2 * face.blue()) / 3);
  const QColor darkLine = stat_GetDisplayBitsPerPixel() > 8 ? line : shadow;
  // A three-pixel band of lines on every second row (or column).
  if (p.horizontalBar) {
    // In a frame from 0 to 22 the lines fall on rows 2, 4 and so on up to 18; a frame too short
    // for one gets none.
    for (int y = r.y() + 2; y < bottomEdge(r) - 2; y += 2) drawHLine(dc, r.x() + 6, r.x() + 9, y, darkLine);
  } else {
    for (int x = r.x() + 3; x < rightEdge(r) - 3; x += 2) drawVLine(dc, x, r.y() + 6, r.y() + 9, darkLine);
  }
}

// Takes one of three ways: the XP gripper for plain captions, owners that are not control bars,
// low colour depth and floating toolbars; grip dots for other toolbars without a caption; and for
// the rest the XP drawing, preceded by a gradient band when the bar is inactive.
void CExtPaintManagerOffice2003::DrawBarGripper(QPainter& dc, const FramePaintParams& p) {
  const bool officeLook = !p.plainCaption && owner::isControlBar(p.owner) && stat_GetDisplayBitsPerPixel() > 8;
  if (!officeLook || (owner::isToolBar(p.owner) && owner::isFloating(p.owner))) {
    drawBarGripperXp(dc, p);
    return;
  }
  if (!p.caption && owner::isToolBar(p.owner)) {
    // Grip dots down (or across) the bar; the bar's body behind them is the bar's own background.
    PainterState state(dc);
    const QRect& r = p.frameRect;
    const bool alongY = p.horizontalBar;
    const int extent = alongY ? r.height() : r.width();
    // One dot for every 4 pixels after 10 are set aside for the ends, so an extent of 30 gives 5
    // dots and anything below 14 gives none.
    const int n = (extent - 10) / 4;
    if (n <= 0) return;
    const int farEnd = alongY ? bottomEdge(r) : rightEdge(r);
    const int across = (alongY ? r.x() : r.y()) + 1 + ((alongY ? r.width() : r.height()) - 2) / 2;
    const QColor light = GetColor(office_color::kGripLight, p.owner), dark = GetColor(office_color::kGripDark, p.owner);
    for (int i = 0; i < n; ++i) {
      // Counted back from the far end, so that the space left over by the division falls at the
      // near end. With an extent of 30 starting at 0, the five dots sit at 4, 8, 12, 16 and 20.
      const int along = farEnd - 6 - 4 * n + 4 * i;
      const QPoint at = alongY ? QPoint(across, along) : QPoint(along, across);
      // The dark square goes second and one pixel up and left, covering the pixel the two share,
      // so the light one shows only as a lower right edge. Swapping the two fills would change the
      // relief.
      fillSolid(dc, QRect(at, QSize(2, 2)), light);
      fillSolid(dc, QRect(at - QPoint(1, 1), QSize(2, 2)), dark);
    }
    return;
  }
  FramePaintParams changed = p;
  if (!p.active) {
    // Keeps the XP caption code from filling and ringing over the band painted below. The change
    // is made on a copy because the caller's parameters are constant.
    changed.noFill = true;
    PainterState state(dc);
    const QRect band(p.frameRect.x(), p.frameRect.y(), p.frameRect.width(), 4);
    if (p.rightToLeft)
      stat_PaintGradientRect(dc, band, GetColor(office_color::kBarGradientLight, p.owner),
                             GetColor(office_color::kBarGradientDark, p.owner), false);
    else
      stat_PaintGradientRect(dc, band, GetColor(office_color::kBarGradientDark, p.owner),
                             GetColor(office_color::kBarGradientLight, p.owner), false);
  }
  drawBarGripperXp(dc, changed);
}

// Captions go back to the classic strip with its gradient; bars without a caption keep the Office
// 2003 grip.
void CExtPaintManagerStudio2005::DrawBarGripper(QPainter& dc, const FramePaintParams& p) {
  if (p.caption || p.plainCaption)
    drawBarGripperClassic(dc, p);
  else
    CExtPaintManagerOffice2003::DrawBarGripper(dc, p);
}

// Measures from the bottom right corner and ignores the rectangle's left and top, so the grip
// takes 12 by 12 pixels whatever size is passed.
void CExtPaintManager::drawSizeGripLines(QPainter& dc, const QRect& rect) {
  const QColor light = GetColor(sys_color::kWindow), dark = GetColor(sys_color::kBtnShadow);
  const int R = rightEdge(rect), B = bottomEdge(rect);
  // Diagonal lines from the bottom edge to the right edge, drawn pixel by pixel.
  auto diagonal = [&](int x0, int y1, const QColor& c) {
    // Climbs one pixel up for each pixel to the right and stops at the right edge or at row y1.
    // From R - 3 with y1 at B - 3 it sets three pixels: (R - 3, B - 1), (R - 2, B - 2) and (R - 1,
    // B - 3).
    for (int x = x0, y = B - 1; x < R && y >= y1; ++x, --y) setPixel(dc, x, y, c);
  };
  // Each group is two dark lines and a light one, 4 pixels apart from the next: lengths 2, 3 and
  // 4, then 6, 7 and 8, then 10, 11 and 12. Lengths 5 and 9 are left out, so the background shows
  // between the groups.
  for (int k = 0; k < 3; ++k) {
    diagonal(R - 2 - 4 * k, B - 2 - 4 * k, dark);
    diagonal(R - 3 - 4 * k, B - 3 - 4 * k, dark);
    diagonal(R - 4 - 4 * k, B - 4 - 4 * k, light);
  }
}

void CExtPaintManager::DrawSizeGrip(QPainter& dc, const QRect& rect, const QWidget*) {
  if (rect.width() < 0 || rect.height() < 0 || !isRectVisible(dc, rect)) return;
  PainterState state(dc);
  drawSizeGripLines(dc, rect);
}

void CExtPaintManagerXP::DrawSizeGrip(QPainter& dc, const QRect& rect, const QWidget* owner) {
  CExtPaintManager::DrawSizeGrip(dc, rect, owner);
}

void CExtPaintManagerOffice2003::DrawSizeGrip(QPainter& dc, const QRect& rect, const QWidget* owner) {
  // With few colours the classic diagonal lines stand in for the dots.
  if (stat_GetDisplayBitsPerPixel() <= 8) {
    CExtPaintManager::DrawSizeGrip(dc, rect, owner);
    return;
  }
  if (!isRectVisible(dc, rect)) return;
  PainterState state(dc);
  const QColor light = GetColor(office_color::kGripLight, owner), dark = GetColor(office_color::kGripDark, owner);
  const int R = rightEdge(rect), B = bottomEdge(rect);
  // Rows of 3, 2 and 1 embossed dots from the bottom-right corner.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3 - row; ++column) {
      // The dots keep a distance of 4 both ways. With the corner at 100,50 the bottom row sits at
      // x 98, 94 and 90 with y 48, the next at 98 and 94 with y 44, and the last at 98 with y 40.
      const QPoint at(R - 2 - 4 * column, B - 2 - 4 * row);
      fillSolid(dc, QRect(at, QSize(2, 2)), light);
      fillSolid(dc, QRect(at - QPoint(1, 1), QSize(2, 2)), dark);
    }
  }
}

void CExtPaintManager::DrawIconTextItem(QPainter& dc, const IconTextItemParams& item) {
  PainterState state(dc);
  // One body serves all the themes: the cast tells whether this object is an XP theme or derives
  // from one, and the colours and frames below follow from that.
  const bool classic = dynamic_cast<const CExtPaintManagerXP*>(this) == nullptr;
  // A marker is only the box behind a highlighted caption, drawn 2 pixels larger on each side.
  // Icon and text are skipped, so they need a call without the flag.
  if (item.marker) {
    if (item.highlighted && isRectVisible(dc, item.captionRect)) {
      const QRect r = inflated(item.captionRect, 2, 2);
      fillSolid(dc, r, GetColor(sys_color::kInfoBk, item.owner));
      drawRing(dc, r, GetColor(sys_color::k3dDkShadow, item.owner));
    }
    return;
  }
  if (!isRectVisible(dc, item.itemRect)) return;
  if (isRectVisible(dc, item.iconRect)) {
    QIcon icon = item.preferNormalIcon ? item.icon : item.alternateIcon;
    // Falls back to whichever icon exists when the preferred one is null. With both null no icon
    // is painted, but the hover or pressed frame still is.
    if (icon.isNull()) icon = !item.icon.isNull() ? item.icon : item.alternateIcon;
    const QRect grown = inflated(item.iconRect, 2, 2);
    if (item.hover || item.pressed)
      fillSolid(
          dc, grown,
          GetColor(classic ? sys_color::kBtnShadow : (item.pressed ? xp_color::kHotFill : element_color::kFacePushed),
                   item.owner));
    if (!icon.isNull()) icon.paint(&dc, item.iconRect);
    // Drawn after the icon so that the icon cannot cover the frame. The classic look swaps its two
    // edge colours between hover and pressed, which turns a raised frame into a sunken one.
    if (item.hover || item.pressed) {
      if (!classic)
        drawRing(dc, grown, GetColor(xp_color::kHotBorder, item.owner));
      else if (item.pressed)
        draw3dRect(dc, grown, GetColor(sys_color::k3dDkShadow, item.owner), GetColor(sys_color::kBtnFace, item.owner));
      else
        draw3dRect(dc, grown, GetColor(sys_color::kBtnFace, item.owner), GetColor(sys_color::k3dDkShadow, item.owner));
    }
  }
  if (item.caption.isEmpty() || !isRectVisible(dc, item.captionRect)) return;
  // The highlighted text colour pairs with the info background that the marker form of the item
  // fills.
  const QColor colour = item.highlighted
                            ? GetColor(sys_color::kInfoText, item.owner)
                            : GetColor(classic ? sys_color::kBtnHighlight : sys_color::kBtnText, item.owner);
  if (item.verticalCaption) {
    QRect r = inflated(item.captionRect, 3, 0);
    r.translate(item.readsUpwards ? -(r.width() / 2 - 2) : r.width() / 2, 0);
    drawTurnedText(dc, item.captionRect, item.caption, colour, item.font, item.readsUpwards);
    return;
  }
  // The text keeps the caption's height and the width that caption and clip share, with the clip
  // first narrowed by 1 on each side. A caption from 10 to 60 with a clip from 30 to 100 gives 31
  // to 60, and the text starts at 31, not at the caption's own left edge.
  QRect clip = deflated(item.clipRect.isNull() ? item.captionRect : item.clipRect, 1, 0);
  clip = fromEdges(std::max(clip.x(), item.captionRect.x()), item.captionRect.y(),
                   std::min(rightEdge(clip), rightEdge(item.captionRect)), bottomEdge(item.captionRect));
  // Caption and clip may not meet at all, and then there is nothing to draw.
  if (isEmptyRect(clip)) return;
  drawText(dc, clip, item.caption, Qt::TextSingleLine | Qt::AlignVCenter | Qt::AlignLeft, colour, item.font, true);
}

void CExtPaintManagerXP::DrawIconTextItem(QPainter& dc, const IconTextItemParams& item) {
  CExtPaintManager::DrawIconTextItem(dc, item);
}

}  // namespace velto::toolkit
