#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/object/object.h"
#include "engine/core/stream/stream.h"
#include "engine/graphics/resources/gfx_doc_context.h"

class GfxColorSpace;
class GfxImageColorMap;
class GfxOpListCache;
class GfxResources;
class OCMembership;

// An XObject parsed once and shared by reference: an image, a form or a PostScript fragment. Kind 0 stands for
// one that failed to parse, so that painting it can report why. Immutable once parsed.
class GfxXObject {
 public:
  enum Kind : int { kNone = 0, kImage = 1, kForm = 2, kPostScript = 3 };

  virtual ~GfxXObject() = default;
  virtual Kind getKind() const { return kNone; }

  // The XObject named by value (normally a reference); a kind-0 object when the subtype is unusable, null when the
  // value is not a stream. Indirect ones come from and enter the document's cache.
  static std::shared_ptr<GfxXObject> parse(const Object& value, const GfxDocContext& doc);

  Ref getKey() const { return key_; }
  // The value the XObject was named by; the devices fetch its stream through it.
  const Object& getObj() const { return obj_; }

 protected:
  Ref key_ = Ref::none();
  Object obj_;
};

// An image XObject or an inline image.
class GfxImageXObject : public GfxXObject {
 public:
  static constexpr int kMaxMaskPairs = 32;
  enum FilterKind : int { kOther = 0, kCCITTFax = 1, kDCT = 2, kJBIG2 = 3, kJPX = 4 };

  Kind getKind() const override { return kImage; }

  // stream is the fetched stream. Null after "Bad image parameters".
  static std::shared_ptr<GfxImageXObject> parse(const Object& value, Stream& stream, const GfxDocContext& doc);
  // stream is an inline image's stream; named colour spaces are sought through lookupColorSpace.
  template <typename LookupColorSpace>
  static std::shared_ptr<GfxImageXObject> parseInline(Stream& stream, const GfxDocContext& doc,
                                                      LookupColorSpace lookupColorSpace);

  bool isInline = false;
  std::shared_ptr<const OCMembership> oc;
  bool interpolate = false, imageMask = false, invert = false;
  int width = 0, height = 0;
  std::shared_ptr<GfxImageColorMap> colorMap;
  int filterKind = kOther;
  bool hasMaskColors = false;
  std::array<int, 2 * kMaxMaskPairs> maskColors{};
  int nMaskColors = 0;  // pairs
  bool hasMask = false, hasSMask = false;
  std::shared_ptr<GfxImageXObject> maskImage;
  bool hasMatte = false;
  std::array<std::uint8_t, 32> matte{};
  int nMatte = 0;

 private:
  // A colour space from a ColorSpace value; for inline images, the name lookup comes first.
  using ColorSpaceLookup = std::shared_ptr<GfxColorSpace> (*)(const void* context, const Object& name);
  static std::shared_ptr<GfxImageXObject> parseDict(const Dict& dict, Stream& stream, const GfxDocContext& doc,
                                                    bool isInline, const void* lookupContext, ColorSpaceLookup lookup);
  bool readColorKeyMask(const Object& mask, int bits);
  void readMasks(const Dict& dict, const GfxDocContext& doc, int bits);
};

// A form XObject: its matrix, box, group and resources.
class GfxFormXObject : public GfxXObject {
 public:
  // Takes the form's recorded list out of the document's cache: nothing can replay it any more.
  ~GfxFormXObject() override;
  Kind getKind() const override { return kForm; }
  static std::shared_ptr<GfxFormXObject> parse(const Object& value, Stream& stream, const GfxDocContext& doc);

  std::shared_ptr<const OCMembership> oc;
  bool transpGroup = false, isolated = false, knockout = false;
  std::shared_ptr<GfxColorSpace> blendingColorSpace;
  std::array<double, 6> matrix{1, 0, 0, 1, 0, 0};
  std::array<double, 4> bbox{};
  std::shared_ptr<GfxResources> resources;

 private:
  GfxOpListCache* opLists_ = nullptr;
};

class GfxPSXObject : public GfxXObject {
 public:
  Kind getKind() const override { return kPostScript; }
  static std::shared_ptr<GfxPSXObject> parse(const Object& value, Stream& stream);
  // The unfetched Level1 entry when it names a stream, else null.
  Object level1 = Object::null();
};

// Reads up to N numbers from an array into out; an element of another kind counts as 0. False when value is not
// an array.
template <std::size_t N>
bool gfxReadNumberArray(const Object& value, std::array<double, N>& out) {
  if (!value.isArray()) return false;
  for (std::size_t i = 0; i < N; ++i) {
    Object item = value.arrayGet(static_cast<int>(i));
    out[i] = item.isNum() ? item.getNum() : 0;
  }
  return true;
}

template <typename LookupColorSpace>
std::shared_ptr<GfxImageXObject> GfxImageXObject::parseInline(Stream& stream, const GfxDocContext& doc,
                                                              LookupColorSpace lookupColorSpace) {
  Dict* dict = stream.getDict();
  if (!dict) return nullptr;
  return parseDict(*dict, stream, doc, true, &lookupColorSpace, [](const void* context, const Object& name) {
    return (*static_cast<const LookupColorSpace*>(context))(name);
  });
}
