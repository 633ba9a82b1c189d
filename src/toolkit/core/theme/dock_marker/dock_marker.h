#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class QWidget;

// Dock markers: the arrow buttons shown while a bar is dragged, on which the bar can be dropped. A marker holds its
// normal and hover pictures, recoloured by the installed theme, and the hit region of its opaque pixels; a group
// marker holds its single markers as children.
namespace velto::toolkit {

namespace dock_marker_kind {
inline constexpr int kNone = -1;
inline constexpr int kTop = 0;
inline constexpr int kBottom = 1;
inline constexpr int kLeft = 2;
inline constexpr int kRight = 3;
inline constexpr int kCentre = 4;
inline constexpr int kArrows = 5;
inline constexpr int kArrowsAroundCentre = 6;
inline constexpr int kArrowsCentreAndTab = 7;
inline constexpr int kTab = 8;
}  // namespace dock_marker_kind

// Makes the window that shows one marker; the docking layer provides it. Null when the window cannot be made.
class DockMarkerWindowMaker {
 public:
  virtual ~DockMarkerWindowMaker() = default;
  virtual std::unique_ptr<QWidget> create(QWidget* parent, int kind, const QImage& normal, const QImage& hover,
                                          const QRegion& hitRegion, const QRect& placement) = 0;
};

// The built-in pictures, as BMP files with pure green as their transparent colour.
std::span<const std::uint8_t> dockMarkerPicture(int kind);
inline const QColor kDockMarkerKey(0, 255, 0);

// One marker, or a group of them, with its pictures placed in a container rectangle.
class DockMarker {
 public:
  DockMarker() = default;
  // A kind other than none is created at once.
  DockMarker(int kind, const QRect& container);

  void Empty();
  bool Create(int kind, const QRect& container);
  bool CreateFromBitmaps(const QRect& container, int kind, QColor transparent, QImage normal, QImage hover);
  bool CreateFromBuffers(const QRect& container, int kind, QColor transparent, std::span<const std::uint8_t> normal,
                         std::span<const std::uint8_t> hover);
  void Place(int kind, const QRect& container);
  // Hands the pictures to new windows, this marker's first, then its children's; false when any window failed.
  bool CreateWindows(QWidget* parent, DockMarkerWindowMaker& maker, std::vector<std::unique_ptr<QWidget>>& windows);

  int kind() const { return kind_; }
  const QImage& normal() const { return normal_; }
  const QImage& hover() const { return hover_; }
  const QRegion& region() const { return region_; }
  QSize size() const { return size_; }
  const QRect& rect() const { return rect_; }
  const std::vector<std::unique_ptr<DockMarker>>& children() const { return children_; }

 private:
  int kind_ = dock_marker_kind::kNone;
  QImage normal_;
  QImage hover_;
  QRegion region_;
  QSize size_{0, 0};
  QRect rect_;
  std::vector<std::unique_ptr<DockMarker>> children_;
};

}  // namespace velto::toolkit
