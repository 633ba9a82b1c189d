#include <vector>

#include "engine/annot/action/entry_values.h"
#include "engine/annot/media/link_media.h"
#include "engine/annot/sound/wave_maker.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/stream/stream.h"

namespace {

SoundEncoding encodingOf(const Object& name) {
  if (name.isName("Signed")) return SoundEncoding::Signed;
  if (name.isName("muLaw")) return SoundEncoding::MuLaw;
  if (name.isName("ALaw")) return SoundEncoding::ALaw;
  return SoundEncoding::Raw;
}

// Feeds every sample of the stream to the maker. A short last sample keeps the bytes of the one before it.
void copySamples(Stream& samples, CWaveMaker& maker) {
  const auto n = static_cast<std::size_t>(maker.bytesPerSample());
  std::vector<std::uint8_t> block(n * CWaveMaker::kBufferSamples);
  std::vector<std::uint8_t> last(n, 0);
  samples.reset();
  for (;;) {
    const int got = samples.getBlock(block);
    if (got < 1) break;
    const auto count = static_cast<std::size_t>(got);
    std::size_t at = 0;
    for (; at + n <= count; at += n) maker.putSample(std::span(block.data() + at, n));
    if (at >= n) std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(at - n), n, last.begin());
    if (at < count) {
      std::copy(block.begin() + static_cast<std::ptrdiff_t>(at), block.begin() + got, last.begin());
      maker.putSample(last);
      break;
    }
  }
  samples.close();
}

}  // namespace

bool LinkSound::writeWave(CachedBlockStream& out) {
  if (!file_ || !file_->hasEmbeddedStream()) return false;
  const Object stream = file_->getEmbeddedStream();  // a copy that reads on its own
  Dict* dict = stream.streamGetDict();
  if (!dict || !stream.getStream()) return false;
  const int rate = truncatedInt(dict->lookup("R")).value_or(0);
  const Object channels = dict->lookup("C");
  const Object bits = dict->lookup("B");
  CWaveMaker maker(rate, channels.isInt() ? channels.getInt() : 1, bits.isInt() ? bits.getInt() : 8,
                   encodingOf(dict->lookup("E")));
  if (!maker.begin(out)) return false;
  copySamples(*stream.getStream(), maker);
  if (!maker.end()) return false;
  file_->setEmbeddedStream(Object::stream(out.copy()));
  file_->setMimeType("audio/wav");
  return true;
}
