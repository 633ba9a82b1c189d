/*
 * Forwards each question about the look to the theme installed at that moment. It keeps no state,
 * so replacing the theme takes effect with the next call.
 */
#include "toolkit/core/theme/holder/theme_look.h"

#include "toolkit/core/theme/draw/draw_functions.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager.h"

namespace velto::toolkit {

QColor ThemeLook::color(int index) const { return g_PaintManager()->GetColor(index); }

std::optional<QColor> ThemeLook::disabledIconColor() const { return g_PaintManager()->GetDisabledIconColor(); }

double ThemeLook::disabledIconLightness() const { return g_PaintManager()->GetDisabledIconLightness(); }

QFont ThemeLook::normalFont() const { return g_PaintManager()->font(CExtPaintManager::FontSlot::Normal); }

bool ThemeLook::isBackgroundGradientLook(const QWidget* window) const {
  return g_PaintManager()->IsBackgroundGradientLook(window);
}

void ThemeLook::drawDockerBackground(QPainter& painter, const QRect& rect, const QWidget* window) const {
  PainterState state(painter);
  // The theme may paint the whole control, so the clip holds it to the requested rectangle while
  // keeping the caller's own clip.
  painter.setClipRect(rect, Qt::IntersectClip);
  // False means the theme leaves the background to its caller, so the rectangle is filled here.
  if (!g_PaintManager()->DrawDockerBackground(painter, window)) fillSolid(painter, rect, color(1000));
}

bool ThemeLook::speaksForFrame(const QWidget* window) const { return CExtPaintManagerHolder::speaksForFrame(window); }

}  // namespace velto::toolkit
