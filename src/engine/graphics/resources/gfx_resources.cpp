/*
 * Resolves the resource names used in page content into parsed engine objects, parsing a value
 * only when it is first asked for. A look-up on the stack asks its dictionaries from the innermost
 * outwards until one answers. Each dictionary passes its table and a parse callback to find, which
 * tries the kept entries, takes the document lock and then mutex_, tries again, and only then
 * parses the raw value. Results enter the shared caches and the kept entries only while canCache()
 * holds, so objects built from partial data do not stick.
 */
#include "engine/graphics/resources/gfx_resources.h"

#include "engine/core/base/error.h"
#include "engine/core/optcontent/ocgs.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/font/gfxfont/gfx_font.h"
#include "engine/graphics/resources/gfx_ext_gstate.h"
#include "engine/graphics/resources/gfx_xobject.h"
#include "engine/graphics/shading/gfx_pattern.h"
#include "engine/graphics/shading/gfx_shading.h"

namespace {

// Indexed by Table, so the order must match that enum: kPattern is 3 and the name at index 3 is
// "Pattern". A new category needs its name at the same place in both.
constexpr std::string_view kCategoryNames[] = {"Font",    "XObject",   "ColorSpace", "Pattern",
                                               "Shading", "ExtGState", "Properties"};

// Holds the document lock, when there is one, around parsing.
class DocLock {
 public:
  explicit DocLock(XRef* table) : table_(table) {
    if (table_) table_->lock();
  }
  ~DocLock() {
    if (table_) table_->unlock();
  }
  // A copy would unlock the document a second time when it is destroyed.
  DocLock(const DocLock&) = delete;
  DocLock& operator=(const DocLock&) = delete;

 private:
  XRef* table_;
};

}  // namespace

// A value that does not fetch to a dictionary is dropped rather than refused: category then
// answers null for each table, and look-ups simply miss.
GfxResources::GfxResources(const GfxDocContext& doc, const Object& dict) : doc_(doc) {
  Object value = dict.fetch(doc.xref);
  if (value.isDict()) dict_ = std::move(value);
}

std::shared_ptr<GfxResources> GfxResources::create(const GfxDocContext& doc, const Object& dict) {
  auto resources = std::make_shared<GfxResources>(doc, dict);
  if (doc.caches) doc.caches->track(resources);
  return resources;
}

// Resolves a category once and remembers the outcome. An empty slot means not yet tried, while a
// null Object in it means the category is missing or not a dictionary, which is not fetched again.
// The caller holds mutex_, since the slot is filled here without locking.
const Object& GfxResources::category(Table table) {
  auto& slot = categories_[table];
  if (!slot) {
    Object value = dict_.isDict() ? dict_.dictLookupNF(kCategoryNames[table]) : Object::null();
    // Noted before the fetch, which loses the reference. parseFont needs it to make an ID for a
    // font written directly in the dictionary, which has no reference of its own.
    if (table == kFont && value.isIndirect()) fontDictRef_ = gfxObjectKey(value);
    value = value.fetch(doc_.xref);
    slot = value.isDict() ? std::move(value) : Object::null();
  }
  return *slot;
}

std::optional<Object> GfxResources::entry(Table table, std::string_view name) {
  const Object& dict = category(table);
  if (!dict.isDict()) return std::nullopt;
  const Object* value = dict.getDict()->find(name);
  if (!value) return std::nullopt;
  // The value goes out unfetched, so that the parsers still see a reference and can use it as
  // their cache key.
  return *value;
}

template <typename T, typename Parse>
std::shared_ptr<T> GfxResources::find(Table table, std::string_view name, Parse parse) {
  auto& kept = parsed_[table];
  auto findKept = [&]() -> std::optional<std::shared_ptr<T>> {
    // A kept null pointer still counts as a hit: the outer optional says whether the name was
    // tried, the inner pointer whether it parsed. A bad entry is thus parsed, and its error
    // reported, once.
    auto it = kept.find(name);
    if (it == kept.end()) return std::nullopt;
    return std::const_pointer_cast<T>(std::static_pointer_cast<const T>(it->second));
  };
  {
    std::lock_guard lock(mutex_);
    if (auto hit = findKept()) return *hit;
  }
  // Parsing needs the document lock, which comes before this dictionary's own: a thread that records holds the
  // document lock and then looks names up here.
  DocLock docLock(doc_.table);
  std::lock_guard lock(mutex_);
  // Another thread may have parsed the same name between the first check and this point, so the
  // second check keeps one object per name.
  if (auto hit = findKept()) return *hit;
  std::optional<Object> value = entry(table, name);
  // A name that is absent is not recorded, so asking for it again takes both locks again.
  if (!value) return nullptr;
  std::shared_ptr<T> result = parse(*value);
  // What was built from incomplete data is tried again at the next look-up.
  if (doc_.canCache()) kept.emplace(std::string(name), result);
  return result;
}

