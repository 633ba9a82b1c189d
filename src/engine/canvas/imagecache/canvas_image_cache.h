#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One cached image or mask: a whole bitmap, or a grid of tiles (row by row, left to right) for large pictures.
// Indexed bitmaps carry their colour table in the QImage itself.
struct CanvasImageCacheEntry {
  QImage bitmap;  // null for a tiled entry
  std::string name;
  int width = 0, height = 0;  // of the whole picture
  int bitsPerPixel = 0;       // 1, 4, 8, 24 or 32
  int tileRows = 0, tileColumns = 0;
  std::vector<std::unique_ptr<CanvasImageCacheEntry>> tiles;

  bool isTiled() const { return !tiles.empty(); }
};

// The decoded images of one canvas device, most recently used last. The lock guards the table; a renderer holds it
// for as long as it draws an entry, so nothing is evicted while in use.
class CanvasImageCache {
 public:
  static constexpr int kMaxEntries = 20;

  std::recursive_mutex& lock() { return lock_; }

  // Under lock(): the entry, moved to the most recent end when it has a bitmap of its own; null when absent.
  CanvasImageCacheEntry* lookup(std::string_view key);
  // Under lock(): a new entry for the bitmap (sizes and depth read from it); may evict older entries.
  CanvasImageCacheEntry* addBitmap(QImage bitmap, std::string_view key);
  // Under lock(): a prepared (usually tiled) entry.
  CanvasImageCacheEntry* addEntry(std::unique_ptr<CanvasImageCacheEntry> entry, std::string_view key);

 private:
  void evict();

  std::recursive_mutex lock_;
  std::map<std::string, std::unique_ptr<CanvasImageCacheEntry>, std::less<>> entries_;
  std::deque<std::string> mru_;  // least recently used first; entries with a bitmap or tiles only
};

// The rows of an image read straight from the document, for one drawing call. The device implements it over the
// image's stream and colour map.
class CanvasImageSource {
 public:
  virtual ~CanvasImageSource() = default;

  virtual int componentsPerPixel() const = 0;
  virtual int bitsPerComponent() const = 0;
  // Whether readRawRow gives the packed samples of one-component images (not for inline images).
  virtual bool hasRawSamples() const = 0;
  // The next row's packed samples, (width x bits + 7) / 8 bytes; false when no row is left.
  virtual bool readRawRow(std::span<std::uint8_t> row) = 0;
  // The colour of sample value v of a one-component image.
  virtual std::array<std::uint8_t, 3> lookup(int v) const = 0;
  // The next row as red, green, blue bytes; false when no row is left.
  virtual bool readRgbRow(std::span<std::uint8_t> rgb) = 0;
};

// The rows of an image mask read straight from the document: one byte per pixel, non-zero where the mask paints
// (the device applies Decode).
class CanvasMaskSource {
 public:
  virtual ~CanvasMaskSource() = default;
  virtual bool readRow(std::span<std::uint8_t> row) = 0;
};
