/*
 * Builds image, form and PostScript XObjects from their streams' dictionaries. GfxXObject::parse
 * is the way in: it tries the cache, guards against re-entry, chooses the parser by Subtype, then
 * gives the result its key and caches it. Images go through parseDict, which also has an inline
 * mode, and their masks come back through GfxXObject::parse as images of their own. No lock is
 * taken here; GfxResources::find holds the document lock around its call.
 */
#include "engine/graphics/resources/gfx_xobject.h"

#include <algorithm>

#include "engine/core/base/error.h"
#include "engine/core/optcontent/ocgs.h"
#include "engine/core/stream/stream.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/color/gfx_image_color_map.h"
#include "engine/graphics/oplist/gfx_op_list_cache.h"
#include "engine/graphics/resources/gfx_resources.h"

namespace {

// Integer Width or Height; a real is truncated. Nothing when missing, of another kind, not above 0 or, for a real,
// not a number or beyond an int.
int readDimension(const Object& value) {
  if (value.isInt()) return std::max(value.getInt(), 0);
  if (!value.isReal()) return 0;
  const double real = value.getReal();
  // The negated test also turns away a NaN, for which the comparison is false. 2147483648 is the
  // first value above an int's range, so the cast below is defined. 0.9 gives 0 and 12.7 gives 12.
  if (!(real >= 1) || real >= 2147483648.0) return 0;
  return static_cast<int>(real);
}

// The full key wins, and the abbreviation counts only for inline images, so a stray "W" in an
// image XObject is ignored. When both are missing the result is null or none, and callers test for
// both.
Object lookupEither(const Dict& dict, std::string_view full, std::string_view abbreviation, bool isInline) {
  Object value = dict.lookup(full);
  if (isInline && (value.isNull() || value.isNone())) value = dict.lookup(abbreviation);
  return value;
}

std::shared_ptr<const OCMembership> readOC(const Dict& dict, const GfxDocContext& doc) {
  Object oc = dict.lookupNF("OC");
  if (oc.isNull() || oc.isNone() || !doc.ocgs) return nullptr;
  return doc.ocgs->getMembership(oc);
}

int filterKindOf(const Stream& stream, bool isInline) {
  switch (stream.getKind()) {
    case StreamKind::CCITTFax:
      return GfxImageXObject::kCCITTFax;
    case StreamKind::DCT:
      return GfxImageXObject::kDCT;
    case StreamKind::JBIG2:
      // PDF does not allow JBIG2 or JPX data in an inline image, so neither is named as such
      // there.
      return isInline ? GfxImageXObject::kOther : GfxImageXObject::kJBIG2;
    case StreamKind::JPX:
      return isInline ? GfxImageXObject::kOther : GfxImageXObject::kJPX;
    default:
      return GfxImageXObject::kOther;
  }
}

}  // namespace

std::shared_ptr<GfxXObject> GfxXObject::parse(const Object& value, const GfxDocContext& doc) {
  Ref key = gfxObjectKey(value);
  // A value without a positive object number has no identity to cache under and is parsed each
  // time it is met.
  bool cacheable = doc.caches && key.num > 0;
  if (cacheable) {
    if (auto cached = doc.caches->xObjects.lookup(key)) return cached;
  }
  // An image whose mask leads back to it, or a form reached again while it is parsed, is not parsed again.
  GfxParseGuard guard(key);
  if (!guard.entered()) return nullptr;
  Object fetched = value.fetch(doc.xref);
  if (!fetched.isStream()) return nullptr;
  Stream& stream = *fetched.getStream();
  Dict* dict = stream.getDict();
  Object subtype = dict ? dict->lookup("Subtype") : Object::null();
  std::shared_ptr<GfxXObject> result;
  if (subtype.isName("Image")) {
    result = GfxImageXObject::parse(value, stream, doc);
  } else if (subtype.isName("Form")) {
    result = GfxFormXObject::parse(value, stream, doc);
  } else if (subtype.isName("PS")) {
    result = GfxPSXObject::parse(value, stream);
  } else if (subtype.isName()) {
    error(errSyntaxError, -1, "Unknown XObject subtype '{0:s}'", subtype.getName());
  } else {
    error(errSyntaxError, -1, "XObject subtype is missing or wrong type");
  }
  // A stream that could not be parsed gives a plain object, without key or cache entry, instead of
  // null. lookupXObject recognises it by its kind, and the casts to an image in readMasks fail on
  // it.
  if (!result) return std::make_shared<GfxXObject>();
  // The key must be set on a form, since its destructor uses it to find the operator lists to
  // remove.
  if (key.num > 0) result->key_ = key;
  // Asked after parsing, so that an object read while data was still missing is not kept for good.
  if (cacheable && doc.canCache()) doc.caches->xObjects.add(key, result);
  return result;
}

