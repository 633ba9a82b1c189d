// The parts of Object that look into the stream it holds, apart so that object.h needs no stream header.
#include "engine/core/object/object.h"
#include "engine/core/stream/stream.h"

Dict* Object::streamGetDict() const {
  Stream* stream = getStream();
  return stream ? stream->getDict() : nullptr;
}

bool Object::isStream(std::string_view type) const {
  const Dict* dict = streamGetDict();
  return dict && dict->is(type);
}
