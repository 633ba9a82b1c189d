#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/object/object.h"
#include "engine/graphics/resources/gfx_doc_context.h"

class GfxColorSpace;
class GfxExtGState;
class GfxFont;
class GfxPattern;
class GfxShading;
class GfxXObject;
class GfxImageXObject;
class Stream;
class OCMembership;

// A resource dictionary of a page, form, tiling pattern or Type 3 font. Each entry is parsed into its engine
// object at its first look-up and kept, so a dictionary that every page shares costs each page only what it uses;
// the parsed objects themselves are shared between dictionaries through the document's caches. Parsing runs under
// the document lock; the table mutex guards the kept entries, so threads may look up at once.
class GfxResources {
 public:
  // dict is the Resources value (a dictionary or a reference to one), or null for an empty set.
  GfxResources(const GfxDocContext& doc, const Object& dict);
  // A dictionary that the document's caches can reach (through a form, pattern or font): the caches then break
  // the cycles it may take part in when they are cleared.
  static std::shared_ptr<GfxResources> create(const GfxDocContext& doc, const Object& dict);
  GfxResources(const GfxResources&) = delete;
  GfxResources& operator=(const GfxResources&) = delete;

  bool hasDict() const { return dict_.isDict(); }
  // The Resources dictionary itself (null when there is none), for devices that draw pattern cells themselves.
  const Object& getDictObject() const { return dict_; }
  const GfxDocContext& getDoc() const { return doc_; }

  // Each answers null when this dictionary lacks the name or its value does not parse.
  std::shared_ptr<GfxFont> lookupFont(std::string_view tag);
  std::shared_ptr<GfxFont> lookupFontByRef(Ref ref);
  std::shared_ptr<GfxXObject> lookupXObject(std::string_view name);
  // Null for DeviceGray, DeviceRGB and DeviceCMYK without looking.
  std::shared_ptr<GfxColorSpace> lookupColorSpace(std::string_view name);
  std::shared_ptr<GfxPattern> lookupPattern(std::string_view name);
  std::shared_ptr<GfxShading> lookupShading(std::string_view name);
  std::shared_ptr<GfxExtGState> lookupExtGState(std::string_view name);
  std::shared_ptr<const OCMembership> lookupProperties(std::string_view name);

  // Drops what was parsed (when the document closes: fonts, patterns and forms can hold their own resources).
  void clear();

 private:
  enum Table { kFont, kXObject, kColorSpace, kPattern, kShading, kExtGState, kProperties, kTables };
  using Parsed = std::shared_ptr<const void>;

  // The unfetched value of a name in a category's dictionary.
  std::optional<Object> entry(Table table, std::string_view name);
  const Object& category(Table table);
  template <typename T, typename Parse>
  std::shared_ptr<T> find(Table table, std::string_view name, Parse parse);
  std::shared_ptr<GfxFont> parseFont(std::string_view tag, const Object& value, int position);

  GfxDocContext doc_;
  Object dict_;
  Ref fontDictRef_ = Ref::none();
  std::recursive_mutex mutex_;
  std::optional<Object> categories_[kTables];                   // guarded by mutex_
  std::map<std::string, Parsed, std::less<>> parsed_[kTables];  // null entries: tried and failed
};

// The interpreter's stack of resource dictionaries, searched from the innermost outwards. Misses are reported.
class GfxResourceStack {
 public:
  void push(std::shared_ptr<GfxResources> resources) { stack_.insert(stack_.begin(), std::move(resources)); }
  void pop() {
    if (!stack_.empty()) stack_.erase(stack_.begin());
  }
  int size() const { return static_cast<int>(stack_.size()); }
  const std::shared_ptr<GfxResources>& innermost() const { return stack_.front(); }

  std::shared_ptr<GfxFont> lookupFont(std::string_view tag);
  // As lookupFont, without the report: for a caller that reports each tag once.
  std::shared_ptr<GfxFont> findFont(std::string_view tag);
  std::shared_ptr<GfxFont> lookupFontByRef(Ref ref);
  // The font of an extended graphics state: from the Font resources when one of them lists it, otherwise loaded
  // by its reference through the document's font cache, since the state need not name it anywhere else.
  std::shared_ptr<GfxFont> loadFontByRef(Ref ref);
  std::shared_ptr<GfxXObject> lookupXObject(std::string_view name);
  std::shared_ptr<GfxColorSpace> lookupColorSpace(std::string_view name);
  std::shared_ptr<GfxPattern> lookupPattern(std::string_view name);
  std::shared_ptr<GfxShading> lookupShading(std::string_view name);
  std::shared_ptr<GfxExtGState> lookupExtGState(std::string_view name);
  std::shared_ptr<const OCMembership> lookupProperties(std::string_view name);
  // An inline image's parameters; a named colour space is sought through the whole stack first.
  std::shared_ptr<GfxImageXObject> parseInlineImage(Stream& stream);

  // Watches, until endWatch, whether a look-up goes past the innermost `own` dictionaries (a miss searched them all):
  // what is recorded meanwhile then depends on where the content is drawn.
  void beginWatch(int own) {
    watchOwn_ = own;
    reachedOutside_ = false;
  }
  bool endWatch() {
    watchOwn_ = -1;
    return reachedOutside_;
  }

 private:
  template <typename T, typename Lookup>
  std::shared_ptr<T> search(Lookup lookup);

  std::vector<std::shared_ptr<GfxResources>> stack_;  // innermost first
  int watchOwn_ = -1;
  bool reachedOutside_ = false;
};