std::shared_ptr<GfxImageXObject> GfxImageXObject::parse(const Object& value, Stream& stream, const GfxDocContext& doc) {
  Dict* dict = stream.getDict();
  if (!dict) {
    error(errSyntaxError, -1, "Bad image parameters");
    return nullptr;
  }
  auto image = parseDict(*dict, stream, doc, false, nullptr, nullptr);
  if (image) image->obj_ = value;
  return image;
}

std::shared_ptr<GfxImageXObject> GfxImageXObject::parseDict(const Dict& dict, Stream& stream, const GfxDocContext& doc,
                                                            bool isInline, const void* lookupContext,
                                                            ColorSpaceLookup lookup) {
  auto image = std::make_shared<GfxImageXObject>();
  image->isInline = isInline;
  image->filterKind = filterKindOf(stream, isInline);
  int bits = 0;
  StreamColorSpaceMode csMode = StreamColorSpaceMode::None;
  // What the stream itself reports comes first for the depth: BitsPerComponent is read only if
  // bits is still 0. For colour it is the other way round, and csMode serves only when the
  // dictionary names no space.
  stream.getImageParams(bits, csMode);
  auto fail = [] {
    error(errSyntaxError, -1, "Bad image parameters");
    return nullptr;
  };

  image->width = readDimension(lookupEither(dict, "Width", "W", isInline));
  image->height = readDimension(lookupEither(dict, "Height", "H", isInline));
  if (image->width <= 0 || image->height <= 0) return fail();
  if (!isInline) image->oc = readOC(dict, doc);

  Object mask = lookupEither(dict, "ImageMask", "IM", isInline);
  if (mask.isBool()) {
    image->imageMask = mask.getBool();
  } else if (!mask.isNull() && !mask.isNone()) {
    return fail();
  }
  if (bits == 0) {
    Object bpc = lookupEither(dict, "BitsPerComponent", "BPC", isInline);
    if (bpc.isInt()) {
      bits = bpc.getInt();
      if (bits < 1 || bits > 16) return fail();
    } else if ((bpc.isNull() || bpc.isNone()) && image->imageMask) {
      // A stencil mask may leave the depth out, as it can only be 1; any other image without a
      // depth fails.
      bits = 1;
    } else {
      return fail();
    }
  }
  Object interpolate = lookupEither(dict, "Interpolate", "I", isInline);
  if (interpolate.isBool()) image->interpolate = interpolate.getBool();

  Object decode = lookupEither(dict, "Decode", "D", isInline);
  if (image->imageMask) {
    if (bits != 1) return fail();
    if (decode.isArray()) {
      Object first = decode.arrayGet(0);
      // Decode [1 0] swaps painted and unpainted samples, while [0 1] does not; the first number
      // is enough to tell them apart.
      image->invert = first.isNum() && first.getNum() == 1;
    } else if (!decode.isNull() && !decode.isNone()) {
      return fail();
    }
    // A stencil mask ends here without a colour map, masks or matte. readMasks relies on this when
    // it tells the two kinds of mask apart.
    return image;
  }

  std::shared_ptr<GfxColorSpace> space;
  Object csValue = isInline ? dict.lookup("ColorSpace") : dict.lookupNF("ColorSpace");
  if (isInline && (csValue.isNull() || csValue.isNone())) csValue = dict.lookup("CS");
  if (!csValue.isNull() && !csValue.isNone()) {
    // The caller's look-up goes first, so a name like CS0 can come from the resources. It answers
    // null for DeviceRGB or an unknown name, and the parser below then takes the name itself.
    if (lookup && csValue.isName()) space = lookup(lookupContext, csValue);
    if (!space) space = GfxColorSpace::parse(csValue, doc.xref, doc.gfxCaches());
  } else if (csMode == StreamColorSpaceMode::DeviceGray) {
    space = GfxColorSpace::create(GfxColorSpaceMode::DeviceGray, doc.gfxCaches());
  } else if (csMode == StreamColorSpaceMode::DeviceRGB) {
    space = GfxColorSpace::create(GfxColorSpaceMode::DeviceRGB, doc.gfxCaches());
  } else if (csMode == StreamColorSpaceMode::DeviceCMYK) {
    space = GfxColorSpace::create(GfxColorSpaceMode::DeviceCMYK, doc.gfxCaches());
  }
  if (!space) return fail();
  image->colorMap = std::make_shared<GfxImageColorMap>(bits, decode, std::move(space));
  if (!image->colorMap->isOk()) return fail();
  // Matte, SMask and Mask are read only for image XObjects.
  if (isInline) return image;

  Object matte = dict.lookup("Matte");
  if (matte.isArray()) {
    image->hasMatte = true;
    // The colour the image was blended with, as 8-bit components; the devices remove the blend.
    for (int i = 0; i < matte.arrayGetLength() && image->nMatte < 32; ++i) {
      Object item = matte.arrayGet(i);
      if (!item.isNum()) continue;
      double v = std::clamp(item.getNum(), 0.0, 1.0);
      // The clamp keeps the product within a byte, and the fraction is cut off: 0.5 gives 127, 1
      // gives 255.
      image->matte[static_cast<std::size_t>(image->nMatte++)] = static_cast<std::uint8_t>(255 * v);
    }
  }
  image->readMasks(dict, doc, bits);
  return image;
}

