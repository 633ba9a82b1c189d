/*
 * Inflates zlib data from the source and, if a predictor is set, serves the rows it rebuilds
 * instead of the inflated bytes. Both paths get their data from inflateInto, the one place that
 * calls inflate. window_ has two uses: without a predictor it is the window the stream's readers
 * see, with one it holds raw bytes for readRaw. reset opens the zlib state, and release ends it on
 * reset, close and destruction.
 */
#include "engine/core/filter/flate/flate_stream.h"

#include <algorithm>
#include <cstring>

#include "engine/core/base/error.h"

FlateStream::FlateStream(std::unique_ptr<Stream> source, int predictor, int columns, int colors, int bitsPerComponent)
    : FilterStream(std::move(source)),
      predictorKind_(predictor),
      columns_(columns),
      colors_(colors),
      bitsPerComponent_(bitsPerComponent) {
  if (predictor != 1) predictor_ = RowPredictor::make(*this, predictor, columns, colors, bitsPerComponent);
}

FlateStream::~FlateStream() { release(); }

std::unique_ptr<Stream> FlateStream::copy() const {
  return std::make_unique<FlateStream>(copySource(), predictorKind_, columns_, colors_, bitsPerComponent_);
}

void FlateStream::release() {
  // The flag pairs each inflateEnd with a successful inflateInit, so release may be called
  // repeatedly.
  if (zstreamOpen_) inflateEnd(&zstream_);
  zstreamOpen_ = false;
}

void FlateStream::reset() {
  // Stays true until inflateInit succeeds, so a failed reset leaves a stream that reads as empty.
  eof_ = true;
  rawNext_ = rawEnd_ = 0;
  FilterStream::reset();
  if (predictor_) predictor_->reset();
  release();
  // Also forgets input left unread in input_ from before the reset.
  zstream_ = z_stream{};
  if (inflateInit(&zstream_) != Z_OK) {
    error(errSyntaxError, getPos(), "Flate stream error: {0:s}", zstream_.msg ? zstream_.msg : "");
    return;
  }
  zstreamOpen_ = true;
  // A source read in place from its parent must not give up bytes beyond this stream's own.
  inputSize_ = source().isEmbedded() ? 1 : kInputSize;
  eof_ = false;
}

void FlateStream::close() {
  release();
  window_.reset();
  input_.reset();
  eof_ = true;
  FilterStream::close();
}

std::size_t FlateStream::inflateInto(std::span<std::uint8_t> out) {
  if (eof_) return 0;
  if (!input_) input_ = std::make_unique<std::uint8_t[]>(kInputSize);
  zstream_.next_out = out.data();
  // zlib counts in 32 bits, so a larger span is filled only in part by one call.
  zstream_.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size(), UINT32_MAX));
  while (!eof_ && zstream_.avail_out > 0) {
    if (zstream_.avail_in == 0) {
      zstream_.next_in = input_.get();
      zstream_.avail_in = static_cast<uInt>(source().getBlock(std::span(input_.get(), inputSize_)));
    }
    // Called even when the source gave nothing, since zlib may still hold output; once it can make
    // no progress it answers Z_BUF_ERROR.
    const int result = inflate(&zstream_, Z_SYNC_FLUSH);
    if (result == Z_OK) continue;
    if (result == Z_STREAM_END) {
      eof_ = true;
    } else if (result == Z_BUF_ERROR) {
      error(errSyntaxWarning, getPos(), "Unexpected end of data in flate stream");
    } else if (result == Z_DATA_ERROR && zstream_.avail_in == 0) {
      error(errSyntaxWarning, getPos(), "Flate stream error: {0:s}", zstream_.msg ? zstream_.msg : "");
    } else {
      eof_ = true;
      error(errSyntaxError, getPos(), "Flate stream error: {0:s}", zstream_.msg ? zstream_.msg : "");
    }
    break;
  }
  const std::size_t produced = static_cast<std::size_t>(zstream_.next_out - out.data());
  // This also ends the data after the two warnings above, which leave eof_ unset so that bytes
  // already produced are still delivered. Callers must pass a non-empty span, because an empty one
  // would end the data too.
  if (produced == 0) eof_ = true;
  return produced;
}

std::size_t FlateStream::readRaw(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    if (rawNext_ == rawEnd_) {
      if (!window_) window_ = std::make_unique<std::uint8_t[]>(kWindowSize);
      rawNext_ = 0;
      rawEnd_ = inflateInto(std::span(window_.get(), kWindowSize));
      if (rawEnd_ == 0) break;
    }
    const std::size_t n = std::min(out.size() - done, rawEnd_ - rawNext_);
    std::memcpy(out.data() + done, window_.get() + rawNext_, n);
    rawNext_ += n;
    done += n;
  }
  return done;
}

int FlateStream::getRawChar() {
  // Without a predictor the stream's own characters are already the raw ones, and readRaw would
  // compete with them for window_.
  if (!predictor_) return getChar();
  std::uint8_t c;
  return readRaw(std::span(&c, 1)) == 1 ? c : EOF;
}

bool FlateStream::fillBuffer() {
  if (predictor_) {
    const auto row = predictor_->nextRow();
    setWindow(row);
    return !row.empty();
  }
  if (!window_) window_ = std::make_unique<std::uint8_t[]>(kWindowSize);
  const std::size_t n = inflateInto(std::span(window_.get(), kWindowSize));
  setWindow(window_.get(), window_.get() + n);
  return n > 0;
}

std::size_t FlateStream::readBlock(std::span<std::uint8_t> out) {
  // Large reads inflate straight into the caller's buffer.
  if (predictor_ || out.size() < kWindowSize) return FilterStream::readBlock(out);
  std::size_t done = 0;
  while (done < out.size()) {
    // A short count is not the end, so only a call that gives nothing stops the loop.
    const std::size_t n = inflateInto(out.subspan(done));
    if (n == 0) break;
    done += n;
  }
  return done;
}
