#pragma once

#include <cstdint>

// The code tables of bi-level facsimile coding (ITU-T T.4 modified Huffman runs, T.4 and T.6 two-dimensional
// modes), laid out for one direct lookup on the next bits of the input.

// One decoded code: its length in bits (0 when the bits start no code) and its value.
struct FaxCode {
  std::int8_t length;
  std::int16_t value;
};

// The modes of two-dimensional coding; a vertical mode's value is the offset of a1 from b1.
enum class FaxMode : std::int16_t { pass = 100, horizontal = 101 };
inline constexpr int kFaxVerticalBase = 10;  // vertical modes are kFaxVerticalBase + offset (-3 to 3)

// The end-of-line code, 000000000001.
inline constexpr std::uint32_t kFaxEndOfLine = 0x001;

// Look up a white run code in the next 12 bits, a black run code in the next 13, or a two-dimensional mode code in
// the next 7. Run values 0 to 63 terminate a run; 64 and above are make-up codes to be followed by more.
FaxCode faxWhiteCode(std::uint32_t next12);
FaxCode faxBlackCode(std::uint32_t next13);
FaxCode faxModeCode(std::uint32_t next7);
