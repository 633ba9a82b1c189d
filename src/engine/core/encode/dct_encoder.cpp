/*
 * Compresses rows of samples with libjpeg and sends the result on in blocks of up to 4096 bytes.
 * put fills row_, writeRow gives each full row to the library, and the library empties its buffer
 * through the destination callbacks into deliver, which passes the bytes to the next link. Library
 * errors jump back to guarded, whose callers store a code in error_. begin must precede put, and
 * finish completes the image before it finishes the next link.
 */
#include "engine/core/encode/dct_encoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
// The library's header needs the C stream types declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>

namespace {
constexpr std::size_t kDestinationSize = 4096;
}

struct CDCTEncoder::Compressor {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  jpeg_destination_mgr destination{};
  std::jmp_buf failed;
  CDCTEncoder* owner = nullptr;
  std::uint8_t buffer[kDestinationSize];
  bool created = false;
  int width = 0;
  int height = 0;
  int components = 3;
  std::uint8_t* row = nullptr;
};

namespace {

CDCTEncoder::Compressor& compressorOf(j_compress_ptr info) {
  return *static_cast<CDCTEncoder::Compressor*>(info->client_data);
}

// The library ends the process on errors by default; here the image is abandoned and the code kept.
[[noreturn]] void onError(j_common_ptr common) {
  auto& c = *static_cast<CDCTEncoder::Compressor*>(common->client_data);
  std::longjmp(c.failed, 1);
}

void onMessage(j_common_ptr) {}

void initDestination(j_compress_ptr info) {
  auto& c = compressorOf(info);
  info->dest->next_output_byte = c.buffer;
  info->dest->free_in_buffer = kDestinationSize;
}

// Runs one step of the library; false when it failed (the library jumps back here instead of ending the process).
bool guarded(CDCTEncoder::Compressor* c, void (*step)(CDCTEncoder::Compressor*)) {
  // The jump target is good only while this frame is on the stack, so the library calls of a step
  // run inside it. The jump skips destructors, so a step must not hold objects that need one.
  if (setjmp(c->failed)) return false;
  step(c);
  return true;
}

}  // namespace

static boolean emptyDestination(j_compress_ptr info);
static void termDestination(j_compress_ptr info);

static void startCompressor(CDCTEncoder::Compressor* c) {
  jpeg_create_compress(&c->info);
  // Set only after creation succeeded, so destroy() does not hand the library a state that was not
  // set up.
  c->created = true;
  c->info.client_data = c;
  c->destination.init_destination = initDestination;
  c->destination.empty_output_buffer = emptyDestination;
  c->destination.term_destination = termDestination;
  c->info.dest = &c->destination;
  c->info.image_width = static_cast<JDIMENSION>(c->width);
  c->info.image_height = static_cast<JDIMENSION>(c->height);
  c->info.input_components = c->components;
  c->info.in_color_space = c->components == 1 ? JCS_GRAYSCALE : c->components == 4 ? JCS_CMYK : JCS_RGB;
  // The defaults depend on in_color_space and overwrite the quality, so this call sits between the
  // two.
  jpeg_set_defaults(&c->info);
  jpeg_set_quality(&c->info, CDCTEncoder::kQuality, TRUE);
  jpeg_start_compress(&c->info, TRUE);
}

static void writeScanline(CDCTEncoder::Compressor* c) {
  JSAMPROW rows[1] = {c->row};
  jpeg_write_scanlines(&c->info, rows, 1);
}

// components_ is settled before rowLength_, following the declaration order: 2 components count as
// 3, so a width of 100 makes rows of 300 bytes.
CDCTEncoder::CDCTEncoder(int components, std::unique_ptr<CEncoder> next, int width, int height)
    : CEncoder(std::move(next)),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      components_(components == 1 || components == 4 ? components : 3),
      rowLength_(components_ * width_) {}

CDCTEncoder::~CDCTEncoder() { destroy(); }

