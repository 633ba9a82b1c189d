/*
 * Holds a command's picture in one of two forms, a bitmap with a key colour or an image with
 * alpha, and derives from it what is painted, edited or stored. Assigning one form clears the
 * other. Drawing goes through `GetIconHandle`, which turns the key colour into alpha; work on
 * pixels goes through `GetEditableBitmap`, which turns alpha back into a key colour. The derived
 * images are built inside const methods and kept, so a change to the source has to drop them.
 */
#include "toolkit/core/command/cmd_icon.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPaintDevice>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <set>

#include "toolkit/core/look/installed_look.h"

namespace velto::toolkit {

namespace {

constexpr QRgb kRgbMask = 0x00FFFFFF;

// Colours are compared without their alpha byte, so a key of 0xFF00FF matches an opaque pixel of
// 0xFFFF00FF.
QRgb rgbOf(QRgb pixel) { return pixel & kRgbMask; }

// Rounds like a multiply-divide: to the nearest integer.
int mulDiv(int a, int b, int c) { return static_cast<int>(std::lround(static_cast<double>(a) * b / c)); }

std::set<QRgb> colorsOf(const QImage& image, bool skipClear) {
  std::set<QRgb> colors;
  const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      if (!skipClear || qAlpha(row[x]) != 0) colors.insert(rgbOf(row[x]));
  }
  return colors;
}

// The first of the usual key colours that the image does not use, else the first unused value counted from 1.
std::optional<QRgb> unusedColor(const std::set<QRgb>& used) {
  for (const QRgb candidate : {QRgb(0xFF00FF), QRgb(0x00FF00), QRgb(0xF2F2F2)})
    if (!used.contains(candidate)) return candidate;
  for (std::uint32_t value = 1; value < 0xFFFFFE; ++value) {
    // Counted as the system counts colour values: red in the low byte.
    const QRgb rgb = qRgb(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF) & kRgbMask;
    if (!used.contains(rgb)) return rgb;
  }
  return std::nullopt;
}

QByteArray bmpBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "bmp");
  writer.write(image);
  return bytes;
}

// A BMP file image starts with "BM" and its whole size.
std::optional<QImage> readBmp(ArchiveReader& in) {
  // Peeking leaves the read position alone, so a wrong signature or too small a size consumes
  // nothing. The reader's `ok` does not change then either, and callers have to test the returned
  // image as well.
  const QByteArray head = in.peek(6);
  if (head.size() < 6 || !head.startsWith("BM")) return std::nullopt;
  ArchiveReader size(head.mid(2));
  const std::uint32_t total = size.u32();
  if (total < 14) return std::nullopt;
  const QByteArray bytes = in.raw(total);
  if (!in.ok()) return std::nullopt;
  QImage image;
  if (!image.loadFromData(bytes, "bmp")) return std::nullopt;
  return image;
}

}  // namespace

QImage imageFromBitmap(const QImage& bitmap, std::optional<QRgb> transparent, bool mapSysColors) {
  QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
  const InstalledLook& look = InstalledLook::current();
  const QRgb shadow = look.color(sys_color::kButtonShadow).rgb();
  const QRgb face = look.color(sys_color::kButtonFace).rgb();
  const QRgb light = look.color(sys_color::kLight3D).rgb();
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb rgb = rgbOf(row[x]);
      // The key colour is tested before the greys: with key 0xC0C0C0 and mapping on, such a pixel
      // turns clear and not into the face colour. The greys are matched exactly, so 0xC0C0C1 stays
      // as it is.
      if (transparent && rgb == rgbOf(*transparent)) {
        row[x] = 0;
      } else if (mapSysColors) {
        if (rgb == 0x808080)
          row[x] = shadow;
        else if (rgb == 0xC0C0C0)
          row[x] = face;
        else if (rgb == 0xDFDFDF)
          row[x] = light;
      }
    }
  }
  return image;
}

CExtCmdIcon::CExtCmdIcon(const QImage& bitmap, std::optional<QRgb> transparent, const QRect* source) {
  AssignFromBitmap(bitmap, transparent, source);
}

void CExtCmdIcon::DropCaches() const {
  m_iconFromBitmap = QImage();
  m_disabled = QImage();
}

// Also puts the tint and factor back to their defaults, which the two methods that assign an image
// leave alone.
void CExtCmdIcon::Empty() {
  m_bitmap = QImage();
  m_transparent.reset();
  m_icon = QImage();
  DropCaches();
  m_disabledColor.reset();
  m_disabledFactor = 1.4;
}

