/*
 * Encodes data with the flate, DCT and CCITT encoders and reads it back with the engine's own
 * decoders. Each encoder owns the next link of its chain, and a chain runs through begin, any
 * number of puts, and finish. At the end sits a Collector, which appends to a vector owned by the
 * test, so the bytes can be read after the chain is done. Other tests give the Collector too
 * little room, or reuse deflate states, and check the error codes or compare the bytes with those
 * of a new encoder.
 */
#include "engine/core/encode/encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/edit/xbuffer.h"
#include "engine/core/encode/ccitt4_encoder.h"
#include "engine/core/encode/dct_encoder.h"
#include "engine/core/encode/flate_encoder.h"
#include "engine/core/filter/fax/fax_decoder.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/core/stream/stream.h"

namespace {

// The sink of the tests: keeps what it is given, optionally only up to a limit.
class Collector : public CEncoder {
 public:
  // The vector is held by reference and the encoder takes ownership of the Collector, so the
  // vector has to be declared before the encoder and outlive it.
  explicit Collector(std::vector<std::uint8_t>& out, std::int64_t room = INT64_MAX) : out_(out), room_(room) {}
  std::int64_t put(std::span<const std::uint8_t> data) override {
    // With room for 4, an offer of 10 bytes stores 4 and answers 4; after that each offer answers
    // 0. Encoders see the lack of room only through this count.
    const auto n = std::min<std::int64_t>(room_, static_cast<std::int64_t>(data.size()));
    out_.insert(out_.end(), data.begin(), data.begin() + n);
    room_ -= n;
    return n;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::int64_t room_;
};

// The bytes the engine's decoder named filter makes of data.
std::vector<std::uint8_t> decode(const std::vector<std::uint8_t>& data, std::string_view filter,
                                 const Object& params = Object::null()) {
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data);
  auto source = std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), Object::null());
  std::unique_ptr<Stream> decoder = Stream::makeFilter(filter, std::move(source), params);
  std::vector<std::uint8_t> out;
  if (!decoder) return out;
  decoder->reset();
  std::uint8_t block[4096];
  // The count varies from block to block, so only the n bytes just delivered are appended; zero or
  // less ends the loop.
  for (int n; (n = decoder->getBlock(block)) > 0;) out.insert(out.end(), block, block + n);
  return out;
}

// Runs a whole chain and expects each put to accept its full piece. The encoded bytes land in the
// vector behind the sink, not in the return value, which is empty. The piece size must not be
// zero, or the loop would not advance; empty data skips the loop and leaves just begin and finish.
std::vector<std::uint8_t> encodeAll(CEncoder& encoder, const std::vector<std::uint8_t>& data, std::size_t piece) {
  EXPECT_EQ(encoder.begin(), 1);
  for (std::size_t at = 0; at < data.size(); at += piece) {
    const auto part = std::span(data).subspan(at, std::min(piece, data.size() - at));
    EXPECT_EQ(encoder.put(part), static_cast<std::int64_t>(part.size()));
  }
  EXPECT_NE(encoder.finish(), 0);
  return {};
}

TEST(FlateEncoderTest, OutputDecodesThroughTheEngineAndAnEmptyInputIsAValidStream) {
  std::vector<std::uint8_t> data(300000);
  std::mt19937 random(7);
  // Mixes bytes that compress badly with long runs that compress well: every seventh byte is
  // random, the others repeat one value for 100 positions and wrap after 255.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i % 7 == 0 ? random() : i / 100);
  for (int level : {0, 1, 9, 5}) {
    std::vector<std::uint8_t> out;
    CFlateEncoder encoder(std::make_unique<Collector>(out), level);
    encodeAll(encoder, data, 10000);
    EXPECT_EQ(decode(out, "FlateDecode"), data) << level;
  }
  std::vector<std::uint8_t> empty;
  CFlateEncoder encoder(std::make_unique<Collector>(empty), -1);
  EXPECT_EQ(encoder.put(std::span(data).first(5)), 0);  // not begun
  encodeAll(encoder, {}, 1);
  // The least a zlib stream can take is 2 bytes of header, 2 for an empty final block and 4 of
  // checksum, 8 in all.
  EXPECT_GE(empty.size(), 8u);  // header, empty final block, checksum
  EXPECT_TRUE(decode(empty, "FlateDecode").empty());
}

