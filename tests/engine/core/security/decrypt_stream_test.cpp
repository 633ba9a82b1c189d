#include "engine/core/security/decrypt_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/security/security_handler.h"
#include "engine/core/stream/mem_stream.h"
#include "pdf_value_text.h"
#include "qpdf_fixture.h"

namespace {

std::string readAll(Stream& stream) {
  std::string out;
  for (int c; (c = stream.getChar()) != EOF;) out.push_back(static_cast<char>(c));
  return out;
}

std::unique_ptr<Stream> memoryStream(const std::string& bytes) {
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  return std::make_unique<MemStream>(shared, 0, static_cast<std::int64_t>(bytes.size()), Object::null());
}

// The file key that the handler derives deciphers what qpdf enciphered, for every cipher and revision.
TEST(DecryptStream, DeciphersQpdfContentWithTheDerivedKey) {
  for (const char* args : {"user owner 40", "user owner 128 --use-aes=n", "user owner 128 --use-aes=y",
                           "user owner 256 --force-R5", "user owner 256"}) {
    SCOPED_TRACE(args);
    const auto fixture = EncryptedFixture::make(args);
    ASSERT_TRUE(fixture);
    auto handler = SecurityHandler::make(nullptr, fixture->encryptDict, fixture->fileId);
    const GString owner("owner");
    ASSERT_TRUE(handler->checkEncryption(&owner, nullptr));
    DecryptStream stream(memoryStream(fixture->storedContent),
                         std::span(handler->getFileKey(), handler->getFileKeyLength()), handler->getEncAlgorithm(),
                         fixture->contentNum, fixture->contentGen);
    stream.reset();
    EXPECT_EQ(readAll(stream), EncryptedFixture::kContent);
    // A reset starts again from the beginning, and a copy reads the same on its own.
    stream.reset();
    EXPECT_EQ(readAll(stream), EncryptedFixture::kContent);
    auto copy = stream.copy();
    copy->reset();
    EXPECT_EQ(readAll(*copy), EncryptedFixture::kContent);
  }
}

// AES-256 uses the file key itself, so data for it is easy to make here: a vector, then the enciphered blocks.
std::string aesData(const std::vector<std::uint8_t>& key, std::string plain) {
  const std::string iv(16, '\x07');
  AesCipher aes;
  aes.init(AesCipher::kCbc, AesCipher::kEncrypt, key.data(), AesCipher::kKey256,
           reinterpret_cast<const std::uint8_t*>(iv.data()));
  std::string out(plain.size(), '\0');
  aes.blockEncrypt(std::span(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()),
                   reinterpret_cast<std::uint8_t*>(out.data()));
  return iv + out;
}

TEST(DecryptStream, AesPaddingAndShortData) {
  const std::vector<std::uint8_t> key(32, 0x5c);
  const auto decipher = [&](const std::string& data) {
    DecryptStream stream(memoryStream(data), key, cryptAES256, 9, 0);
    stream.reset();
    return readAll(stream);
  };
  EXPECT_EQ(decipher(aesData(key, "0123456789abc\x03\x03\x03")), "0123456789abc");
  EXPECT_EQ(decipher(aesData(key, std::string(16, '\x10'))), "");
  EXPECT_EQ(decipher(std::string(31, 'x')), "");
  // Across several 4096-byte reads the chain carries over and only the very last block loses its padding.
  std::string big(10000, 'z');
  big += std::string(16 - big.size() % 16, static_cast<char>(16 - big.size() % 16));
  EXPECT_EQ(decipher(aesData(key, big)), std::string(10000, 'z'));
  // A damaged pad keeps every deciphered byte instead of dropping the last read.
  const std::string damaged = std::string(4096, 'd') + std::string(11, '\x05') + "\x05\x05\x05\x05\x02";
  EXPECT_EQ(decipher(aesData(key, damaged)), damaged);
}

TEST(DecryptStream, MetadataAndIdentityCryptFiltersStayPlain) {
  const struct {
    const char* dict;
    bool encryptMetadata, applies;
  } cases[] = {
      {"<< /Type /Metadata /Subtype /XML >>", false, false},
      {"<< /Type /Metadata /Subtype /XML >>", true, true},
      {"<< /Type /XObject >>", false, true},
      {"<< /Filter /Crypt >>", true, false},
      {"<< /Filter [/Crypt /FlateDecode] /DecodeParms [<< /Name /Identity >> null] >>", true, false},
      {"<< /Filter /Crypt /DecodeParms << /Name /StdCF >> >>", true, true},
      {"<< /Filter /FlateDecode >>", true, true},
  };
  for (const auto& c : cases) {
    const Object dict = PdfValueText(c.dict).read();
    EXPECT_EQ(DecryptStream::appliesTo(dict.getDict(), c.encryptMetadata), c.applies) << c.dict;
  }
}

}  // namespace
