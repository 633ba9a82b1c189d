#include "engine/annot/media/link_media.h"

#include "engine/annot/action/entry_values.h"
#include "engine/core/base/error.h"

LinkMovie::LinkMovie(Ref annotRef, std::unique_ptr<MultimediaFile> file, std::optional<GString> operation)
    : annotRef_(annotRef), file_(std::move(file)), operation_(std::move(operation)) {
  getRendition().annotRef = annotRef;
}

LinkSound::LinkSound(Ref annotRef, std::unique_ptr<MultimediaFile> file, int windowType)
    : annotRef_(annotRef), file_(std::move(file)), windowType_(windowType) {
  getRendition().annotRef = annotRef;
}

LinkSlideImages::LinkSlideImages(Ref annotRef, std::unique_ptr<MultimediaFile> file)
    : annotRef_(annotRef), file_(std::move(file)) {}

std::unique_ptr<LinkMovie> parseMovieAction(const Object& movie, Ref annotRef, std::optional<GString> operation) {
  if (!movie.isDict()) {
    error(errSyntaxError, -1, "Bad Movie Dictionary");
    return nullptr;
  }
  auto file = std::make_unique<MultimediaFile>(std::nullopt, movie.dictLookup("F"), movie.dictLookupNF("F"));
  if (!file->isOk()) return nullptr;
  auto action = std::make_unique<LinkMovie>(annotRef, std::move(file), std::move(operation));
  if (!action->isOk()) return nullptr;
  return action;
}

std::unique_ptr<LinkSound> parseSoundAction(const Object& sound, const Object& soundRef, Ref annotRef) {
  if (!sound.isStream() || !sound.streamGetDict()) {
    error(errSyntaxError, -1, "Bad Sound Dictionary");
    return nullptr;
  }
  const Dict& dict = *sound.streamGetDict();
  const int rate = truncatedInt(dict.lookup("R")).value_or(0);
  const Object bitsValue = dict.lookup("B");
  const int bits = bitsValue.isInt() ? bitsValue.getInt() : 8;
  if (rate <= 0 || (bits != 8 && bits != 16 && bits != 32)) return nullptr;
  auto file = std::make_unique<MultimediaFile>(GString("audio/pcm"), sound, soundRef);
  if (!file->isOk()) return nullptr;
  return std::make_unique<LinkSound>(annotRef, std::move(file), 3);
}