// The pictures are copied deep, the caches are not: this object rebuilds them on first use from
// its own picture. Assigning an object to itself returns early and so keeps its caches.
void CExtCmdIcon::AssignFrom(const CExtCmdIcon& other) {
  if (&other == this) return;
  DropCaches();
  if (other.m_bitmap.isNull()) {
    m_bitmap = QImage();
    m_transparent.reset();
    m_icon = other.m_icon.copy();
  } else {
    m_icon = QImage();
    m_bitmap = other.m_bitmap.copy();
    m_transparent = other.m_transparent;
  }
  m_disabledColor = other.m_disabledColor;
  m_disabledFactor = other.m_disabledFactor;
}

void CExtCmdIcon::AssignFromHandle(const QImage& icon) {
  DropCaches();
  m_bitmap = QImage();
  m_transparent.reset();
  // ARGB32 is the layout that `GetEditableBitmap` relies on when it reads the scan lines as
  // `QRgb`.
  m_icon = icon.isNull() ? QImage() : icon.convertToFormat(QImage::Format_ARGB32);
}

void CExtCmdIcon::AssignFromBitmap(const QImage& bitmap, std::optional<QRgb> transparent, const QRect* source) {
  m_icon = QImage();
  DropCaches();
  if (bitmap.isNull()) {
    m_bitmap = QImage();
    m_transparent.reset();
    return;
  }
  m_bitmap = source ? bitmap.copy(*source) : bitmap.copy();
  // The key is stored without its alpha byte, as the comparisons with `rgbOf` results need it.
  m_transparent = transparent ? std::optional<QRgb>(rgbOf(*transparent)) : std::nullopt;
}

QSize CExtCmdIcon::GetSize() const {
  if (!m_bitmap.isNull()) return m_bitmap.size();
  if (!m_icon.isNull()) return m_icon.size();
  return {0, 0};
}

bool CExtCmdIcon::GetEditableBitmap(QImage& bitmap, QRgb& transparent, std::vector<QRgb>* colors,
                                    bool forPixels) const {
  if (IsEmpty()) return false;
  std::set<QRgb> used;
  if (IsBitmapBased()) {
    used = colorsOf(m_bitmap, false);
    // For pixel work the key must be a colour that no pixel has. A bitmap that uses its own key
    // 0xFF00FF gets 0x00FF00 if that is unused, and the old key pixels are repainted below.
    // Otherwise the bitmap's own key is handed out, and a bitmap without one gives false.
    std::optional<QRgb> chosen = forPixels ? unusedColor(used) : m_transparent;
    if (!chosen) return false;
    bitmap = m_bitmap.convertToFormat(QImage::Format_RGB32);
    if (m_transparent && *chosen != *m_transparent) {
      for (int y = 0; y < bitmap.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x)
          if (rgbOf(row[x]) == *m_transparent) row[x] = 0xFF000000 | *chosen;
      }
    }
    transparent = *chosen;
  } else {
    used = colorsOf(m_icon, true);
    const std::optional<QRgb> chosen = unusedColor(used);
    if (!chosen) return false;
    bitmap = QImage(m_icon.size(), QImage::Format_RGB32);
    bitmap.fill(0xFF000000 | *chosen);
    {
      QPainter painter(&bitmap);
      painter.drawImage(0, 0, m_icon);
    }
    for (int y = 0; y < bitmap.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
      const auto* alpha = reinterpret_cast<const QRgb*>(m_icon.constScanLine(y));
      for (int x = 0; x < bitmap.width(); ++x)
        if (qAlpha(alpha[x]) == 0) row[x] = 0xFF000000 | *chosen;
    }
    transparent = *chosen;
  }
  if (colors) {
    // The old transparent colour is gone from the copy when another took its place.
    const bool hasReplaced = IsBitmapBased() && m_transparent.has_value();
    const QRgb replaced = hasReplaced ? *m_transparent : 0;
    colors->clear();
    colors->push_back(transparent);
    for (const QRgb c : used)
      if (c != transparent && !(hasReplaced && c == replaced)) colors->push_back(c);
  }
  return true;
}

