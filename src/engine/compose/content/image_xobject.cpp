// New image XObjects, filled row by row through an encoder chain.
#include "engine/compose/context/doc_edit.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/encode/block_cache_writer.h"
#include "engine/core/encode/ccitt4_encoder.h"
#include "engine/core/encode/flate_encoder.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/xref/xref.h"

namespace {

constexpr int kImageStreamMiB = 4;

Object colorSpace(RefResolver* xref, int bits, const std::uint8_t* palette, int paletteCount) {
  const bool indexable = bits == 1 || bits == 4 || bits == 8;
  if (!indexable) return Object::name("DeviceRGB");
  if (!palette || paletteCount < 1) return Object::name("DeviceGray");
  Object indexed = Object::array(xref);
  indexed.arrayAdd(Object::name("Indexed"));
  indexed.arrayAdd(Object::name("DeviceRGB"));
  indexed.arrayAdd(Object::integer(paletteCount - 1));
  indexed.arrayAdd(Object::string(GString(reinterpret_cast<const char*>(palette), std::size_t(paletteCount) * 3)));
  return indexed;
}

}  // namespace

std::unique_ptr<CEncoder> XDocEdit::addImage(int width, int height, int bits, bool dct, const std::uint8_t* palette,
                                             int paletteCount, int softMaskNum) {
  if (!writer_ || !doc_ || width < 1 || height < 1) return nullptr;
  XRef* xref = doc_->getXRef();
  Object dict = Object::dict(xref);
  Dict& d = *dict.getDict();
  d.set("Type", Object::name("XObject"));
  d.set("Subtype", Object::name("Image"));
  d.set("Width", Object::integer(width));
  d.set("Height", Object::integer(height));
  d.set("BitsPerComponent", Object::integer(bits == 1 || bits == 4 ? bits : 8));
  d.set("ColorSpace", colorSpace(xref, bits, palette, paletteCount));
  if (softMaskNum > 0) d.set("SMask", xref->makeRef(softMaskNum, softMaskNum >= xref->getNumObjects() ? -1 : 0));
  std::unique_ptr<CachedBlockStream> stream = createTempStream(dict, kImageStreamMiB);
  if (!stream || stream->getErrorCode() != 0) return nullptr;
  std::unique_ptr<CEncoder> head = std::make_unique<CBlockCacheWriter>(std::move(stream));
  if (bits != 1 && dct && !palette) {
    d.set("Filter", Object::name("DCTDecode"));
  } else if (bits == 1) {
    d.set("Filter", Object::name("CCITTFaxDecode"));
    Object params = Object::dict(xref);
    params.dictAdd("K", Object::integer(-1));
    params.dictAdd("Columns", Object::integer(width));
    d.set("DecodeParms", std::move(params));
    Object decode = Object::array(xref);
    decode.arrayAdd(Object::integer(1));
    decode.arrayAdd(Object::integer(0));
    d.set("Decode", std::move(decode));
    head = std::make_unique<CCITT4Encoder>(height, std::move(head), width);
  } else {
    d.set("Filter", Object::name("FlateDecode"));
    head = std::make_unique<CFlateEncoder>(std::move(head), -1);
  }
  if (!head->begin()) return nullptr;
  return head;
}
