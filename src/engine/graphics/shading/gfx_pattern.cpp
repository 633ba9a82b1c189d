/*
 * Turns a pattern value into a shared GfxTilingPattern or GfxShadingPattern. GfxPattern::parse
 * looks in the document's cache, enters the parse guard, picks the subclass parser by PatternType,
 * then stamps the key on the result and caches it. The tiling parser replaces bad entries with
 * defaults, whereas the shading parser gives null when its shading cannot be parsed.
 */
#include "engine/graphics/shading/gfx_pattern.h"

#include "engine/core/base/error.h"
#include "engine/graphics/resources/gfx_resources.h"
#include "engine/graphics/shading/gfx_shading.h"

namespace {

// An array of exactly N entries over out; an entry that is not a number keeps its default. False otherwise.
template <std::size_t N>
bool readArray(const Object& value, std::array<double, N>& out) {
  if (!value.isArray() || value.arrayGetLength() != static_cast<int>(N)) return false;
  for (std::size_t i = 0; i < N; ++i) {
    Object item = value.arrayGet(static_cast<int>(i));
    // Over the identity matrix, the entries 2, 0, 0, null, 5, 5 give 2, 0, 0, 1, 5, 5.
    if (item.isNum()) out[i] = item.getNum();
  }
  return true;
}

}  // namespace

// Records the cache key of a parsed pattern.
class GfxPatternKey {
 public:
  // ref_ is private and has no public setter; GfxPattern befriends this class for this one write.
  static void set(GfxPattern& pattern, Ref ref) { pattern.ref_ = ref; }
};

std::shared_ptr<GfxPattern> GfxPattern::parse(const Object& value, const GfxDocContext& doc) {
  Ref key = gfxObjectKey(value);
  GfxCaches* caches = doc.gfxCaches();
  // When this is false the pattern is parsed anew on each call and getRef() stays Ref::none().
  bool cacheable = caches && key.num > 0;
  if (cacheable) {
    if (auto cached = caches->patterns.lookup(key)) return cached;
  }
  // Stays in scope while resources and shadings are parsed below. It comes after the lookup, so a
  // cached pattern is returned without asking the guard.
  GfxParseGuard guard(key);
  if (!guard.entered()) return nullptr;
  Object fetched = value.fetch(doc.xref);
  const Dict* dict = fetched.isStream() ? fetched.streamGetDict() : fetched.isDict() ? fetched.getDict() : nullptr;
  if (!dict) return nullptr;
  Object type = dict->lookup("PatternType");
  std::shared_ptr<GfxPattern> pattern;
  // The number and the kind of object must agree: tiling needs a stream, shading a plain
  // dictionary. Other combinations leave pattern null, and null is not cached.
  if (type.isInt() && type.getInt() == kTiling && fetched.isStream()) {
    pattern = GfxTilingPattern::parse(fetched, doc);
  } else if (type.isInt() && type.getInt() == kShading && fetched.isDict()) {
    pattern = GfxShadingPattern::parse(*dict, doc);
  }
  if (pattern && cacheable) {
    // Set before the pattern enters the cache, from where others may share it. A pattern that
    // canCache() keeps out still carries its key.
    GfxPatternKey::set(*pattern, key);
    if (doc.canCache()) caches->patterns.add(key, pattern);
  }
  return pattern;
}

std::shared_ptr<GfxPattern> GfxTilingPattern::parse(const Object& stream, const GfxDocContext& doc) {
  const Dict& dict = *stream.streamGetDict();
  auto pattern = std::make_shared<GfxTilingPattern>();
  Object paintType = dict.lookup("PaintType");
  if (paintType.isInt()) {
    pattern->paintType_ = paintType.getInt();
  } else {
    error(errSyntaxWarning, -1, "Invalid or missing PaintType in pattern");
  }
  Object tilingType = dict.lookup("TilingType");
  if (tilingType.isInt()) {
    pattern->tilingType_ = tilingType.getInt();
  } else {
    error(errSyntaxWarning, -1, "Invalid or missing TilingType in pattern");
  }
  // On failure the unit box from the member's initializer stays, and parsing goes on.
  if (!readArray(dict.lookup("BBox"), pattern->bbox_)) error(errSyntaxError, -1, "Invalid or missing BBox in pattern");
  Object xStep = dict.lookup("XStep");
  if (xStep.isNum()) {
    pattern->xStep_ = xStep.getNum();
  } else {
    error(errSyntaxError, -1, "Invalid or missing XStep in pattern");
  }
  Object yStep = dict.lookup("YStep");
  if (yStep.isNum()) {
    pattern->yStep_ = yStep.getNum();
  } else {
    error(errSyntaxError, -1, "Invalid or missing YStep in pattern");
  }
  // Fetched only to check its kind; GfxResources::create receives the unresolved value, or null
  // when it is no dictionary.
  Object resources = dict.lookupNF("Resources");
  if (!resources.fetch(doc.xref).isDict()) {
    error(errSyntaxError, -1, "Invalid or missing Resources in pattern");
    resources = Object::null();
  }
  pattern->resources_ = GfxResources::create(doc, resources);
  // The result is ignored on purpose: without a usable Matrix the identity stays.
  readArray(dict.lookup("Matrix"), pattern->matrix_);
  pattern->content_ = stream;
  return pattern;
}

std::shared_ptr<GfxPattern> GfxShadingPattern::parse(const Dict& dict, const GfxDocContext& doc) {
  // Passed unresolved, so that GfxShading::parse sees the reference and can use its own cache.
  auto shading = GfxShading::parse(dict.lookupNF("Shading"), doc.xref, doc.gfxCaches());
  if (!shading) return nullptr;
  auto pattern = std::make_shared<GfxShadingPattern>();
  pattern->shading_ = std::move(shading);
  readArray(dict.lookup("Matrix"), pattern->matrix_);
  return pattern;
}
