#include "engine/core/filter/fax/fax_decoder.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "engine/core/filter/fax/fax_codes.h"

namespace {

constexpr int kLargestColumns = 2147483645;

int clampColumns(int columns) { return std::clamp(columns, 1, kLargestColumns); }

std::string formatted(const char* format, long long value) {
  char text[96];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

FaxDecoder::FaxDecoder(const FaxParams& params, ByteSource& source, std::size_t chunk, Report report)
    : params_(params),
      columns_(clampColumns(params.columns)),
      report_(std::move(report)),
      reader_(source, chunk),
      mask_(params.blackIs1 ? 0xFF : 0x00) {
  if (columns_ > kMaxColumns) {
    report_(formatted("CCITTFax stream is too wide to decode (%lld columns)", columns_));
    return;
  }
  coder_.emplace(columns_, [this](FaxFault fault, std::int64_t value) { reportFault(fault, value); });
  row_.resize(static_cast<std::size_t>((columns_ + 7) / 8));
  rowPos_ = row_.size();
}

void FaxDecoder::reportFault(FaxFault fault, std::int64_t value) {
  switch (fault) {
    case FaxFault::badWhiteCode:
      report_(formatted("Bad white code (%04llx) in CCITTFax stream", value & 0xFFFF));
      break;
    case FaxFault::badBlackCode:
      report_(formatted("Bad black code (%04llx) in CCITTFax stream", value & 0xFFFF));
      break;
    case FaxFault::badModeCode:
      report_(formatted("Bad two dim code (%04llx) in CCITTFax stream", value & 0xFFFF));
      break;
    case FaxFault::rowTooLong:
      report_(formatted("CCITTFax row is wrong length (%lld)", value));
      break;
    case FaxFault::leftOfStart:
      report_("Invalid CCITTFax code");
      break;
  }
}

void FaxDecoder::restart() {
  reader_.restart();
  rowPos_ = row_.size();
  rowCount_ = 0;
  eof_ = !coder_;
  if (!coder_) return;
  coder_->restart();
  endOfLine_ = params_.endOfLine;
  nextTwoDim_ = params_.k < 0;
  while (reader_.look(12) == 0) reader_.eat(1);
  // Data that starts with an end-of-line code has them before every row.
  if (reader_.look(12) == static_cast<int>(kFaxEndOfLine)) {
    reader_.eat(12);
    endOfLine_ = true;
  }
  if (params_.k > 0) {
    nextTwoDim_ = reader_.look(1) == 0;
    reader_.eat(1);
  }
}

std::size_t FaxDecoder::read(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    if (rowPos_ == row_.size()) {
      if (!readRow()) break;
      coder_->packRow(row_.data(), mask_);
      rowPos_ = 0;
    }
    const std::size_t n = std::min(out.size() - filled, row_.size() - rowPos_);
    std::copy_n(row_.begin() + static_cast<std::ptrdiff_t>(rowPos_), n,
                out.begin() + static_cast<std::ptrdiff_t>(filled));
    rowPos_ += n;
    filled += n;
  }
  return filled;
}

bool FaxDecoder::readRow() {
  if (eof_) return false;
  if (nextTwoDim_) {
    if (!coder_->decodeTwoDimRow(reader_)) eof_ = true;
  } else {
    coder_->decodeOneDimRow(reader_);
  }
  bool sawEndOfLine = false;
  endRow(sawEndOfLine);
  // A damaged row whose end-of-line code was already found needs no search: the next row starts right here.
  if (!endBlock(sawEndOfLine) && coder_->rowFailed() && endOfLine_ && !sawEndOfLine && !resynchronise()) return false;
  ++rowCount_;
  return true;
}

// Skips what follows a row up to the next row: fill bits, an end-of-line code, the alignment and the row's tag bit.
void FaxDecoder::endRow(bool& sawEndOfLine) {
  if (!params_.endOfBlock && params_.rows > 0 && rowCount_ == params_.rows - 1) {
    eof_ = true;
  } else if (endOfLine_ || !params_.byteAlign) {
    // Byte-aligned data without end-of-line codes is not searched: zero fill bits followed by a row starting with
    // zeros would look like one.
    int next = reader_.look(12);
    if (endOfLine_) {
      while (next != FaxBitReader::kEnd && next != static_cast<int>(kFaxEndOfLine)) {
        reader_.eat(1);
        next = reader_.look(12);
      }
    } else {
      while (next == 0) {
        reader_.eat(1);
        next = reader_.look(12);
      }
    }
    if (next == static_cast<int>(kFaxEndOfLine)) {
      reader_.eat(12);
      sawEndOfLine = true;
    }
  }
  if (params_.byteAlign && !sawEndOfLine) reader_.alignToByte();
  if (reader_.look(1) == FaxBitReader::kEnd) eof_ = true;
  if (!eof_ && params_.k > 0) {
    nextTwoDim_ = reader_.look(1) == 0;
    reader_.eat(1);
  }
}

// The end-of-block sequence: T.6's two end-of-line codes, or T.4's six. True when it was found.
bool FaxDecoder::endBlock(bool sawEndOfLine) {
  if (!params_.endOfBlock) return false;
  if (!endOfLine_ && params_.byteAlign && reader_.look(24) == 0x001001) {
    reader_.eat(12);
    sawEndOfLine = true;
  }
  if (!sawEndOfLine || reader_.look(12) != static_cast<int>(kFaxEndOfLine)) return false;
  const auto eatTag = [this] {
    if (params_.k > 0) {
      reader_.look(1);
      reader_.eat(1);
    }
  };
  reader_.eat(12);
  eatTag();
  if (params_.k >= 0) {
    for (int i = 0; i < 4; ++i) {
      if (reader_.look(12) != static_cast<int>(kFaxEndOfLine)) report_("Bad RTC code in CCITTFax stream");
      reader_.eat(12);
      eatTag();
    }
  }
  eof_ = true;
  return true;
}

// After a damaged row in data with end-of-line codes, continue at the next end-of-line code.
bool FaxDecoder::resynchronise() {
  for (;;) {
    const int next = reader_.look(13);
    if (next == FaxBitReader::kEnd) {
      eof_ = true;
      return false;
    }
    if ((next >> 1) == static_cast<int>(kFaxEndOfLine)) break;
    reader_.eat(1);
  }
  reader_.eat(12);
  if (params_.k > 0) {
    nextTwoDim_ = reader_.look(1) == 0;
    reader_.eat(1);
  }
  return true;
}
