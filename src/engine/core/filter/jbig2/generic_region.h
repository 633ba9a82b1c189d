#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/filter/jbig2/jbig2_bitmap.h"
#include "engine/core/filter/jbig2/jbig2_cursor.h"
#include "engine/core/filter/jbig2/mq_decoder.h"

using Jbig2Report = std::function<void(const std::string& message)>;

// An adaptive template pixel: its offset from the pixel being decoded.
struct AdaptivePixel {
  int dx;
  int dy;
};

// The parameters of generic region decoding (ITU-T T.88, 6.2).
struct GenericParams {
  bool mmr = false;
  std::int64_t width = 0;
  std::int64_t height = 0;
  int templateId = 0;
  bool typicalPrediction = false;
  const Jbig2Bitmap* skip = nullptr;
  std::array<AdaptivePixel, 4> adaptive{};
  std::int64_t mmrLength = -1;  // bytes of MMR data; negative: the data ends with an end-of-block code
};

// The parameters of generic refinement region decoding (ITU-T T.88, 6.3).
struct RefinementParams {
  std::int64_t width = 0;
  std::int64_t height = 0;
  int templateId = 0;
  const Jbig2Bitmap* reference = nullptr;
  std::int64_t referenceDx = 0;
  std::int64_t referenceDy = 0;
  bool typicalPrediction = false;
  std::array<AdaptivePixel, 2> adaptive{};
};

// The number of contexts of a generic template and of a refinement template.
std::size_t genericContextCount(int templateId);
std::size_t refinementContextCount(int templateId);

// Decodes a generic region from the cursor: with MMR coding from the cursor's bytes, else with the arithmetic
// decoder, which the caller has started. Nothing when the size is refused.
std::optional<Jbig2Bitmap> decodeGenericRegion(const GenericParams& params, Jbig2Cursor& cursor, MqDecoder& mq,
                                               MqContexts& contexts, const Jbig2Report& report);

// Decodes a refinement of the reference bitmap with the started arithmetic decoder.
std::optional<Jbig2Bitmap> decodeRefinementRegion(const RefinementParams& params, MqDecoder& mq, MqContexts& contexts);
