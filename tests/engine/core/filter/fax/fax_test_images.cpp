/*
 * Makes repeatable black-and-white images from a seed and codes them with libtiff, giving the
 * decoder tests input from an independent encoder. Each row is a list of edges where the colour
 * flips, which is then painted into packed bits. The coded bytes pass through a temporary TIFF
 * file, from which the raw strip is read back.
 */
#include "engine/core/filter/fax/fax_test_images.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

TestBitmap sampleBitmap(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  TestBitmap image{width, height, Bytes(static_cast<std::size_t>((width + 7) / 8) * height)};
  std::vector<int> edges;
  for (int y = 0; y < height; ++y) {
    if (edges.empty() || random() % 10 < 3) {
      edges.clear();
      for (int x = 0; x < width;) {
        const int kind = static_cast<int>(random() % 4);
        x += kind == 0   ? 1 + static_cast<int>(random() % 8)
             : kind == 1 ? 1 + static_cast<int>(random() % 64)
             : kind == 2 ? 1 + static_cast<int>(random() % 3000)
                         : 1 + static_cast<int>(random() % 200);
        if (x < width) edges.push_back(x);
      }
    } else {
      // Each edge moves by -3 to 3 pixels, the reach of the vertical modes in two-dimensional
      // coding.
      for (int& edge : edges) edge += static_cast<int>(random() % 7) - 3;
      std::vector<int> kept;
      for (int edge : edges) {
        // Moving can push edges out of the row or past each other, and the painting loop needs
        // them strictly increasing: 10 and 12 moved to 13 and 11 keep only 13.
        if (edge > 0 && edge < width && (kept.empty() || edge > kept.back())) kept.push_back(edge);
      }
      edges = kept;
    }
    bool black = random() % 2;
    std::size_t next = 0;
    for (int x = 0; x < width; ++x) {
      while (next < edges.size() && edges[next] == x) {
        black = !black;
        ++next;
      }
      if (black) image.bits[y * image.rowBytes() + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return image;
}

Bytes encodeWithLibtiff(const TestBitmap& image, int compression, std::uint32_t group3Options) {
  // The process ID keeps test processes running in parallel apart; calls within one process reuse
  // the name.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("fax_test_" + std::to_string(::getpid()) + ".tif");
  TIFF* out = TIFFOpen(path.c_str(), "w");
  EXPECT_NE(out, nullptr);
  TIFFSetField(out, TIFFTAG_IMAGEWIDTH, image.width);
  TIFFSetField(out, TIFFTAG_IMAGELENGTH, image.height);
  TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
  // One strip holds all rows, so reading strip 0 below returns the whole coded image.
  TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, image.height);
  TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(out, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
  TIFFSetField(out, TIFFTAG_COMPRESSION, compression);
  if (compression == COMPRESSION_CCITTFAX3) TIFFSetField(out, TIFFTAG_GROUP3OPTIONS, group3Options);
  Bytes row(image.rowBytes());
  for (int y = 0; y < image.height; ++y) {
    std::copy_n(image.bits.begin() + static_cast<std::ptrdiff_t>(y * image.rowBytes()), row.size(), row.begin());
    TIFFWriteScanline(out, row.data(), static_cast<std::uint32_t>(y), 0);
  }
  // Closing flushes the strip and the directory, without which the file could not be read back.
  TIFFClose(out);

  TIFF* in = TIFFOpen(path.c_str(), "r");
  EXPECT_NE(in, nullptr);
  Bytes strip(static_cast<std::size_t>(TIFFRawStripSize(in, 0)));
  TIFFReadRawStrip(in, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
  TIFFClose(in);
  std::filesystem::remove(path);
  return strip;
}