const QImage& CExtCmdIcon::GetIconHandle(bool mapSysColors) const {
  if (!m_bitmap.isNull()) {
    // The cache holds one variant at a time: asking with the other `mapSysColors` rebuilds it, and
    // a reference from an earlier call then shows the new image. An icon held with its own alpha
    // is returned unmapped.
    if (m_iconFromBitmap.isNull() || m_iconMapped != mapSysColors) {
      m_iconFromBitmap = imageFromBitmap(m_bitmap, m_transparent, mapSysColors);
      m_iconMapped = mapSysColors;
    }
    return m_iconFromBitmap;
  }
  return m_icon;
}

QImage CExtCmdIcon::ExtractHICON(bool mapSysColors) {
  if (IsEmpty()) return {};
  QImage image = IsBitmapBased() ? imageFromBitmap(m_bitmap, m_transparent, mapSysColors) : m_icon;
  m_bitmap = QImage();
  m_transparent.reset();
  m_icon = QImage();
  DropCaches();
  return image;
}

const QImage& CExtCmdIcon::GetDisabledIconHandle() const {
  static const QImage none;
  if (!m_disabledColor) return none;
  if (m_disabled.isNull()) GenerateDisabledIcon();
  return m_disabled;
}

QIcon CExtCmdIcon::toQIcon() const {
  if (IsEmpty()) return {};
  QIcon icon(QPixmap::fromImage(GetIconHandle(true)));
  const QImage& disabled = GetDisabledIconHandle();
  if (!disabled.isNull()) icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
  return icon;
}

void CExtCmdIcon::SyncSysColors() {
  const InstalledLook& look = InstalledLook::current();
  const auto tint = look.disabledIconColor();
  SetDisabledColor(tint ? std::optional<QRgb>(rgbOf(tint->rgb())) : std::nullopt);
  SetDisabledFactor(look.disabledIconLightness());
  // The mapped greys come from the look, so the icon image is stale even if the tint did not
  // change. The disabled image is built from unmapped pixels and depends on tint and factor, whose
  // setters drop it when they differ.
  if (!IsEmpty() && IsBitmapBased()) m_iconFromBitmap = QImage();
}

bool CExtCmdIcon::GenerateDisabledIcon() const {
  m_disabled = QImage();
  if (!m_disabledColor || IsEmpty()) return false;
  QImage pixels;
  QRgb transparent = 0;
  if (!GetEditableBitmap(pixels, transparent)) return false;
  const int tr = qRed(*m_disabledColor), tg = qGreen(*m_disabledColor), tb = qBlue(*m_disabledColor);
  const double f = m_disabledFactor;
  for (int y = 0; y < pixels.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
    for (int x = 0; x < pixels.width(); ++x) {
      // Key pixels keep their exact colour, because `imageFromBitmap` finds them by it at the end.
      if (rgbOf(row[x]) == transparent) continue;
      double lightness = 0.3 * qRed(row[x]) / 255.0 + 0.5 * qGreen(row[x]) / 255.0 + 0.2 * qBlue(row[x]) / 255.0;
      // A positive factor moves lightness towards white, a negative one towards black. At 0.5 a
      // lightness of 0.4 becomes 0.7; at the default 1.4 every value reaches at least 1 and is
      // clamped, so all drawn pixels get one flat tint.
      if (f > 0)
        lightness += f * (1.0 - lightness);
      else if (f < 0)
        lightness *= 1.0 + f;
      lightness = std::clamp(lightness, 0.0, 1.0);
      const int n = static_cast<int>(255.0 * lightness);
      // Mixes one part grey with three parts tint scaled by that grey. For n = 178 and a tint
      // channel of 128, `mulDiv` gives 89, and (178 + 267) / 4 is 111.
      auto channel = [n](int t) { return (n + 3 * mulDiv(t, n, 255)) / 4; };
      row[x] = qRgb(channel(tr), channel(tg), channel(tb));
    }
  }
  m_disabled = imageFromBitmap(pixels, transparent, false);
  return true;
}

