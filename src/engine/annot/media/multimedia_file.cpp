#include "engine/annot/media/multimedia_file.h"

#include "engine/annot/action/entry_values.h"

MultimediaFile::MultimediaFile(std::optional<GString> mimeType, const Object& file, const Object& ref)
    : mimeType_(std::move(mimeType)) {
  const bool typeGiven = mimeType_.has_value();
  if (const std::optional<Ref> r = referenceOf(ref)) ref_ = *r;
  if (file.isStream()) {
    takeStream(file, typeGiven);
  } else if (file.isString()) {
    fileName_ = file.getString();
  } else if (file.isDict()) {
    readFileSpec(file, typeGiven);
  }
}

// The embedded file stream (ISO 32000-1, 7.11.4): its Subtype names the MIME type, its Params the file's dates and
// size.
void MultimediaFile::takeStream(const Object& stream, bool typeGiven) {
  embedded_ = stream;
  Dict* dict = stream.streamGetDict();
  if (typeGiven || !dict) return;
  if (const Object subtype = dict->lookup("Subtype"); subtype.isName()) mimeType_ = GString(subtype.getName());
  const Object params = dict->lookup("Params");
  if (!params.isDict()) return;
  if (const Object date = params.dictLookup("ModDate"); date.isString()) modDate_ = date.getString();
  if (const Object date = params.dictLookup("CreationDate"); date.isString()) creationDate_ = date.getString();
  if (const Object size = params.dictLookup("Size"); size.isInt()) size_ = size.getInt();
}

void MultimediaFile::readFileSpec(const Object& spec, bool typeGiven) {
  if (const Object ef = spec.dictLookup("EF"); ef.isDict()) {
    if (const Object stream = ef.dictLookup("F"); stream.isStream()) {
      takeStream(stream, typeGiven);
      if (ref_.num <= 0) {
        if (const std::optional<Ref> r = referenceOf(ef.dictLookupNF("F"))) ref_ = *r;
      }
    }
  }
  if (const Object name = spec.dictLookup("UF"); name.isString()) {
    fileName_ = name.getString();
  } else if (const Object name8 = spec.dictLookup("F"); name8.isString()) {
    fileName_ = name8.getString();
  }
  if (const Object desc = spec.dictLookup("Desc"); desc.isString()) description_ = desc.getString();
}
