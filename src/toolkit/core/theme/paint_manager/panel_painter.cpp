// Caption panels (title, subtitle, item buttons, gripper and frame), the parts of the date picker, and the caption
// line of the undo list.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>

#include "toolkit/core/theme/draw/draw_functions.h"
#include "toolkit/core/theme/draw/rect.h"
#include "toolkit/core/theme/glyph/predefined_glyphs.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager_office2003.h"

namespace velto::toolkit {

namespace {

// The desktop's icon-title font, from which the panel texts are made.
QFont iconTitleFont() { return QFontDatabase::systemFont(QFontDatabase::GeneralFont); }

int tabFlag(const QString& text) { return text.contains(QLatin1Char('\t')) ? Qt::TextExpandTabs : 0; }

// Measures the text against the rectangle's width and answers where it goes: `inset` pixels in from the left, as wide
// as the text, centred vertically, kept inside the rectangle.
QRect placedText(const QRect& rect, const QString& text, const QFont& f, int flags, int inset) {
  const QFontMetrics metrics(f);
  const QRect measured = metrics.boundingRect(QRect(0, 0, std::max(1, rect.width() - inset), 100000), flags, text);
  QRect placed(rect.x() + inset, rect.y() + (rect.height() - measured.height()) / 2, measured.width(),
               measured.height());
  return placed.intersected(rect);
}

// A hovered or pushed caption-panel button takes the look of a push button without its border.
void drawHotPanelButton(CExtPaintManager& theme, QPainter& dc, const QRect& face, bool pushed, bool hover) {
  CExtPaintManager::PushButtonPaintParams b;
  b.rect = face;
  b.hover = hover;
  b.pushed = pushed;
  b.drawBorder = false;
  b.centreTextHorizontally = b.centreTextVertically = false;
  theme.DrawPushButton(dc, b);
}

}  // namespace

void CExtPaintManager::DrawCaptionPanelArea(QPainter& dc, const QRect& rect, const QWidget* owner) {
  if (!isRectVisible(dc, rect)) return;
  PainterState state(dc);
  fillSolid(dc, rect, GetColor(sys_color::kWindow, owner));
}

void CExtPaintManager::DrawCaptionPanelFrame(QPainter& dc, const QRect& rect) {
  if (!isRectVisible(dc, rect)) return;
  PainterState state(dc);
  draw3dRect(dc, rect, GetColor(sys_color::kBtnShadow), GetColor(sys_color::kWindow));
}

void CExtPaintManagerXP::DrawCaptionPanelFrame(QPainter& dc, const QRect& rect) {
  if (!isRectVisible(dc, rect)) return;
  PainterState state(dc);
  drawRing(dc, rect, GetColor(sys_color::kBtnShadow));
}

void CExtPaintManagerOffice2003::DrawCaptionPanelFrame(QPainter& dc, const QRect& rect) {
  if (!isRectVisible(dc, rect)) return;
  PainterState state(dc);
  drawRing(dc, rect, GetColor(office_color::kPanelFrame));
}

void CExtPaintManager::DrawCaptionPanelButton(QPainter& dc, const QRect& rect, const QString& text, const QIcon& icon,
                                              bool framed, bool pushed, bool hover) {
  if (!isRectVisible(dc, rect)) return;
  {
    PainterState state(dc);
    const QRect face = framed ? rect.adjusted(1, 0, -1, -1) : rect;
    fillSolid(dc, face, GetColor(sys_color::kBtnShadow));
    if (framed) drawHLine(dc, face.x(), rightEdge(face), face.y(), GetColor(sys_color::k3dDkShadow));
    if (hover || pushed) {
      if (pushed)
        draw3dRect(dc, face, GetColor(sys_color::k3dDkShadow), GetColor(sys_color::kWindow));
      else
        draw3dRect(dc, face, GetColor(sys_color::kWindow), GetColor(sys_color::k3dDkShadow));
    }
  }
  DrawCaptionPanelItem(dc, rect, text, icon, framed, pushed, hover, false, true);
}

void CExtPaintManagerXP::DrawCaptionPanelButton(QPainter& dc, const QRect& rect, const QString& text, const QIcon& icon,
                                                bool framed, bool pushed, bool hover) {
  if (!isRectVisible(dc, rect)) return;
  {
    PainterState state(dc);
    QRect face = rect;
    if (framed) {
      drawRing(dc, rect, GetColor(sys_color::kBtnShadow));
      face = deflated(rect, 1, 1);
    }
    if (hover || pushed) {
      drawHotPanelButton(*this, dc, face, pushed, hover);
    } else {
      fillSolid(dc, face, GetColor(stat_GetDisplayBitsPerPixel() <= 8 ? xp_color::kMenuFace : element_color::kFace));
    }
  }
  DrawCaptionPanelItem(dc, rect, text, icon, framed, pushed, hover, false, true);
}

void CExtPaintManagerOffice2003::DrawCaptionPanelButton(QPainter& dc, const QRect& rect, const QString& text,
                                                        const QIcon& icon, bool framed, bool pushed, bool hover) {
  if (!isRectVisible(dc, rect)) return;
  {
    PainterState state(dc);
    QRect face = rect;
    if (framed) {
      drawRing(dc, rect, GetColor(office_color::kPanelFrame));
      face = deflated(rect, 1, 1);
    }
    if (hover || pushed) {
      drawHotPanelButton(*this, dc, face, pushed, hover);
    } else if (stat_GetDisplayBitsPerPixel() <= 8) {
      fillSolid(dc, face, GetColor(xp_color::kMenuFace));
    } else {
      stat_PaintGradientRect(dc, face, GetColor(office_color::kPanelButtonDark),
                             GetColor(office_color::kPanelButtonLight), true);
    }
  }
  DrawCaptionPanelItem(dc, rect, text, icon, framed, pushed, hover, false, false);
}

void CExtPaintManager::DrawCaptionPanelTitle(QPainter& dc, const QRect& rect, const QString& text) {
  if (!isRectVisible(dc, rect) || text.isNull()) return;
  QFont f = iconTitleFont();
  f.setFamily(QStringLiteral("Arial"));
  f.setWeight(QFont::Bold);
  f.setPixelSize(20);
  const int flags = Qt::TextWordWrap | tabFlag(text);
  const QRect placed = placedText(rect, text, f, flags, 4);
  drawText(dc, placed, text, flags | Qt::AlignLeft | Qt::AlignTop, GetColor(sys_color::kWindow), f, true);
}

void CExtPaintManager::DrawCaptionPanelSubtitle(QPainter& dc, const QRect& rect, const QString& text) {
  if (!isRectVisible(dc, rect) || text.isNull()) return;
  const QFont f = iconTitleFont();
  const int flags = Qt::TextSingleLine | tabFlag(text);
  const QRect placed = placedText(rect, text, f, flags, 7);
  drawText(dc, placed, text, flags | Qt::AlignLeft | Qt::AlignVCenter, GetColor(sys_color::kWindowText), f, true);
}

void CExtPaintManager::DrawCaptionPanelItem(QPainter& dc, const QRect& rect, const QString& text, const QIcon& icon,
                                            bool showText, bool pushed, bool hover, bool thirdState, bool) {
  if (!isRectVisible(dc, rect)) return;
  const QSize iconSize = icon.isNull() ? QSize(0, 0) : QSize(16, 16);
  const int column = iconSize.width() + iconSize.width() / 2;
  if (showText && !text.isNull()) {
    QFont f = iconTitleFont();
    f.setWeight(QFont::Bold);
    const int flags = Qt::TextWordWrap | tabFlag(text);
    const QRect placed = placedText(rect.adjusted(column, 0, 0, 0), text, f, flags, 0);
    drawText(dc, placed, text, flags | Qt::AlignLeft | Qt::AlignTop,
             GetColor(pushed && hover && thirdState ? sys_color::kWindow : sys_color::kBtnText), f, true);
  }
  if (!icon.isNull()) {
    const QRect area = showText ? QRect(rect.x(), rect.y(), column, rect.height()) : rect;
    const QRect at(area.x() + (area.width() - iconSize.width()) / 2, area.y() + (area.height() - iconSize.height()) / 2,
                   iconSize.width(), iconSize.height());
    DrawItemIcon(dc, true, false, icon, iconSize, at, pushed, true, hover, 5, false);
  }
}

void CExtPaintManager::DrawCaptionPanelTitleArea(QPainter& dc, const QRect& rect, const QString& text) {
  if (!isRectVisible(dc, rect)) return;
  {
    PainterState state(dc);
    fillSolid(dc, rect, GetColor(sys_color::kBtnShadow));
  }
  DrawCaptionPanelTitle(dc, rect, text);
}

void CExtPaintManagerOffice2003::DrawCaptionPanelTitleArea(QPainter& dc, const QRect& rect, const QString& text) {
  if (!isRectVisible(dc, rect)) return;
  {
    PainterState state(dc);
    const int kind = GetOsThemeKind();
    if (stat_GetDisplayBitsPerPixel() > 8 && kind >= style_scheme::kBlue && kind <= style_scheme::kSilver)
      stat_PaintGradientRect(dc, rect, GetColor(office_color::kPanelTitleDark),
                             GetColor(office_color::kPanelTitleLight), true);
    else
      fillSolid(dc, rect, GetColor(sys_color::kBtnShadow));
  }
  DrawCaptionPanelTitle(dc, rect, text);
}

void CExtPaintManager::DrawCaptionPanelSubtitleArea(QPainter& dc, const QRect& rect, const QString& text) {
  if (!isRectVisible(dc, rect)) return;
  {
    PainterState state(dc);
    fillSolid(dc, rect, GetColor(sys_color::kBtnFace));
    drawHLine(dc, rect.x(), rightEdge(rect), bottomEdge(rect) - 1, GetColor(sys_color::kBtnShadow));
  }
  DrawCaptionPanelSubtitle(dc, rect, text);
}

void CExtPaintManagerOffice2003::DrawCaptionPanelSubtitleArea(QPainter& dc, const QRect& rect, const QString& text) {
  if (!isRectVisible(dc, rect)) return;
  {
    PainterState state(dc);
    if (stat_GetDisplayBitsPerPixel() <= 8)
      fillSolid(dc, rect, GetColor(sys_color::kBtnShadow));
    else
      stat_PaintGradientRect(dc, rect, GetColor(office_color::kPanelSubtitleDark),
                             GetColor(office_color::kPanelSubtitleLight), true);
    drawHLine(dc, rect.x(), rightEdge(rect), bottomEdge(rect) - 1, GetColor(office_color::kPanelFrame));
    drawHLine(dc, rect.x(), rightEdge(rect), rect.y(), GetColor(office_color::kPanelSubtitleDark));
  }
  DrawCaptionPanelSubtitle(dc, rect, text);
}

void CExtPaintManager::DrawCaptionPanelGlyphButton(QPainter& dc, const QRect& rect) {
  if (!isRectVisible(dc, rect)) return;
  PainterState state(dc);
  const QColor colours[] = {QColor(), GetColor(sys_color::kBtnText)};
  DrawGlyphCentered(dc, rect, glyphAt(glyph_position::kChevronsOverTriangle), colours);
}

void CExtPaintManager::DrawCaptionPanelBackground(QPainter& dc, const QRect& rect, bool withGripper) {
  if (!isRectVisible(dc, rect)) return;
  {
    PainterState state(dc);
    fillSolid(dc, rect, GetColor(element_color::kFace));
    drawHLine(dc, rect.x(), rightEdge(rect), rect.y(), GetColor(sys_color::kBtnShadow));
    drawHLine(dc, rect.x(), rightEdge(rect), rect.y() + 1, GetColor(sys_color::kWindow));
    drawVLine(dc, rect.x(), rect.y() + 1, bottomEdge(rect), GetColor(sys_color::kWindow));
  }
  if (withGripper) DrawCaptionPanelGripper(dc, rect, 0);
}

void CExtPaintManagerOffice2003::DrawCaptionPanelBackground(QPainter& dc, const QRect& rect, bool withGripper) {
  if (!isRectVisible(dc, rect)) return;
  if (stat_GetDisplayBitsPerPixel() <= 8) {
    CExtPaintManager::DrawCaptionPanelBackground(dc, rect, true);
    return;
  }
  {
    PainterState state(dc);
    stat_PaintGradientRect(dc, rect, GetColor(office_color::kPanelTitleDark), GetColor(office_color::kPanelTitleLight),
                           true);
  }
  if (withGripper) DrawCaptionPanelGripper(dc, rect, -1);
}

void CExtPaintManager::DrawCaptionPanelGripper(QPainter& dc, const QRect& rect, int verticalOffset) {
  if (!isRectVisible(dc, rect)) return;
  PainterState state(dc);
  const int dx = (rect.width() - 36) / 2, dy = (rect.height() - 3) / 2 + 1;
  const QRect band = rect.adjusted(dx, dy, -dx, -dy).translated(0, verticalOffset);
  for (int i = 0; i < 9; ++i) {
    const QPoint at(band.x() + 4 * i, band.y());
    fillSolid(dc, QRect(at + QPoint(1, 1), QSize(2, 2)), GetColor(sys_color::kWindow));
    fillSolid(dc, QRect(at, QSize(2, 2)), GetColor(sys_color::k3dDkShadow));
  }
}

void CExtPaintManager::DrawDatePickerButton(QPainter& dc, const QRect& rect, const QString& text, bool flat,
                                            bool border, bool pushed, bool hover, const QWidget* owner) {
  PushButtonPaintParams b;
  b.owner = owner;
  b.rect = rect;
  b.text = text;
  b.flat = flat;
  b.drawBorder = border;
  b.pushed = pushed;
  b.hover = hover;
  DrawPushButton(dc, b);
}

void CExtPaintManager::DrawDatePickerBackground(QPainter& dc, const QRect& rect, const QWidget* owner) {
  if (!isRectVisible(dc, rect)) return;
  PainterState state(dc);
  fillSolid(dc, rect, GetColor(sys_color::kBtnShadow, owner));
}

void CExtPaintManager::DrawDatePickerArea(QPainter& dc, const QRect& outer, const QRect& inner, const QWidget* owner) {
  if (!isRectVisible(dc, outer)) return;
  PainterState state(dc);
  bool painted = false;
  if (owner != nullptr && IsBackgroundGradientLook(owner)) {
    // Child windows paint themselves; only the picker's own surface gets the host's background.
    QRegion clip(outer);
    for (const QObject* child : owner->children()) {
      const auto* w = qobject_cast<const QWidget*>(child);
      if (w != nullptr && w->isVisible() && !w->isWindow()) clip -= w->geometry();
    }
    dc.setClipRegion(clip, Qt::IntersectClip);
    painted = DrawDockerBackground(dc, owner);
    dc.setClipping(false);
  }
  if (!painted) fillSolid(dc, outer, GetColor(element_color::kFace, owner));
  fillSolid(dc, inner, GetColor(sys_color::kWindow, owner));
}

void CExtPaintManager::DrawDatePickerFrame(QPainter& dc, const QRect& rect, const QWidget* owner) {
  if (!isRectVisible(dc, rect)) return;
  PainterState state(dc);
  const QColor white(255, 255, 255);
  draw3dRect(dc, rect, GetColor(sys_color::kBtnFace, owner), GetColor(sys_color::k3dDkShadow, owner));
  draw3dRect(dc, deflated(rect, 1, 1), white, GetColor(sys_color::kBtnShadow, owner));
  draw3dRect(dc, deflated(rect, 2, 2), GetColor(sys_color::kBtnFace, owner), GetColor(sys_color::kBtnFace, owner));
  draw3dRect(dc, deflated(rect, 3, 3), GetColor(sys_color::kBtnShadow, owner), white);
}

void CExtPaintManagerXP::DrawDatePickerFrame(QPainter& dc, const QRect& rect, const QWidget* owner) {
  CExtPaintManager::DrawDatePickerFrame(dc, rect, owner);
}

void CExtPaintManagerOffice2003::DrawDatePickerFrame(QPainter& dc, const QRect& rect, const QWidget* owner) {
  if (!isRectVisible(dc, rect)) return;
  PainterState state(dc);
  drawRing(dc, rect, GetColor(sys_color::kBtnShadow, owner));
}

void CExtPaintManager::DrawDatePickerHeaderFrame(QPainter& dc, const QRect& frame, const QRect& inner,
                                                 const QWidget* owner) {
  if (!isRectVisible(dc, frame)) return;
  PainterState state(dc);
  draw3dRect(dc, frame, QColor(255, 255, 255), GetColor(sys_color::kBtnShadow, owner));
  fillSolid(dc, inner, GetColor(element_color::kFace, owner));
}

void CExtPaintManagerXP::DrawDatePickerHeaderFrame(QPainter& dc, const QRect& frame, const QRect& inner,
                                                   const QWidget* owner) {
  CExtPaintManager::DrawDatePickerHeaderFrame(dc, frame, inner, owner);
}

void CExtPaintManagerOffice2003::DrawDatePickerHeaderFrame(QPainter& dc, const QRect& frame, const QRect& inner,
                                                           const QWidget* owner) {
  if (!isRectVisible(dc, frame)) return;
  PainterState state(dc);
  fillSolid(dc, inner, GetColor(element_color::kFace, owner));
}

void CExtPaintManager::DrawUndoRedoCaption(QPainter& dc, const QRect& rect, const QString* text, const QWidget* owner) {
  PainterState state(dc);
  fillSolid(dc, rect, GetMenuBackgroundColor(owner));
  const QRect framed = deflated(rect, 3, 3).translated(0, 1);
  draw3dRect(dc, framed, GetColor(sys_color::kBtnShadow, owner), GetColor(sys_color::kWindow, owner));
  if (text == nullptr) return;
  QFont f = iconTitleFont();
  f.setWeight(QFont::Normal);
  drawText(dc, framed, *text, Qt::AlignCenter | Qt::TextSingleLine | tabFlag(*text),
           GetColor(sys_color::kWindowText, owner), f, true);
}

void CExtPaintManagerXP::DrawUndoRedoCaption(QPainter& dc, const QRect& rect, const QString* text,
                                             const QWidget* owner) {
  PainterState state(dc);
  fillSolid(dc, rect, GetMenuBackgroundColor(owner));
  if (text == nullptr) return;
  QFont f = iconTitleFont();
  f.setWeight(QFont::Normal);
  drawText(dc, rect, *text, Qt::AlignCenter | Qt::TextSingleLine | tabFlag(*text),
           GetColor(sys_color::kWindowText, owner), f, true);
}

}  // namespace velto::toolkit
