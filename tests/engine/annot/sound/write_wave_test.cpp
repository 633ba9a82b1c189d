/*
 * Converts small sound streams to WAVE images and checks the result byte by byte, then checks that
 * a refused conversion changes nothing. A fixture parses a sound action from dictionary entries
 * and raw samples, lets it write into an output the test supplies, and reads the image back
 * through the action's own media file. So a passing test shows both that the bytes are right and
 * that the media file now leads to them. Fixed header offsets are used throughout, with the
 * samples starting at byte 58.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../annot_objects.h"
#include "engine/annot/media/link_media.h"
#include "engine/core/cache/cached_block_stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::unique_ptr<CachedBlockStream> memoryOutput() {
  return std::make_unique<CachedBlockStream>(Object::null(), 0, std::nullopt, 0, 1000, 4096);
}

// Resets first, so the bytes come from the start whatever was read before. The character stays an
// int until it has been compared with EOF, which keeps a 0xff sample from ending the loop.
Bytes readAll(Stream& stream) {
  Bytes bytes;
  stream.reset();
  for (int c; (c = stream.getChar()) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
  return bytes;
}

// Reads four bytes with no bounds check, so at + 3 must lie inside the image. The top byte is
// widened to unsigned before its shift, because 0x80 or more shifted by 24 does not fit a signed
// int.
std::uint32_t le32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint32_t le16(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

// The objects are declared before the action and so are destroyed after it. The action can be null
// when parsing fails, hence the check in the tests before convert() dereferences it.
struct Sound {
  AnnotObjects objects;
  std::unique_ptr<LinkSound> action;

  Sound(std::string_view entries, std::string_view samples) {
    const int stream = objects.stream(entries, samples);
    action = parseSoundAction(objects.fetch(stream), Object::ref(stream, 0), kNoAnnotation);
  }

  // The WAVE image, or nothing when the conversion was refused.
  std::optional<Bytes> convert(CachedBlockStream& out) {
    if (!action->writeWave(out)) return std::nullopt;
    return readAll(*action->getMediaFile()->getEmbeddedStream().getStream());
  }
};

TEST(WriteWave, MonoRawBytesGetAHeaderAndAPadByte) {
  Sound sound("/R 11025 /B 8", "\x10\x80\xff");
  ASSERT_TRUE(sound.action);
  auto out = memoryOutput();
  const std::optional<Bytes> wave = sound.convert(*out);
  ASSERT_TRUE(wave);
  // 58 bytes of header, 3 samples and 1 pad byte. The RIFF size leaves out its own 8-byte chunk
  // head, 62 - 8 = 54, while the data size stays 3 because padding is not counted.
  ASSERT_EQ(wave->size(), 62u);
  EXPECT_EQ(std::string(wave->begin(), wave->begin() + 4), "RIFF");
  EXPECT_EQ(le32(*wave, 4), 54u);
  EXPECT_EQ(std::string(wave->begin() + 8, wave->begin() + 16), "WAVEfmt ");
  EXPECT_EQ(le32(*wave, 16), 18u);
  EXPECT_EQ(le16(*wave, 20), 1u);      // PCM
  EXPECT_EQ(le16(*wave, 22), 1u);      // channels
  EXPECT_EQ(le32(*wave, 24), 11025u);  // rate
  EXPECT_EQ(le32(*wave, 28), 11025u);  // byte rate
  EXPECT_EQ(le16(*wave, 32), 1u);      // block align
  EXPECT_EQ(le16(*wave, 34), 8u);
  EXPECT_EQ(std::string(wave->begin() + 38, wave->begin() + 42), "fact");
  EXPECT_EQ(le32(*wave, 46), 3u);
  EXPECT_EQ(std::string(wave->begin() + 50, wave->begin() + 54), "data");
  EXPECT_EQ(le32(*wave, 54), 3u);
  EXPECT_EQ(Bytes(wave->begin() + 58, wave->end()), (Bytes{0x10, 0x80, 0xff, 0x00}));
  EXPECT_EQ(*sound.action->getMediaFile()->getMimeType(), "audio/wav");
}

// WAVE PCM is unsigned at 8 bits and signed, least significant byte first, above: a ramp stays the same ramp.
TEST(WriteWave, SamplesBecomeWavePcm) {
  struct Case {
    const char* entries;
    // Built with an explicit length where samples hold zero bytes, which would otherwise end the
    // string early.
    std::string samples;
    Bytes data;
    unsigned formatTag;
  };
  // Raw 16-bit samples are offset by half the range: 0x0000 becomes -32768, stored as 00 80, and
  // 0xffff becomes 32767, stored as ff 7f. Signed 8-bit goes the other way, 0x80 (-128) to 0x00,
  // and its three bytes gain a pad byte. The muLaw and ALaw bytes pass unchanged; the format tag
  // tells them apart.
  const Case cases[] = {
      {"/R 8000 /B 16 /C 2 /E /Signed",
       std::string("\xff\xfe\xff\xff\x00\x00\x00\x01", 8),
       {0xfe, 0xff, 0xff, 0xff, 0x00, 0x00, 0x01, 0x00},
       1},
      {"/R 8000 /B 16 /E /Raw", std::string("\x00\x00\x80\x00\xff\xff", 6), {0x00, 0x80, 0x00, 0x00, 0xff, 0x7f}, 1},
      {"/R 8000 /B 8 /E /Signed", std::string("\x80\x00\x7f", 3), {0x00, 0x80, 0xff, 0x00}, 1},
      {"/R 8000 /B 32 /E /Signed", std::string("\x00\x00\x01\x02", 4), {0x02, 0x01, 0x00, 0x00}, 1},
      {"/R 8000 /B 8 /E /muLaw", std::string("\x12\x34", 2), {0x12, 0x34}, 7},
      {"/R 8000 /B 8 /E /ALaw", std::string("\x12\x34", 2), {0x12, 0x34}, 6},
  };
  for (const Case& c : cases) {
    Sound sound(c.entries, c.samples);
    ASSERT_TRUE(sound.action) << c.entries;
    auto out = memoryOutput();
    const std::optional<Bytes> wave = sound.convert(*out);
    ASSERT_TRUE(wave) << c.entries;
    EXPECT_EQ(Bytes(wave->begin() + 58, wave->end()), c.data) << c.entries;
    EXPECT_EQ(le16(*wave, 20), c.formatTag) << c.entries;
  }
  Sound stereo("/R 8000 /B 16 /C 2 /E /Signed", std::string(8, '\0'));
  auto out = memoryOutput();
  const std::optional<Bytes> wave = stereo.convert(*out);
  // Two channels of 2 bytes make a 4-byte frame, so 8 bytes of samples are 2 frames, and the RIFF
  // size is 58 + 8 - 8 = 58.
  EXPECT_EQ(le32(*wave, 4), 58u);
  EXPECT_EQ(le16(*wave, 32), 4u);
  EXPECT_EQ(le32(*wave, 46), 2u);  // frames
  EXPECT_EQ(le32(*wave, 54), 8u);
}

TEST(WriteWave, LongSoundsAreCopiedWholeAndAShortLastSampleIsKept) {
  std::string samples;
  for (int i = 0; i < 2000; ++i) {
    // High byte first, the order in which the sound stream stores its samples; the image must hold
    // them swapped.
    samples.push_back(static_cast<char>(i >> 8));
    samples.push_back(static_cast<char>(i));
  }
  samples.push_back('\x7f');  // half a sample: the rest comes from the one before
  Sound sound("/R 44100 /B 16 /E /Signed", samples);
  auto out = memoryOutput();
  const std::optional<Bytes> wave = sound.convert(*out);
  ASSERT_TRUE(wave);
  // 4001 bytes go in and 4002 come out, since the last half sample is completed to a whole one.
  ASSERT_EQ(le32(*wave, 54), 4002u);
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(le16(*wave, 58 + 2 * static_cast<std::size_t>(i)), static_cast<std::uint32_t>(i)) << i;
  }
  EXPECT_EQ(le16(*wave, 58 + 4000), 0x7fcfu);  // 7F, then the CF of 1999 (07 CF)
}

TEST(WriteWave, RefusesAndLeavesTheFileAloneWithoutChannelsStreamOrRoom) {
  {
    Sound sound("/R 8000 /B 8 /C 0", "abc");
    auto out = memoryOutput();
    EXPECT_FALSE(sound.action->writeWave(*out));
    EXPECT_EQ(*sound.action->getMediaFile()->getMimeType(), "audio/pcm");
    EXPECT_EQ(out->getTotalLength(), 0);
  }
  {
    Sound sound("/R 8000 /B 8", std::string(5000, 'x'));
    auto whole = memoryOutput();
    // An output window of 100 bytes cannot take the samples.
    std::unique_ptr<BaseStream> window = whole->makeSubStream(0, true, 100, Object::null());
    // The cast is unchecked and relies on a substream of a CachedBlockStream being one too.
    EXPECT_FALSE(sound.action->writeWave(static_cast<CachedBlockStream&>(*window)));
    EXPECT_EQ(*sound.action->getMediaFile()->getMimeType(), "audio/pcm");
    // After the refusal the media file must still read its original 5000 samples, not a partly
    // written image.
    EXPECT_EQ(readAll(*sound.action->getMediaFile()->getEmbeddedStream().getStream()).size(), 5000u);
  }
  AnnotObjects objects;
  // This sound names a file and embeds no stream, so there are no samples to convert; its name and
  // type must survive the attempt.
  LinkSound named(kNoAnnotation,
                  std::make_unique<MultimediaFile>(GString("audio/pcm"), objects.parse("(a.snd)"), Object::null()), 3);
  auto out = memoryOutput();
  EXPECT_FALSE(named.writeWave(*out));
  EXPECT_EQ(*named.getMediaFile()->getFileName(), "a.snd");
  EXPECT_EQ(*named.getMediaFile()->getMimeType(), "audio/pcm");
}

}  // namespace