// Reads pairs of lowest and highest sample value, one pair per component. With 8 bits the limit is
// 256, so [10 20 0 255] gives two pairs, while a 256 or a pair like [20 10] rejects the whole
// array. An odd last element and pairs beyond kMaxMaskPairs are ignored.
bool GfxImageXObject::readColorKeyMask(const Object& mask, int bits) {
  // Shifted in 64 bits, because a depth of 31 would already overflow an int.
  const std::int64_t limit = std::int64_t{1} << bits;
  nMaskColors = 0;
  for (int i = 0; i + 1 < mask.arrayGetLength() && i + 1 < 2 * kMaxMaskPairs; i += 2) {
    Object lo = mask.arrayGet(i), hi = mask.arrayGet(i + 1);
    if (!lo.isInt() || !hi.isInt()) return false;
    int a = lo.getInt(), b = hi.getInt();
    if (a < 0 || a >= limit || b < 0 || b >= limit || b < a) return false;
    maskColors[static_cast<std::size_t>(i)] = a;
    maskColors[static_cast<std::size_t>(i + 1)] = b;
    ++nMaskColors;
  }
  return true;
}

// SMask takes precedence: once it is present Mask is not looked at, even if the soft mask turns
// out unusable. A mask that is refused leaves the image itself valid, just unmasked.
void GfxImageXObject::readMasks(const Dict& dict, const GfxDocContext& doc, int bits) {
  Object smask = dict.lookupNF("SMask");
  if (smask.isNull() || smask.isNone()) {
    Object mask = dict.lookup("Mask");
    if (mask.isArray()) {
      hasMaskColors = readColorKeyMask(mask, bits);
      // Pairs before the bad one were already counted: [1 2 300 400] at 8 bits fails with the
      // count at 1.
      if (!hasMaskColors) nMaskColors = 0;
    } else if (mask.isStream()) {
      // Passes the unfetched value, so that the mask is cached under its reference and the parse
      // guard can stop a mask that leads back to this image.
      auto parsed = std::dynamic_pointer_cast<GfxImageXObject>(GfxXObject::parse(dict.lookupNF("Mask"), doc));
      if (parsed && parsed->imageMask) {
        hasMask = true;
        maskImage = std::move(parsed);
      }
    }
    return;
  }
  auto parsed = std::dynamic_pointer_cast<GfxImageXObject>(GfxXObject::parse(smask, doc));
  // A soft mask must be a DeviceGray image. A stencil mask has no colour map, so it is turned away
  // by the second test.
  if (parsed && parsed->colorMap && parsed->colorMap->getColorSpace()->getMode() == GfxColorSpaceMode::DeviceGray) {
    hasSMask = true;
    maskImage = std::move(parsed);
  }
}

