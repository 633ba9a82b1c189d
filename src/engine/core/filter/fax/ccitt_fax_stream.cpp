/*
 * Feeds the source's bytes to the fax decoder and passes its packed rows on, through the window
 * buffer or straight into the caller's block; until the first reset there is no decoder and reads
 * yield nothing.
 */
#include "engine/core/filter/fax/ccitt_fax_stream.h"

#include "engine/core/base/error.h"

CCITTFaxStream::CCITTFaxStream(std::unique_ptr<Stream> source, const FaxParams& params)
    : FilterStream(std::move(source)), params_(params), input_(this->source()) {}

CCITTFaxStream::~CCITTFaxStream() = default;

std::unique_ptr<Stream> CCITTFaxStream::copy() const { return std::make_unique<CCITTFaxStream>(copySource(), params_); }

void CCITTFaxStream::reset() {
  source().reset();
  clearWindow();
  if (!decoder_) {
    // A source read in place is taken a byte at a time, so that nothing after the image is consumed.
    decoder_ = std::make_unique<FaxDecoder>(
        params_, input_, source().isEmbedded() ? 1 : 4096,
        [this](const std::string& message) { error(errSyntaxError, source().getPos(), "{0:s}", message); });
  }
  // The source has to be rewound by now, because restart at once reads past leading fill bits and
  // an end-of-line code.
  decoder_->restart();
}

bool CCITTFaxStream::fillBuffer() {
  if (!decoder_) return false;
  if (buffer_.empty()) buffer_.resize(std::max<std::size_t>(decoder_->rowBytes(), 4096));
  const std::size_t n = decoder_->read(buffer_);
  setWindow(buffer_.data(), buffer_.data() + n);
  return n > 0;
}

std::size_t CCITTFaxStream::readBlock(std::span<std::uint8_t> out) { return decoder_ ? decoder_->read(out) : 0; }
