/*
 * Walks pictures pixel by pixel to recolour them, cut out a colour, build regions and icons, and
 * convert to and from BMP bytes. The functions share no state, and the caller's picture stays as
 * it was except in stat_AdjustBitmapHlsInPlace, which swaps in a finished copy. Transparency is
 * judged in two ways: recolouring and colour-key regions use withinKey's range per channel, while
 * icons and transparent drawing look for one exact colour with alpha ignored.
 * stat_LoadBmpFromBuffer depends on the order of its checks, as each one guards the reads after
 * it.
 */
#include "toolkit/core/theme/draw/bitmap_functions.h"

#include <algorithm>
#include <cstring>

#include "toolkit/core/resource/resource_manager.h"
#include "toolkit/core/theme/colour/colour_math.h"
#include "toolkit/core/theme/colour/system_colours.h"

namespace velto::toolkit {

namespace {

// Number of runs gathered before they are joined to the result, so the costly union happens once
// per block and not once per run.
constexpr int kRegionBlock = 2000;
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

// The range reaches only upward from the key and stops at 255: key 250 with tolerance 10 accepts
// 250 to 255 and rejects 249. Alpha is not looked at.
bool withinKey(QRgb pixel, const QColor& key, const QColor& tolerance) {
  auto inside = [](int v, int k, int t) { return v >= k && v <= std::min(255, k + t); };
  return inside(qRed(pixel), key.red(), tolerance.red()) && inside(qGreen(pixel), key.green(), tolerance.green()) &&
         inside(qBlue(pixel), key.blue(), tolerance.blue());
}

// Builds the value low byte first, whatever the machine's byte order or the data's alignment. The
// span's index is unchecked, so the caller must first make sure that at + 3 lies inside.
std::uint32_t readU32(std::span<const std::uint8_t> d, std::size_t at) {
  return std::uint32_t{d[at]} | std::uint32_t{d[at + 1]} << 8 | std::uint32_t{d[at + 2]} << 16 |
         std::uint32_t{d[at + 3]} << 24;
}
std::uint16_t readU16(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::uint16_t>(d[at] | d[at + 1] << 8);
}
void putU32(QByteArray& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putU16(QByteArray& out, std::uint16_t v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>(v >> 8));
}

}  // namespace

QImage stat_AdjustBitmapHls(const QImage& bitmap, QColor key, QColor tolerance, double hue, double lightness,
                            double saturation) {
  if (bitmap.isNull() || (hue == 0 && lightness == 0 && saturation == 0)) return {};
  QImage image = bitmap.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Key pixels keep their exact colour, so a later colour-key test still finds them.
      if (withinKey(row[x], key, tolerance)) continue;
      row[x] = stat_AdjustColorHls(QColor(row[x]), hue, lightness, saturation).rgb();
    }
  }
  return image;
}

bool stat_AdjustBitmapHlsInPlace(QImage& bitmap, QColor key, QColor tolerance, double hue, double lightness,
                                 double saturation) {
  if (bitmap.isNull()) return false;
  // Must come before the call: stat_AdjustBitmapHls also answers null when nothing changes, which
  // would be reported here as a failure.
  if (hue == 0 && lightness == 0 && saturation == 0) return true;
  QImage adjusted = stat_AdjustBitmapHls(bitmap, key, tolerance, hue, lightness, saturation);
  if (adjusted.isNull()) return false;
  bitmap = std::move(adjusted);
  return true;
}

QRegion stat_RegionFromColorKey(const QImage& bitmap, QColor key, QColor tolerance) {
  QRegion result;
  if (bitmap.isNull()) return result;
  const QImage image = bitmap.convertToFormat(QImage::Format_RGB32);
  std::vector<QRect> block;
  block.reserve(200);
  auto flush = [&] {
    if (block.empty()) return;
    QRegion part;
    // setRects needs rectangles sorted by row and then by x, with no overlap and no two touching
    // side by side. The scan order gives the sorting, and each run extends to the next key pixel
    // or the row's end, so neighbours have a gap.
    part.setRects(block.data(), static_cast<int>(block.size()));
    result += part;
    block.clear();
  };
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    int x = 0;
    while (x < image.width()) {
      while (x < image.width() && withinKey(row[x], key, tolerance)) ++x;
      const int start = x;
      while (x < image.width() && !withinKey(row[x], key, tolerance)) ++x;
      if (x > start) {
        block.emplace_back(start, y, x - start, 1);
        if (static_cast<int>(block.size()) == kRegionBlock) flush();
      }
    }
  }
  flush();
  return result;
}