std::shared_ptr<GfxFormXObject> GfxFormXObject::parse(const Object& value, Stream& stream, const GfxDocContext& doc) {
  Dict* dict = stream.getDict();
  if (!dict) return nullptr;
  auto form = std::make_shared<GfxFormXObject>();
  form->obj_ = value;
  // A borrowed pointer that the destructor follows, so the caches must outlive the form.
  if (doc.caches) form->opLists_ = &doc.caches->opLists;
  Object formType = dict->lookup("FormType");
  if (!formType.isNull() && !formType.isNone() && !(formType.isInt() && formType.getInt() == 1)) {
    // Only reported: the form is still read as if it were type 1. A bad BBox, by contrast, ends
    // the parse, and a missing or bad Matrix becomes the identity.
    error(errSyntaxError, -1, "Unknown form type");
  }
  form->oc = readOC(*dict, doc);
  if (!gfxReadNumberArray(dict->lookup("BBox"), form->bbox)) {
    error(errSyntaxError, -1, "Bad form bounding box");
    return nullptr;
  }
  if (!gfxReadNumberArray(dict->lookup("Matrix"), form->matrix)) form->matrix = {1, 0, 0, 1, 0, 0};
  Object resources = dict->lookupNF("Resources");
  // Only the dictionary is fetched now; its entries wait for a look-up. A form listed in its own
  // resources therefore does not recurse here. Without Resources this is an empty set, not a null
  // pointer.
  form->resources = GfxResources::create(doc, resources);
  Object group = dict->lookup("Group");
  if (group.isDict() && group.dictLookup("S").isName("Transparency")) {
    form->transpGroup = true;
    Object cs = group.dictLookupNF("CS");
    // A colour space that does not parse leaves the group without one and does not fail the form.
    if (!cs.isNull() && !cs.isNone()) form->blendingColorSpace = GfxColorSpace::parse(cs, doc.xref, doc.gfxCaches());
    Object isolated = group.dictLookup("I");
    if (isolated.isBool()) form->isolated = isolated.getBool();
    Object knockout = group.dictLookup("K");
    if (knockout.isBool()) form->knockout = knockout.getBool();
  }
  return form;
}

// Operator lists are stored under the form's key, so they go when the form goes. A form without a
// key has none to remove.
GfxFormXObject::~GfxFormXObject() {
  if (opLists_ && key_.num > 0) opLists_->remove(key_);
}

std::shared_ptr<GfxPSXObject> GfxPSXObject::parse(const Object& value, Stream& stream) {
  auto ps = std::make_shared<GfxPSXObject>();
  ps->obj_ = value;
  if (Dict* dict = stream.getDict()) {
    Object level1 = dict->lookupNF("Level1");
    Object fetched = dict->lookup("Level1");
    // The unfetched value is kept, and the fetched one only proves that it leads to a stream.
    // Without a usable Level1 the object is still returned.
    if (fetched.isStream()) ps->level1 = level1;
  }
  return ps;
}
