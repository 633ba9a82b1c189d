#include "engine/annot/media/media_clip_data.h"

#include "engine/annot/action/entry_values.h"

MediaClipData::MediaClipData(const Object& clip, const Object& ref) {
  if (const std::optional<Ref> r = referenceOf(ref)) ref_ = *r;
  if (!clip.isDict()) return;
  if (const Object name = clip.dictLookup("N"); name.isString()) name_ = name.getString();
  if (const Object data = clip.dictLookup("D"); clip.dictLookup("S").isName("MCD") && data.isDict()) {
    std::optional<GString> mimeType;
    if (const Object type = clip.dictLookup("CT"); type.isString()) mimeType = type.getString();
    file_ = std::make_unique<MultimediaFile>(std::move(mimeType), data, clip.dictLookupNF("D"));
  }
  if (const Object permissions = clip.dictLookup("P"); permissions.isDict()) {
    if (const Object policy = permissions.dictLookup("TF"); policy.isString()) tempFilePolicy_ = policy.getString();
  }
}
