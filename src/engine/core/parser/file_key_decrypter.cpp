/*
 * Deciphers by laying a DecryptStream, made from the file key and the object's number and
 * generation, over the stored bytes. A string is read through to the end at once; a stream is only
 * wrapped, and its reader does the reading.
 */
#include "engine/core/parser/file_key_decrypter.h"

#include <array>

#include "engine/core/security/decrypt_stream.h"
#include "engine/core/stream/mem_stream.h"

// The key is copied, so the caller's span need not outlive this object.
FileKeyDecrypter::FileKeyDecrypter(std::span<const std::uint8_t> fileKey, CryptAlgorithm algorithm,
                                   bool encryptMetadata)
    : fileKey_(fileKey.begin(), fileKey.end()), algorithm_(algorithm), encryptMetadata_(encryptMetadata) {}

GString FileKeyDecrypter::decryptString(const GString& text, Ref ref) const {
  auto source = std::make_unique<MemStream>(text.bytes(), 0, text.getLength(), Object::null());
  DecryptStream plain(std::move(source), fileKey_, algorithm_, ref.num, ref.gen);
  plain.reset();
  GString out;
  std::array<std::uint8_t, 4096> block;
  // Only the n bytes just delivered are appended, as a block may be partly filled.
  for (int n; (n = plain.getBlock(block)) > 0;) out.append(reinterpret_cast<const char*>(block.data()), n);
  plain.close();
  return out;
}

std::unique_ptr<Stream> FileKeyDecrypter::decryptStream(std::unique_ptr<Stream> data, const Dict* dict, Ref ref) const {
  if (!DecryptStream::appliesTo(dict, encryptMetadata_)) return data;
  return std::make_unique<DecryptStream>(std::move(data), fileKey_, algorithm_, ref.num, ref.gen);
}