TEST(FlateEncoderTest, ASinkThatTakesTooLittleFailsTheChain) {
  std::vector<std::uint8_t> data(200000);
  std::mt19937 random(3);
  for (auto& b : data) b = static_cast<std::uint8_t>(random());
  std::vector<std::uint8_t> out;
  // Random bytes hardly shrink, so 200000 of them overrun the 15000 bytes of room during put,
  // before finish is reached. The failure then sticks: a later small put and finish both answer 0.
  CFlateEncoder encoder(std::make_unique<Collector>(out, 15000), -1);
  encoder.begin();
  EXPECT_EQ(encoder.put(data), 0);
  EXPECT_EQ(encoder.error(), CFlateEncoder::kErrShortBlock);
  EXPECT_EQ(encoder.put(std::span(data).first(10)), 0);
  EXPECT_EQ(encoder.finish(), 0);

  std::vector<std::uint8_t> tail;
  CFlateEncoder late(std::make_unique<Collector>(tail, 2), -1);
  late.begin();
  // So small an input stays inside the compressor, so put accepts it although the sink has room
  // for 2 bytes. The shortage shows only when finish writes the rest, and it has an error code of
  // its own.
  EXPECT_EQ(late.put(std::span(data).first(100)), 100);
  EXPECT_EQ(late.finish(), 0);
  EXPECT_EQ(late.error(), CFlateEncoder::kErrShortLastBlock);
}

// A deflate state kept across chains, also after one that failed half-way, writes what a fresh one writes.
TEST(FlateEncoderTest, ASharedDeflateStateWritesTheBytesOfAFreshOne) {
  std::mt19937 random(11);
  // Lives outside the loop, so each size starts from the state that the failed chain of the round
  // before left behind.
  DeflateState shared(-1);
  for (std::size_t size : {0, 175, 20000, 3, 70000}) {
    std::vector<std::uint8_t> data(size);
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i % 5 == 0 ? random() : i / 64);
    std::vector<std::uint8_t> fresh, reused;
    CFlateEncoder alone(std::make_unique<Collector>(fresh), -1);
    encodeAll(alone, data, 4096);
    CFlateEncoder again(std::make_unique<Collector>(reused), shared);
    encodeAll(again, data, 4096);
    EXPECT_EQ(reused, fresh) << size;
    EXPECT_EQ(decode(reused, "FlateDecode"), data) << size;

    std::vector<std::uint8_t> cut;
    // Room for 4 bytes is less than even an empty stream needs, so finish fails at every size. The
    // result of put is not checked, because the size decides whether the failure appears there or
    // later.
    CFlateEncoder failing(std::make_unique<Collector>(cut, 4), shared);
    failing.begin();
    failing.put(data);
    EXPECT_EQ(failing.finish(), 0);
  }
}

// Chains open side by side through one pool each get a state of their own, and the states given back serve the
// next chains with the bytes of fresh ones.
TEST(FlateEncoderTest, PooledChainsSideBySideWriteTheBytesOfFreshOnes) {
  const auto pool = std::make_shared<DeflatePool>();
  std::mt19937 random(5);
  for (int round = 0; round < 3; ++round) {
    std::vector<std::uint8_t> first(30000 + round * 7), second(1200);
    for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<std::uint8_t>(i % 3 ? random() : i / 32);
    for (std::size_t i = 0; i < second.size(); ++i) second[i] = static_cast<std::uint8_t>(i / 16 + round);
    std::vector<std::uint8_t> firstFresh, secondFresh, firstPooled, secondPooled;
    CFlateEncoder alone(std::make_unique<Collector>(firstFresh), -1);
    encodeAll(alone, first, 4096);
    CFlateEncoder aloneToo(std::make_unique<Collector>(secondFresh), -1);
    encodeAll(aloneToo, second, 4096);

    CFlateEncoder a(std::make_unique<Collector>(firstPooled), pool);
    CFlateEncoder b(std::make_unique<Collector>(secondPooled), pool);
    // Both chains begin before either gets data, so the pool has to serve two at once. The puts
    // then alternate and b finishes while a is still open; a state used by both would mix their
    // data.
    a.begin();
    b.begin();
    const std::size_t half = first.size() / 2;
    a.put(std::span(first).first(half));
    b.put(second);
    a.put(std::span(first).subspan(half));
    EXPECT_NE(b.finish(), 0);
    EXPECT_NE(a.finish(), 0);
    EXPECT_EQ(firstPooled, firstFresh) << round;
    EXPECT_EQ(secondPooled, secondFresh) << round;
  }
}

TEST(BufferWriterTest, AnswersTheBytesTheBufferStored) {
  XBuffer buffer;
  buffer.init(0);
  CXBufferWriter writer(buffer);
  writer.begin();
  const std::uint8_t bytes[] = {1, 2, 3};
  EXPECT_EQ(writer.put(bytes), 3);
  EXPECT_EQ(buffer.size(), 3);
  // Its own storage cannot be written into it: nothing is stored, and the writer says so.
  EXPECT_EQ(writer.put(buffer.bytes()), 0);
}

// Neighbouring samples differ little, which suits a lossy encoder. At 24 by 16 with three
// components the largest sample is 23 * 4 + 15 * 3 + 2 * 40 = 217, so none wraps past 255.
std::vector<std::uint8_t> gradient(int width, int height, int components) {
  std::vector<std::uint8_t> image(static_cast<std::size_t>(width * height * components));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c) {
        image[static_cast<std::size_t>((y * width + x) * components + c)] =
            static_cast<std::uint8_t>(x * 4 + y * 3 + c * 40);
      }
    }
  }
  return image;
}

