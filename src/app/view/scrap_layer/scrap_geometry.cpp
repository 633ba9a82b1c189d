/*
 * Works out where pasted scraps, retyped text and the Copy button go, by arithmetic without shared
 * state. Rectangles are put in order first, so corners may come in either order.
 */
#include "app/view/scrap_layer/scrap_geometry.h"

#include <algorithm>

namespace {

// The button's size, and the least selection that shows it with a pixel to spare on each axis.
constexpr int kButtonWidth = 40;
constexpr int kButtonHeight = 15;
constexpr int kMinSelectionWidth = 41;
constexpr int kMinSelectionHeight = 17;

DRect ordered(const DRect& r) {
  return {std::min(r.x1, r.x2), std::min(r.y1, r.y2), std::max(r.x1, r.x2), std::max(r.y1, r.y2)};
}

}  // namespace

QRect ScrapCopyButtonRect(const QRect& selection) {
  const QRect r = selection.normalized();
  if (r.width() < kMinSelectionWidth || r.height() < kMinSelectionHeight) return {};
  return QRect(r.topLeft(), QSize(kButtonWidth, kButtonHeight));
}

DRect CentredScrapRect(const DRect& scrap, const PageBox& page) {
  const DRect s = ordered(scrap);
  const DRect box = ordered({page[0], page[1], page[2], page[3]});
  const double width = s.x2 - s.x1, height = s.y2 - s.y1;
  // A scrap of 100 by 40 on a page of 600 by 800 starts at 250, 380; a larger one than the page
  // overhangs evenly.
  const double x1 = box.x1 + (box.x2 - box.x1 - width) / 2;
  const double y1 = box.y1 + (box.y2 - box.y1 - height) / 2;
  return {x1, y1, x1 + width, y1 + height};
}

// The second remainder brings negative turns into range: -90 gives -1, then 3, the same as 270.
int QuarterTurns(int rotation) { return ((rotation / 90) % 4 + 4) % 4; }

std::array<double, 6> UprightOnTurnedPage(double width, double height, int rotation) {
  switch (QuarterTurns(rotation)) {
    // Maps x, y to height - y, x.
    case 1:
      // The page turns a quarter clockwise: the content a quarter the other way.
      return {0, 1, -1, 0, height, 0};
    case 2:
      return {-1, 0, 0, -1, width, height};
    case 3:
      return {0, -1, 1, 0, 0, width};
    default:
      return {1, 0, 0, 1, 0, 0};
  }
}

int RunTurnOnPage(int pageRotation, int runRotation) {
  return (((pageRotation - runRotation + 360) % 360) + 360) % 360;
}

// The corner where reading starts stays put. Unturned, that is the top left, so the right and
// bottom edges grow.
DRect RunEditingArea(const DRect& run, const PageBox& page, int turn) {
  DRect area = ordered(run);
  const DRect box = ordered({page[0], page[1], page[2], page[3]});
  switch (turn) {
    case 90:
      area.x2 = box.x2;
      area.y2 = box.y2;
      break;
    case 180:
      area.x1 = box.x1;
      area.y2 = box.y2;
      break;
    case 270:
      area.x1 = box.x1;
      area.y1 = box.y1;
      break;
    default:
      area.x2 = box.x2;
      area.y1 = box.y1;
      break;
  }
  return area;
}

QPointF RetypedStampOrigin(const DRect& run, int turn, double blockHeight) {
  const DRect r = ordered(run);
  const bool across = turn == 90 || turn == 270;
  const double extent = across ? r.x2 - r.x1 : r.y2 - r.y1;
  // For an unturned run from y 700 to 712, a block of 30 starts at 682 and keeps its top at 712;
  // one of 14 starts at 700.
  const bool tall = blockHeight >= 2 * extent;
  switch (turn) {
    case 90:
      return tall ? QPointF(r.x1 + blockHeight, r.y1) : QPointF(r.x2, r.y1);
    case 180:
      return tall ? QPointF(r.x2, r.y1 + blockHeight) : QPointF(r.x2, r.y2);
    case 270:
      return tall ? QPointF(r.x2 - blockHeight, r.y2) : QPointF(r.x1, r.y2);
    default:
      return tall ? QPointF(r.x1, r.y2 - blockHeight) : QPointF(r.x1, r.y1);
  }
}