void CExtCmdIcon::Paint(QPainter& painter, QPoint topLeft, PaintState state, const QBrush& brush) const {
  if (state == PaintState::kDisabled) {
    const QPaintDevice* device = painter.device();
    const QImage& disabled = GetDisabledIconHandle();
    // A target of 8 bits or fewer, or an icon without a tint, falls back to the silhouette filled
    // with `brush`.
    if ((!device || device->depth() > 8) && !disabled.isNull()) {
      painter.drawImage(topLeft, disabled);
      return;
    }
    state = PaintState::kMono;
  }
  const QImage& image = GetIconHandle(true);
  if (image.isNull()) return;
  // Draws the image onto a clear canvas, then `SourceIn` replaces its colours by the fill and
  // keeps its alpha, so a half-clear edge stays half clear.
  auto silhouette = [&](const QBrush& fill) {
    QImage shape(image.size(), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QPainter p(&shape);
    p.drawImage(0, 0, image);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(shape.rect(), fill);
    return shape;
  };
  switch (state) {
    case PaintState::kEmbossed: {
      const InstalledLook& look = InstalledLook::current();
      // The highlight goes first, one pixel down and right, so that the shadow-coloured shape
      // covers it and a light rim remains.
      painter.drawImage(topLeft + QPoint(1, 1), silhouette(look.color(sys_color::kButtonHighlight)));
      painter.drawImage(topLeft, silhouette(look.color(sys_color::kButtonShadow)));
      break;
    }
    case PaintState::kMono:
      painter.drawImage(topLeft, silhouette(brush));
      break;
    default:
      painter.drawImage(topLeft, image);
      break;
  }
}

// Adds to `counts` without clearing it, so the colours of several icons can be summed. Clear
// pixels are counted too, under their colour bytes.
void CExtCmdIcon::CollectColors(std::map<QRgb, int>& counts) const {
  const QImage& source = IsBitmapBased() ? m_bitmap : m_icon;
  const QImage rgb = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) ++counts[rgbOf(row[x])];
  }
}

int CExtCmdIcon::GetBitsPerPixel() const {
  if (IsBitmapBased()) return m_bitmap.depth();
  return m_icon.isNull() ? 0 : m_icon.depth();
}

bool CExtCmdIcon::AssignScaled(const CExtCmdIcon& other, int width, int height) {
  if (other.IsEmpty() || width < 1 || height < 1) return false;
  Empty();
  if (other.GetSize() == QSize(width, height)) {
    AssignFrom(other);
    return !IsEmpty();
  }
  QImage source;
  QRgb transparent = 0;
  // A bitmap with a key keeps that key; a bitmap without one, or an icon with alpha, gets a colour
  // it does not use.
  if (!other.GetEditableBitmap(source, transparent, nullptr, !other.IsBitmapBased() || !other.m_transparent))
    return false;
  // Nearest pixels keep the transparent colour exact.
  const QImage stretched = source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (other.IsBitmapBased())
    AssignFromBitmap(stretched, transparent);
  else
    AssignFromHandle(imageFromBitmap(stretched, transparent, true));
  return !IsEmpty();
}

std::optional<QRgb> CExtCmdIcon::SetDisabledColor(std::optional<QRgb> color) {
  const auto old = m_disabledColor;
  if (color) color = rgbOf(*color);
  if (old != color) {
    m_disabledColor = color;
    m_disabled = QImage();
  }
  return old;
}

double CExtCmdIcon::SetDisabledFactor(double factor) {
  const double old = m_disabledFactor;
  if (old != factor) {
    m_disabledFactor = factor;
    m_disabled = QImage();
  }
  return old;
}

namespace {

// 6 by 6 marks, drawn with a shadow one pixel down and right.
constexpr const char* kCheckMark[] = {".....#", "....##", "#..##.", "####..", ".##...", "......"};
constexpr const char* kRadioDot[] = {"..##..", ".####.", "######", "######", ".####.", "..##.."};

}  // namespace

bool CExtCmdIcon::GenerateMark(const char* const* rows, std::optional<QRgb> mark, std::optional<QRgb> background,
                               int width, int height) {
  if (width <= 0 || height <= 0) return false;
  Empty();
  const QRgb markColor = rgbOf(mark ? *mark : InstalledLook::current().color(1010).rgb());
  // The default ground must differ from the mark, or the mark would turn clear with it: a magenta
  // mark gets 0x80FF80.
  const QRgb backColor = background ? rgbOf(*background) : (markColor == 0xFF00FF ? 0x80FF80 : 0xFF00FF);
  const QRgb shadowColor = rgbOf(~markColor);
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(0xFF000000 | backColor);
  // Centres the 6 by 6 pattern: a width of 16 gives left 5, so the mark covers columns 5 to 10 and
  // the shadow reaches 11.
  const int left = width / 2 - 3, top = height / 2 - 3;
  // The shadow pass comes first so that the mark overwrites it where they overlap.
  for (const auto& [offset, color] : {std::pair{1, shadowColor}, std::pair{0, markColor}}) {
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) {
        const int px = left + x + offset, py = top + y + offset;
        // In a picture smaller than the pattern, `left` or `top` goes negative, and pixels outside
        // are skipped.
        if (rows[y][x] == '#' && image.rect().contains(px, py)) image.setPixel(px, py, 0xFF000000 | color);
      }
  }
  AssignFromBitmap(image, backColor);
  return true;
}

