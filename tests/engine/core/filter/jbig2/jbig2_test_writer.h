#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/filter/fax/fax_test_images.h"

namespace jbig2test {

// Writers of JBIG2 data for the tests: segments and the arithmetic encoder of the standard (ITU-T T.88, annex E),
// which the decoder under test must invert.

// Appends big-endian numbers.
void putUnsigned(Bytes& out, std::uint64_t value, int bytes);

// One segment: header and data. Referred-to segments use the short form up to 4 and the long form above.
Bytes segment(std::uint32_t number, int type, const std::vector<std::uint32_t>& referred, const Bytes& data,
              std::optional<std::uint32_t> length = std::nullopt);

// A page information segment's data.
Bytes pageInfo(std::uint32_t width, std::uint32_t height, bool defaultPixel = false, std::uint16_t striping = 0);

// The region segment information field.
Bytes regionInfo(std::uint32_t width, std::uint32_t height, std::uint32_t x, std::uint32_t y, int op = 0);

class MqEncoder {
 public:
  MqEncoder();
  void encode(std::vector<std::uint8_t>& contexts, std::uint32_t context, int bit);
  // The integer procedure's coding (annex A.2) over 512 contexts; nothing codes the out-of-band value.
  void encodeInt(std::vector<std::uint8_t>& contexts, std::optional<std::int32_t> value);
  void encodeIaid(std::vector<std::uint8_t>& contexts, int codeLength, std::uint32_t value);
  // Ends the data with the 0xFF 0xAC marker and answers it.
  Bytes finish();

 private:
  void renormalise();
  void byteOut();

  Bytes bytes_;
  std::uint32_t a_ = 0x8000;
  std::uint32_t c_ = 0;
  int ct_ = 12;
};

// Codes the bitmap as a generic region with the template and its default adaptive pixels, with the encoder and
// contexts given (a symbol dictionary codes all its bitmaps with one encoder).
void encodeGenericInto(MqEncoder& encoder, std::vector<std::uint8_t>& contexts, const TestBitmap& image, int templateId,
                       bool typicalPrediction);

// A generic region of the bitmap coded with the template, its default adaptive pixels and typical prediction, the
// contexts worked out pixel by pixel as the standard describes them.
Bytes encodeGenericRegion(const TestBitmap& image, int templateId, bool typicalPrediction);

}  // namespace jbig2test
