/*
 * Gives an annotation object its shared behaviour: placing its page rectangle in the window,
 * drawing it from a cached image, answering mouse hits and translating style codes. Draw tests the
 * clip, then DrawAppearance picks a zoom and FetchAppearance returns the image held, cached,
 * freshly rendered or left over from another zoom. The image, its zoom and the id it was made
 * under are one state, reset together when the object changes identity or ReleaseAppearance is
 * called. Positions are worked out from the page rectangle at each call, so no window coordinates
 * are kept for it.
 */
#include "book/annots/objects/annotation.h"

#include <pwd.h>
#include <unistd.h>

#include <QDateTime>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <ctime>
#include <vector>

#include "book/annots/objects/annotation_drawing.h"
#include "book/core/context/annotation_book.h"
#include "book/layout/geometry/pixel_math.h"
#include "book/layout/geometry/rect_edges.h"

namespace {

// The patterns of the border styles 1 to 6.
struct DashStyle {
  // How many of the four dashes count. The zeros after them are padding, which neither
  // SetDashArray nor GetBorderStyle reads.
  int count;
  std::array<double, 4> dashes;
};
// Style code n sits at index n - 1. GetBorderStyle returns the first match, so two equal rows
// would make the later code unreachable when reading back.
constexpr std::array<DashStyle, 6> kDashStyles = {{
    {2, {2, 2, 0, 0}},
    {2, {3, 3, 0, 0}},
    {2, {4, 4, 0, 0}},
    {4, {4, 3, 2, 3}},
    {4, {4, 3, 16, 3}},
    {4, {8, 4, 4, 4}},
}};

// The index is the line ending's code, and entry 0 stands for no ending. Reordering the names
// changes what SetLineEnding and GetLineEnding mean by a code.
constexpr std::array<const char16_t*, 10> kLineEndingNames = {
    u"",     u"OpenArrow", u"ClosedArrow", u"ROpenArrow", u"RClosedArrow",
    u"Butt", u"Diamond",   u"Circle",      u"Square",     u"Slash"};

constexpr int kMaxAuthorLength = 260;
// An appearance image holds about this many pixels at most.
constexpr double kAppearancePixels = 1048576.0;

}  // namespace

QString DefaultAuthorName() {
  // Read once: the login stays for the process, and a page of thousands of annotations asks it for each.
  static const QString name = [] {
    QString login;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name)
      login = QString::fromLocal8Bit(entry->pw_name);
    // An account without a passwd entry or with an empty name falls back to the environment. The
    // result may still be empty.
    if (login.isEmpty()) login = qEnvironmentVariable("USER");
    return login.left(kMaxAuthorLength);
  }();
  return name;
}

// Takes any two opposite corners: (10, 50) and (4, 20) give the edges 4, 20, 10 and 50.
QRect OrderedRect(QPoint a, QPoint b) {
  return EdgeRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y()));
}

QRect Inflated(const QRect& r, int d) { return r.adjusted(-d, -d, d, d); }

DRect OrderedDRect(const DRect& r) {
  DRect ordered = r;
  DRectNormalize(ordered);
  return ordered;
}

std::unique_ptr<CVeltoAnnotation> CVeltoAnnotation::Create() { return std::make_unique<CVeltoAnnotation>(); }

// The modified time copies the creation time, so a new object shows both equal. Members initialise
// in the order of their declaration, so creationTime has to be declared before modifiedTime.
CVeltoAnnotation::CVeltoAnnotation()
    : creationTime(static_cast<std::int64_t>(std::time(nullptr))),
      modifiedTime(creationTime),
      author(DefaultAuthorName()) {}

CVeltoAnnotation::~CVeltoAnnotation() = default;

//----- Geometry on the window

int CVeltoAnnotation::ZoomPercent(const AnnotationBook& book) {
  // Adding 0.5 before the cut rounds to the nearest percent: a view at 110 on a device at 96 gives
  // 114.58, then 115.08, so 115.
  return TruncatePixel(book.ViewResolution() * 100.0f / book.DeviceResolution() + 0.5f);
}

