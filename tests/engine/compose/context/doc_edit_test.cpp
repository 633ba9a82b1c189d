/*
 * Exercises the editing context as the owner of temporary storage: encoder chains that end in
 * cached streams, numbered temporary streams, the table of registered streams and the shared spill
 * cache. The usual path is to ask the context for a chain, put bytes into it, and give it to
 * finishChain, which returns a stream with its dictionary filled in. Data is made large where a
 * test needs it to leave memory for a spill file. Ownership matters throughout, since registered
 * streams pass in and out as raw pointers.
 */
#include "engine/compose/context/doc_edit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/cache/file_block_cache.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/encode/block_cache_writer.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"

namespace {

class DocEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test processes that run at the same time out of each other's
    // folders. Tests within one process reuse the name, which works because TearDown deletes the
    // folder.
    dir = std::filesystem::temp_directory_path() / ("doc_edit_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    folder = GString(dir.string());
  }
  // The contexts are locals of the test bodies, so they are already destroyed when the folder with
  // their spill files goes.
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
  GString folder;
};

std::string readAll(Stream& stream) {
  // Rewinds first, so a stream that was just written or partly read is still returned from its
  // beginning. A read error ends the loop like the end of data does, and the caller's comparison
  // reveals it.
  stream.reset();
  std::string out;
  std::uint8_t block[8192];
  for (int n; (n = stream.getBlock(block)) > 0;) out.append(reinterpret_cast<const char*>(block), n);
  return out;
}

TEST_F(DocEditTest, APlainChainGivesTheStreamWithItsLength) {
  XDocEdit edit(&folder);
  // Finishing a null chain is allowed and gives a null stream.
  EXPECT_EQ(CEncoder::finishChain(nullptr, &edit), nullptr);
  std::unique_ptr<CEncoder> chain = edit.createCacheWriter(Object::dict(), false);
  ASSERT_NE(chain, nullptr);
  const std::string text = "BT /F1 12 Tf (Hello) Tj ET";
  EXPECT_EQ(chain->put(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())),
            static_cast<std::int64_t>(text.size()));
  std::unique_ptr<Stream> stream = CEncoder::finishChain(std::move(chain), &edit);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->getKind(), StreamKind::BlockCached);
  // Without compression Length equals the bytes put, here 26, and no Filter entry may appear.
  EXPECT_EQ(stream->getDict()->lookup("Length").getInt(), static_cast<int>(text.size()));
  EXPECT_FALSE(stream->getDict()->contains("Filter"));
  EXPECT_EQ(readAll(*stream), text);
}

TEST_F(DocEditTest, AFlateChainOfFiveMebibytesSpillsAndReadsBackEqual) {
  XDocEdit edit(&folder);
  std::unique_ptr<CEncoder> chain = edit.createCacheWriter(Object::dict(), true);
  ASSERT_NE(chain, nullptr);
  std::string data(5 << 20, '\0');
  std::mt19937 random(11);
  // Two bytes of three are pseudo-random and the third follows its index, so the data compresses
  // only in part and stays above 1 MiB once encoded. The fixed seed makes each run the same.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 3 ? random() : i);
  // 5,242,880 bytes go in as 52 pieces of 100,000 and a last one of 42,880, so the pieces do not
  // line up with powers of two.
  for (std::size_t at = 0; at < data.size(); at += 100000) {
    const std::size_t n = std::min<std::size_t>(100000, data.size() - at);
    ASSERT_EQ(chain->put(std::span(reinterpret_cast<const std::uint8_t*>(data.data() + at), n)),
              static_cast<std::int64_t>(n));
  }
  std::unique_ptr<Stream> stream = CEncoder::finishChain(std::move(chain), &edit);
  ASSERT_NE(stream, nullptr);
  Dict* dict = stream->getDict();
  ASSERT_NE(dict, nullptr);
  EXPECT_TRUE(dict->lookup("Filter").isName("FlateDecode"));
  const int length = dict->lookup("Length").getInt();
  EXPECT_GT(length, 1 << 20);
  // Length must count the encoded bytes, which is why it is compared with the undecoded stream and
  // not with the size of data.
  EXPECT_EQ(static_cast<std::int64_t>(length), stream->getUndecodedStream()->getLength());
  const auto spill = edit.getSpillCache()->getSpillFileName();
  ASSERT_TRUE(spill.has_value());
  EXPECT_TRUE(std::filesystem::exists(spill->str()));
  EXPECT_EQ(readAll(*stream), data);
}

// A head whose last flush fails, in front of a sound sink.
class FailsAtFinish : public CEncoder {
 public:
  using CEncoder::CEncoder;
  std::int64_t put(std::span<const std::uint8_t> data) override { return passOn(data); }
  // Lets itself and the sink finish normally and then reports 0, which isolates the failure to the
  // head's answer.
  int finish() override {
    CEncoder::finish();
    finishNext();
    return 0;
  }
};

TEST_F(DocEditTest, AChainThatCannotFinishGivesNoStream) {
  XDocEdit edit(&folder);
  auto stream = edit.createTempStream(Object::dict(), 1);
  auto head = std::make_unique<FailsAtFinish>(std::make_unique<CBlockCacheWriter>(std::move(stream)));
  head->begin();
  const std::uint8_t bytes[] = {1, 2, 3};
  // Bytes do reach the sink, so the null result below comes from the failed finish and not from an
  // empty chain.
  head->put(bytes);
  EXPECT_EQ(CEncoder::finishChain(std::move(head), &edit), nullptr);
  EXPECT_EQ(CEncoder::discardChain(edit.createCacheWriter(Object::dict(), true)), 1);
}

