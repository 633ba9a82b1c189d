#pragma once

#include <memory>
#include <span>

#include "book/annots/geometry/quad.h"
#include "engine/core/geometry/rect.h"
#include "engine/core/object/object.h"

class GfxImageColorMap;
class XDocEdit;
class XVeltoWriter;

// Which pixels a re-encoding blanks.
enum class BlankScope : int {
  // Only those under the erase areas: an erased image may be shown elsewhere, whole.
  Erased = 0,
  // Those under the erase areas and those that no drawing showed: an export carries nothing unseen.
  ErasedAndHidden = 1,
};

// What a re-encoding takes from an image's usage record. The spans and maps must outlive the call.
struct ImageReencodeSource {
  Ref ref = Ref::none();
  // The part of the unit square that the drawings showed.
  DRect visibleBox{0, 0, 1, 1};
  // Erase areas in the unit square.
  std::span<const TQuad> eraseHits;
  // Captured by the rewriter when the image needed it; without a colour map only a stencil mask is re-encoded.
  std::shared_ptr<GfxImageColorMap> colorMap;
  std::shared_ptr<GfxImageColorMap> softMaskColorMap;
};

enum class [[nodiscard]] ReencodeResult : int{
    // Nothing was to be done: no image stream, or no colour map to read it with.
    Unchanged = 0,
    // The writer holds the image (and its masks) with the blank pixels written blank.
    Reencoded = 1,
    // The samples could not be re-encoded; the image is as it was, and the job must fail.
    Failed = 2,
};

// Re-encodes the image and every mask it carries (soft masks, stencil masks given as Mask) with their blank pixels
// blank, in the writer's object for the image, so that it keeps its number and every page that draws it sees the
// change. Blank is the lightest pixel that the image can show (in a palette, its lightest entry), nothing painted
// in a stencil mask and transparent in a soft mask. Rows that the data lacks are written blank. One-component 1-bit
// images become CCITT Group 4; JPEG images stay JPEG; a JPEG 2000 image becomes JPEG, or Flate when it holds palette
// indices, with the colour space in effect written; anything else becomes Flate, at 8 bits a sample, with a colour-key
// Mask over the new samples.
ReencodeResult reencodeImage(XDocEdit& edit, XVeltoWriter& writer, const ImageReencodeSource& source, BlankScope scope);
