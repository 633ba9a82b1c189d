/*
 * Builds the markers that show where a dragged bar can dock, and shades the highlighted dock area.
 * A DockMarker is either one picture with a hover version, region and position, or a group whose
 * children are such markers. Create loads and places the pictures and lets the paint manager in
 * use tint them; CreateWindows then hands them to a window maker and drops its own copies. The
 * paint manager methods here do the tinting and shading, with Office 2003 variants that choose by
 * colour scheme and fall back to the plainer ones.
 */
#include "toolkit/core/theme/dock_marker/dock_marker.h"

#include <QWidget>

#include "toolkit/core/theme/colour/colour_math.h"
#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/core/theme/draw/bitmap_functions.h"
#include "toolkit/core/theme/draw/rect.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager_office2003.h"

namespace velto::toolkit {

using namespace dock_marker_kind;

DockMarker::DockMarker(int kind, const QRect& container) {
  // The result of Create is dropped here. A failed Create leaves the marker empty, so its kind
  // stays kNone.
  if (kind != kNone) Create(kind, container);
}

void DockMarker::Empty() {
  normal_ = QImage();
  hover_ = QImage();
  region_ = QRegion();
  kind_ = kNone;
  size_ = QSize(0, 0);
  rect_ = QRect();
  children_.clear();
}

bool DockMarker::CreateFromBitmaps(const QRect& container, int kind, QColor transparent, QImage normal, QImage hover) {
  if (normal.isNull() || hover.isNull() || normal.size() != hover.size()) return false;
  // The order matters: the region is cut from the untouched picture while its key colour is still
  // exact, and the region and size are read before the picture is moved away. Place needs size_,
  // and the theme changes the stored pictures last.
  region_ = stat_RegionFromColorKey(normal, transparent);
  size_ = normal.size();
  normal_ = std::move(normal);
  hover_ = std::move(hover);
  kind_ = kind;
  Place(kind, container);
  g_PaintManager()->AdjustDockMarkerBitmaps(kind, normal_, transparent, hover_, transparent);
  return true;
}

bool DockMarker::CreateFromBuffers(const QRect& container, int kind, QColor transparent,
                                   std::span<const std::uint8_t> normal, std::span<const std::uint8_t> hover) {
  QImage normalPicture = stat_LoadBmpFromBuffer(normal);
  if (normalPicture.isNull()) return false;
  // Without a hover buffer both states start from the same picture, and only the theme's
  // adjustment can make them differ.
  QImage hoverPicture = hover.empty() ? normalPicture : stat_LoadBmpFromBuffer(hover);
  if (hoverPicture.isNull()) return false;
  return CreateFromBitmaps(container, kind, transparent, std::move(normalPicture), std::move(hoverPicture));
}

void DockMarker::Place(int kind, const QRect& c) {
  // A kind without a case below keeps the whole container as its rectangle. Only rect_ changes
  // here, so a marker can be placed again without reloading its pictures.
  rect_ = c;
  const int w = size_.width(), h = size_.height();
  // Centres the picture on both axes: 40 pixels wide in a container from 0 to 200 starts at 80.
  // The offset is negative when the container is smaller than the picture.
  const int cx = c.x() + (c.width() - w) / 2, cy = c.y() + (c.height() - h) / 2;
  switch (kind) {
    case kTop:
      rect_ = QRect(cx, c.y(), w, h);
      break;
    case kBottom:
      rect_ = QRect(cx, bottomEdge(c) - h, w, h);
      break;
    case kLeft:
      rect_ = QRect(c.x(), cy, w, h);
      break;
    case kRight:
      rect_ = QRect(rightEdge(c) - w, cy, w, h);
      break;
    case kCentre:
    case kTab:
      rect_ = QRect(cx, cy, w, h);
      break;
    default:
      break;
  }
}

bool DockMarker::Create(int kind, const QRect& container) {
  // Starting empty means that each failing path ends with an empty marker, and that a marker can
  // be created again with another kind.
  Empty();
  switch (kind) {
    case kTop:
    case kBottom:
    case kLeft:
    case kRight:
    case kCentre:
    case kTab:
      return CreateFromBuffers(container, kind, kDockMarkerKey, dockMarkerPicture(kind), {});
    case kArrows: {
      // The arrows are gathered locally and stored once all four exist, so a failure halfway
      // leaves no partial group behind.
      std::vector<std::unique_ptr<DockMarker>> arrows;
      for (int k : {kTop, kBottom, kLeft, kRight}) {
        auto child = std::make_unique<DockMarker>();
        if (!child->Create(k, container)) return false;
        arrows.push_back(std::move(child));
      }
      kind_ = kArrows;
      children_ = std::move(arrows);
      return true;
    }
    case kArrowsAroundCentre: {
      // The recursive call fills children_ with the four arrows and sets kind_ to kArrows. A later
      // failure therefore has to call Empty, and kind_ is set to the larger group only at the end.
      if (!Create(kArrows, container)) return false;
      auto centre = std::make_unique<DockMarker>();
      if (!centre->Create(kCentre, container)) {
        Empty();
        return false;
      }
      // The arrows hug the cross: placed again inside a frame 12 pixels larger than it.
      const QSize cs = centre->size();
      // With a container 400 wide at 0 and a cross 88 wide, the frame starts at 150 and the cross
      // at 156, so the arrows' outer edges lie 6 pixels outside the cross on each side.
      const QRect frame(container.x() + (container.width() - cs.width() - 12) / 2,
                        container.y() + (container.height() - cs.height() - 12) / 2, cs.width() + 12, cs.height() + 12);
      for (auto& child : children_) child->Place(child->kind(), frame);
      children_.push_back(std::move(centre));
      kind_ = kArrowsAroundCentre;
      return true;
    }
    case kArrowsCentreAndTab: {
      if (!Create(kArrowsAroundCentre, container)) return false;
      auto tab = std::make_unique<DockMarker>();
      if (!tab->Create(kTab, container)) {
        Empty();
        return false;
      }
      // The tab marker is centred in the container like the cross. As the last child it also gets
      // its window last.
      children_.push_back(std::move(tab));
      kind_ = kArrowsCentreAndTab;
      return true;
    }
    case kNone:
      return true;
    default:
      return false;
  }
}

bool DockMarker::CreateWindows(QWidget* parent, DockMarkerWindowMaker& maker,
                               std::vector<std::unique_ptr<QWidget>>& windows) {
  bool all = true;
  // A group has no picture of its own and only passes the call on to its children.
  if (!normal_.isNull()) {
    auto window = maker.create(parent, kind_, normal_, hover_, region_, rect_);
    // The pictures are released whether or not a window came back, so a second call makes no
    // windows and returns true.
    normal_ = QImage();
    hover_ = QImage();
    region_ = QRegion();
    if (window)
      windows.push_back(std::move(window));
    else
      all = false;
  }
  // The child's call stands left of && so that it runs even after an earlier failure; swapped, one
  // failed window would skip the remaining children.
  for (auto& child : children_) all = child->CreateWindows(parent, maker, windows) && all;
  return all;
}

bool CExtPaintManager::CreateDockMarkerWindows(QWidget* parent, int kind, const QRect& container,
                                               DockMarkerWindowMaker& maker,
                                               std::vector<std::unique_ptr<QWidget>>& windows) {
  // Windows from an earlier call are destroyed first, even if the new marker then fails. When only
  // some windows could be made, the result is false but those made stay in the list.
  windows.clear();
  DockMarker marker;
  if (!marker.Create(kind, container)) return false;
  return marker.CreateWindows(parent, maker, windows);
}

void CExtPaintManager::AdjustDockMarkerBitmaps(int kind, QImage& normal, QColor normalKey, QImage& hover,
                                               QColor hoverKey) {
  // The centre cross keeps its pictures as loaded. For the other kinds the hover picture is
  // adjusted at any colour depth, the normal one only at 8 bits per pixel or less.
  if (kind == kCentre) return;
  const QColor exact(0, 0, 0);
  if (stat_GetDisplayBitsPerPixel() > 8) {
    stat_AdjustBitmapHlsInPlace(hover, hoverKey, exact, 0, 0.35, 0);
  } else {
    stat_AdjustBitmapHlsInPlace(hover, hoverKey, exact, 0, 0.3, -1.0);
    stat_AdjustBitmapHlsInPlace(normal, normalKey, exact, 0, -0.15, -1.0);
  }
}

void CExtPaintManagerXP::AdjustDockMarkerBitmaps(int kind, QImage& normal, QColor normalKey, QImage& hover,
                                                 QColor hoverKey) {
  CExtPaintManager::AdjustDockMarkerBitmaps(kind, normal, normalKey, hover, hoverKey);
}

void CExtPaintManagerOffice2003::AdjustDockMarkerBitmaps(int kind, QImage& normal, QColor normalKey, QImage& hover,
                                                         QColor hoverKey) {
  const int scheme = GetOsThemeKind();
  if (scheme == style_scheme::kNone || stat_GetDisplayBitsPerPixel() <= 8) {
    CExtPaintManagerXP::AdjustDockMarkerBitmaps(kind, normal, normalKey, hover, hoverKey);
    return;
  }
  // The base class makes this same test, but this path does not go through it.
  if (kind == kCentre) return;
  const QColor exact(0, 0, 0);
  stat_AdjustBitmapHlsInPlace(hover, hoverKey, exact, 0, 0.35, 0);
  // Olive and silver shift both pictures by the same amounts, the hover one on top of the change
  // just made, so the two states stay distinct. Other schemes keep the normal picture as loaded.
  if (scheme == style_scheme::kOlive) {
    stat_AdjustBitmapHlsInPlace(normal, normalKey, exact, 0.6, 0, -0.45);
    stat_AdjustBitmapHlsInPlace(hover, hoverKey, exact, 0.6, 0, -0.45);
  } else if (scheme == style_scheme::kSilver) {
    stat_AdjustBitmapHlsInPlace(normal, normalKey, exact, 0, 0, -0.85);
    stat_AdjustBitmapHlsInPlace(hover, hoverKey, exact, 0, 0, -0.85);
  }
}

void CExtPaintManager::ShadeDockHighlightPixels(std::uint32_t* pixels, int width, int height, bool restricted,
                                                const QRect& first, const QRect& second, std::optional<QColor> fill,
                                                std::optional<QColor> border, int w) {
  if (pixels == nullptr || width <= 0 || height <= 0) return;
  // Coordinates here count from the top, as in the rectangles, while the buffer stores its bottom
  // row first: with height 100, buffer row 0 is y 99.
  auto inArea = [&](int x, int y) { return !restricted || first.contains(x, y) || second.contains(x, y); };
  if (stat_GetDisplayBitsPerPixel() <= 8) {
    const QRgb shade = GetColor(sys_color::kBtnShadow).rgb();
    // With few colours no blending is done: every second pixel in a checkerboard takes the shadow
    // colour and the rest stay as they were. The fill and border arguments play no part.
    for (int r = 0; r < height; ++r)
      for (int x = 0; x < width; ++x)
        if (inArea(x, height - 1 - r) && ((x + r) & 1)) pixels[static_cast<std::size_t>(r) * width + x] = shade;
    return;
  }
  const QColor fillColour = fill.value_or(systemColor(sys_color::kHighlight));
  const QColor borderColour = border.value_or(systemColor(sys_color::kBtnFace));
  const QRect image(0, 0, width, height);
  const QRect frame = restricted ? first : image;
  auto inBorder = [&](int x, int y) {
    if (w <= 0) return false;
    // The second area is treated as a tab hanging below the first, with a border on its left,
    // right and bottom but none on top. It is tested first, so where the areas overlap its rule
    // wins.
    if (restricted && second.contains(x, y)) {
      return y >= bottomEdge(second) - w || x < second.x() + w || x >= rightEdge(second) - w;
    }
    if (!frame.contains(x, y)) return false;
    if (y < frame.y() + w || x < frame.x() + w || x >= rightEdge(frame) - w) return true;
    if (y >= bottomEdge(frame) - w) {
      // The first area's bottom border is left out over the tab and w pixels to either side: a tab
      // at x 20, 40 wide, with w 3 opens columns 17 to 62.
      const bool underSecond = restricted && x >= second.x() - w && x < rightEdge(second) + w;
      return !underSecond;
    }
    return false;
  };
  for (int r = 0; r < height; ++r) {
    const int y = height - 1 - r;
    for (int x = 0; x < width; ++x) {
      if (!inArea(x, y)) continue;
      std::uint32_t& px = pixels[static_cast<std::size_t>(r) * width + x];
      const QColor target = inBorder(x, y) ? borderColour : fillColour;
      const QColor old(px);
      // Goes half way to the target so that the picture below shows through: 100 towards 255 gives
      // 100 + 77 = 177.
      auto half = [](int a, int b) { return std::min(255, a + (b - a) / 2); };
      const QColor mixed(half(old.red(), target.red()), half(old.green(), target.green()),
                         half(old.blue(), target.blue()));
      // Lightens the mix by a tenth of the way to white; rgb() also makes the pixel opaque,
      // whatever alpha it had.
      px = stat_AdjustColorHls(mixed, 0, 0.1, 0).rgb();
    }
  }
}

void CExtPaintManagerOffice2003::ShadeDockHighlightPixels(std::uint32_t* pixels, int width, int height, bool restricted,
                                                          const QRect& first, const QRect& second,
                                                          std::optional<QColor> fill, std::optional<QColor> border,
                                                          int borderWidth) {
  // A fill given by the caller wins over the scheme's. An unlisted scheme leaves it empty, and the
  // base class then uses the system highlight; the border is passed on unchanged.
  if (!fill && stat_GetDisplayBitsPerPixel() > 8) {
    switch (GetOsThemeKind()) {
      case 1:
        fill = QColor(0, 0, 128);
        break;
      case 2:
        fill = QColor(170, 187, 131);
        break;
      case 3:
        fill = QColor(96, 96, 144);
        break;
      default:
        break;
    }
  }
  CExtPaintManager::ShadeDockHighlightPixels(pixels, width, height, restricted, first, second, fill, border,
                                             borderWidth);
}

}  // namespace velto::toolkit