QByteArray stat_SaveBmp(const QImage& bitmap) {
  if (bitmap.isNull()) return {};
  const QImage image = bitmap.convertToFormat(QImage::Format_RGB888);
  const int w = image.width(), h = image.height();
  // Rows are padded to whole 4-byte units: 43 pixels need 129 bytes and take (1032 + 31) / 32 * 4
  // = 132, so 3 zero bytes follow.
  const std::uint32_t rowBytes = static_cast<std::uint32_t>((w * 24 + 31) / 32 * 4);
  const std::uint32_t bits = rowBytes * static_cast<std::uint32_t>(h);
  QByteArray out;
  out.reserve(static_cast<int>(kFileHeaderSize + kInfoHeaderSize + bits));
  out.append("BM", 2);
  putU32(out, kFileHeaderSize + kInfoHeaderSize + bits);
  putU32(out, 0);
  putU32(out, kFileHeaderSize + kInfoHeaderSize);
  putU32(out, kInfoHeaderSize);
  putU32(out, static_cast<std::uint32_t>(w));
  putU32(out, static_cast<std::uint32_t>(h));
  putU16(out, 1);
  putU16(out, 24);
  putU32(out, 0);
  putU32(out, bits);
  putU32(out, 2835);
  putU32(out, 2835);
  putU32(out, 0);
  putU32(out, 0);
  // The positive height in the header means that the bottom row comes first. RGB888 holds red,
  // green, blue in memory while BMP wants blue first, hence the reversed order of the bytes.
  for (int y = h - 1; y >= 0; --y) {
    const uchar* row = image.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      out.append(static_cast<char>(row[3 * x + 2]));
      out.append(static_cast<char>(row[3 * x + 1]));
      out.append(static_cast<char>(row[3 * x]));
    }
    for (std::uint32_t pad = static_cast<std::uint32_t>(3 * w); pad < rowBytes; ++pad) out.append('\0');
  }
  return out;
}

QImage stat_LoadBmpFromBuffer(std::span<const std::uint8_t> data, bool knownSize) {
  std::size_t info = 0;
  std::uint64_t bitsOffset = 0;
  if (!knownSize) {
    if (data.size() <= kFileHeaderSize) return {};
    if (readU16(data, 0) != 0x4D42) return {};
    info = kFileHeaderSize;
    bitsOffset = readU32(data, 10);
  }
  // The fixed fields below end at info + 36, so this check covers all their reads.
  if (data.size() < info + kInfoHeaderSize) return {};
  const std::uint32_t headerSize = readU32(data, info);
  if (headerSize < kInfoHeaderSize || info + headerSize > data.size()) return {};
  const auto width = static_cast<std::int32_t>(readU32(data, info + 4));
  const auto height = static_cast<std::int32_t>(readU32(data, info + 8));
  const std::uint16_t bpp = readU16(data, info + 14);
  const std::uint32_t compression = readU32(data, info + 16);
  std::uint32_t used = readU32(data, info + 32);
  if (width <= 0 || height == 0 || compression != 0) return {};
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return {};
  // Widened before negation, since the lowest 32-bit height has no positive 32-bit counterpart. A
  // negative height means rows stored top first.
  const std::int64_t rows = height < 0 ? -std::int64_t{height} : height;
  const std::uint64_t rowBytes = (std::uint64_t{static_cast<std::uint32_t>(width)} * bpp + 31) / 32 * 4;
  // Computed in 64 bits and capped at 2^28 bytes, before the image is allocated.
  if (rowBytes * static_cast<std::uint64_t>(rows) > (std::uint64_t{1} << 28)) return {};
  std::vector<QRgb> table;
  const std::uint64_t tableAt = info + headerSize;
  if (bpp <= 8) {
    // A count of zero or one too large means a full table: at 4 bits, 0 or 20 gives 16 entries,
    // while 10 gives 10. The count goes back into `used`, which the pixel offset below needs.
    const std::uint32_t entries = used != 0 && used < (1u << bpp) ? used : (1u << bpp);
    if (tableAt + std::uint64_t{entries} * 4 > data.size()) return {};
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::size_t at = static_cast<std::size_t>(tableAt + i * 4);
      table.push_back(qRgb(data[at + 2], data[at + 1], data[at]));
    }
    used = entries;
  } else {
    used = 0;
  }
  // Without a file header no offset is stored, so the pixels are taken to follow the table: a
  // 40-byte header and 256 colours put them at 40 + 1024 = 1064.
  if (knownSize) bitsOffset = tableAt + std::uint64_t{used} * 4;
  if (bitsOffset + rowBytes * static_cast<std::uint64_t>(rows) > data.size()) return {};
  QImage image(width, static_cast<int>(rows), QImage::Format_RGB32);
  for (std::int64_t r = 0; r < rows; ++r) {
    const std::size_t at = static_cast<std::size_t>(bitsOffset + rowBytes * static_cast<std::uint64_t>(r));
    // With a positive height and 30 rows, stored row 0 lands at y = 29.
    const int y = height > 0 ? static_cast<int>(rows - 1 - r) : static_cast<int>(r);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      switch (bpp) {
        case 32:
        case 24: {
          const std::size_t p = at + static_cast<std::size_t>(x) * (bpp / 8);
          out[x] = qRgb(data[p + 2], data[p + 1], data[p]);
          break;
        }
        default: {
          const std::size_t bit = static_cast<std::size_t>(x) * bpp;
          // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
          // 0. These depths divide 8, so no pixel spans two bytes.
          const int shift = 8 - bpp - static_cast<int>(bit % 8);
          const unsigned index = (data[at + bit / 8] >> shift) & ((1u << bpp) - 1);
          // A table shorter than the depth allows can be overrun by an index; such pixels become
          // black.
          out[x] = index < table.size() ? table[index] : qRgb(0, 0, 0);
        }
      }
    }
  }
  return image;
}

