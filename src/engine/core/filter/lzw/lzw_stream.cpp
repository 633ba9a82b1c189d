/*
 * Turns variable-width LZW codes into bytes, served either directly through the stream window or
 * by way of a row predictor. processNextCode expands one code into seq, decodeMore gathers
 * expansions in the decoder's output, and fillBuffer exposes them. With a predictor, fillBuffer
 * asks it for a row instead, and the predictor pulls its bytes back through readRaw. The fill and
 * taken marks keep track of what has been handed out.
 */
#include "engine/core/filter/lzw/lzw_stream.h"

#include <algorithm>
#include <cstring>

#include "engine/core/base/error.h"

LZWStream::LZWStream(std::unique_ptr<Stream> source, int predictor, int columns, int colors, int bitsPerComponent,
                     int earlyChange)
    : FilterStream(std::move(source)),
      predictorKind_(predictor),
      columns_(columns),
      colors_(colors),
      bitsPerComponent_(bitsPerComponent),
      early_(earlyChange) {
  if (predictor != 1) predictor_ = RowPredictor::make(*this, predictor, columns, colors, bitsPerComponent);
}

std::unique_ptr<Stream> LZWStream::copy() const {
  return std::make_unique<LZWStream>(copySource(), predictorKind_, columns_, colors_, bitsPerComponent_, early_);
}

void LZWStream::reset() {
  FilterStream::reset();
  if (predictor_) predictor_->reset();
  // The decoder stays allocated; emptying the marks drops bytes decoded before the reset.
  if (decoder_) decoder_->fill = decoder_->taken = 0;
  eof_ = false;
  inputBuf_ = 0;
  inputBits_ = 0;
  clearTable();
}

void LZWStream::clearTable() {
  nextCode_ = 258;
  nextBits_ = 9;
  seqLength_ = 0;
  first_ = true;
}

int LZWStream::getCode() {
  while (inputBits_ < nextBits_) {
    const int c = source().getChar();
    if (c == EOF) return EOF;
    inputBuf_ = (inputBuf_ << 8) | static_cast<std::uint32_t>(c);
    inputBits_ += 8;
  }
  // Codes are packed most significant bit first, and unused low bits wait for the next call: two
  // bytes hold a 9-bit code and leave 7 bits.
  inputBits_ -= nextBits_;
  const int code = static_cast<int>((inputBuf_ >> inputBits_) & ((1u << nextBits_) - 1));
  inputBuf_ &= (1u << inputBits_) - 1;
  return code;
}

bool LZWStream::processNextCode() {
  int code;
  while (true) {
    if (eof_) return false;
    code = getCode();
    if (code == EOF || code == kEndOfData) {
      eof_ = true;
      return false;
    }
    if (code != kClearTable) break;
    clearTable();
  }
  // Without this check the new entry below would be written past the end of the table.
  if (nextCode_ >= kTableSize) {
    error(errSyntaxError, getPos(), "Bad LZW stream - expected clear-table code");
    clearTable();
  }
  auto& table = decoder_->table;
  auto& seq = decoder_->seq;
  // Taken before seqLength_ changes: the new entry is the previous string plus one byte.
  const int nextLength = seqLength_ + 1;
  if (code < 256) {
    seq[0] = static_cast<std::uint8_t>(code);
    seqLength_ = 1;
  } else if (code < nextCode_) {
    seqLength_ = table[code].length;
    int j = code;
    // Follows the head links from the last byte to the first. If entry 258 is {2, 65, 66}, seq[1]
    // becomes 66 and j ends as 65, the first byte.
    for (int i = seqLength_ - 1; i > 0; --i) {
      seq[i] = table[j].tail;
      j = table[j].head;
    }
    seq[0] = static_cast<std::uint8_t>(j);
  } else if (code == nextCode_) {
    // The code names the entry about to be added. Its string is the previous one, still in seq,
    // plus that string's own first byte: 65 followed by 258 yields 65, then 65 65.
    seq[seqLength_] = static_cast<std::uint8_t>(newChar_);
    ++seqLength_;
  } else {
    error(errSyntaxError, getPos(), "Bad LZW stream - unexpected code");
    eof_ = true;
    return false;
  }
  newChar_ = seq[0];
  if (first_) {
    first_ = false;
  } else {
    table[nextCode_] = {nextLength, prevCode_, static_cast<std::uint8_t>(newChar_)};
    ++nextCode_;
    // With early_ 1 the codes widen to 10 bits once nextCode_ is 511, with 0 at 512. The 64-bit
    // sum cannot overflow, whatever early_ is.
    const std::int64_t reach = std::int64_t{nextCode_} + early_;
    if (reach >= 2048) {
      nextBits_ = 12;
    } else if (reach >= 1024) {
      nextBits_ = std::max(nextBits_, 11);
    } else if (reach >= 512) {
      nextBits_ = std::max(nextBits_, 10);
    }
  }
  prevCode_ = code;
  return true;
}

bool LZWStream::decodeMore() {
  if (!decoder_) decoder_ = std::make_unique<Decoder>();
  Decoder& d = *decoder_;
  d.fill = d.taken = 0;
  // The limit is tested before a string is added, so output has kTableSize spare bytes for the
  // last one.
  while (d.fill < kOutputSize && processNextCode()) {
    std::memcpy(d.output.data() + d.fill, d.seq.data(), static_cast<std::size_t>(seqLength_));
    d.fill += static_cast<std::size_t>(seqLength_);
  }
  return d.fill > 0;
}

std::size_t LZWStream::readRaw(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    if ((!decoder_ || decoder_->taken == decoder_->fill) && !decodeMore()) break;
    Decoder& d = *decoder_;
    const std::size_t n = std::min(out.size() - done, d.fill - d.taken);
    std::memcpy(out.data() + done, d.output.data() + d.taken, n);
    d.taken += n;
    done += n;
  }
  return done;
}

int LZWStream::getRawChar() {
  if (!predictor_) return getChar();
  std::uint8_t c;
  return readRaw(std::span(&c, 1)) == 1 ? c : EOF;
}

bool LZWStream::fillBuffer() {
  if (predictor_) {
    const auto row = predictor_->nextRow();
    setWindow(row);
    return !row.empty();
  }
  if (!decodeMore()) return false;
  setWindow(decoder_->output.data(), decoder_->output.data() + decoder_->fill);
  // The window now covers these bytes, so they count as taken.
  decoder_->taken = decoder_->fill;
  return true;
}
