#include "engine/core/filter/dct/dct_stream.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "engine/core/base/checked_size.h"
#include "engine/core/base/error.h"

// The decoder's state. libjpeg reports fatal errors by calling the error exit, which jumps back to the setjmp of
// the operation that called into it. The functions that call setjmp hold no object with a destructor, and nothing
// between them and the error exit does either, so the jump skips no clean-up.
struct DctDecoder {
  static constexpr std::size_t kInputSize = 10240;

  struct ErrorManager {
    jpeg_error_mgr pub;
    DctDecoder* owner;
  };

  jpeg_decompress_struct cinfo{};
  ErrorManager errors{};
  jpeg_source_mgr sourceManager{};
  std::jmp_buf jump;
  Stream* source = nullptr;
  std::size_t inputSize = kInputSize;
  std::uint8_t input[kInputSize];
  std::vector<std::uint8_t> row;
  std::size_t rowSize = 0;
  int eighths = 8;
  bool created = false;
};

namespace {

DctDecoder& decoderOf(j_decompress_ptr cinfo) { return *static_cast<DctDecoder*>(cinfo->client_data); }

// Reports libjpeg's message; everything it builds is gone before the error exit jumps.
[[gnu::noinline]] void reportLibraryError(j_common_ptr cinfo, Stream& source) {
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  error(errSyntaxError, source.getPos(), "libjpeg error:{0:s}", static_cast<const char*>(message));
}

[[noreturn]] void errorExit(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<DctDecoder::ErrorManager*>(cinfo->err);
  reportLibraryError(cinfo, *manager->owner->source);
  std::longjmp(manager->owner->jump, 1);
}

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr cinfo) {
  DctDecoder& d = decoderOf(cinfo);
  std::size_t n = static_cast<std::size_t>(d.source->getBlock(std::span(d.input, d.inputSize)));
  if (n == 0) {
    // Data that ran out reads as ending there.
    d.input[0] = 0xff;
    d.input[1] = JPEG_EOI;
    n = 2;
  }
  d.sourceManager.next_input_byte = d.input;
  d.sourceManager.bytes_in_buffer = n;
  return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr& src = decoderOf(cinfo).sourceManager;
  auto n = static_cast<std::size_t>(count);
  while (n > src.bytes_in_buffer) {
    n -= src.bytes_in_buffer;
    fillInput(cinfo);
  }
  src.next_input_byte += n;
  src.bytes_in_buffer -= n;
}

// Chooses how the stored components are read: YCbCr or RGB for three, YCCK or CMYK for four. An Adobe marker's
// transform overrides the stream's parameter, and the default converts exactly three-component images.
void chooseColorSpace(jpeg_decompress_struct& cinfo, int colorTransform) {
  int transform = colorTransform;
  if (transform == -1) transform = cinfo.num_components == 3 ? 1 : 0;
  if (cinfo.saw_Adobe_marker) transform = cinfo.Adobe_transform;
  if (cinfo.num_components == 3) {
    cinfo.jpeg_color_space = transform ? JCS_YCbCr : JCS_RGB;
  } else if (cinfo.num_components == 4) {
    cinfo.jpeg_color_space = transform ? JCS_YCCK : JCS_CMYK;
  }
}

// Starts decompression; false, with the decompression object destroyed, when libjpeg fails.
bool startDecoder(DctDecoder& d, int colorTransform, int eighths) {
  d.cinfo.err = jpeg_std_error(&d.errors.pub);
  d.errors.pub.error_exit = errorExit;
  d.errors.owner = &d;
  if (setjmp(d.jump)) {
    jpeg_destroy_decompress(&d.cinfo);
    d.created = false;
    return false;
  }
  jpeg_create_decompress(&d.cinfo);
  d.created = true;
  // A progressive image is held whole while it decodes, and its header alone sets the size: a few hundred bytes
  // could ask for gigabytes. Beyond the engine's buffer limit libjpeg fails the image instead.
  d.cinfo.mem->max_memory_to_use = kMaxBufferBytes;
  d.cinfo.client_data = &d;
  d.sourceManager.init_source = initSource;
  d.sourceManager.fill_input_buffer = fillInput;
  d.sourceManager.skip_input_data = skipInput;
  d.sourceManager.resync_to_restart = jpeg_resync_to_restart;
  d.sourceManager.term_source = termSource;
  d.cinfo.src = &d.sourceManager;
  fillInput(&d.cinfo);
  jpeg_read_header(&d.cinfo, TRUE);
  d.cinfo.dct_method = JDCT_IFAST;
  d.cinfo.do_fancy_upsampling = FALSE;
  chooseColorSpace(d.cinfo, colorTransform);
  d.cinfo.scale_num = static_cast<unsigned>(eighths);
  d.cinfo.scale_denom = 8;
  d.eighths = eighths;
  jpeg_start_decompress(&d.cinfo);
  return true;
}

