#pragma once

#include <optional>

#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"

// One media file of an action or annotation: a stream embedded in the document, or a file name. The name is the
// document's untrusted text; it is kept as text, and only the book, which confines it, may turn it into a path.
class MultimediaFile {
 public:
  // mimeType: the caller's type, or nothing to take the embedded file's Subtype. file: the resolved file
  // specification or stream; ref: the entry as stored (may be none).
  MultimediaFile(std::optional<GString> mimeType, const Object& file, const Object& ref);

  // An embedded stream or a file name is present.
  bool isOk() const { return embedded_.isStream() || fileName_.has_value(); }

  Ref getRef() const { return ref_; }
  bool hasEmbeddedStream() const { return embedded_.isStream(); }
  // The embedded stream value, or none.
  const Object& getEmbeddedStream() const { return embedded_; }
  void setEmbeddedStream(Object stream) { embedded_ = std::move(stream); }
  const GString* getFileName() const { return fileName_ ? &*fileName_ : nullptr; }
  const GString* getMimeType() const { return mimeType_ ? &*mimeType_ : nullptr; }
  void setMimeType(GString mimeType) { mimeType_ = std::move(mimeType); }
  const GString* getDescription() const { return description_ ? &*description_ : nullptr; }
  const GString* getCreationDate() const { return creationDate_ ? &*creationDate_ : nullptr; }
  const GString* getModDate() const { return modDate_ ? &*modDate_ : nullptr; }
  int getSize() const { return size_; }

 private:
  void takeStream(const Object& stream, bool typeGiven);
  void readFileSpec(const Object& spec, bool typeGiven);

  Ref ref_ = Ref::none();
  Object embedded_;
  std::optional<GString> fileName_;
  std::optional<GString> mimeType_;
  std::optional<GString> description_;
  std::optional<GString> creationDate_;
  std::optional<GString> modDate_;
  int size_ = 0;
};
