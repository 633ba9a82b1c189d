#pragma once

#include <cstdint>
#include <memory>

class Dict;
class Stream;
class XBuffer;

// How a writer enciphers what it writes into an encrypted output (ISO 32000-1, 7.6.2): the strings and stream data
// of each object under that object's key. An output buffer that holds one is an encrypted output.
class OutputCipher {
 public:
  virtual ~OutputCipher() = default;

  // Replaces the plain bytes of the memory buffer by their enciphered form; the new length, or 0 or less when the
  // bytes are left as they were.
  virtual std::int64_t encryptData(XBuffer& plain, int num, int gen) = 0;
  // A new stream holding the enciphered data of source, for data too large to hold in memory; null when the cipher
  // cannot provide one.
  virtual std::unique_ptr<Stream> encryptStream(Stream& source, int num, int gen) = 0;
  // Whether the output's Encrypt dictionary enciphers the metadata stream.
  virtual bool encryptsMetadata() const = 0;
};
