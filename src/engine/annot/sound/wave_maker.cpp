#include "engine/annot/sound/wave_maker.h"

#include <cstring>
#include <limits>

#include "engine/core/cache/cached_block_stream.h"

namespace {

// The RIFF length field counts 50 header bytes after itself besides the data and its pad byte.
constexpr std::int64_t kMaxDataLength = std::numeric_limits<std::uint32_t>::max() - 51;

void put16(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
  put16(at, value & 0xffff);
  put16(at + 2, value >> 16);
}

int formatTag(SoundEncoding encoding) {
  switch (encoding) {
    case SoundEncoding::MuLaw:
      return 7;
    case SoundEncoding::ALaw:
      return 6;
    default:
      return 1;  // PCM
  }
}

}  // namespace

CWaveMaker::CWaveMaker(int rate, int channels, int bitsPerSample, SoundEncoding encoding)
    : rate_(rate), channels_(channels), bytesPerSample_(bitsPerSample / 8), encoding_(encoding) {}

bool CWaveMaker::begin(CachedBlockStream& out) {
  if (channels_ < 1 || bytesPerSample_ < 1) return false;
  out_ = &out;
  samplesWritten_ = 0;
  samplesBuffered_ = 0;
  failed_ = false;
  buffer_.assign(static_cast<std::size_t>(bytesPerSample_) * kBufferSamples, 0);
  fillHeader(0, 0, 0);
  return write(header_);
}

void CWaveMaker::fillHeader(std::uint32_t riffLength, std::uint32_t frames, std::uint32_t dataLength) {
  std::uint8_t* h = header_.data();
  std::memcpy(h, "RIFF", 4);
  put32(h + 4, riffLength);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 18);
  put16(h + 20, static_cast<std::uint32_t>(formatTag(encoding_)));
  put16(h + 22, static_cast<std::uint32_t>(channels_));
  put32(h + 24, static_cast<std::uint32_t>(rate_));
  put32(h + 28, static_cast<std::uint32_t>(static_cast<std::int64_t>(rate_) * bytesPerSample_ * channels_));
  put16(h + 32, static_cast<std::uint32_t>(bytesPerSample_ * channels_));
  put16(h + 34, static_cast<std::uint32_t>(bytesPerSample_ * 8));
  put16(h + 36, 0);
  std::memcpy(h + 38, "fact", 4);
  put32(h + 42, 4);
  put32(h + 46, frames);
  std::memcpy(h + 50, "data", 4);
  put32(h + 54, dataLength);
}

void CWaveMaker::putSample(std::span<const std::uint8_t> sample) {
  const auto n = static_cast<std::size_t>(bytesPerSample_);
  if (!out_ || failed_ || sample.size() < n) return;
  if ((samplesWritten_ + 1) * bytesPerSample_ > kMaxDataLength) {
    failed_ = true;
    return;
  }
  std::uint8_t* slot = buffer_.data() + static_cast<std::size_t>(samplesBuffered_) * n;
  const bool codes = encoding_ == SoundEncoding::MuLaw || encoding_ == SoundEncoding::ALaw;
  if (n == 1 || codes) {
    std::memcpy(slot, sample.data(), n);
    // WAVE's 8-bit PCM is unsigned.
    if (n == 1 && encoding_ == SoundEncoding::Signed) slot[0] ^= 0x80;
  } else {
    for (std::size_t i = 0; i < n; ++i) slot[i] = sample[n - 1 - i];
    // Wider PCM is signed: an unsigned value moves down by half its range.
    if (encoding_ == SoundEncoding::Raw) slot[n - 1] ^= 0x80;
  }
  ++samplesWritten_;
  if (++samplesBuffered_ == kBufferSamples) flush();
}

void CWaveMaker::flush() {
  const auto length = static_cast<std::size_t>(samplesBuffered_) * static_cast<std::size_t>(bytesPerSample_);
  if (length > 0 && !write(std::span(buffer_.data(), length))) failed_ = true;
  samplesBuffered_ = 0;
}

bool CWaveMaker::write(std::span<const std::uint8_t> bytes) {
  return out_->writeBytes(bytes) == static_cast<std::int64_t>(bytes.size()) && out_->isOk();
}

bool CWaveMaker::end() {
  if (!out_) return false;
  flush();
  const std::int64_t dataLength = samplesWritten_ * bytesPerSample_;
  const int pad = static_cast<int>(dataLength & 1);
  if (pad && !failed_) {
    const std::uint8_t zero = 0;
    if (!write(std::span(&zero, 1))) failed_ = true;
  }
  if (failed_) return false;
  fillHeader(static_cast<std::uint32_t>(50 + dataLength + pad), static_cast<std::uint32_t>(samplesWritten_ / channels_),
             static_cast<std::uint32_t>(dataLength));
  return out_->writeAt(header_, 0) == kHeaderSize && out_->isOk();
}
