#include "engine/annot/media/rich_media.h"

#include <string>

#include "engine/annot/media/link_media.h"
#include "engine/annot/media/media_types.h"
#include "engine/core/base/error.h"
#include "engine/core/text/text_string.h"

namespace {

// The first Subtype of the content, of its first configuration, or of that configuration's first instance.
std::string contentType(const Object& content) {
  if (const Object type = content.dictLookup("Subtype"); type.isName()) return type.getName();
  const Object configurations = content.dictLookup("Configurations");
  if (configurations.arrayGetLength() < 1) return {};
  const Object first = configurations.arrayGet(0);
  if (!first.isDict()) return {};
  if (const Object type = first.dictLookup("Subtype"); type.isName()) return type.getName();
  const Object instances = first.dictLookup("Instances");
  if (const Object instance = instances.arrayGet(0); instance.isDict()) {
    if (const Object type = instance.dictLookup("Subtype"); type.isName()) return type.getName();
  }
  return {};
}

bool startsWith(const GString* text, std::string_view prefix) { return text && text->view().starts_with(prefix); }

// The last four characters of a name of five or more, in upper case; a shorter name whole.
std::u16string extensionOf(const GString& name) {
  std::u16string text = textStringToWide(name);
  if (text.size() < 5) return text;
  text.erase(0, text.size() - 4);
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return text;
}

// What an asset's file record plays as, by its MIME type and then by its name; null for nothing.
std::unique_ptr<LinkAction> actionForAsset(std::unique_ptr<MultimediaFile> file, const GString& pairName,
                                           const std::string& type, Ref annotRef) {
  const GString* mime = file->getMimeType();
  if (mime && *mime == "application/x-shockwave-flash" && type == "Flash") {
    return std::make_unique<LinkMovie>(annotRef, std::move(file), std::nullopt);
  }
  if (startsWith(mime, "audio/")) return std::make_unique<LinkSound>(annotRef, std::move(file), 2);
  if (startsWith(mime, "video/")) return std::make_unique<LinkMovie>(annotRef, std::move(file), std::nullopt);
  const std::u16string extension = extensionOf(file->getFileName() ? *file->getFileName() : pairName);
  if (extension == u".SWF") {
    if (type != "Flash") return nullptr;
    file->setMimeType("application/x-shockwave-flash");
    return std::make_unique<LinkMovie>(annotRef, std::move(file), std::nullopt);
  }
  if (extension == u".ZIP") {
    file->setMimeType(GString(kZipSlideShowType));
    return std::make_unique<LinkSlideImages>(annotRef, std::move(file));
  }
  if (extension == u".M4A" || type == "Sound") return std::make_unique<LinkSound>(annotRef, std::move(file), 2);
  if (type == "Video") return std::make_unique<LinkMovie>(annotRef, std::move(file), std::nullopt);
  return nullptr;
}

}  // namespace

std::unique_ptr<LinkAction> parseRichMediaContent(const Object& content, Ref annotRef) {
  if (!content.isDict()) {
    error(errSyntaxError, -1, "Bad annotation action");
    return nullptr;
  }
  const std::string type = contentType(content);
  const Object assets = content.dictLookup("Assets");
  const Object names = assets.isDict() ? assets.dictLookup("Names") : Object::null();
  if (names.arrayGetLength() <= 1) return nullptr;
  std::unique_ptr<LinkAction> action;
  for (int i = 1; i < names.arrayGetLength() && !action; i += 2) {
    const Object spec = names.arrayGet(i);
    if (!spec.isDict()) continue;
    const Object pairName = names.arrayGet(i - 1);
    auto file = std::make_unique<MultimediaFile>(std::nullopt, spec, names.arrayGetNF(i));
    action = actionForAsset(std::move(file), pairName.isString() ? pairName.getString() : GString(), type, annotRef);
  }
  if (action && !action->isOk()) return nullptr;
  return action;
}
