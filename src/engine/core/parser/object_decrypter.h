#pragma once

#include <memory>

#include "engine/core/base/gstring.h"
#include "engine/core/object/ref.h"

class Dict;
class Stream;

// Deciphers the strings and stream data of one indirect object of an encrypted document; the security handler
// provides it, holding the file key and the algorithm.
class ObjectDecrypter {
 public:
  // The plain bytes of a string of object ref.
  virtual GString decryptString(const GString& text, Ref ref) const = 0;
  // The stream that deciphers data, a stream of object ref with dictionary dict; data itself when the document
  // keeps such a stream plain.
  virtual std::unique_ptr<Stream> decryptStream(std::unique_ptr<Stream> data, const Dict* dict, Ref ref) const = 0;

 protected:
  ~ObjectDecrypter() = default;
};
