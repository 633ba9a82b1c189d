#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class CachedBlockStream;

// How a PDF sound stores its samples (ISO 32000-1, 13.3): unsigned values, two's complement, or 8-bit mu-law or
// A-law codes, most significant byte first.
enum class SoundEncoding : int { Raw = 0, Signed = 1, MuLaw = 2, ALaw = 3 };

// Writes PDF sound samples as a RIFF/WAVE image into a block stream: a provisional header, the samples converted to
// WAVE's own form (8-bit unsigned, wider samples signed and least significant byte first) in blocks of 1024, then
// the final header. One thread uses it at a time.
class CWaveMaker {
 public:
  static constexpr int kHeaderSize = 58;
  static constexpr int kBufferSamples = 1024;

  // bitsPerSample is rounded down to whole bytes; channels must be 1 or more.
  CWaveMaker(int rate, int channels, int bitsPerSample, SoundEncoding encoding);

  // Writes the provisional header at the output's position; false when the write fails.
  [[nodiscard]] bool begin(CachedBlockStream& out);
  // One sample of one channel as the PDF stores it (bytesPerSample() bytes).
  void putSample(std::span<const std::uint8_t> sample);
  // Writes what is buffered, the pad byte and the final header at position 0; false when begin() was not called,
  // any write failed or the data outgrew what WAVE can describe.
  [[nodiscard]] bool end();

  int bytesPerSample() const { return bytesPerSample_; }

 private:
  void fillHeader(std::uint32_t riffLength, std::uint32_t frames, std::uint32_t dataLength);
  bool write(std::span<const std::uint8_t> bytes);
  void flush();

  int rate_;
  int channels_;
  int bytesPerSample_;
  SoundEncoding encoding_;
  CachedBlockStream* out_ = nullptr;
  std::int64_t samplesWritten_ = 0;
  std::array<std::uint8_t, kHeaderSize> header_{};
  std::vector<std::uint8_t> buffer_;
  int samplesBuffered_ = 0;
  bool failed_ = false;
};