TEST(DCTEncoderTest, ImagesDecodeThroughTheEngineCloseToTheirSamples) {
  for (int components : {1, 3}) {
    const int width = 24, height = 16;
    const auto image = gradient(width, height, components);
    std::vector<std::uint8_t> whole, pieces;
    CDCTEncoder a(components, std::make_unique<Collector>(whole), width, height);
    EXPECT_EQ(a.rowLength(), components * width);
    encodeAll(a, image, image.size());
    CDCTEncoder b(components, std::make_unique<Collector>(pieces), width, height);
    // Rows are 24 or 72 bytes long, and neither is a multiple of 7, so pieces end in the middle of
    // rows. The encoder has to join them and still write the same bytes.
    encodeAll(b, image, 7);
    EXPECT_EQ(whole, pieces);
    ASSERT_GE(whole.size(), 2u);
    // FF D8 is the marker that starts every JPEG image.
    EXPECT_EQ(whole[0], 0xFF);
    EXPECT_EQ(whole[1], 0xD8);
    const auto decoded = decode(whole, "DCTDecode");
    ASSERT_EQ(decoded.size(), image.size()) << components;
    double error = 0;
    // JPEG does not keep samples exactly, so the mean difference is limited instead of asking for
    // equality. The bytes are widened to int before the subtraction, so a negative difference is
    // counted correctly.
    for (std::size_t i = 0; i < image.size(); ++i) error += std::abs(decoded[i] - image[i]);
    EXPECT_LT(error / static_cast<double>(image.size()), 6.0) << components;
  }
  // A count of 2 is treated as 3, which makes a row 10 * 3 = 30 bytes. No sink is needed, as the
  // encoder is only asked for its row length.
  CDCTEncoder twoComponents(2, nullptr, 10, 1);
  EXPECT_EQ(twoComponents.rowLength(), 30);
}

TEST(DCTEncoderTest, ALibraryErrorAbandonsTheImage) {
  std::vector<std::uint8_t> out;
  CDCTEncoder empty(1, std::make_unique<Collector>(out), 0, 0);  // the library refuses an empty image
  EXPECT_EQ(empty.begin(), 0);
  EXPECT_NE(empty.error(), 0);
  const std::uint8_t row[4] = {};
  EXPECT_EQ(empty.put(row), 0);
  EXPECT_EQ(empty.finish(), 0);
}

TEST(CCITT4EncoderTest, RowsDecodeThroughTheEngineFaxDecoder) {
  const int width = 75, height = 40;
  CCITT4Encoder probe(height, nullptr, width);
  // Each row fills whole bytes: 75 pixels need 10 bytes, which leaves 5 unused bits in the last
  // one.
  const int rowBytes = (width + 7) / 8;
  std::vector<std::uint8_t> image(static_cast<std::size_t>(rowBytes * height), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // A disc, a diagonal and a short bar on every ninth row give both long runs and edges that
      // shift from row to row.
      const bool ink = (x - 37) * (x - 37) + (y - 20) * (y - 20) < 200 || (x == y) || (y % 9 == 0 && x < 30);
      // The leftmost pixel is the highest bit: x = 10 falls in byte 1 with mask 0x80 >> 2 = 0x20.
      if (ink) image[static_cast<std::size_t>(y * rowBytes + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  std::vector<std::uint8_t> whole, pieces;
  CCITT4Encoder a(height, std::make_unique<Collector>(whole), width);
  encodeAll(a, image, image.size());
  EXPECT_EQ(a.rowLength(), rowBytes);
  CCITT4Encoder b(height, std::make_unique<Collector>(pieces), width);
  encodeAll(b, image, 3);
  EXPECT_EQ(whole, pieces);

  FaxParams params;
  // A negative K selects Group 4, where each row is coded against the one above it.
  params.k = -1;
  params.columns = width;
  SpanSource source(whole);
  FaxDecoder decoder(params, source, 4096, [](const std::string& message) { ADD_FAILURE() << message; });
  decoder.restart();
  // The 64 spare bytes let a decoder that gives too much show up in the size check below.
  std::vector<std::uint8_t> decoded(image.size() + 64);
  decoded.resize(decoder.read(decoded));
  ASSERT_EQ(decoded.size(), image.size());
  // A zero bit was white going in; the decoder gives white as one, so the caller's /Decode [1 0] restores it.
  for (std::size_t i = 0; i < image.size(); ++i) {
    // In the last byte of a row only 75 % 8 = 3 bits are pixels, so the mask is 0xE0 and the
    // padding is not compared.
    const int padMask =
        (i % rowBytes == static_cast<std::size_t>(rowBytes - 1)) ? (0xFF << (8 - width % 8)) & 0xFF : 0xFF;
    EXPECT_EQ((decoded[i] ^ 0xFF) & padMask, image[i] & padMask) << i;
  }
}

}  // namespace
