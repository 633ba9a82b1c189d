#include "app/shell/document/tiff_export.h"

#include <tiffio.h>

#include <QFile>
#include <QImage>
#include <cstdio>
#include <memory>

#include "book/core/facade/pdf_book.h"

namespace {

constexpr int kZoom = 100;

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// One page as an RGB directory; false when a row was refused.
bool writePage(TIFF* tiff, const QImage& image, int page, int pageCount) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(rgb.width()));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(rgb.height()));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
  TIFFSetField(tiff, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(page - 1), static_cast<uint16_t>(pageCount));
  if (rgb.logicalDpiX() > 0) {
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(rgb.dotsPerMeterX() * 0.0254));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(rgb.dotsPerMeterY() * 0.0254));
  }
  for (int y = 0; y < rgb.height(); ++y) {
    if (TIFFWriteScanline(tiff, const_cast<uchar*>(rgb.constScanLine(y)), static_cast<uint32_t>(y), 0) < 0) {
      return false;
    }
  }
  return TIFFWriteDirectory(tiff) != 0;
}

}  // namespace

bool exportPagesAsTiff(CPDFBook& book, const QString& path) {
  const int pageCount = book.IsOpen() ? book.GetPageCount() : 0;
  if (pageCount < 1 || path.isEmpty()) return false;
  const QString staged = path + ".part";
  bool ok = true;
  {
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFOpen(QFile::encodeName(staged).constData(), "w"));
    if (!tiff) return false;
    for (int page = 1; ok && page <= pageCount; ++page) {
      const SharedImage image = book.GetPageImage(page, kZoom);
      ok = image && !image->isNull() && writePage(tiff.get(), *image, page, pageCount);
    }
  }
  if (ok) ok = std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(path).constData()) == 0;
  if (!ok) QFile::remove(staged);
  return ok;
}
