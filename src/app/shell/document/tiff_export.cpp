#include "app/shell/document/tiff_export.h"

#include <fcntl.h>
#include <tiffio.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <cerrno>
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

// The frames go to a new file beside the target, renamed over it once complete. A file already there under the name
// is never written into: "_1", "_2", ... is appended until a name is free. The descriptor, or -1.
int createStagingFile(const QString& path, QByteArray& name) {
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    name = QFile::encodeName(path + ".part" + (attempt > 0 ? QStringLiteral("_%1").arg(attempt) : QString()));
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool exportPagesAsTiff(CPDFBook& book, const QString& path) {
  const int pageCount = book.IsOpen() ? book.GetPageCount() : 0;
  if (pageCount < 1 || path.isEmpty()) return false;
  QByteArray stagedName;
  const int fd = createStagingFile(path, stagedName);
  if (fd < 0) return false;
  bool ok = true;
  {
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFFdOpen(fd, stagedName.constData(), "w"));
    if (!tiff) {
      ::close(fd);
      ::unlink(stagedName.constData());
      return false;
    }
    for (int page = 1; ok && page <= pageCount; ++page) {
      const SharedImage image = book.GetPageImage(page, kZoom);
      ok = image && !image->isNull() && writePage(tiff.get(), *image, page, pageCount);
    }
    // The frames reach the disk before the file takes the target's name, so a crash cannot leave it empty there.
    if (ok) ok = TIFFFlush(tiff.get()) == 1 && ::fsync(fd) == 0;
  }
  if (ok) ok = std::rename(stagedName.constData(), QFile::encodeName(path).constData()) == 0;
  if (!ok) ::unlink(stagedName.constData());
  return ok;
}
