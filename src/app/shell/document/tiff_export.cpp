#include "app/shell/document/tiff_export.h"

#include <tiffio.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <cerrno>
#include <memory>

#include "book/core/facade/pdf_book.h"
#include "book/layout/images/book_page_images.h"
#include "platform/files/atomic_write.h"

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

bool exportPagesAsTiff(CPDFBook& book, const QString& path, int* systemError) {
  int ignored = 0;
  int& error = systemError != nullptr ? *systemError : ignored;
  error = 0;
  const int pageCount = book.IsOpen() ? book.GetPageCount() : 0;
  if (pageCount < 1 || path.isEmpty()) return false;
  // A read-only file stays as it is, as every other writer leaves it.
  if (velto::platform::isWriteProtected(path)) {
    error = EACCES;
    return false;
  }
  // The frames go to a file beside the target, renamed over it once complete.
  velto::platform::FileBeside file(path);
  if (!file.opened() || !file.takeTargetsMode()) {
    error = file.error();
    return false;
  }
  // The library closes the descriptor it is given; the file keeps its own for the rename.
  const int fd = ::dup(file.descriptor());
  if (fd < 0) {
    error = errno;
    return false;
  }
  std::unique_ptr<TIFF, TiffCloser> tiff(TIFFFdOpen(fd, QFile::encodeName(path).constData(), "w"));
  if (!tiff) {
    ::close(fd);
    return false;
  }
  bool ok = true;
  for (int page = 1; ok && page <= pageCount; ++page) {
    const SharedImage image = book.PageImages().GetPageImage(page, kZoom);
    errno = 0;
    ok = image && !image->isNull() && writePage(tiff.get(), *image, page, pageCount);
  }
  if (ok) ok = TIFFFlush(tiff.get()) == 1;
  // A write that the disk refused leaves its reason; a page that could not be drawn leaves none.
  if (!ok) error = errno;
  tiff.reset();
  // The frames reach the disk before the file takes the target's name, so a crash cannot leave it empty there.
  if (!ok) return false;
  if (!file.commit()) {
    error = file.error();
    return false;
  }
  return true;
}
