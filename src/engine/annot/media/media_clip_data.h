#pragma once

#include <memory>
#include <optional>

#include "engine/annot/media/multimedia_file.h"

// A media clip data dictionary (ISO 32000-1, 13.2.4.2): the file of a rendition, its name and what the document
// allows the viewer to do with temporary copies.
class MediaClipData {
 public:
  // clip: the resolved dictionary; ref: the entry as stored.
  MediaClipData(const Object& clip, const Object& ref);

  bool isOk() const { return file_ && file_->isOk(); }
  Ref getRef() const { return ref_; }
  const MultimediaFile* getFile() const { return file_.get(); }
  MultimediaFile* getFile() { return file_.get(); }
  const GString* getName() const { return name_ ? &*name_ : nullptr; }
  // The "TF" of the permissions: "TEMPNEVER", "TEMPEXTRACT", "TEMPACCESS" or "TEMPALWAYS".
  const GString* getTempFilePolicy() const { return tempFilePolicy_ ? &*tempFilePolicy_ : nullptr; }

 private:
  Ref ref_{0, 0};
  std::unique_ptr<MultimediaFile> file_;
  std::optional<GString> name_;
  std::optional<GString> tempFilePolicy_;
};
