/*
 * Compresses 1-bit rows with libtiff, which writes a TIFF into the memory buffer file_ through the
 * callbacks here. put gathers pieces of any length into row_, and writeRow hands each full row to
 * the library. No bytes reach the next link until finish, which writes the directory, closes the
 * library's handle and passes on what follows the header. begin must come first, and once error_
 * is set put takes nothing more.
 */
#include "engine/core/encode/ccitt4_encoder.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>

namespace {

XBuffer& bufferOf(thandle_t handle) { return *static_cast<XBuffer*>(handle); }

tmsize_t readNothing(thandle_t, void*, tmsize_t) { return 0; }

tmsize_t writeTiff(thandle_t handle, void* data, tmsize_t size) {
  return static_cast<tmsize_t>(
      bufferOf(handle).putData(std::span(static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size))));
}

toff_t seekTiff(thandle_t handle, toff_t offset, int whence) {
  XBuffer& buffer = bufferOf(handle);
  if (offset == static_cast<toff_t>(-1)) return static_cast<toff_t>(-1);
  std::int64_t target = static_cast<std::int64_t>(offset);
  if (whence == SEEK_CUR) target += buffer.pos();
  if (whence == SEEK_END) target = buffer.size() - target;
  return static_cast<toff_t>(buffer.seek(target));
}

// file_ has to survive the library's close, since finish reads the result from it afterwards.
int closeNothing(thandle_t) { return 0; }
toff_t sizeTiff(thandle_t handle) { return static_cast<toff_t>(bufferOf(handle).size()); }
int mapNothing(thandle_t, void**, toff_t*) { return 0; }
void unmapNothing(thandle_t, void*, toff_t) {}

constexpr int kTiffHeader = 8;

}  // namespace

CCITT4Encoder::CCITT4Encoder(int height, std::unique_ptr<CEncoder> next, int width, int photometric)
    : CEncoder(std::move(next)),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      photometric_(photometric),
      rowLength_((width_ + 7) / 8) {}

// Runs before the member file_ is destroyed, which matters because closing can still write through
// the callbacks.
CCITT4Encoder::~CCITT4Encoder() { closeTiff(); }

void CCITT4Encoder::closeTiff() {
  if (tiff_) TIFFClose(static_cast<TIFF*>(tiff_));
  tiff_ = nullptr;
}

int CCITT4Encoder::begin() {
  if (begun_) return 0;
  begun_ = true;
  beginNext();
  file_.init(4096, 4096);
  TIFF* tiff = TIFFClientOpen("BMP2TIFF", "w", &file_, readNothing, writeTiff, seekTiff, closeNothing, sizeTiff,
                              mapNothing, unmapNothing);
  // begun_ stays set, so put answers 0 and finish still finishes the next link.
  if (!tiff) return 0;
  tiff_ = tiff;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width_));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height_));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric_);
  TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // One strip for all rows keeps the compressed data in one piece.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(height_));
  TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 72.0);
  TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 72.0);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  // Asked for only after the width and sample fields are set, as the library works it out from
  // them: 10 pixels give 2 bytes.
  rowLength_ = static_cast<int>(TIFFScanlineSize(tiff));
  row_.assign(static_cast<std::size_t>(rowLength_) * 2, 0);
  rowFill_ = 0;
  rowIndex_ = 0;
  return 1;
}

bool CCITT4Encoder::writeRow() {
  if (TIFFWriteScanline(static_cast<TIFF*>(tiff_), row_.data(), static_cast<std::uint32_t>(rowIndex_), 0) < 0 &&
      !error_) {
    error_ = XBuffer::kErrWrite;
  }
  ++rowIndex_;
  rowFill_ = 0;
  if (!error_ && file_.error()) error_ = file_.error();
  return !error_;
}

std::int64_t CCITT4Encoder::put(std::span<const std::uint8_t> data) {
  if (!begun_ || error_ || !tiff_ || rowLength_ <= 0) return 0;
  std::size_t done = 0;
  while (done < data.size()) {
    const std::size_t take = std::min(data.size() - done, static_cast<std::size_t>(rowLength_) - rowFill_);
    std::memcpy(row_.data() + rowFill_, data.data() + done, take);
    rowFill_ += take;
    done += take;
    // A failed row answers 0 for the whole call, though earlier rows may already be written.
    if (rowFill_ == static_cast<std::size_t>(rowLength_) && !writeRow()) return 0;
  }
  return static_cast<std::int64_t>(data.size());
}

int CCITT4Encoder::finish() {
  if (!begun_) return 0;
  bool ok = tiff_ != nullptr && !error_;
  if (tiff_) {
    if (rowFill_ > 0 && !error_) {
      // Pads an unfinished last row with zero bits: with 1 of 2 bytes filled, the second becomes
      // 0.
      std::fill(row_.begin() + static_cast<std::ptrdiff_t>(rowFill_), row_.begin() + rowLength_, 0);
      writeRow();
    }
    if (TIFFWriteDirectory(static_cast<TIFF*>(tiff_)) != 1) ok = false;
    closeTiff();
  }
  if (file_.error()) ok = false;
  if (ok && file_.size() > kTiffHeader) {
    // A view into file_, so close() must wait until passOn is done.
    const auto strip = file_.bytes().subspan(kTiffHeader);
    ok = passOn(strip) == static_cast<std::int64_t>(strip.size());
  }
  file_.close();
  begun_ = false;
  const int nextResult = finishNext();
  return ok && nextResult ? 1 : 0;
}
