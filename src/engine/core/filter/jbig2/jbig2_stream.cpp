/*
 * Decodes the whole JBIG2 image on reset and then hands it out as one window. The globals and the
 * source are each read to their end first, because the decoder takes both as complete byte
 * vectors. The decoded page is inverted into output_, which fillBuffer serves a single time per
 * reset; before the first reset output_ is empty and fillBuffer reports the end.
 */
#include "engine/core/filter/jbig2/jbig2_stream.h"

#include <array>
#include <vector>

#include "engine/core/base/error.h"
#include "engine/core/filter/jbig2/jbig2_decoder.h"

namespace {

std::vector<std::uint8_t> readAll(Stream& stream) {
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 16384> block;
  while (const int n = stream.getBlock(block)) bytes.insert(bytes.end(), block.begin(), block.begin() + n);
  return bytes;
}

}  // namespace

JBIG2Stream::JBIG2Stream(std::unique_ptr<Stream> source, Object globals)
    : FilterStream(std::move(source)), globals_(std::move(globals)) {}

JBIG2Stream::~JBIG2Stream() = default;

std::unique_ptr<Stream> JBIG2Stream::copy() const { return std::make_unique<JBIG2Stream>(copySource(), globals_); }

void JBIG2Stream::reset() {
  std::vector<std::uint8_t> globals;
  if (globals_.isStream()) {
    Stream* stream = globals_.getStream();
    stream->reset();
    globals = readAll(*stream);
    stream->close();
  }
  source().reset();
  const std::vector<std::uint8_t> data = readAll(source());
  Jbig2Decoder decoder(
      [this](const std::string& message) { error(errSyntaxError, source().getPos(), "{0:s}", message); });
  page_ = decoder.decode(globals, data);
  // Cleared even when decoding gave no page, so a failed reset yields an empty stream and not the
  // bytes of an earlier one.
  output_.clear();
  if (page_) {
    // Black is 1 in the page and 0 in an image's samples.
    output_.assign(page_->bytes().begin(), page_->bytes().end());
    for (std::uint8_t& byte : output_) byte = static_cast<std::uint8_t>(~byte);
  }
  served_ = false;
  clearWindow();
}

void JBIG2Stream::close() {
  page_.reset();
  output_.clear();
  output_.shrink_to_fit();
  clearWindow();
  FilterStream::close();
}

bool JBIG2Stream::fillBuffer() {
  if (served_ || output_.empty()) return false;
  served_ = true;
  setWindow(output_);
  return true;
}