std::shared_ptr<GfxFont> GfxResources::parseFont(std::string_view tag, const Object& value, int position) {
  Object fetched = value.fetch(doc_.xref);
  if (!fetched.isDict()) {
    error(errSyntaxError, -1, "font resource is not a dictionary");
    return nullptr;
  }
  // The ID is the key in the font cache shared by the document's dictionaries. An indirect font
  // uses its own reference; a direct one gets an ID from the font dictionary's reference and its
  // position there.
  Ref id = value.isIndirect() ? gfxObjectKey(value) : GfxFontDict::directFontID(fontDictRef_, position);
  GfxFontCache* cache = doc_.caches ? &doc_.caches->fonts : nullptr;
  if (cache) {
    if (auto cached = cache->lookup(id)) return cached;
  }
  auto font = GfxFont::makeFont(doc_.xref, tag, id, *fetched.getDict());
  if (!font || !font->isOk()) return nullptr;
  if (cache && doc_.canCache()) cache->add(font);
  return font;
}

std::shared_ptr<GfxFont> GfxResources::lookupFont(std::string_view tag) {
  return find<GfxFont>(kFont, tag, [&](const Object& value) {
    // entry has already found the tag in this dictionary, so the category is known to be one, and
    // find already holds mutex_.
    const Dict& fonts = *category(kFont).getDict();
    int position = 0;
    for (int i = 0; i < fonts.getLength(); ++i) {
      // The position counts from 0 in dictionary order: the third font gets 2. parseFont uses it
      // only for a direct font.
      if (fonts.getKey(i) == tag) position = i;
    }
    return parseFont(tag, value, position);
  });
}

std::shared_ptr<GfxFont> GfxResources::lookupFontByRef(Ref ref) {
  // The tag is copied out so that mutex_ is released before lookupFont takes the document lock.
  // Holding it across that call would reverse the lock order that find relies on.
  std::string tag;
  {
    std::lock_guard lock(mutex_);
    const Object& fonts = category(kFont);
    if (!fonts.isDict()) return nullptr;
    for (int i = 0; i < fonts.getDict()->getLength(); ++i) {
      if (gfxObjectKey(fonts.getDict()->getValNF(i)) == ref) {
        tag = std::string(fonts.getDict()->getKey(i));
        break;
      }
    }
  }
  return tag.empty() ? nullptr : lookupFont(tag);
}

std::shared_ptr<GfxXObject> GfxResources::lookupXObject(std::string_view name) {
  return find<GfxXObject>(kXObject, name, [&](const Object& value) {
    auto xobject = GfxXObject::parse(value, doc_);
    // An XObject that failed to parse is left out, so that Do reports it unknown.
    return xobject && xobject->getKind() != GfxXObject::kNone ? xobject : nullptr;
  });
}

std::shared_ptr<GfxColorSpace> GfxResources::lookupColorSpace(std::string_view name) {
  if (name == "DeviceGray" || name == "DeviceRGB" || name == "DeviceCMYK") return nullptr;
  return find<GfxColorSpace>(
      kColorSpace, name, [&](const Object& value) { return GfxColorSpace::parse(value, doc_.xref, doc_.gfxCaches()); });
}

std::shared_ptr<GfxPattern> GfxResources::lookupPattern(std::string_view name) {
  return find<GfxPattern>(kPattern, name, [&](const Object& value) { return GfxPattern::parse(value, doc_); });
}

std::shared_ptr<GfxShading> GfxResources::lookupShading(std::string_view name) {
  return find<GfxShading>(kShading, name,
                          [&](const Object& value) { return GfxShading::parse(value, doc_.xref, doc_.gfxCaches()); });
}

std::shared_ptr<GfxExtGState> GfxResources::lookupExtGState(std::string_view name) {
  return find<GfxExtGState>(kExtGState, name, [&](const Object& value) { return GfxExtGState::parse(value, doc_); });
}

std::shared_ptr<const OCMembership> GfxResources::lookupProperties(std::string_view name) {
  return find<const OCMembership>(kProperties, name, [&](const Object& value) -> std::shared_ptr<const OCMembership> {
    return doc_.ocgs ? doc_.ocgs->getMembership(value) : nullptr;
  });
}

void GfxResources::clear() {
  // Declared outside the locked block, so the old entries are destroyed after mutex_ is released.
  // Their destructors can do real work: a form removes its operator lists. The category
  // dictionaries stay, so a later look-up parses afresh.
  std::map<std::string, Parsed, std::less<>> dropped[kTables];
  {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < kTables; ++i) dropped[i].swap(parsed_[i]);
  }
}

//----- the stack

template <typename T, typename Lookup>
std::shared_ptr<T> GfxResourceStack::search(Lookup lookup) {
  // With watchOwn_ 1 and three dictionaries, a hit in the first leaves depth at 1, which is not
  // past the watched part; a hit in the second gives 2 and a miss gives 3, and both set
  // reachedOutside_.
  std::size_t depth = 0;
  std::shared_ptr<T> found;
  for (; depth < stack_.size() && !found; ++depth) found = lookup(*stack_[depth]);
  // depth is now one past the dictionary that answered, or the stack's size after a miss.
  if (watchOwn_ >= 0 && stack_.size() > static_cast<std::size_t>(watchOwn_) &&
      depth > static_cast<std::size_t>(watchOwn_)) {
    reachedOutside_ = true;
  }
  return found;
}

