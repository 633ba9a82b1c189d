#include <QPainter>
#include <algorithm>

#include "toolkit/controls/popup_menu/popup_menu_wnd.h"

namespace velto::toolkit {

void CExtPopupMenuWnd::AnimationBitmaps::Setup(QPainter& dc, const QRect& rect, const QRect& excludeOne,
                                               const QRect& excludeTwo, int depth, int darkest, int lightest,
                                               bool right, bool bottom, bool) {
  if (depth <= 0 || rect.isEmpty()) return;
  dc.save();
  QRegion clip(dc.window());
  if (!excludeOne.isEmpty()) clip -= excludeOne;
  if (!excludeTwo.isEmpty()) clip -= excludeTwo;
  dc.setClipRegion(clip, Qt::IntersectClip);
  // Each ring of the band darkens what lies beneath by its share: darkest next to the rectangle, lightest outside.
  for (int step = 0; step < depth; ++step) {
    const int percent = darkest + (lightest - darkest) * step / depth;
    const int alpha = std::clamp(255 * (100 - percent) / 100, 0, 255);
    const QColor shade(0, 0, 0, alpha);
    if (right) dc.fillRect(QRect(rect.right() + 1 + step, rect.top() + depth, 1, rect.height() - depth + step), shade);
    if (bottom)
      dc.fillRect(QRect(rect.left() + depth, rect.bottom() + 1 + step, rect.width() - depth + step, 1), shade);
  }
  dc.restore();
}

}  // namespace velto::toolkit