// With kNoZoom the corner (x1, y2) follows the page, but the size comes from the device resolution
// alone: 36 points at 96 dots per inch are 48 pixels at every view scale.
QRect CVeltoAnnotation::WindowRect(AnnotationBook& book) const {
  if (flags & annot_flag::kNoZoom) {
    const QPoint anchor = book.PageToWindowPoint(page, static_cast<float>(rect.x1), static_cast<float>(rect.y2));
    const double scale = book.DeviceResolution() / 72.0;
    const int width = TruncatePixel((rect.x2 - rect.x1) * scale + 0.5);
    const int height = TruncatePixel((rect.y2 - rect.y1) * scale + 0.5);
    return OrderedRect(anchor, anchor + QPoint(width, height));
  }
  const QRect r = book.PageToWindowRect(page, rect.x1, rect.y1, rect.x2, rect.y2);
  // QRect's right() and bottom() lie one pixel short of left + width and top + height, so the far
  // corner is summed by hand. Ordering then also covers a rectangle that comes back with a
  // negative size.
  return OrderedRect(r.topLeft(), QPoint(r.left() + r.width(), r.top() + r.height()));
}

// Without clipping the whole device is the clip. Without a device either, the clip stays null,
// meets nothing, and the answer is false.
bool CVeltoAnnotation::MeetsClip(const QPainter& painter, const QRect& r) {
  QRect clip;
  if (painter.hasClipping()) {
    clip = painter.clipBoundingRect().toAlignedRect();
  } else if (const QPaintDevice* device = painter.device()) {
    clip = QRect(0, 0, device->width(), device->height());
  }
  // A null rectangle intersects nothing, so the extra pixel on the right and bottom lets an
  // annotation of no size still count as visible.
  return clip.intersects(r.normalized().adjusted(0, 0, 1, 1));
}

// True when both flags are set. IsMovable and IsResizable are stricter, as either flag alone stops
// them.
bool CVeltoAnnotation::BothLocks() const { return (flags & annot_flag::kReadOnly) && (flags & annot_flag::kLocked); }

//----- Drawing

std::int64_t CVeltoAnnotation::DetachedAppearanceId() {
  // The id changes with the XML or the contents, which is how FetchAppearance notices an edit. The
  // remainder runs from 0 to 0x7FFFFFFD, so the id runs from -1 down to -0x7FFFFFFE: a hash of 5
  // gives -6. It can't be 0, which marks an object without such an id, nor equal a positive object
  // number.
  const std::size_t hash = qHash(SaveToXMLString(), qHash(contents));
  return -static_cast<std::int64_t>(hash % 0x7FFFFFFEu) - 1;
}

// Object number 0 means the object has no entry, and its image is then rendered during the call.
// With an entry, a missing image is rendered at once or queued, depending on AreImagesCurrent().
// The result may be null or made for another zoom, so the caller has to allow for both.
SharedImage CVeltoAnnotation::FetchAppearance(AnnotationBook& book, int zoom) {
  const bool noZoom = flags & annot_flag::kNoZoom;
  if (objectNumber == 0) {
    // No entry to render: the appearance is made from the object, now, and made again after every change.
    const std::int64_t id = DetachedAppearanceId();
    if (id != appearanceId) {
      // An image cached under the old number shows the object as it was, and only such an object looks it up:
      // nothing needs purging here, in the middle of a paint.
      appearanceImage.reset();
      appearanceZoom = 0;
      appearanceId = id;
    }
    // A kNoZoom image doesn't follow the view, so the one held serves whatever zoom is asked for.
    if (appearanceImage && (zoom == appearanceZoom || noZoom)) return appearanceImage;
    SharedImage image = book.LookupAnnotationImage(page, id, zoom);
    if (!image) image = book.RenderObjectAppearance(*this, id, zoom);
    // If rendering fails, an image held from another zoom stays and is returned below.
    if (image) {
      appearanceImage = std::move(image);
      appearanceZoom = zoom;
    }
    return appearanceImage;
  }
  if (appearanceId != 0) {
    // The object has an entry now: what it drew before is not the entry's.
    appearanceImage.reset();
    appearanceZoom = 0;
    appearanceId = 0;
  }
  if (appearanceImage && (zoom == appearanceZoom || noZoom)) return appearanceImage;
  SharedImage image = book.LookupAnnotationImage(page, objectNumber, zoom);
  if (!image && !book.AreImagesCurrent()) image = book.RenderAnnotationImage(page, objectNumber, zoom);
  if (image) {
    appearanceImage = std::move(image);
    appearanceZoom = zoom;
  } else if (book.AreImagesCurrent()) {
    // The older image, if any, stands in until the job has made this one.
    book.CountMissingAnnotationImage();
    book.QueueAnnotationImageRender(page, static_cast<int>(objectNumber), zoom);
  }
  return appearanceImage;
}

