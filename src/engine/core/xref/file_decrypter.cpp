/*
 * Keeps its own copy of the file key and puts a DecryptStream over enciphered data, keyed by the
 * number and generation of the object that holds it. Strings are deciphered at once, while streams
 * are just wrapped for the caller to read.
 */
#include "engine/core/xref/file_decrypter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/security/decrypt_stream.h"
#include "engine/core/stream/mem_stream.h"

FileDecrypter::FileDecrypter(std::span<const std::uint8_t> fileKey, CryptAlgorithm algorithm, bool encryptMetadata)
    : keyLength_(std::min(fileKey.size(), key_.size())), algorithm_(algorithm), encryptMetadata_(encryptMetadata) {
  // A key longer than 32 bytes is cut to fit key_.
  std::memcpy(key_.data(), fileKey.data(), keyLength_);
}

GString FileDecrypter::decryptString(const GString& text, Ref ref) const {
  auto plain = std::make_unique<MemStream>(text.bytes(), 0, static_cast<std::int64_t>(text.size()), Object());
  DecryptStream decrypt(std::move(plain), std::span(key_).first(keyLength_), algorithm_, ref.num, ref.gen);
  decrypt.reset();
  std::string out(text.size(), '\0');
  const int n = decrypt.getBlock(std::span(reinterpret_cast<std::uint8_t*>(out.data()), out.size()));
  // The buffer starts as long as the enciphered text and is cut to what was read; a negative count
  // gives an empty string.
  out.resize(static_cast<std::size_t>(std::max(n, 0)));
  return GString(std::move(out));
}

std::unique_ptr<Stream> FileDecrypter::decryptStream(std::unique_ptr<Stream> data, const Dict* dict, Ref ref) const {
  if (!DecryptStream::appliesTo(dict, encryptMetadata_)) return data;
  return std::make_unique<DecryptStream>(std::move(data), std::span(key_).first(keyLength_), algorithm_, ref.num,
                                         ref.gen);
}
