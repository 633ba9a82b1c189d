#include "engine/core/security/decrypt_stream.h"

#include <algorithm>
#include <cstring>

#include "engine/core/crypto/md5.h"
#include "engine/core/parser/parser.h"

namespace {

// The salt that AES-128 object keys add before hashing (ISO 32000-1, 7.6.2, algorithm 1, step b).
constexpr std::uint8_t kAesSalt[4] = {0x73, 0x41, 0x6c, 0x54};

}  // namespace

DecryptStream::DecryptStream(std::unique_ptr<Stream> source, std::span<const std::uint8_t> fileKey,
                             CryptAlgorithm algorithm, int objNum, int objGen)
    : FilterStream(std::move(source)),
      fileKeyLength_(static_cast<int>(std::min<std::size_t>(fileKey.size(), 32))),
      algorithm_(algorithm),
      objNum_(objNum),
      objGen_(objGen) {
  std::memcpy(fileKey_.data(), fileKey.data(), fileKeyLength_);
  if (algorithm == cryptAES256) {
    objectKey_ = fileKey_;
    objectKeyLength_ = fileKeyLength_;
    return;
  }
  Md5 context;
  context.update(std::span(fileKey_).first(fileKeyLength_));
  const std::uint8_t id[5] = {static_cast<std::uint8_t>(objNum), static_cast<std::uint8_t>(objNum >> 8),
                              static_cast<std::uint8_t>(objNum >> 16), static_cast<std::uint8_t>(objGen),
                              static_cast<std::uint8_t>(objGen >> 8)};
  context.update(id);
  if (algorithm == cryptAES128) context.update(kAesSalt);
  const Md5Digest digest = context.finish();
  std::memcpy(objectKey_.data(), digest.data(), 16);
  objectKeyLength_ = algorithm == cryptAES128 ? 16 : std::min(fileKeyLength_ + 5, 16);
}

bool DecryptStream::appliesTo(const Dict* streamDict, bool encryptMetadata) {
  if (!streamDict) return true;
  // The stream is being built while this is asked, so an entry that leads back to it must not build it again: the
  // entries are fetched at the parser's depth limit, where names and numbers still resolve but no array,
  // dictionary or stream is built.
  constexpr int kSimpleValuesOnly = Parser::kMaxDepth;
  const auto lookup = [](const Object& dict, std::string_view key) { return dict.dictLookup(key, kSimpleValuesOnly); };
  const auto first = [](const Object& value) { return value.isArray() ? value.arrayGet(0, kSimpleValuesOnly) : value; };
  if (!encryptMetadata && streamDict->lookup("Type", kSimpleValuesOnly).isName("Metadata")) return false;
  if (!first(streamDict->lookup("Filter", kSimpleValuesOnly)).isName("Crypt")) return true;
  const Object firstParams = first(streamDict->lookup("DecodeParms", kSimpleValuesOnly));
  const Object name = firstParams.isDict() ? lookup(firstParams, "Name") : Object();
  return name.isName() && !name.isName("Identity");
}

std::unique_ptr<Stream> DecryptStream::copy() const {
  return std::make_unique<DecryptStream>(copySource(), std::span(fileKey_).first(fileKeyLength_), algorithm_, objNum_,
                                         objGen_);
}

void DecryptStream::reset() {
  source().reset();
  clearWindow();
  if (algorithm_ == cryptRC4) {
    rc4_.setKey(std::span(objectKey_).first(objectKeyLength_));
    return;
  }
  std::uint8_t iv[16];
  aes_.reset();
  if (source().getBlock(iv) != 16) return;
  aes_.emplace();
  aes_->init(AesCipher::kCbc, AesCipher::kDecrypt, objectKey_.data(),
             algorithm_ == cryptAES128 ? AesCipher::kKey128 : AesCipher::kKey256, iv);
}

bool DecryptStream::fillBuffer() {
  if (source().lookChar() == EOF) return false;
  std::size_t n = static_cast<std::size_t>(std::max(source().getBlock(buffer_), 0));
  if (algorithm_ == cryptRC4) {
    rc4_.processInPlace(std::span(buffer_).first(n));
  } else {
    n = n / 16 * 16;
    if (!aes_ || n == 0) return false;
    aes_->blockDecrypt(std::span(buffer_).first(n), buffer_.data());
    // The last block's padding goes; a damaged pad is kept as data rather than dropping what was deciphered.
    if (source().lookChar() == EOF) {
      const std::uint8_t pad = buffer_[n - 1];
      if (pad >= 1 && pad <= 16 &&
          std::all_of(buffer_.begin() + (n - pad), buffer_.begin() + n, [pad](std::uint8_t b) { return b == pad; }))
        n -= pad;
    }
  }
  if (n == 0) return false;
  setWindow(buffer_.data(), buffer_.data() + n);
  return true;
}