void CVeltoAnnotation::DrawAppearance(AnnotationBook& book, QPainter& painter) {
  const bool noZoom = flags & annot_flag::kNoZoom;
  // 100 percent is the scale at which WindowRect sizes a kNoZoom rectangle, so image and rectangle
  // agree.
  int zoom = noZoom ? 100 : ZoomPercent(book);
  const QRect window = WindowRect(book);
  const double pixels = static_cast<double>(window.width()) * window.height();
  // 0 would mean "the current scale" to the renderer, so the lowered zoom stays at 1 or more.
  if (pixels > kAppearancePixels) zoom = std::max(1, static_cast<int>(zoom / (pixels / kAppearancePixels)));
  const SharedImage image = FetchAppearance(book, zoom);
  if (!image || image->isNull()) return;
  if ((flags & annot_flag::kNoRotate) || book.ViewRotation() % 360 == 0) {
    // A kNoZoom image is painted at its own size. Any other is stretched to the window rectangle,
    // so an image of a lowered or older zoom still fills it.
    if (noZoom) {
      painter.drawImage(window.topLeft(), *image);
    } else {
      painter.drawImage(window, *image);
    }
    return;
  }
  // Upper left, upper right and lower left in page coordinates, where y grows upwards. Three
  // corners fix the parallelogram, and their order tells which way the image turns with the page.
  const std::array<double, 6> corners = {rect.x1, rect.y2, rect.x2, rect.y2, rect.x1, rect.y1};
  std::array<QPoint, 3> points;
  book.PageToWindowPoints(page, corners, points);
  DrawImageInParallelogram(painter, *image, points[0], points[1], points[2]);
}

void CVeltoAnnotation::Draw(AnnotationBook& book, QPainter& painter, const QRect*, int, bool) {
  // Testing first keeps annotations outside the clip from rendering an image or queueing a job for
  // one.
  if (!MeetsClip(painter, WindowRect(book))) return;
  DrawAppearance(book, painter);
}

int CVeltoAnnotation::DrawPopup(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation,
                                bool printing) {
  if (popupPicture.isNull()) return 0;
  std::array<QPointF, 3> corners;
  QRect bounds;
  if (dest && printing) {
    const double resolution = book.DeviceResolution();
    // The popup's size is in device pixels and its position in page units, so the size is turned
    // into points: 96 pixels at 96 dots per inch become 72.
    const double width = popupWidth * 72.0 / resolution, height = popupHeight * 72.0 / resolution;
    const QPoint upperLeft = book.PageToDevicePoint(page, rotation, popupX, popupY, *dest);
    const QPoint lowerRight = book.PageToDevicePoint(page, rotation, popupX + width, popupY - height, *dest);
    const QPoint upperRight = book.PageToDevicePoint(page, rotation, popupX + width, popupY, *dest);
    const QPoint lowerLeft = book.PageToDevicePoint(page, rotation, popupX, popupY - height, *dest);
    // Two opposite corners are enough for the clip test, and ordering them keeps the bounds valid
    // when the rotation swaps left with right or top with bottom.
    bounds = OrderedRect(upperLeft, lowerRight);
    corners = {upperLeft, upperRight, lowerLeft};
  } else {
    // On the window the anchor alone follows the page, and the picture keeps its pixel size at
    // every zoom.
    const QPoint topLeft = book.PageToWindowPoint(page, static_cast<float>(popupX), static_cast<float>(popupY));
    bounds = QRect(topLeft, QSize(popupWidth, popupHeight));
  }
  if (!MeetsClip(painter, bounds)) return 0;
  painter.save();
  // Multiplying keeps the opacity the painter came with: 0.5 becomes 0.4. The restore below brings
  // it back.
  painter.setOpacity(painter.opacity() * 0.8);
  if (dest && printing) {
    DrawImageInParallelogram(painter, popupPicture, corners[0], corners[1], corners[2]);
  } else {
    painter.drawImage(bounds.topLeft(), popupPicture, QRect(0, 0, popupWidth, popupHeight));
  }
  painter.restore();
  return 1;
}

