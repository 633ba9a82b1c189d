#include "engine/core/filter/jpx/jpx_stream.h"

#include <malloc.h>

#include <array>
#include <vector>

#include "engine/core/base/error.h"
#include "engine/core/filter/jpx/jpx_image_params.h"

namespace {

// Decoded images of this size or more hand the decoder's freed memory back to the system.
constexpr std::size_t kReturnMemoryAfterBytes = std::size_t{1} << 20;

std::vector<std::uint8_t> readAll(Stream& stream) {
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 10240> block;
  while (const int n = stream.getBlock(block)) bytes.insert(bytes.end(), block.begin(), block.begin() + n);
  return bytes;
}

// The components of a colour space as an image dictionary names it; 0 when it cannot be told from the value alone
// (a resource name, a pattern).
int colourSpaceComponents(const Object& space, bool& indexed) {
  if (space.isName()) {
    const std::string& name = space.getName();
    if (name == "DeviceGray" || name == "G" || name == "CalGray") return 1;
    if (name == "DeviceRGB" || name == "RGB" || name == "CalRGB" || name == "Lab") return 3;
    if (name == "DeviceCMYK" || name == "CMYK") return 4;
    return 0;
  }
  if (!space.isArray() || space.arrayGetLength() < 1) return 0;
  const Object family = space.arrayGet(0);
  if (family.isName("Indexed") || family.isName("I")) {
    indexed = true;
    return 1;
  }
  if (family.isName("Separation")) return 1;
  if (family.isName("DeviceN")) {
    const Object names = space.arrayGet(1);
    return names.isArray() ? names.arrayGetLength() : 0;
  }
  if (family.isName("ICCBased")) {
    const Object profile = space.arrayGet(1);
    if (!profile.isStream() || !profile.getStream()->getDict()) return 0;
    const Object n = profile.getStream()->getDict()->lookup("N");
    return n.isInt() && n.getInt() >= 1 && n.getInt() <= 32 ? n.getInt() : 0;
  }
  if (family.isName()) return colourSpaceComponents(family, indexed);
  return 0;
}

}  // namespace

JPXStream::JPXStream(std::unique_ptr<Stream> source) : FilterStream(std::move(source)) {}
JPXStream::~JPXStream() = default;

std::unique_ptr<Stream> JPXStream::copy() const { return std::make_unique<JPXStream>(copySource()); }

JpxDecodeOptions JPXStream::optionsFromDict() {
  JpxDecodeOptions options;
  if (Dict* dict = getDict()) {
    Object space = dict->lookup("ColorSpace");
    if (space.isNull()) space = dict->lookup("CS");
    options.components = colourSpaceComponents(space, options.indexed);
  }
  return options;
}

void JPXStream::reset() {
  // Data read in place out of a parent is never decoded: the decoder would have to read it all.
  if (!source().isEmbedded() && !image_) {
    source().reset();
    std::vector<std::uint8_t> data = readAll(source());
    source().close();
    image_ = decodeJpx(data, optionsFromDict());
    data = {};
    // The library's working memory for a large image, freed in many pieces in the middle of the heap, would stay
    // resident under what is allocated next (the image cache's blocks, the page's rows): it goes back to the system
    // before the image is drawn.
    if (image_ && image_->samples.size() >= kReturnMemoryAfterBytes) malloc_trim(0);
  }
  served_ = false;
  clearWindow();
}

void JPXStream::close() {
  image_.reset();
  clearWindow();
  FilterStream::close();
}

bool JPXStream::fillBuffer() {
  if (served_ || !image_ || image_->samples.empty()) return false;
  served_ = true;
  setWindow(image_->samples);
  return true;
}

void JPXStream::getImageParams(int& bitsPerComponent, StreamColorSpaceMode& colorSpaceMode) {
  source().reset();
  const std::vector<std::uint8_t> data = readAll(source());
  source().close();
  const JpxHeaderInfo info = readJpxHeader(
      data, [this](const std::string& message) { error(errSyntaxError, source().getPos(), "{0:s}", message); });
  if (info.bitsPerComponent) bitsPerComponent = 8;
  switch (info.colorMode) {
    case JpxColorMode::gray:
      colorSpaceMode = StreamColorSpaceMode::DeviceGray;
      break;
    case JpxColorMode::rgb:
      colorSpaceMode = StreamColorSpaceMode::DeviceRGB;
      break;
    case JpxColorMode::cmyk:
      colorSpaceMode = StreamColorSpaceMode::DeviceCMYK;
      break;
    case JpxColorMode::none:
      break;
  }
}