QImage stat_LoadBmpFromResource(std::span<const std::uint8_t> data) { return stat_LoadBmpFromBuffer(data, true); }

QImage stat_FindAndLoadResource(const QString& name) { return CExtResourceManager::Get().LoadBitmap(name); }

std::map<QRgb, int> stat_CountBitmapColors(const QImage& bitmap) {
  std::map<QRgb, int> counts;
  const QImage image = bitmap.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) ++counts[row[x] | 0xFF000000u];
  }
  return counts;
}

std::vector<QColor> stat_GetBitmapColors(const QImage& bitmap, bool removeDuplicates) {
  std::vector<QColor> colours;
  // A picture with a colour table reports the table itself, in its order, including unused and
  // repeated entries. Other pictures go through the counting map, whose keys are already sorted
  // and unique, so removing duplicates matters only for tables.
  if (bitmap.depth() <= 8 && !bitmap.colorTable().isEmpty()) {
    for (QRgb c : bitmap.colorTable()) colours.emplace_back(c);
  } else {
    for (const auto& [rgb, count] : stat_CountBitmapColors(bitmap)) colours.emplace_back(rgb);
  }
  if (removeDuplicates) {
    std::vector<QColor> unique;
    for (const QColor& c : colours)
      if (std::find(unique.begin(), unique.end(), c) == unique.end()) unique.push_back(c);
    colours = std::move(unique);
  }
  return colours;
}

QIcon stat_IconFromBitmap(const QImage& bitmap, QColor transparent, const QRect& part, bool replaceStandardGreys) {
  if (bitmap.isNull()) return {};
  QImage image = bitmap.copy(part.isNull() ? bitmap.rect() : part).convertToFormat(QImage::Format_ARGB32);
  const QRgb key = transparent.rgb() | 0xFF000000u;
  struct Grey {
    QRgb standard;
    int system;
  };
  const Grey greys[] = {{qRgb(128, 128, 128), sys_color::kBtnShadow},
                        {qRgb(192, 192, 192), sys_color::kBtnFace},
                        {qRgb(223, 223, 223), sys_color::k3dLight}};
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = row[x] | 0xFF000000u;
      // Tested before the greys, so a key that is itself a standard grey is cut out and not
      // recoloured.
      if (pixel == key) {
        row[x] = 0;
        continue;
      }
      if (!replaceStandardGreys) continue;
      for (const Grey& g : greys) {
        const QRgb replacement = systemColor(g.system).rgb();
        // Compares the original pixel, not row[x], so a grey already replaced is not replaced
        // again by a later entry. When the system colour equals the key, the standard grey stays.
        if (pixel == g.standard && g.standard != key && replacement != key) row[x] = replacement;
      }
    }
  }
  return QIcon(QPixmap::fromImage(image));
}

QRegion stat_BuildRegionFromPixels(const CExtPaintManagerGlyph& glyph, bool (*isTransparent)(std::uint32_t)) {
  QRegion region;
  for (int y = 0; y < glyph.GetHeight(); ++y)
    for (int x = 0; x < glyph.GetWidth(); ++x) {
      const std::uint32_t cell = glyph.GetCell(x, y);
      // Without a test function, zero cells count as transparent.
      if (!(isTransparent ? isTransparent(cell) : cell == 0)) region += QRect(x, y, 1, 1);
    }
  return region;
}

void stat_TransparentBltEmulation(QPainter& dc, const QRect& destination, const QImage& source, const QRect& part,
                                  QColor transparent) {
  if (source.isNull()) return;
  // Works on a copy of the part, and matches the key before drawImage stretches it, while the
  // pixels still hold their exact colours.
  QImage copy = source.copy(part).convertToFormat(QImage::Format_ARGB32);
  const QRgb key = transparent.rgb() | 0xFF000000u;
  for (int y = 0; y < copy.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(copy.scanLine(y));
    for (int x = 0; x < copy.width(); ++x)
      if ((row[x] | 0xFF000000u) == key) row[x] = 0;
  }
  QRect target = destination;
  // Width and height are replaced separately: a destination of -1 x 20 with a 16 x 16 part becomes
  // 16 x 20. Zero is not replaced.
  if (target.width() < 0) target.setWidth(part.width());
  if (target.height() < 0) target.setHeight(part.height());
  dc.drawImage(target, copy);
}

QImage stat_CloneBitmapOnBackground(const QImage& bitmap, int width, int height, const QBrush& background) {
  QImage out(width, height, QImage::Format_RGB32);
  QPainter p(&out);
  // A new QImage has undefined pixels, so the background must cover everything first. The bitmap
  // is then drawn unscaled at the top left: 20 x 20 on 32 x 32 leaves 12 pixels of background at
  // the right and bottom.
  p.fillRect(out.rect(), background);
  p.drawImage(0, 0, bitmap);
  return out;
}

}  // namespace velto::toolkit