// An object with both locks lets the click through unless toggleLayer is set. One lock alone still
// leaves it selectable.
int CVeltoAnnotation::HitTest(AnnotationBook& book, QPoint point) {
  if (!toggleLayer && BothLocks()) return annot_hit::kMiss;
  return Inflated(WindowRect(book), kHandleReach).contains(point) ? annot_hit::kInside : annot_hit::kMiss;
}

void CVeltoAnnotation::DrawFrame(AnnotationBook& book, QPainter& painter, const QRect* frame) {
  painter.drawRect(frame ? *frame : WindowRect(book).adjusted(-3, -3, 3, 3));
}

void CVeltoAnnotation::DrawHandles(AnnotationBook& book, QPainter& painter) {
  DrawResizeHandles(painter, WindowRect(book));
}

//----- Handles

bool CVeltoAnnotation::HitTestPoint(QPoint handle, QPoint point) {
  return std::abs(point.x() - handle.x()) <= kHandleReach && std::abs(point.y() - handle.y()) <= kHandleReach;
}

// Returns 0 to 3 for the corners clockwise from the upper left, 4 to 7 for the edge middles
// clockwise from the top, or else inside or miss. For a 40 by 20 rectangle at (10, 10), handle 2
// is at (50, 30) and handle 5 at (50, 20).
int CVeltoAnnotation::HitTestHandle(const QRect& r, QPoint point) {
  // The rectangle's corners as its edges' coordinates: right and bottom are left + width and top + height.
  const int x1 = r.left(), y1 = r.top(), x2 = r.left() + r.width(), y2 = r.top() + r.height();
  const std::array<QPoint, 8> handles = {QPoint(x1, y1),
                                         QPoint(x2, y1),
                                         QPoint(x2, y2),
                                         QPoint(x1, y2),
                                         QPoint((x1 + x2) / 2, y1),
                                         QPoint(x2, (y1 + y2) / 2),
                                         QPoint((x1 + x2) / 2, y2),
                                         QPoint(x1, (y1 + y2) / 2)};
  // The first match wins, so on a small rectangle whose handles overlap a corner is preferred to
  // an edge middle.
  for (int i = 0; i < 8; ++i) {
    if (HitTestPoint(handles[static_cast<std::size_t>(i)], point)) return i;
  }
  return Inflated(r, kHandleReach).contains(point) ? annot_hit::kInside : annot_hit::kMiss;
}

void CVeltoAnnotation::DrawHandle(QPainter& painter, QPoint handle) {
  painter.drawRect(QRect(handle - QPoint(kHandleReach, kHandleReach), QSize(2 * kHandleReach, 2 * kHandleReach)));
}

void CVeltoAnnotation::DrawResizeHandles(QPainter& painter, const QRect& r) {
  const int x1 = r.left(), y1 = r.top(), x2 = r.left() + r.width(), y2 = r.top() + r.height();
  const int midX = (x1 + x2) / 2, midY = (y1 + y2) / 2;
  // This order affects painting alone. The handle numbers come from the array in HitTestHandle.
  for (QPoint handle : {QPoint(x1, y1), QPoint(x2, y2), QPoint(x1, y2), QPoint(x2, y1), QPoint(x1, midY),
                        QPoint(midX, y1), QPoint(x2, midY), QPoint(midX, y2)}) {
    DrawHandle(painter, handle);
  }
}

//----- Capabilities, shape and style

void CVeltoAnnotation::SetShapeRect(double, double, double, double) {}

void CVeltoAnnotation::SetLineWidth(double) {}

QString CVeltoAnnotation::GetTitle() const {
  const QDateTime modified = QDateTime::fromSecsSinceEpoch(modifiedTime, Qt::LocalTime);
  return u'[' + author + u']' + modified.toString(QStringLiteral("[yyyy-MM-dd HH:mm]"));
}

bool CVeltoAnnotation::IsMovable() const { return !(flags & annot_flag::kReadOnly) && !(flags & annot_flag::kLocked); }

bool CVeltoAnnotation::IsResizable() const {
  return HasEditHandles() && !(flags & annot_flag::kReadOnly) && !(flags & annot_flag::kLocked);
}

// Moves the page rectangle by page units, or leaves it alone and returns false if either lock is
// set.
bool CVeltoAnnotation::Offset(double dx, double dy) {
  if (!IsMovable()) return false;
  DRectOffset(rect, dx, dy);
  return true;
}

