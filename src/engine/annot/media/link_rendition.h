#pragma once

#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "engine/annot/media/link_media.h"
#include "engine/annot/media/media_clip_data.h"
#include "engine/annot/media/media_subtitle_info.h"
#include "engine/core/object/object.h"

// A Rendition action (ISO 32000-1, 12.6.4.13): what to do with the media of a screen annotation, with the media
// rendition that a selector chose, its clip, its play and screen parameters, and the system's own subtitles and
// image-sequence animation.
class LinkRendition : public LinkMedia {
 public:
  // Selectors and clip sections nested deeper than this are damage.
  static constexpr int kMaxNesting = 32;

  // Always builds the action; isOk() tells whether it can run.
  explicit LinkRendition(const Object& action);

  // An operation was given, or a script.
  bool isOk() const override { return operation_ != -1 || script_; }
  LinkActionKind getKind() const override { return LinkActionKind::Rendition; }
  const MultimediaFile* getMediaFile() const override { return clip_ ? clip_->getFile() : nullptr; }
  MultimediaFile* getMediaFile() override { return clip_ ? clip_->getFile() : nullptr; }
  int getWindowType() const override { return windowType_; }
  Ref getAnnotRef() const override { return annotRef_; }

  Ref getRenditionRef() const { return renditionRef_; }
  // The action's rendition dictionary, written inside the action or referred to; none when R is no dictionary.
  const Object& getRenditionDict() const { return rendition_; }
  const MediaClipData* getClipData() const { return clip_.get(); }
  // -1 none, 0 play, 1 stop, 2 pause, 3 resume, 4 play after stopping.
  int getOperation() const { return operation_; }
  const GString* getScript() const { return script_ ? &*script_ : nullptr; }
  // Seconds into the media; 0 when not given.
  double getBeginOffset() const { return beginOffset_; }
  double getEndOffset() const { return endOffset_; }
  const GString* getName() const { return name_ ? &*name_ : nullptr; }
  int getBackgroundRed() const { return background_[0]; }
  int getBackgroundGreen() const { return background_[1]; }
  int getBackgroundBlue() const { return background_[2]; }
  int getPosition() const { return position_; }
  int getFloatingWidth() const { return floatingWidth_; }
  int getFloatingHeight() const { return floatingHeight_; }
  bool getTitleBar() const { return titleBar_; }
  int getRelativeTo() const { return relativeTo_; }
  int getResize() const { return resize_; }
  const GString* getTitle() const { return title_ ? &*title_ : nullptr; }
  bool getUserClose() const { return userClose_; }
  int getVolume() const { return volume_; }
  bool getShowControls() const { return showControls_; }
  // Seconds: 0 the media's own duration, -1 for ever.
  double getDuration() const { return duration_; }
  bool getAutoPlay() const { return autoPlay_; }
  double getRepeatCount() const { return repeatCount_; }

  int getNumSubtitles() const { return static_cast<int>(subtitles_.size()); }
  // Null when i is out of range.
  MediaSubtitleInfo* getSubtitle(int i);
  const MediaSubtitleInfo* getSubtitle(int i) const;
  // Which subtitle the media layer shows, -1 for none.
  int currentSubtitle = -1;
  int subtitleCursor = -1;

  // The areas of the screen annotation, four points per quadrilateral; an empty span empties them.
  void setPoints(std::span<const DPoint> points) { points_.assign(points.begin(), points.end()); }
  const std::vector<DPoint>& getPoints() const { return points_; }

  Ref getAnimationRef() const { return animationRef_; }
  int getAnimationDuration() const { return animationDuration_; }

 private:
  // Whether a rendition dictionary, or the first usable choice of a selector, gave a usable clip.
  bool parseRendition(const Object& rendition, const Object& ref, int depth, std::set<Ref>& seen);
  void parseMediaRendition(const Dict& rendition);
  void parseClip(const Object& clip, const Object& clipRef);
  void parseScreenParams(const Dict& params);
  void parseFloatingWindow(const Dict& window);
  void parsePlayParams(const Dict& params);
  bool hasUsableClip() const { return clip_ && clip_->isOk(); }

  Ref annotRef_{0, 0};
  Ref renditionRef_{0, 0};
  Object rendition_;
  int windowType_ = 3;
  std::unique_ptr<MediaClipData> clip_;
  int operation_ = -1;
  std::optional<GString> script_;
  double beginOffset_ = 0, endOffset_ = 0;
  std::optional<GString> name_;
  int background_[3] = {-1, -1, -1};
  int position_ = 4;
  int floatingWidth_ = 100, floatingHeight_ = 20;
  bool titleBar_ = true;
  int relativeTo_ = 0;
  int resize_ = 0;
  std::optional<GString> title_;
  bool userClose_ = true;
  int volume_ = 100;
  bool showControls_ = false;
  double duration_ = 0;
  bool autoPlay_ = true;
  double repeatCount_ = 1.0;
  std::vector<MediaSubtitleInfo> subtitles_;
  std::vector<DPoint> points_;
  Ref animationRef_{0, 0};
  int animationDuration_ = 0;
};

// The title of a floating window's "TT" array of (language, text) pairs for the preferred language: its exact tag,
// else its primary tag, else the pair without a tag, else the first pair. Nothing with fewer than two strings.
std::optional<GString> chooseRenditionTitle(const Array& pairs, std::string_view preferredLanguage);