void CDCTEncoder::destroy() {
  if (compressor_ && compressor_->created) jpeg_destroy_compress(&compressor_->info);
  compressor_.reset();
}

int CDCTEncoder::begin() {
  if (begun_) return 0;
  begun_ = true;
  beginNext();
  row_.assign(static_cast<std::size_t>(rowLength_) * 2, 0);
  rowFill_ = 0;
  compressor_ = std::make_unique<Compressor>();
  Compressor& c = *compressor_;
  c.owner = this;
  c.info.client_data = &c;
  // The error handler must be in place before jpeg_create_compress, which can already fail.
  c.info.err = jpeg_std_error(&c.errors);
  c.errors.error_exit = onError;
  c.errors.output_message = onMessage;
  c.width = width_;
  c.height = height_;
  c.components = components_;
  if (!guarded(&c, startCompressor)) {
    // A code of 0 would read as success, hence the 1. It is copied before destroy() frees c.
    error_ = c.errors.msg_code ? c.errors.msg_code : 1;
    destroy();
    return 0;
  }
  return 1;
}

bool CDCTEncoder::writeRow() {
  Compressor& c = *compressor_;
  c.row = row_.data();
  if (!guarded(&c, writeScanline)) {
    error_ = c.errors.msg_code ? c.errors.msg_code : 1;
    destroy();
    return false;
  }
  rowFill_ = 0;
  if (!error_ && next() && next()->error()) error_ = next()->error();
  return !error_;
}

std::int64_t CDCTEncoder::put(std::span<const std::uint8_t> data) {
  if (!begun_ || error_ || !compressor_ || rowLength_ == 0) return 0;
  std::size_t done = 0;
  while (done < data.size()) {
    const std::size_t take = std::min(data.size() - done, static_cast<std::size_t>(rowLength_) - rowFill_);
    std::memcpy(row_.data() + rowFill_, data.data() + done, take);
    rowFill_ += take;
    done += take;
    if (rowFill_ == static_cast<std::size_t>(rowLength_) && !writeRow()) return 0;
  }
  return error_ ? 0 : static_cast<std::int64_t>(data.size());
}

int CDCTEncoder::finish() {
  if (!begun_) return 0;
  if (compressor_ && !error_) {
    if (rowFill_ > 0) {
      std::fill(row_.begin() + static_cast<std::ptrdiff_t>(rowFill_), row_.begin() + rowLength_, 0);
      writeRow();
    }
    // writeRow destroys the compressor when the library fails, hence the second check.
    if (compressor_) {
      Compressor& c = *compressor_;
      // Fails when fewer rows than the height were written; on success it sends the last partial
      // block through termDestination.
      if (!guarded(&c, [](Compressor* k) { jpeg_finish_compress(&k->info); })) {
        error_ = c.errors.msg_code ? c.errors.msg_code : 1;
      }
    }
  }
  destroy();
  begun_ = false;
  finishNext();
  if (!error_ && next() && next()->error()) error_ = next()->error();
  return error_ ? 0 : 1;
}

void CDCTEncoder::deliver(std::span<const std::uint8_t> data) {
  if (passOn(data) < static_cast<std::int64_t>(data.size()) && !error_) error_ = kErrShortWrite;
}

static boolean emptyDestination(j_compress_ptr info) {
  auto& c = compressorOf(info);
  // The library expects the whole buffer to go, whatever free_in_buffer says.
  c.owner->deliver(std::span<const std::uint8_t>(c.buffer, kDestinationSize));
  info->dest->next_output_byte = c.buffer;
  info->dest->free_in_buffer = kDestinationSize;
  // TRUE even after a short delivery, as FALSE would suspend the library; the error_ set by
  // deliver makes writeRow answer false.
  return TRUE;
}

static void termDestination(j_compress_ptr info) {
  auto& c = compressorOf(info);
  // With 1000 bytes still free, 3096 are sent.
  const std::size_t used = kDestinationSize - info->dest->free_in_buffer;
  if (used > 0) c.owner->deliver(std::span<const std::uint8_t>(c.buffer, used));
}