// Copies style and text, while place, page, author and times stay this object's own. The fill
// colour is taken if this object has one, whatever the other has. The result is 1 even for a null
// source.
int CVeltoAnnotation::CopyFrom(const CVeltoAnnotation* other) {
  if (!other) return 1;
  color = other->color;
  opacity = other->opacity;
  SetLineWidth(other->GetLineWidth());
  if (HasFillColor()) fillColor = other->fillColor;
  subject = other->subject;
  contents = other->contents;
  SetBorderStyle(other->GetBorderStyle());
  lineEndings = other->lineEndings;
  return 1;
}

// Clears the old pattern first and cuts the count to what the array holds, a negative one to 0. It
// leaves the dashed flag alone, so a caller that wants dashes sets that too, as SetBorderStyle
// does.
void CVeltoAnnotation::SetDashArray(int count, const double* values) {
  dashArray.fill(0);
  count = std::clamp(count, 0, static_cast<int>(dashArray.size()));
  for (int i = 0; i < count; ++i) dashArray[static_cast<std::size_t>(i)] = values[i];
  dashCount = count;
}

// The buffer needs room for dashCount values, as nothing here checks its size.
int CVeltoAnnotation::GetDashArray(double* buffer) const {
  for (int i = 0; i < dashCount; ++i) buffer[i] = dashArray[static_cast<std::size_t>(i)];
  return dashCount;
}

// Code 4 stores 4, 3, 2, 3 and marks the line dashed. Codes outside 1 to 6 make it solid, which
// includes the 0 and -1 that GetBorderStyle can return.
void CVeltoAnnotation::SetBorderStyle(int code) {
  if (code < 1 || code > static_cast<int>(kDashStyles.size())) {
    dashed = false;
    dashCount = 0;
    return;
  }
  const DashStyle& style = kDashStyles[static_cast<std::size_t>(code - 1)];
  dashed = true;
  SetDashArray(style.count, style.dashes.data());
}

// Returns 0 for a solid line, 1 to 6 for a pattern of the table and -1 for other dashes. Exact
// comparison works because SetBorderStyle copies the table's own values.
int CVeltoAnnotation::GetBorderStyle() const {
  if (!dashed) return 0;
  for (std::size_t i = 0; i < kDashStyles.size(); ++i) {
    const DashStyle& style = kDashStyles[i];
    if (style.count != dashCount) continue;
    if (std::equal(dashArray.begin(), dashArray.begin() + dashCount, style.dashes.begin())) {
      return static_cast<int>(i) + 1;
    }
  }
  return -1;
}

void CVeltoAnnotation::SetLineEnding(int code, int index) {
  if (index < 0 || index > 1 || code < 0 || code >= static_cast<int>(kLineEndingNames.size())) return;
  lineEndings[static_cast<std::size_t>(index)] = QString::fromUtf16(kLineEndingNames[static_cast<std::size_t>(code)]);
}

// A bad index gives -1, while an empty or unlisted name gives 0. Case is ignored, so "butt" gives
// 5.
int CVeltoAnnotation::GetLineEnding(int index) const {
  if (index < 0 || index > 1) return -1;
  const QString& stored = lineEndings[static_cast<std::size_t>(index)];
  if (stored.isEmpty()) return 0;
  for (std::size_t code = 1; code < kLineEndingNames.size(); ++code) {
    if (stored.compare(QString::fromUtf16(kLineEndingNames[code]), Qt::CaseInsensitive) == 0) {
      return static_cast<int>(code);
    }
  }
  return 0;
}

// Stores names outside the table too, and maps every index above 0 to the second end, where
// SetLineEnding would refuse it.
void CVeltoAnnotation::SetLineEndingName(const QString& endingName, int index) {
  lineEndings[index <= 0 ? 0 : 1] = endingName;
}

void CVeltoAnnotation::ReleaseAppearance(AnnotationBook* book) {
  appearanceImage.reset();
  appearanceZoom = 0;
  // This has to run before the id is cleared, as the id is the key of the cached images. An object
  // that has since gained an entry may have images under both numbers, so both are purged. The
  // page is part of the key and must still be the one they were cached under. Without a book, just
  // the object's own image is dropped.
  if (book && appearanceId != 0) book->PurgeAnnotationImages(page, appearanceId);
  appearanceId = 0;
  if (book && objectNumber != 0) book->PurgeAnnotationImages(page, objectNumber);
}
