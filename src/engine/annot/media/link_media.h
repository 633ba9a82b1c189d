#pragma once

#include <memory>
#include <optional>

#include "engine/annot/action/link_action.h"
#include "engine/annot/media/media_rendition.h"
#include "engine/annot/media/multimedia_file.h"

class CachedBlockStream;

// The base of the actions that play a media file in a player: movies, renditions and sounds. Each carries the
// record its executor fills.
class LinkMedia : public LinkAction {
 public:
  LinkMedia() { rendition_.init(this); }

  // The file to play, or null.
  virtual const MultimediaFile* getMediaFile() const = 0;
  virtual MultimediaFile* getMediaFile() = 0;
  // 0 floating window, 1 full screen, 2 hidden, 3 in the annotation's rectangle.
  virtual int getWindowType() const = 0;
  bool hasAnnotation() const { return getAnnotRef().num > 0; }
  virtual Ref getAnnotRef() const = 0;

  MediaRendition& getRendition() { return rendition_; }
  const MediaRendition& getRendition() const { return rendition_; }

 private:
  MediaRendition rendition_;
};

// A movie of a Movie action or annotation, or a video or Flash asset of rich media.
class LinkMovie : public LinkMedia {
 public:
  // operation: the action's Operation; nothing for annotations and rich media.
  LinkMovie(Ref annotRef, std::unique_ptr<MultimediaFile> file, std::optional<GString> operation);
  bool isOk() const override { return file_ && file_->isOk(); }
  LinkActionKind getKind() const override { return LinkActionKind::Movie; }
  const MultimediaFile* getMediaFile() const override { return file_.get(); }
  MultimediaFile* getMediaFile() override { return file_.get(); }
  int getWindowType() const override { return 3; }
  Ref getAnnotRef() const override { return annotRef_; }
  // "Play", "Stop", "Pause" or "Resume"; null when none was given.
  const GString* getOperation() const { return operation_ ? &*operation_ : nullptr; }

 private:
  Ref annotRef_;
  std::unique_ptr<MultimediaFile> file_;
  std::optional<GString> operation_;
};

// A sound of a Sound action or annotation (raw samples, "audio/pcm"), or a sound asset of rich media.
class LinkSound : public LinkMedia {
 public:
  LinkSound(Ref annotRef, std::unique_ptr<MultimediaFile> file, int windowType);
  bool isOk() const override { return file_ && file_->isOk(); }
  LinkActionKind getKind() const override { return LinkActionKind::Sound; }
  const MultimediaFile* getMediaFile() const override { return file_.get(); }
  MultimediaFile* getMediaFile() override { return file_.get(); }
  int getWindowType() const override { return windowType_; }
  Ref getAnnotRef() const override { return annotRef_; }

  // Converts the embedded samples into RIFF/WAVE data written into out (empty, at position 0), and points the file
  // at it as "audio/wav". False, with the file unchanged, when there is no embedded stream, the samples cannot be
  // described as WAVE data, or a write fails.
  [[nodiscard]] bool writeWave(CachedBlockStream& out);

 private:
  Ref annotRef_;
  std::unique_ptr<MultimediaFile> file_;
  int windowType_;
};

// A zipped slide show of rich media, which the book's own viewer shows.
class LinkSlideImages : public LinkAction {
 public:
  LinkSlideImages(Ref annotRef, std::unique_ptr<MultimediaFile> file);
  bool isOk() const override { return file_ && file_->isOk(); }
  LinkActionKind getKind() const override { return LinkActionKind::SlideImages; }
  const MultimediaFile* getMediaFile() const { return file_.get(); }
  int getWindowType() const { return 3; }
  Ref getAnnotRef() const { return annotRef_; }

 private:
  Ref annotRef_;
  std::unique_ptr<MultimediaFile> file_;
};

// The movie of a movie dictionary (ISO 32000-1, 13.4); null after a report when it is no dictionary or names no
// usable file.
std::unique_ptr<LinkMovie> parseMovieAction(const Object& movie, Ref annotRef, std::optional<GString> operation);

// The sound of a sound stream (ISO 32000-1, 13.3); null after a report when it is no stream, and null when its
// rate or sample size cannot be played.
std::unique_ptr<LinkSound> parseSoundAction(const Object& sound, const Object& soundRef, Ref annotRef);