// One scan line into row; false, with the decompression object destroyed, when libjpeg fails.
bool readScanline(DctDecoder& d, std::uint8_t* row) {
  if (setjmp(d.jump)) {
    jpeg_destroy_decompress(&d.cinfo);
    d.created = false;
    return false;
  }
  JSAMPROW rows[1] = {row};
  jpeg_read_scanlines(&d.cinfo, rows, 1);
  return true;
}

// Finishes, or abandons when rows are left, and destroys the decompression object.
void finishDecoder(DctDecoder& d) {
  if (setjmp(d.jump)) {
    jpeg_destroy_decompress(&d.cinfo);
    d.created = false;
    return;
  }
  if (d.cinfo.output_scanline < d.cinfo.output_height) {
    jpeg_abort_decompress(&d.cinfo);
  } else {
    jpeg_finish_decompress(&d.cinfo);
  }
  jpeg_destroy_decompress(&d.cinfo);
  d.created = false;
}

}  // namespace

DCTStream::DCTStream(std::unique_ptr<Stream> source, int colorTransform)
    : FilterStream(std::move(source)), colorTransform_(colorTransform) {}

DCTStream::~DCTStream() { releaseDecoder(); }

std::unique_ptr<Stream> DCTStream::copy() const { return std::make_unique<DCTStream>(copySource(), colorTransform_); }

void DCTStream::releaseDecoder() {
  if (decoder_ && decoder_->created) jpeg_destroy_decompress(&decoder_->cinfo);
  decoder_.reset();
  clearWindow();
}

void DCTStream::setScale(int eighths) { scaleEighths_ = std::clamp(eighths, 1, 8); }

int DCTStream::getImageWidth() const { return decoder_ ? static_cast<int>(decoder_->cinfo.image_width) : 0; }
int DCTStream::getImageHeight() const { return decoder_ ? static_cast<int>(decoder_->cinfo.image_height) : 0; }
int DCTStream::getOutputWidth() const { return decoder_ ? static_cast<int>(decoder_->cinfo.output_width) : 0; }
int DCTStream::getOutputHeight() const { return decoder_ ? static_cast<int>(decoder_->cinfo.output_height) : 0; }

void DCTStream::reset() {
  // Nothing was read since the last reset: the decoder stands at the first row already.
  if (untouched_ && decoder_ && decoder_->eighths == scaleEighths_) return;
  untouched_ = false;
  releaseDecoder();
  FilterStream::reset();
  auto decoder = std::make_unique<DctDecoder>();
  decoder->source = &source();
  if (source().isEmbedded()) decoder->inputSize = 1;
  if (!startDecoder(*decoder, colorTransform_, scaleEighths_)) {
    errorCode_ = kStartFailed;
    return;
  }
  // libjpeg bounds both factors (65500 pixels, 10 components), so the product always fits.
  decoder->rowSize = static_cast<std::size_t>(decoder->cinfo.output_width) *
                     static_cast<std::size_t>(decoder->cinfo.output_components);
  decoder_ = std::move(decoder);
  untouched_ = true;
}

bool DCTStream::rowsRemain() const {
  return decoder_ && decoder_->cinfo.output_scanline < decoder_->cinfo.output_height;
}

bool DCTStream::readRow(std::uint8_t* row) {
  if (readScanline(*decoder_, row)) return true;
  releaseDecoder();
  return false;
}

bool DCTStream::fillBuffer() {
  untouched_ = false;
  if (!rowsRemain()) return false;
  std::vector<std::uint8_t>& row = decoder_->row;
  if (row.empty()) row.resize(decoder_->rowSize);
  if (!readRow(row.data())) return false;
  setWindow(row.data(), row.data() + row.size());
  return true;
}

std::size_t DCTStream::readBlock(std::span<std::uint8_t> out) {
  untouched_ = false;
  std::size_t done = 0;
  // Whole rows are decoded straight into out; a part row goes through the row buffer.
  while (rowsRemain() && out.size() - done >= decoder_->rowSize) {
    if (!readRow(out.data() + done)) return done;
    done += decoder_->rowSize;
  }
  if (done < out.size()) done += FilterStream::readBlock(out.subspan(done));
  return done;
}

void DCTStream::close() {
  untouched_ = false;
  if (decoder_) {
    finishDecoder(*decoder_);
    releaseDecoder();
  }
  FilterStream::close();
}
