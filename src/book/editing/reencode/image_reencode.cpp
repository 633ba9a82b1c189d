#include "book/editing/reencode/image_reencode.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "book/editing/reencode/image_blank_mask.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/import/import_support.h"
#include "engine/core/base/checked_size.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/encode/block_cache_writer.h"
#include "engine/core/encode/ccitt4_encoder.h"
#include "engine/core/encode/dct_encoder.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/image_stream.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/color/gfx_image_color_map.h"

namespace {

// What one re-encoding works on: the image (or mask) stream and what decides its blank pixels.
struct Target {
  XDocEdit& edit;
  XVeltoWriter& writer;
  XRef& xref;
  Object stream;
  Object refValue;
  const ImageReencodeSource& source;
  BlankScope scope;
};

// Whether rows of width pixels of comps samples fit one row buffer, and height of them a bounded amount of work:
// rows that the data lacks are written too, so a tiny stream may claim a huge image.
bool sizeAllowed(int width, int height, int comps) {
  const std::optional<std::int64_t> row = checkedMul(width, comps);
  const std::optional<std::int64_t> whole = row ? checkedMul(*row, height) : std::nullopt;
  return row && *row <= kMaxImageRowSamples && whole && *whole <= kMaxBufferBytes;
}

// Width or Height; a real is truncated. 0 when missing, not above 0 or beyond an int.
int dimension(const Dict& dict, std::string_view key) {
  const Object value = dict.lookup(key);
  if (value.isInt()) return std::max(value.getInt(), 0);
  if (!value.isNum() || !(value.getNum() >= 1) || value.getNum() >= 2147483648.0) return 0;
  return static_cast<int>(value.getNum());
}

// "Decode" begins with 1: the image's samples mean the opposite of their default.
bool decodeInverted(const Dict& dict) {
  const Object decode = dict.lookup("Decode");
  if (!decode.isArray() || decode.arrayGetLength() < 1) return false;
  const Object first = decode.arrayGet(0);
  return first.isNum() && first.getNum() == 1;
}

bool isIndexed(const GfxImageColorMap& colorMap) {
  return colorMap.getColorSpace() && colorMap.getColorSpace()->getMode() == GfxColorSpaceMode::Indexed;
}

// The highest sample the image-row reader gives: 16-bit samples come as their high byte.
int maxSample(const GfxImageColorMap& colorMap) {
  return colorMap.getBits() >= 8 ? 255 : (1 << colorMap.getBits()) - 1;
}

// How much a pixel shows through the colour map: its weakest RGB component first, then their sum, so that white
// beats yellow; for a soft mask, its opacity.
std::pair<int, int> showing(const GfxImageColorMap& colorMap, std::span<const std::uint8_t> pixel, bool softMask) {
  if (softMask) {
    GfxGray gray = 0;
    colorMap.getGray(pixel, gray);
    return {gray, gray};
  }
  GfxRGB rgb;
  colorMap.getRGB(pixel, rgb);
  return {std::min({rgb.r, rgb.g, rgb.b}), rgb.r + rgb.g + rgb.b};
}

// The pixel, in samples as the image stores them, that shows nothing: the lightest an image can show (white, no
// ink, no tint, whatever the Decode array), or the most transparent of a soft mask. A palette is searched entry by
// entry; in other spaces all samples at their lowest compete with all at their highest.
std::array<std::uint8_t, 32> blankSamples(const GfxImageColorMap& colorMap, bool softMask) {
  const int comps = std::min(colorMap.getNumPixelComps(), 32), top = maxSample(colorMap);
  std::array<std::uint8_t, 32> best{}, candidate{};
  auto better = [&](const std::pair<int, int>& a, const std::pair<int, int>& b) { return softMask ? a < b : a > b; };
  if (isIndexed(colorMap)) {
    std::pair<int, int> bestShowing = showing(colorMap, std::span(best.data(), 1), softMask);
    for (int index = 1; index <= top; ++index) {
      candidate[0] = static_cast<std::uint8_t>(index);
      const std::pair<int, int> shown = showing(colorMap, std::span(candidate.data(), 1), softMask);
      if (better(shown, bestShowing)) bestShowing = shown, best[0] = candidate[0];
    }
    return best;
  }
  std::fill_n(candidate.begin(), comps, static_cast<std::uint8_t>(top));
  const std::span<const std::uint8_t> low(best.data(), static_cast<std::size_t>(comps));
  const std::span<const std::uint8_t> high(candidate.data(), static_cast<std::size_t>(comps));
  return better(showing(colorMap, high, softMask), showing(colorMap, low, softMask)) ? candidate : best;
}

ImageBlankMask blankMaskFor(const Target& t, int width, int height) {
  return ImageBlankMask(width, height, t.source.eraseHits,
                        t.scope == BlankScope::ErasedAndHidden ? &t.source.visibleBox : nullptr);
}

Object copyDictWithout(const Dict& dict, XRef& xref, std::initializer_list<std::string_view> dropped) {
  Object copy = Object::dict(&xref);
  for (int i = 0; i < dict.getLength(); ++i) {
    const std::string_view key = dict.getKey(i);
    if (std::find(dropped.begin(), dropped.end(), key) != dropped.end()) continue;
    copy.dictAdd(key, dict.getValNF(i));
  }
  return copy;
}

// The begun head of a chain that ends in a new stream on the spill cache, behind the encoder that makeHead builds.
template <typename MakeHead>
std::unique_ptr<CEncoder> spillChain(XDocEdit& edit, Object dict, MakeHead makeHead) {
  auto stream = std::make_unique<CachedBlockStream>(std::move(dict), edit.getSpillCache());
  if (stream->getErrorCode() != 0) return nullptr;
  std::unique_ptr<CEncoder> head = makeHead(std::make_unique<CBlockCacheWriter>(std::move(stream)));
  if (!head->begin()) return nullptr;
  return head;
}

// Finishes the chain into the writer's object of the image; false, with the object as it was, on any failure.
bool storeChain(const Target& t, std::unique_ptr<CEncoder> head) {
  XEditObj* object = t.writer.resolve(t.refValue);
  if (!object) {
    CEncoder::discardChain(std::move(head));
    return false;
  }
  std::unique_ptr<Stream> stream = CEncoder::finishChain(std::move(head), &t.edit);
  if (!stream) return false;
  replaceObjectValue(*object, Object::stream(std::move(stream)));
  return true;
}

// Reads the rows through reader, blanks them and hands each to put; rows the data lacks come out wholly blank.
// convert turns a row as read into output samples in place.
template <typename Convert, typename PutRow>
bool forEachRow(ImageStream& reader, const ImageBlankMask& mask, std::span<const std::uint8_t> blankPixel, int width,
                Convert convert, PutRow putRow) {
  // A reader that cannot hold a row would give none, and every row would come out blank.
  if (!reader.isOk()) return false;
  const std::size_t comps = blankPixel.size();
  const std::size_t rowLength = static_cast<std::size_t>(width) * comps;
  std::vector<std::uint8_t> row(rowLength);
  bool dataLeft = true;
  for (int y = 0; y < mask.height(); ++y) {
    const std::uint8_t* line = dataLeft ? reader.getLine() : nullptr;
    if (line) {
      std::copy(line, line + rowLength, row.begin());
      convert(std::span<std::uint8_t>(row));
      mask.blankUnpackedRow(y, row, blankPixel);
    } else {
      dataLeft = false;
      for (std::size_t i = 0; i < rowLength; ++i) row[i] = blankPixel[i % comps];
    }
    if (!putRow(std::span<const std::uint8_t>(row))) return false;
  }
  return true;
}

// One-bit rows as CCITT Group 4: blank is the lighter of the two samples in an image (colorMap given), and the one
// that paints nothing in a stencil mask.
ReencodeResult reencodeBilevel(const Target& t, const GfxImageColorMap* colorMap) {
  const Dict& dict = *t.stream.streamGetDict();
  const int width = dimension(dict, "Width"), height = dimension(dict, "Height");
  if (width < 1 || height < 1 || !sizeAllowed(width, height, 1)) return ReencodeResult::Failed;
  const bool inverted = decodeInverted(dict);
  // A stencil's raw 1 paints nothing under the default Decode, and its raw 0 when inverted.
  const std::uint8_t blank = colorMap ? blankSamples(*colorMap, false)[0] : inverted ? 0 : 1;

  Object newDict = copyDictWithout(dict, t.xref, {"Filter", "Length", "DecodeParms", "Decode"});
  newDict.dictAdd("BitsPerComponent", Object::integer(1));
  newDict.dictAdd("Filter", Object::name("CCITTFaxDecode"));
  Object params = Object::dict(&t.xref);
  params.dictAdd("K", Object::integer(-1));
  params.dictAdd("Columns", Object::integer(width));
  newDict.dictAdd("DecodeParms", std::move(params));
  std::unique_ptr<CEncoder> head = spillChain(t.edit, std::move(newDict), [&](std::unique_ptr<CEncoder> sink) {
    return std::make_unique<CCITT4Encoder>(height, std::move(sink), width);
  });
  if (!head) return ReencodeResult::Failed;

  Stream& data = *t.stream.getStream();
  data.reset();
  ImageStream reader(data, width, 1, 1);
  const ImageBlankMask mask = blankMaskFor(t, width, height);
  std::vector<std::uint8_t> packed(static_cast<std::size_t>((width + 7) / 8));
  // The encoder takes a set bit as black, which the decoder gives back as sample 0: complement, unless the Decode
  // that is dropped inverted the samples already.
  const std::uint8_t flip = inverted ? 0x00 : 0xff;
  const std::uint8_t blankPixel[1] = {blank};
  const bool ok = forEachRow(
      reader, mask, blankPixel, width, [](std::span<std::uint8_t>) {},
      [&](std::span<const std::uint8_t> row) {
        std::fill(packed.begin(), packed.end(), std::uint8_t{0});
        for (int x = 0; x < width; ++x) {
          if (row[static_cast<std::size_t>(x)]) packed[static_cast<std::size_t>(x >> 3)] |= 0x80 >> (x & 7);
        }
        for (std::uint8_t& byte : packed) byte ^= flip;
        return head->put(packed) == static_cast<std::int64_t>(packed.size());
      });
  data.close();
  if (!ok) {
    CEncoder::discardChain(std::move(head));
    return ReencodeResult::Failed;
  }
  return storeChain(t, std::move(head)) ? ReencodeResult::Reencoded : ReencodeResult::Failed;
}

// The name of the device space with that many components.
Object deviceSpaceName(int comps) {
  if (comps == 1) return Object::name("DeviceGray");
  if (comps == 4) return Object::name("DeviceCMYK");
  return Object::name("DeviceRGB");
}

// An indexed image's Decode over 8-bit samples that maps each index where the old one over bits did.
Object widenIndexDecode(const Dict& dict, int bits, XRef& xref) {
  const Object decode = dict.lookup("Decode");
  if (!decode.isArray() || decode.arrayGetLength() < 2) return Object();
  const Object low = decode.arrayGet(0), high = decode.arrayGet(1);
  if (!low.isNum() || !high.isNum()) return Object();
  const double scale = 255.0 / ((1 << bits) - 1);
  Object widened = Object::array(&xref);
  widened.arrayAdd(Object::real(low.getNum()));
  widened.arrayAdd(Object::real(low.getNum() + (high.getNum() - low.getNum()) * scale));
  return widened;
}

// A colour-key Mask array over the 8-bit samples that the widened ones become: ranges of scaled samples are
// scaled, those of 16-bit samples keep their high bytes. None when the array masked nothing before (a value not
// an integer or beyond the old samples, a range upside down), so that it masks nothing after either.
template <typename Widen>
Object widenColorKey(const Object& colorKey, int bits, Widen widen, XRef& xref) {
  const std::int64_t limit = std::int64_t{1} << bits;
  Object widened = Object::array(&xref);
  for (int i = 0; i + 1 < colorKey.arrayGetLength(); i += 2) {
    const Object low = colorKey.arrayGet(i), high = colorKey.arrayGet(i + 1);
    if (!low.isInt() || !high.isInt()) return Object();
    const int a = low.getInt(), b = high.getInt();
    if (a < 0 || a >= limit || b < 0 || b >= limit || b < a) return Object();
    widened.arrayAdd(Object::integer(bits > 8 ? a >> (bits - 8) : widen(a)));
    widened.arrayAdd(Object::integer(bits > 8 ? b >> (bits - 8) : widen(b)));
  }
  return widened;
}

// Multi-bit samples at 8 bits: JPEG stays JPEG, JPEG 2000 becomes JPEG unless it holds palette indices, everything
// else becomes Flate. Samples of fewer bits are scaled to the 8-bit range, palette indices excepted.
ReencodeResult reencodeSamples(const Target& t, const GfxImageColorMap& colorMap, bool softMask) {
  const Dict& dict = *t.stream.streamGetDict();
  const int width = dimension(dict, "Width"), height = dimension(dict, "Height");
  const int comps = colorMap.getNumPixelComps(), bits = colorMap.getBits();
  if (width < 1 || height < 1 || comps < 1 || comps > 32 || !sizeAllowed(width, height, comps)) {
    return ReencodeResult::Failed;
  }
  const StreamKind kind = t.stream.getStream()->getKind();
  const bool indexed = isIndexed(colorMap);
  const bool jpegComps = comps == 1 || comps == 3 || comps == 4;
  const bool dct = jpegComps && (kind == StreamKind::DCT || (kind == StreamKind::JPX && !indexed));
  // Samples of fewer bits are scaled to the 8-bit range, palette indices excepted.
  const int top = maxSample(colorMap);
  const bool scale = bits < 8 && !indexed;
  auto widen = [&](int sample) { return scale ? (sample * 255 + top / 2) / top : sample; };

  Object newDict = copyDictWithout(dict, t.xref, {"Filter", "Length", "BitsPerComponent", "DecodeParms"});
  newDict.dictAdd("BitsPerComponent", Object::integer(8));
  if (kind == StreamKind::JPX) {
    // Its colour space and alpha may have come from the data, which the new stream no longer carries.
    if (!dict.contains("ColorSpace")) newDict.dictAdd("ColorSpace", deviceSpaceName(comps));
    newDict.getDict()->remove("SMaskInData");
  }
  if (indexed && bits < 8) {
    Object decode = widenIndexDecode(dict, bits, t.xref);
    if (!decode.isNone()) newDict.dictAdd("Decode", std::move(decode));
  }
  if (scale || bits > 8) {
    const Object colorKey = dict.lookup("Mask");
    if (colorKey.isArray()) {
      Object widened = widenColorKey(colorKey, bits, widen, t.xref);
      if (widened.isNone()) {
        newDict.getDict()->remove("Mask");
      } else {
        newDict.dictAdd("Mask", std::move(widened));
      }
    }
  }
  std::unique_ptr<CEncoder> head;
  if (dct) {
    newDict.dictAdd("Filter", Object::name("DCTDecode"));
    head = spillChain(t.edit, std::move(newDict), [&](std::unique_ptr<CEncoder> sink) {
      return std::make_unique<CDCTEncoder>(comps, std::move(sink), width, height);
    });
  } else {
    head = t.edit.createCacheWriter(std::move(newDict), true);
  }
  if (!head) return ReencodeResult::Failed;

  Stream& data = *t.stream.getStream();
  data.reset();
  ImageStream reader(data, width, comps, bits);
  const ImageBlankMask mask = blankMaskFor(t, width, height);
  std::array<std::uint8_t, 32> blank = blankSamples(colorMap, softMask);
  for (std::uint8_t& sample : blank) sample = static_cast<std::uint8_t>(widen(sample));
  const bool ok = forEachRow(
      reader, mask, std::span<const std::uint8_t>(blank.data(), static_cast<std::size_t>(comps)), width,
      [&](std::span<std::uint8_t> row) {
        if (!scale) return;
        for (std::uint8_t& sample : row) sample = static_cast<std::uint8_t>(widen(sample));
      },
      [&](std::span<const std::uint8_t> row) { return head->put(row) == static_cast<std::int64_t>(row.size()); });
  data.close();
  if (!ok) {
    CEncoder::discardChain(std::move(head));
    return ReencodeResult::Failed;
  }
  return storeChain(t, std::move(head)) ? ReencodeResult::Reencoded : ReencodeResult::Failed;
}

}  // namespace

