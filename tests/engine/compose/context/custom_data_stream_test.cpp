/*
 * Puts text into a book as its custom data, saves the book, and checks what a fresh opening reads
 * back. store pushes bytes through the encoder chain that CustomDataStream hands out, and readBack
 * turns the answer of read into a string that tests can compare. Two tests skip the writing side:
 * they place hand-made AddData entries in the source and expect either the text or a clean
 * refusal. The remaining test ends a chain with an error and checks that the earlier data
 * survives. The stored form is a stream, but a dictionary holding Base64 text is read too.
 */
#include "engine/compose/context/custom_data_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "../../core/file/scratch_folder.h"
#include "book_fixture.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/crypto/base64.h"
#include "engine/core/crypto/password_key.h"
#include "engine/core/edit/xbuffer.h"
#include "engine/core/encode/block_cache_writer.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/security/write/aes_encrypter.h"

namespace {

// GoogleTest builds a new fixture for each test, so the scratch folder and the book path are never
// shared between tests.
class CustomDataStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = GString(scratch.path());
    path = scratch.path() + "/book.pdf";
  }

  // Writes text as the document's custom data; the answer of finishWrite.
  static bool store(OpenBook& book, const std::string& text) {
    // Any of three failures gives false: no chain, a short put, or a failed finish. After a short
    // put the chain is dropped without finishWrite, so nothing is handed to the document.
    CustomDataStream custom(book.edit());
    std::unique_ptr<CEncoder> chain = custom.beginWrite();
    if (!chain) return false;
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (chain->put(bytes) != static_cast<std::int64_t>(bytes.size())) return false;
    return custom.finishWrite(std::move(chain));
  }

  static std::string readBack(OpenBook& book) {
    CustomDataStream custom(book.edit());
    std::unique_ptr<CachedBlockStream> stream = custom.read();
    // The marker text keeps a refused or absent read apart from stored data that is merely empty,
    // which would come back as an empty string.
    if (!stream) return "<none>";
    // The buffer starts as zeros and the count from readBytes is not looked at; a short read shows
    // up as a mismatch in the comparing test.
    std::string out(static_cast<std::size_t>(stream->getLength()), '\0');
    stream->readBytes(std::span(reinterpret_cast<std::uint8_t*>(out.data()), out.size()));
    return out;
  }

  ScratchFolder scratch;
  GString folder;
  std::string path;
};

TEST_F(CustomDataStreamTest, StoredDataReadsBackAfterSavingAndIsReplacedOrRemoved) {
  writeBytes(path, bookSource());
  const std::string xml = "<fields><field name=\"a\">" + std::string(100000, 'v') + "</field></fields>";
  std::string firstId;
  {
    // The inner scope closes this book before the file is examined and opened again, so the later
    // checks see only what reached the disk.
    OpenBook book(path, folder);
    EXPECT_EQ(readBack(book), "<none>");
    ASSERT_TRUE(store(book, xml));
    ASSERT_EQ(book.edit().writeUpdateInfo(nullptr, true), 1);
  }
  const std::string saved = fileBytes(path);
  EXPECT_NE(saved.find("/FILTER/DALM_DATA"), std::string::npos);
  // The tag must not be found in the saved bytes: the custom data may not stand in the file as
  // readable text.
  EXPECT_EQ(saved.find("<field name"), std::string::npos);
  {
    OpenBook book(path, folder);
    EXPECT_EQ(readBack(book), xml);
    XRef* xref = book.xref();
    // The NF lookup returns the reference itself instead of its target, which the test needs to
    // compare object numbers across the two saves.
    const Object entry = xref->fetch(xref->getRootNum(), 0).dictLookupNF("AddData");
    ASSERT_TRUE(entry.isRef());
    const Object stream = xref->fetch(entry.getRefNum(), entry.getRefGen());
    // Copied into a string of its own, because the identifier is compared after the stream has
    // been replaced.
    firstId = std::string(stream.streamGetDict()->lookup("DID").getString().view());
    EXPECT_EQ(firstId.size(), 32u);
    // Writing again gives the same object a new stream with a new key.
    ASSERT_TRUE(store(book, "second"));
    ASSERT_EQ(book.edit().writeUpdateInfo(nullptr, true), 1);
    PDFDoc doc{GString(path)};
    const Object again = doc.getXRef()->fetch(doc.getXRef()->getRootNum(), 0).dictLookupNF("AddData");
    ASSERT_TRUE(again.isRef());
    EXPECT_EQ(again.getRefNum(), entry.getRefNum());
    const Object replaced = doc.getXRef()->fetch(again.getRefNum(), again.getRefGen());
    EXPECT_NE(std::string(replaced.streamGetDict()->lookup("DID").getString().view()), firstId);
  }
  {
    OpenBook book(path, folder);
    EXPECT_EQ(readBack(book), "second");
    CustomDataStream custom(book.edit());
    // A null chain means removal. It answers true while there is data to remove and false the
    // second time, and the removal shows in readBack before any save.
    EXPECT_TRUE(custom.finishWrite(nullptr));
    EXPECT_EQ(readBack(book), "<none>");
    EXPECT_FALSE(custom.finishWrite(nullptr));
  }
}