TEST_F(DocEditTest, IdsCountFromAThousandAndAreTakenOnce) {
  XDocEdit edit(&folder);
  // addEncoder receives a raw pointer and the context then owns the stream, hence the release.
  // takeEncoder hands ownership back, and the taker must delete the stream.
  auto prepared = [](XDocEdit& owner) -> Stream* { return owner.createTempStream(std::nullopt, 1).release(); };
  EXPECT_EQ(edit.addEncoder(prepared(edit)), 1000);
  Stream* second = prepared(edit);
  EXPECT_EQ(edit.addEncoder(second), 1001);
  std::unique_ptr<Stream> taken(std::get<Stream*>(edit.takeEncoder(1001)));
  EXPECT_EQ(taken.get(), second);
  // An id that was already taken answers with the empty alternative, not with the old pointer.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(edit.takeEncoder(1001)));
  edit.reset();
  // reset does not turn the counter back: after 1000 and 1001 the next id is 1002, so an old id
  // cannot come to mean a new stream. Each context counts for itself.
  EXPECT_EQ(edit.addEncoder(prepared(edit)), 1002);
  XDocEdit other(&folder);
  EXPECT_EQ(other.addEncoder(prepared(other)), 1000);
  // What nobody took (1000 and 1002 here) goes with its context: the address sanitizer sees no leak.
}

TEST_F(DocEditTest, TemporaryStreamsAreNumberedAcrossResetsAndSpillUnderTheirName) {
  XDocEdit edit(&folder);
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    auto stream = edit.createTempStream(std::nullopt, 1);
    ASSERT_TRUE(stream->isOk());
    const std::string chunk(300000, static_cast<char>('a' + i));
    // Five chunks of 300,000 bytes make 1,500,000, enough that the stream's cache has a spill file
    // whose name can be read.
    for (int k = 0; k < 5; ++k) {
      stream->writeBytes(std::span(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size()));
    }
    EXPECT_EQ(stream->getLength(), 1500000);
    const auto name = stream->getCache()->getSpillFileName();
    ASSERT_TRUE(name.has_value());
    names.push_back(std::filesystem::path(name->str()).filename().string());
    // Resetting after the first stream shows that numbering carries on: the names must end in _0,
    // _1 and _2.
    if (i == 0) edit.reset();
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(names[i].starts_with("_tmpstrm_")) << names[i];
    EXPECT_TRUE(names[i].ends_with("_" + std::to_string(i))) << names[i];
  }
}

TEST_F(DocEditTest, AttachingAWriterMakesANewSpillCache) {
  XDocEdit edit(&folder);
  const auto first = edit.getSpillCache();
  EXPECT_EQ(edit.getSpillCache(), first);
  // Attaching replaces the spill cache even with null arguments, and stores the mode, but the
  // temporary folder stays as it was.
  edit.attachWriter(nullptr, nullptr, 1);
  EXPECT_EQ(edit.getCipherMode(), 1);
  EXPECT_NE(edit.getSpillCache(), first);
  EXPECT_EQ(edit.getTempDir().str(), folder.str());
}

TEST_F(DocEditTest, OutputBuffersWriteIntoStreamsAndChains) {
  XDocEdit edit(&folder);
  auto stream = edit.createTempStream(std::nullopt, 1);
  auto buffer = makeStreamOutputBuffer(*stream);
  buffer->putString("%PDF-1.7\n");
  // The nine bytes are in the stream at once, with no flush or close of the buffer. Resetting the
  // buffer also empties the stream behind it.
  EXPECT_EQ(stream->getLength(), 9);
  buffer->reset();
  EXPECT_EQ(stream->getLength(), 0);
  buffer->putString("%PDF-1.4\n");
  stream->setPos(0);
  EXPECT_EQ(readAll(*stream), "%PDF-1.4\n");

  std::unique_ptr<CEncoder> chain = edit.createCacheWriter(Object::dict(), true);
  XBuffer chained;
  chained.initSink(makeChainSink(*chain));
  chained.putString("1 0 obj\n<<>>\nendobj\n");
  EXPECT_EQ(chained.error(), 0);
  // The sink refers to the chain, so the buffer is closed before finishChain takes the chain over.
  chained.close();
  std::unique_ptr<Stream> written = CEncoder::finishChain(std::move(chain), &edit);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(readAll(*written), "1 0 obj\n<<>>\nendobj\n");
}

TEST_F(DocEditTest, AReplacedStreamGivesItsSpillBlocksBack) {
  XDocEdit edit(&folder);
  const std::string data(2 << 20, 'x');
  // Built without compression, so each stream needs the same, predictable number of spill blocks
  // for its 2 MiB.
  auto makeStream = [&] {
    std::unique_ptr<CEncoder> chain = edit.createCacheWriter(Object::dict(), false);
    chain->put(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    return Object::stream(CEncoder::finishChain(std::move(chain), &edit));
  };
  XEditObj object;
  object.setObject(makeStream());
  const int blocks = edit.getSpillCache()->getBlockCount();
  EXPECT_GE(blocks, static_cast<int>(data.size() / XDocEdit::kSpillBlockSize));
  // Replaced twice over: the new streams reuse the blocks that the old ones gave back.
  object.setObject(makeStream());
  object.setObject(makeStream());
  // Old and new streams exist together while a replacement is written, which allows twice the
  // blocks and one spare. If one stream took 32 blocks, the limit would be 65, while three streams
  // without reuse would need 96.
  EXPECT_LE(edit.getSpillCache()->getBlockCount(), 2 * blocks + 1);
  EXPECT_EQ(readAll(*object.currentValue().getStream()), data);
}

}  // namespace
