/*
 * Decodes one facsimile row at a time into coding_, a list of the columns where the colour
 * changes, and packs that list into pixels. The row decoders turn codes into positions, which
 * addPixels and addPixelsLeft clamp to the row and store. decodeTwoDimRow first copies the
 * previous row into reference_, so rows must be decoded in order, and packRow must run before the
 * next row overwrites coding_.
 */
#include "engine/core/filter/fax/fax_row_coder.h"

#include <algorithm>
#include <cstring>

#include "engine/core/filter/fax/fax_codes.h"

namespace {

// Longest run that a row can use; longer sums of make-up codes are damaged data and stop growing here, so that
// adding them to a position never overflows.
constexpr std::int64_t kRunCap = std::int64_t{1} << 32;

constexpr int kWhite = 0;
constexpr int kBlack = 1;

// Sets the pixels [begin, end) of a packed row to 1.
void setPixels(std::uint8_t* row, int begin, int end) {
  if (begin >= end) return;
  const int firstByte = begin >> 3;
  const int lastByte = (end - 1) >> 3;
  // For begin 3 and end 6, head is 0x1F and tail 0xFC; their overlap 0x1C sets just pixels 3 to 5.
  const std::uint8_t head = static_cast<std::uint8_t>(0xFF >> (begin & 7));
  const std::uint8_t tail = static_cast<std::uint8_t>(0xFF << (7 - ((end - 1) & 7)));
  if (firstByte == lastByte) {
    row[firstByte] |= head & tail;
    return;
  }
  row[firstByte] |= head;
  std::memset(row + firstByte + 1, 0xFF, static_cast<std::size_t>(lastByte - firstByte - 1));
  row[lastByte] |= tail;
}

}  // namespace

FaxRowCoder::FaxRowCoder(int columns, Report report)
    : columns_(std::max(columns, 1)),
      report_(std::move(report)),
      coding_(static_cast<std::size_t>(columns_) + 1),
      reference_(static_cast<std::size_t>(columns_) + 3) {
  restart();
}

void FaxRowCoder::restart() {
  coding_[0] = columns_;
  a0i_ = 0;
  failed_ = false;
}

// Moves the end of the current span right to a1. The parity of a0i_ is the span's colour, even for
// white, so an empty run adds no element: after black up to 5, a white run of 0 and a black run of
// 3 extend the same black element to 8.
void FaxRowCoder::addPixels(std::int64_t a1, int colour) {
  if (a1 <= coding_[a0i_]) return;
  if (a1 > columns_) {
    report_(FaxFault::rowTooLong, a1);
    failed_ = true;
    a1 = columns_;
  }
  if ((a0i_ & 1) != colour) ++a0i_;
  coding_[a0i_] = static_cast<int>(a1);
}

// A vertical mode with a negative offset can put a1 before elements already set; those are dropped
// so that the list keeps rising.
void FaxRowCoder::addPixelsLeft(std::int64_t a1, int colour) {
  if (a1 >= coding_[a0i_]) {
    addPixels(a1, colour);
    return;
  }
  if (a1 < 0) {
    report_(FaxFault::leftOfStart, a1);
    failed_ = true;
    a1 = 0;
  }
  while (a0i_ > 0 && a1 <= coding_[a0i_ - 1]) --a0i_;
  coding_[a0i_] = static_cast<int>(a1);
}

// A make-up code of 128 and a terminating 5 give 133. Bad codes and the end of the data still
// count one pixel, so that the row advances.
int FaxRowCoder::readRun(FaxBitReader& reader, bool black) {
  std::int64_t total = 0;
  for (;;) {
    const int bits = reader.look(black ? 13 : 12);
    if (bits == FaxBitReader::kEnd) return static_cast<int>(total + 1);
    const FaxCode code =
        black ? faxBlackCode(static_cast<std::uint32_t>(bits)) : faxWhiteCode(static_cast<std::uint32_t>(bits));
    if (code.length <= 0) {
      report_(black ? FaxFault::badBlackCode : FaxFault::badWhiteCode, bits);
      reader.eat(1);
      return static_cast<int>(total + 1);
    }
    reader.eat(code.length);
    total = std::min(total + code.value, kRunCap);
    // One past the width is enough for addPixels to notice an overlong row.
    if (code.value < 64) return static_cast<int>(std::min<std::int64_t>(total, columns_ + std::int64_t{1}));
  }
}