namespace {

// The target of an image or of the stream that one of its entries names; none when that is no stream held by
// number, since only an object of its own can take the new stream.
std::optional<Target> targetFor(XDocEdit& edit, XVeltoWriter& writer, XRef& xref, Ref ref,
                                const ImageReencodeSource& source, BlankScope scope) {
  // An object that the writer made (an import's copy, a new form's image) is not in the table: it is reached through
  // the writer.
  XEditObj* made = writer.findObject(ref.num);
  const bool isNew = made && made->state == XEditObj::kNew;
  Object stream = isNew ? made->currentValue() : xref.fetch(ref.num, ref.gen);
  if (!stream.isStream() || !stream.streamGetDict()) return std::nullopt;
  Object refValue = isNew ? Object::editObj(made) : xref.makeRef(ref.num, ref.gen);
  return Target{edit, writer, xref, std::move(stream), std::move(refValue), source, scope};
}

std::optional<Target> entryTarget(const Target& image, std::string_view key) {
  const Object value = image.stream.streamGetDict()->lookupNF(key);
  if (value.isEditObj()) {
    const Ref ref = value.getEditObj()->getRef();
    return targetFor(image.edit, image.writer, image.xref, ref, image.source, image.scope);
  }
  if (!value.isRef()) return std::nullopt;
  return targetFor(image.edit, image.writer, image.xref, value.getRef(), image.source, image.scope);
}

// The soft mask's samples and a stencil mask's bits, blanked where the image was.
ReencodeResult reencodeMasks(const Target& image) {
  if (std::optional<Target> softMask = entryTarget(image, "SMask")) {
    std::shared_ptr<GfxImageColorMap> colorMap = image.source.softMaskColorMap;
    if (!colorMap) {
      const Dict& dict = *softMask->stream.streamGetDict();
      const Object bits = dict.lookup("BitsPerComponent");
      colorMap = std::make_shared<GfxImageColorMap>(bits.isInt() ? bits.getInt() : 8, dict.lookup("Decode"),
                                                    GfxColorSpace::create(GfxColorSpaceMode::DeviceGray, nullptr));
      if (!colorMap->isOk()) return ReencodeResult::Failed;
    }
    return reencodeSamples(*softMask, *colorMap, true);
  }
  if (std::optional<Target> mask = entryTarget(image, "Mask")) return reencodeBilevel(*mask, nullptr);
  return ReencodeResult::Reencoded;
}

}  // namespace

ReencodeResult reencodeImage(XDocEdit& edit, XVeltoWriter& writer, const ImageReencodeSource& source,
                             BlankScope scope) {
  PDFDoc* doc = edit.getDoc();
  XRef* xref = doc ? doc->getXRef() : nullptr;
  if (!xref) return ReencodeResult::Unchanged;
  std::optional<Target> image = targetFor(edit, writer, *xref, source.ref, source, scope);
  if (!image) return ReencodeResult::Unchanged;
  const Dict& dict = *image->stream.streamGetDict();
  const Object imageMask = dict.lookup("ImageMask");
  if (imageMask.isBool() && imageMask.getBool()) return reencodeBilevel(*image, nullptr);
  if (!source.colorMap) return ReencodeResult::Unchanged;

  const GfxImageColorMap& colorMap = *source.colorMap;
  const bool bilevel = colorMap.getBits() == 1 && colorMap.getNumPixelComps() == 1;
  const ReencodeResult result = bilevel ? reencodeBilevel(*image, &colorMap) : reencodeSamples(*image, colorMap, false);
  if (result != ReencodeResult::Reencoded) return result;
  return reencodeMasks(*image);
}
