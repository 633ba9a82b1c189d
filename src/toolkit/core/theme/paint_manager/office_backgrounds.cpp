// The Office 2003 backgrounds: gradients that run on across a frame, its bars and the controls on them.
#include <QComboBox>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "toolkit/core/theme/colour/colour_math.h"
#include "toolkit/core/theme/draw/draw_functions.h"
#include "toolkit/core/theme/draw/rect.h"
#include "toolkit/core/theme/glyph/predefined_glyphs.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/owner_kind.h"
#include "toolkit/core/theme/paint_manager/paint_manager_office2003.h"

namespace velto::toolkit {

namespace {

// The widest run of the dialog gradient, in pixels: a client of 686 or more gets a band of exactly
// this width and a flat remainder, while a narrower one passes through the whole colour range
// across its own width.
constexpr int kDialogGradientWidth = 686;

// A rectangle with its corners rounded by an ellipse of the given size, in whole pixels.
QRegion roundedRegion(const QRect& r, QSize corner) {
  if (corner.width() <= 0 || corner.height() <= 0) return QRegion(r);
  // The full-width middle leaves out corner.height() / 2 rows at top and bottom, which the loop
  // puts back one by one. Both use the same integer halving, so a height of 5 gives 2 rows in each
  // place and no gap between them.
  QRegion region(r.adjusted(0, corner.height() / 2, 0, -corner.height() / 2));
  const int rows = corner.height() / 2;
  for (int i = 0; i < rows; ++i) {
    // Inset of row i from the corner, on a quarter ellipse of radii (w/2, h/2).
    const double ry = rows, rx = corner.width() / 2.0;
    // The half samples each row at its centre. For a 6 by 6 corner, rows 0, 1 and 2 have dy 2.5,
    // 1.5 and 0.5, which round up to insets of 2, 1 and 1 pixels.
    const double dy = ry - i - 0.5;
    const int inset = static_cast<int>(std::ceil(rx - rx * std::sqrt(std::max(0.0, 1.0 - (dy * dy) / (ry * ry)))));
    region += QRect(r.x() + inset, r.y() + i, r.width() - 2 * inset, 1);
    region += QRect(r.x() + inset, bottomEdge(r) - 1 - i, r.width() - 2 * inset, 1);
  }
  return region;
}

bool hostsDockedLook(const QWidget* bar) {
  return owner::isToolBar(bar) && !owner::isMenuBar(bar) && owner::isDocked(bar);
}

}  // namespace

// Colour depth alone decides and the widget is ignored. At 8 bits per pixel or fewer
// DrawDockerBackground declines, and its callers turn to the XP look where they need a background.
bool CExtPaintManagerOffice2003::IsBackgroundGradientLook(const QWidget*) const {
  return stat_GetDisplayBitsPerPixel() > 8;
}

QRect CExtPaintManagerOffice2003::AdjustControlBarNcRect(const QWidget* bar, const QRect& rect) const {
  if (stat_GetDisplayBitsPerPixel() > 8) return rect;
  // The base adjustment counts only at 8 bits or fewer. Its result then grows by 2 along the bar's
  // run: in height for a vertical bar, in width for a horizontal one, with a null bar treated as
  // horizontal.
  QRect r = CExtPaintManager::AdjustControlBarNcRect(bar, rect);
  const bool vertical = bar != nullptr && !owner::isDockedHorizontally(bar);
  return vertical ? inflated(r, 0, 2) : inflated(r, 2, 0);
}

int CExtPaintManagerOffice2003::GetToolBarGripperExtra(const QWidget* bar) const {
  // A bar embedded in another window needs no extra gripper room once gradients are on; floating
  // bars, bars that are their own window, a null bar and low colour depths keep the base value.
  if (bar != nullptr && !owner::isFloating(bar) && bar->window() != bar && stat_GetDisplayBitsPerPixel() >= 9) return 0;
  return CExtPaintManager::GetToolBarGripperExtra(bar);
}

bool CExtPaintManagerOffice2003::IsToolBarChildBackgroundPainted(const QWidget* bar) const {
  if (bar == nullptr || owner::isMenuBar(bar) || !owner::isToolBar(bar)) return false;
  return !owner::isFloating(bar) && stat_GetDisplayBitsPerPixel() > 8 && owner::isDocked(bar);
}

void CExtPaintManagerOffice2003::DrawToolBarButtonBackground(QPainter& dc, const QRect& rect, const QWidget* owner) {
  PainterState state(dc);
  stat_PaintGradientRect(dc, rect, GetColor(office_color::kToolBarDark, owner),
                         GetColor(office_color::kSeparatorLight, owner), true);
}

void CExtPaintManagerOffice2003::DrawToolBarChildControlBackground(QPainter& dc, const QRect& rect,
                                                                   const QWidget* owner) {
  if (stat_GetDisplayBitsPerPixel() <= 8) return;
  PainterState state(dc);
  // The gradient stops one pixel short of rect on each side. Only a vertical QToolBar parent gets
  // a ring drawn in that margin; otherwise the margin keeps what was painted before.
  stat_PaintGradientRect(dc, deflated(rect, 1, 1), GetColor(office_color::kToolBarDark, owner),
                         GetColor(office_color::kToolBarLight, owner), true);
  const auto* bar = owner != nullptr ? qobject_cast<const QToolBar*>(owner->parentWidget()) : nullptr;
  if (bar != nullptr && bar->orientation() == Qt::Vertical) drawRing(dc, rect, GetColor(xp_color::kMenuBorder, owner));
}

// The two rectangles have separate jobs: clientRect sets where the gradient begins and ends, rect
// only clips what is painted. Widgets that pass the same client in their own coordinates therefore
// show adjoining pieces of one gradient.
bool CExtPaintManagerOffice2003::DrawDialogBackground(QPainter& dc, const QRect& rect, const QRect& clientRect,
                                                      const QWidget* owner) {
  PainterState state(dc);
  const bool rtl = owner::isRightToLeft(owner);
  const QRect client = clientRect.isNull() ? rect : clientRect;
  dc.setClipRect(rect, Qt::IntersectClip);
  const QColor leading = GetColor(office_color::kBarGradientDark, owner),
               trailing = GetColor(office_color::kBarGradientLight, owner);
  if (client.width() > kDialogGradientWidth - 1) {
    // The flat colour goes down first and the band over it. For a client 1000 wide at x 0, the
    // band covers 0 to 685, or 314 to 999 in a right-to-left layout, and the rest stays in the
    // trailing colour.
    fillSolid(dc, rect, trailing);
    const QRect band =
        rtl ? fromEdges(rightEdge(client) - kDialogGradientWidth, client.y(), rightEdge(client), bottomEdge(client))
            : QRect(client.x(), client.y(), kDialogGradientWidth, client.height());
    // Swapping the colours together with the band's side keeps the leading colour at the edge
    // where reading starts.
    if (rtl)
      stat_PaintGradientRect(dc, band, trailing, leading, false, 64);
    else
      stat_PaintGradientRect(dc, band, leading, trailing, false, 64);
  } else if (rtl) {
    stat_PaintGradientRect(dc, client, trailing, leading, false, 64);
  } else {
    stat_PaintGradientRect(dc, client, leading, trailing, false, 64);
  }
  return true;
}

// The three lightness shifts apply only when luna() holds; otherwise the gradient comes from the
// mapped tool bar colours and l1 to l3 have no effect.
void CExtPaintManagerOffice2003::paintDockerGradient(QPainter& dc, const QRect& area, bool horizontalBar, double l1,
                                                     double l2, double l3) {
  if (luna()) {
    QColor b;
    GetOsThemeColors(&b, nullptr);
    const QColor c1 = stat_AdjustColorHls(b, 0, l1, 0.15), c2 = stat_AdjustColorHls(b, 0, l2, 0.15);
    QColor c3 = stat_AdjustColorHls(b, 0, l3, -0.25);
    if (GetOsThemeKind() == style_scheme::kSilver) c3 = stat_AdjustColorHls(c3, 0.05, 0, 0.05);
    stat_PaintTwoPartGradient(dc, area, c1, c2, c3, horizontalBar, 2, 5);
    return;
  }
  // The colour order and the direction flag change together; altering just one of them would
  // reverse the shading for that orientation.
  if (horizontalBar)
    stat_PaintGradientRect(dc, area, GetColor(office_color::kToolBarDark), GetColor(office_color::kToolBarLight), true);
  else
    stat_PaintGradientRect(dc, area, GetColor(office_color::kToolBarLight), GetColor(office_color::kToolBarDark),
                           false);
}

// Finds the ancestor whose background the control has to continue and paints that ancestor's whole
// gradient, shifted into the control's coordinates. False means nothing was handled and the caller
// should draw its own background.
bool CExtPaintManagerOffice2003::DrawDockerBackground(QPainter& dc, const QWidget* control, bool clientMapping) {
  if (control == nullptr || !IsBackgroundGradientLook(control)) return false;
  const QWidget* host = nullptr;
  bool dockedBar = false, horizontal = true, floatingPair = false;
  // The walk starts at the parent, so a bar that asks for its own background gets what lies behind
  // it. The nearest main window, tool bar or top-level window wins.
  for (const QWidget* w = control->parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (qobject_cast<const QMainWindow*>(w) != nullptr) {
      host = w;
      break;
    }
    // Bars are tested before the window check, because a floating bar that is itself a window
    // would otherwise be taken for a dialog and lose its own gradient.
    if (owner::isToolBar(w) && w != control) {
      host = w;
      if (owner::isMenuBar(w)) break;
      if (owner::isFloating(w))
        floatingPair = true;
      else {
        dockedBar = true;
        horizontal = owner::isDockedHorizontally(w);
      }
      break;
    }
    if (w->isWindow()) {
      host = w;
      break;
    }
  }
  if (host == nullptr) return false;
  // The host's origin lands at a negative offset for a control inside it: a control at (30, 4)
  // gets an area starting at (-30, -4), so its pixels fall on the right part of the gradient.
  const QPoint origin = control->mapFrom(host, QPoint(0, 0));
  QRect area(origin, host->size());
  // Moves the area from client to frame coordinates. The two differ only for a window with a
  // frame, so a child widget is not shifted.
  if (!clientMapping) area.translate(control->geometry().topLeft() - control->frameGeometry().topLeft());
  // Returns true although nothing is painted, so that the caller does not draw the XP background
  // instead.
  if (isEmptyRect(area) || !isRectVisible(dc, area)) return true;
  PainterState state(dc);
  if (floatingPair) {
    if (owner::isRightToLeft(control))
      stat_PaintGradientRect(dc, area, GetColor(office_color::kBarGradientLight),
                             GetColor(office_color::kBarGradientDark), false);
    else
      stat_PaintGradientRect(dc, area, GetColor(office_color::kBarGradientDark),
                             GetColor(office_color::kBarGradientLight), false);
  } else if (dockedBar) {
    paintDockerGradient(dc, area, horizontal, 0.77, 0.58, -0.25);
  } else {
    DrawDialogBackground(dc, area, area, control);
  }
  return true;
}

void CExtPaintManagerOffice2003::drawToolBarBody(QPainter& dc, const QRect& barRect, const QWidget* bar,
                                                 bool horizontal) {
  PainterState state(dc);
  const QSize corner = GetToolBarButtonMargin();
  // The clip must be set before the gradient, since the corners it cuts off have to keep the
  // background painted by DrawDockerBackground.
  dc.setClipRegion(roundedRegion(barRect, corner), Qt::IntersectClip);
  paintDockerGradient(dc, barRect, horizontal, 0.75, 0.65, -0.22);
  // The index is -1 unless writeVisualStylePanels has set it, so bars under the system colour
  // scheme get no edge line.
  if (borderColorIndex_ >= 0 && owner::isDocked(bar)) {
    const QColor line = GetColor(borderColorIndex_, bar);
    if (horizontal)
      drawHLine(dc, barRect.x(), rightEdge(barRect), bottomEdge(barRect) - 2, line);
    else
      drawVLine(dc, rightEdge(barRect) - 2, barRect.y(), bottomEdge(barRect), line);
  }
}

void CExtPaintManagerOffice2003::DrawControlBarClientArea(QPainter& dc, const QRect& rect, const QWidget* owner) {
  if (!isRectVisible(dc, rect)) return;
  if (owner::isToolBar(owner) && stat_GetDisplayBitsPerPixel() > 8) {
    // What lies around the bar's rounded corners is the frame's own background.
    DrawDockerBackground(dc, owner);
    if (owner::isMenuBar(owner)) return;
    if (hostsDockedLook(owner) || owner::isFloating(owner)) {
      // The bar's full rectangle is passed instead of rect, so the gradient keeps its position
      // when only a part of the bar is repainted.
      drawToolBarBody(dc, owner->rect(), owner, owner::isDockedHorizontally(owner));
      return;
    }
  }
  if (IsBackgroundGradientLook(owner) && DrawDockerBackground(dc, owner)) return;
  CExtPaintManagerXP::DrawControlBarClientArea(dc, rect, owner);
}

void CExtPaintManagerOffice2003::DrawDockBarBackground(QPainter& dc, const QRect& rect, const QWidget* owner) {
  if (owner != nullptr && stat_GetDisplayBitsPerPixel() > 8) {
    const QWidget* frame = owner->window();
    // The gradient spans the whole top-level window, expressed in the dock bar's coordinates,
    // which lets it run on from the neighbouring areas; rect only limits the painting.
    const QRect client(owner->mapFrom(frame, QPoint(0, 0)), frame->size());
    if (isEmptyRect(client)) return;
    DrawDialogBackground(dc, rect, client, owner);
    return;
  }
  CExtPaintManagerXP::DrawDockBarBackground(dc, rect, owner);
}

void CExtPaintManagerOffice2003::DrawContentExpandButton(QPainter& dc, const QRect& rect, bool horizontal,
                                                         bool allItemsVisible, bool enabled, bool pushed, bool hover,
                                                         const QWidget* owner, bool transparentBackground) {
  const QWidget* bar = owner != nullptr ? owner->parentWidget() : nullptr;
  if (!hostsDockedLook(bar) || !IsBackgroundGradientLook(owner) || stat_GetDisplayBitsPerPixel() <= 8) {
    CExtPaintManagerXP::DrawContentExpandButton(dc, rect, horizontal, allItemsVisible, enabled, pushed, hover, owner,
                                                transparentBackground);
    return;
  }
  PainterState state(dc);
  const QSize corner = GetToolBarButtonMargin();
  // The bar's rectangle in the button's coordinates; the button is shaped from it so that it
  // reaches the bar's far end and covers nearly its full thickness.
  const QRect barRect(owner->mapFrom(bar, QPoint(0, 0)), bar->size());
  QRect r = rect;
  // The button starts one corner plus a pixel ahead of rect to make room for its rounded leading
  // side: with a corner width of 4 and rect at x 0, it begins at -5.
  if (horizontal)
    r = fromEdges(rect.x() - corner.width() - 1, barRect.y(), rightEdge(barRect), bottomEdge(barRect) - 1);
  else
    r = fromEdges(barRect.x(), rect.y() - corner.height() - 1, rightEdge(barRect) - 1, bottomEdge(barRect));
  dc.setClipRegion(roundedRegion(barRect, corner).intersected(roundedRegion(r, corner)), Qt::IntersectClip);
  if (hover || pushed) {
    const int a = pushed ? office_color::kChevronPushedLight : office_color::kChevronHotLight,
              b = pushed ? office_color::kChevronPushedDark : office_color::kChevronHotDark;
    stat_PaintGradientRect(dc, inflated(r, 1, 1), GetColor(horizontal ? b : a), GetColor(horizontal ? a : b),
                           horizontal);
  } else if (luna()) {
    // When disabled, both ends take the light colour, so the button turns into a flat area.
    const int far = enabled ? office_color::kChevronDark : office_color::kChevronLight;
    stat_PaintGradientRect(dc, r, GetColor(horizontal ? far : office_color::kChevronLight),
                           GetColor(horizontal ? office_color::kChevronLight : far), horizontal);
  } else {
    fillSolid(dc, r, GetColor(office_color::kChevronDark));
    // Only the first three fifths are shaded, over a solid dark base: a button 26 high gets a
    // gradient of 15 rows, as the division rounds down.
    const QRect lead = horizontal ? QRect(r.x(), r.y(), r.width(), r.height() * 3 / 5)
                                  : QRect(r.x(), r.y(), r.width() * 3 / 5, r.height());
    stat_PaintGradientRect(dc, lead, GetColor(horizontal ? office_color::kChevronDark : office_color::kChevronLight),
                           GetColor(horizontal ? office_color::kChevronLight : office_color::kChevronDark), horizontal);
  }
  const auto& glyphs = expandGlyphsFor();
  const CExtPaintManagerGlyph& chevron = *(horizontal ? glyphs.horizontalMore : glyphs.verticalMore);
  const CExtPaintManagerGlyph& arrow = *(horizontal ? glyphs.horizontalExpand : glyphs.verticalExpand);
  // The distance of the glyphs from the button's ends grows with the pushed offset: offsets of 0
  // and 1 both give 4 pixels, an offset of 2 gives 7.
  const int inset = 3 * std::max(1, horizontal ? GetPushedOffset().width() : GetPushedOffset().height()) + 1;
  // The shadow is drawn first, one pixel right and down, so that the face covers it where they
  // overlap.
  auto twice = [&](const CExtPaintManagerGlyph& g, QPoint at) {
    const QColor shadow[] = {QColor(), GetColor(office_color::kChevronGlyphShadow)};
    const QColor face[] = {QColor(), GetColor(office_color::kChevronGlyph)};
    DrawGlyph(dc, at.x() + 1, at.y() + 1, g, shadow);
    DrawGlyph(dc, at.x(), at.y(), g, face);
  };
  // The chevron for hidden buttons leads, the customise arrow trails; the chevron shows only while buttons are
  // hidden, as in the XP look.
  if (horizontal) {
    const int cy = r.y() + (r.height() - chevron.GetHeight()) / 2;
    if (!allItemsVisible) twice(chevron, {r.x() + inset, cy});
    twice(arrow, {rightEdge(r) - inset - arrow.GetWidth(), r.y() + (r.height() - arrow.GetHeight()) / 2});
  } else {
    const int cx = r.x() + (r.width() - chevron.GetWidth()) / 2;
    if (!allItemsVisible) twice(chevron, {cx, r.y() + inset});
    twice(arrow, {r.x() + (r.width() - arrow.GetWidth()) / 2, bottomEdge(r) - inset - arrow.GetHeight()});
  }
}

}  // namespace velto::toolkit