int FaxRowCoder::readModeCode(FaxBitReader& reader) {
  const int bits = reader.look(7);
  if (bits != FaxBitReader::kEnd) {
    const FaxCode code = faxModeCode(static_cast<std::uint32_t>(bits));
    if (code.length > 0) {
      reader.eat(code.length);
      return code.value;
    }
  }
  report_(FaxFault::badModeCode, bits);
  return -1;
}

void FaxRowCoder::decodeOneDimRow(FaxBitReader& reader) {
  failed_ = false;
  coding_[0] = 0;
  a0i_ = 0;
  int colour = kWhite;
  while (coding_[a0i_] < columns_) {
    const int run = readRun(reader, colour == kBlack);
    addPixels(std::int64_t{coding_[a0i_]} + run, colour);
    colour ^= 1;
  }
}

bool FaxRowCoder::decodeTwoDimRow(FaxBitReader& reader) {
  failed_ = false;
  // The reference row ends with elements at the row's end, which stand for the changes beyond it.
  int last = 0;
  while (coding_[last] < columns_) {
    reference_[last] = coding_[last];
    ++last;
  }
  // In a row 8 wide with changes at 3 and 5, reference_ becomes 3, 5, 8, 8, 8 and b1Limit 3, so
  // b1i + 1, read in pass mode, still lands on a written element.
  reference_[last] = reference_[last + 1] = reference_[last + 2] = columns_;
  const int b1Limit = last + 1;

  coding_[0] = 0;
  a0i_ = 0;
  int b1i = 0;
  int colour = kWhite;
  // Steps of two keep b1 a change of the same direction while it moves to the right of a0.
  const auto skipPassed = [&] {
    while (reference_[b1i] <= coding_[a0i_] && reference_[b1i] < columns_) b1i += 2;
  };
  while (coding_[a0i_] < columns_) {
    const int mode = readModeCode(reader);
    if (mode < 0) {
      addPixels(columns_, kWhite);
      return false;
    }
    if (mode == static_cast<int>(FaxMode::pass)) {
      // The colour stays the same, so the next code extends this span.
      addPixels(reference_[b1i + 1], colour);
      if (reference_[b1i + 1] < columns_) b1i += 2;
    } else if (mode == static_cast<int>(FaxMode::horizontal)) {
      const int run1 = readRun(reader, colour == kBlack);
      const int run2 = readRun(reader, colour == kWhite);
      addPixels(std::int64_t{coding_[a0i_]} + run1, colour);
      if (coding_[a0i_] < columns_) addPixels(std::int64_t{coding_[a0i_]} + run2, colour ^ 1);
      skipPassed();
    } else if (const int offset = mode - kFaxVerticalBase; offset >= 0) {
      addPixels(std::int64_t{reference_[b1i]} + offset, colour);
      colour ^= 1;
      if (coding_[a0i_] < columns_) {
        ++b1i;
        skipPassed();
      }
    } else {
      addPixelsLeft(std::int64_t{reference_[b1i]} + offset, colour);
      colour ^= 1;
      if (coding_[a0i_] < columns_) {
        // Going left can leave an earlier change to the right of a0 again: with changes at 4 and 5
        // above, placing 2 and then 3 makes 4 the next b1. At index 0 the step goes right, which
        // switches the parity too.
        b1i += b1i > 0 ? -1 : 1;
        skipPassed();
      }
    }
    if (b1i > b1Limit) {
      // Damaged codes walked past the reference row: end the row here.
      report_(FaxFault::leftOfStart, b1i);
      failed_ = true;
      addPixels(columns_, kWhite);
    }
  }
  return true;
}

void FaxRowCoder::packRow(std::uint8_t* out, std::uint8_t mask) const {
  const int bytes = (columns_ + 7) / 8;
  std::memset(out, 0, static_cast<std::size_t>(bytes));
  int start = 0;
  for (int i = 0; start < columns_; ++i) {
    const int end = std::min(coding_[i], columns_);
    if ((i & 1) == kWhite) setPixels(out, start, end);
    start = std::max(start, end);
    // Elements after this one are left over from earlier rows.
    if (coding_[i] >= columns_) break;
  }
  if (mask) {
    for (int i = 0; i < bytes; ++i) out[i] ^= mask;
  }
}