// A head whose last flush fails, in front of a sound sink.
class FailsAtFinish : public CEncoder {
 public:
  using CEncoder::CEncoder;
  std::int64_t put(std::span<const std::uint8_t> data) override { return passOn(data); }
  // Ends itself and the sink behind it in the usual order, then answers 0, so that the only thing
  // wrong with the chain is its reported result.
  int finish() override {
    CEncoder::finish();
    finishNext();
    return 0;
  }
};

TEST_F(CustomDataStreamTest, AChainThatCannotFinishKeepsTheStoredData) {
  writeBytes(path, bookSource());
  OpenBook book(path, folder);
  ASSERT_TRUE(store(book, "kept"));
  auto failing = std::make_unique<FailsAtFinish>(
      std::make_unique<CBlockCacheWriter>(book.edit().createTempStream(std::nullopt, 1)));
  failing->begin();
  CustomDataStream custom(book.edit());
  EXPECT_FALSE(custom.finishWrite(std::move(failing)));
  EXPECT_EQ(readBack(book), "kept");
}

// The dictionary form that stored books may hold: Base64 text, enciphered when it names its key.
TEST_F(CustomDataStreamTest, DictionaryDataIsReadPlainOrEnciphered) {
  // The same 32 characters serve as the DID entry and as the password from which the key is
  // derived; the two must match for the enciphered case to read.
  const std::string id = "0123456789ABCDEF0123456789ABCDEF";
  const Md5Digest key = deriveKeyFromPassword(id);
  XBuffer cipherText;
  cipherText.init(64);
  {
    // The encrypter writes into cipherText, which is complete only after finish, so the bytes are
    // taken once this scope has ended.
    CAESEncrypter encrypter(16, std::make_unique<CXBufferWriter>(cipherText), 0, key);
    encrypter.begin();
    const std::string plain = "enciphered value";
    encrypter.put(std::span(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()));
    ASSERT_NE(encrypter.finish(), 0);
  }
  std::vector<std::uint8_t> damaged(cipherText.bytes().begin(), cipherText.bytes().end());
  // Changing one byte of the last cipher block garbles that whole block when it is deciphered. The
  // read must then give nothing rather than the text with a spoiled end.
  damaged.back() ^= 0x5A;
  // Each entry becomes the AddData value of a new book. The 11 in the first case is the length of
  // "plain value" without its closing zero byte. Empty DATA counts as no data.
  const struct {
    std::string entry;
    std::string expected;
  } cases[] = {
      {"<< /DATA (" + base64Encode(std::span(reinterpret_cast<const std::uint8_t*>("plain value"), 11)) + ") >>",
       "plain value"},
      {"<< /DID (" + id + ") /Filter /DALM_DATA /DATA (" + base64Encode(cipherText.bytes()) + ") >>",
       "enciphered value"},
      {"<< /DID (" + id + ") /Filter /DALM_DATA /DATA (" + base64Encode(damaged) + ") >>", "<none>"},
      {"<< /DATA () >>", "<none>"},
  };
  for (const auto& c : cases) {
    writeBytes(path, bookSource("/AddData " + c.entry));
    OpenBook book(path, folder);
    ASSERT_TRUE(book.ok());
    EXPECT_EQ(readBack(book), c.expected) << c.entry;
  }
}

TEST_F(CustomDataStreamTest, AStreamWithABadFinalBlockFailsTheRead) {
  const std::string id = "FEDCBA9876543210FEDCBA9876543210";
  // Seventeen bytes cannot be AES blocks. The object follows the table, which the reader rebuilds.
  std::string bytes = bookSource("/AddData 9 0 R");
  // The 17 bytes are deflated first, so the Flate layer decodes without error and the failure
  // comes from the cipher layer: one block of 16 and a single byte over. Length has to count the
  // deflated bytes, not the 17.
  const std::string data = PdfBuilder::deflate(std::string(17, 'z'));
  bytes += "9 0 obj\n<< /Filter /FlateDecode /DID (" + id + ") /FILTER /DALM_DATA /Length " +
           std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
  writeBytes(path, bytes);
  OpenBook book(path, folder);
  ASSERT_TRUE(book.ok());
  EXPECT_EQ(readBack(book), "<none>");
}

}  // namespace