std::shared_ptr<GfxFont> GfxResourceStack::findFont(std::string_view tag) {
  return search<GfxFont>([&](GfxResources& r) { return r.lookupFont(tag); });
}

std::shared_ptr<GfxFont> GfxResourceStack::lookupFont(std::string_view tag) {
  auto font = findFont(tag);
  if (!font) error(errSyntaxError, -1, "Unknown font tag '{0:s}'", tag);
  return font;
}

std::shared_ptr<GfxFont> GfxResourceStack::lookupFontByRef(Ref ref) {
  auto font = search<GfxFont>([&](GfxResources& r) { return r.lookupFontByRef(ref); });
  if (!font) error(errSyntaxError, -1, "Unknown font ref {0:d}.{1:d}", ref.num, ref.gen);
  return font;
}

std::shared_ptr<GfxFont> GfxResourceStack::loadFontByRef(Ref ref) {
  if (auto font = search<GfxFont>([&](GfxResources& r) { return r.lookupFontByRef(ref); })) return font;
  // innermost() takes the front of the vector, which must not be empty.
  if (stack_.empty()) return nullptr;
  const GfxDocContext& doc = innermost()->getDoc();
  GfxFontCache* cache = doc.caches ? &doc.caches->fonts : nullptr;
  if (cache) {
    if (auto cached = cache->lookup(ref)) return cached;
  }
  std::shared_ptr<GfxFont> font;
  {
    // The lock covers just the fetch and the building of the font; the look-ups above take it for
    // themselves.
    DocLock docLock(doc.table);
    Object value = Object::ref(ref).fetch(doc.xref);
    if (value.isDict()) font = GfxFont::makeFont(doc.xref, "", ref, *value.getDict());
  }
  if (!font || !font->isOk()) {
    error(errSyntaxError, -1, "Unknown font ref {0:d}.{1:d}", ref.num, ref.gen);
    return nullptr;
  }
  if (cache && doc.canCache()) cache->add(font);
  return font;
}

std::shared_ptr<GfxXObject> GfxResourceStack::lookupXObject(std::string_view name) {
  auto found = search<GfxXObject>([&](GfxResources& r) { return r.lookupXObject(name); });
  if (!found) error(errSyntaxError, -1, "XObject '{0:s}' is unknown", name);
  return found;
}

std::shared_ptr<GfxColorSpace> GfxResourceStack::lookupColorSpace(std::string_view name) {
  // Returning before the search also keeps a device name from counting as a look-up outside the
  // watched dictionaries.
  if (name == "DeviceGray" || name == "DeviceRGB" || name == "DeviceCMYK") return nullptr;
  // A miss is not reported, because null is an ordinary answer here: parseDict, for one, then
  // parses the name as a colour space itself.
  return search<GfxColorSpace>([&](GfxResources& r) { return r.lookupColorSpace(name); });
}

std::shared_ptr<GfxPattern> GfxResourceStack::lookupPattern(std::string_view name) {
  auto found = search<GfxPattern>([&](GfxResources& r) { return r.lookupPattern(name); });
  if (!found) error(errSyntaxError, -1, "Unknown pattern '{0:s}'", name);
  return found;
}

std::shared_ptr<GfxShading> GfxResourceStack::lookupShading(std::string_view name) {
  auto found = search<GfxShading>([&](GfxResources& r) { return r.lookupShading(name); });
  if (!found) error(errSyntaxError, -1, "Unknown shading '{0:s}'", name);
  return found;
}

std::shared_ptr<GfxExtGState> GfxResourceStack::lookupExtGState(std::string_view name) {
  auto found = search<GfxExtGState>([&](GfxResources& r) { return r.lookupExtGState(name); });
  if (!found) error(errSyntaxError, -1, "ExtGState '{0:s}' is unknown", name);
  return found;
}

std::shared_ptr<const OCMembership> GfxResourceStack::lookupProperties(std::string_view name) {
  auto found = search<const OCMembership>([&](GfxResources& r) { return r.lookupProperties(name); });
  if (!found) error(errSyntaxError, -1, "Properties '{0:s}' is unknown", name);
  return found;
}

std::shared_ptr<GfxImageXObject> GfxResourceStack::parseInlineImage(Stream& stream) {
  // Without any resources the image is read with an empty context, so it has no caches or document
  // table to draw on.
  GfxDocContext doc = stack_.empty() ? GfxDocContext{} : innermost()->getDoc();
  return GfxImageXObject::parseInline(stream, doc,
                                      [this](const Object& name) { return lookupColorSpace(name.getName()); });
}