bool CExtCmdIcon::GenerateBitmap(std::optional<QRgb> mark, std::optional<QRgb> background, int width, int height) {
  return GenerateMark(kCheckMark, mark, background, width, height);
}

bool CExtCmdIcon::GenerateBitmapAlt(std::optional<QRgb> mark, std::optional<QRgb> background, int width, int height) {
  return GenerateMark(kRadioDot, mark, background, width, height);
}

bool CExtCmdIcon::GenerateBitmapFromParams(std::optional<QRgb> color, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  Empty();
  const QRgb fill = color ? rgbOf(*color) : 0xFF00FF;
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(0xFF000000 | fill);
  // The fill is also the key colour, so every pixel is clear in the icon image: the result is
  // blank space of the given size.
  AssignFromBitmap(image, fill);
  return true;
}

void CExtCmdIcon::Serialize(ArchiveWriter& out) const {
  if (IsEmpty()) {
    out.u8(0);
  } else if (IsBitmapBased()) {
    out.u8(1);
    out.raw(bmpBytes(m_bitmap.convertToFormat(QImage::Format_RGB32)));
    // A key held here has a zero top byte, so 0xFFFFFFFF is free to mean that there is none.
    out.u32(m_transparent ? *m_transparent : 0xFFFFFFFFu);
  } else {
    // The colour image, and a mask that is white where the icon is clear.
    out.u8(2);
    // The bits 0x2 and 0x4 tell the reader that a colour image and a mask follow, in this order.
    out.u8(0x1 | 0x2 | 0x4);
    out.u32(static_cast<std::uint32_t>(m_icon.width() / 2));
    out.u32(static_cast<std::uint32_t>(m_icon.height() / 2));
    out.raw(bmpBytes(m_icon.convertToFormat(QImage::Format_RGB32)));
    QImage mask(m_icon.size(), QImage::Format_RGB32);
    // Only alpha 0 goes into the mask, so partly clear pixels come back opaque when read.
    for (int y = 0; y < mask.height(); ++y)
      for (int x = 0; x < mask.width(); ++x)
        mask.setPixel(x, y, qAlpha(m_icon.pixel(x, y)) == 0 ? 0xFFFFFFFF : 0xFF000000);
    out.raw(bmpBytes(mask));
  }
}

bool CExtCmdIcon::Serialize(ArchiveReader& in) {
  Empty();
  const std::uint8_t kind = in.u8();
  if (!in.ok()) return false;
  // A kind with both low bits clear, such as 0, is a stored empty icon and counts as success.
  if ((kind & 0x3) == 0) return true;
  if (kind == 1) {
    const auto bitmap = readBmp(in);
    const std::uint32_t transparent = in.u32();
    if (!bitmap || !in.ok()) return false;
    AssignFromBitmap(*bitmap, transparent == 0xFFFFFFFFu ? std::nullopt : std::optional<QRgb>(transparent));
    return true;
  }
  const std::uint8_t flags = in.u8();
  in.u32();
  in.u32();
  std::optional<QImage> color, mask;
  if (flags & 0x2) color = readBmp(in);
  if (flags & 0x4) mask = readBmp(in);
  if (!in.ok() || ((flags & 0x2) && !color) || ((flags & 0x4) && !mask)) return false;
  QImage icon = (color ? *color : *mask).convertToFormat(QImage::Format_ARGB32);
  // Mask pixels with red above 127 count as white and clear the icon there. A mask of another size
  // than the colour image is ignored.
  if (color && mask && mask->size() == icon.size()) {
    for (int y = 0; y < icon.height(); ++y)
      for (int x = 0; x < icon.width(); ++x)
        if (qRed(mask->pixel(x, y)) > 127) icon.setPixel(x, y, 0);
  }
  AssignFromHandle(icon);
  return true;
}

}  // namespace velto::toolkit
