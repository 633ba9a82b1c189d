#pragma once

#include <QString>
#include <optional>
#include <vector>

// The description file of an animation package, "animation.xml" beside the images: a document with the root
// "VELTOANIMATION" holding TITLE, DESC, ANIMATION_TYPE, REPEAT_COUNT, DEFAULT_DELAY, DEFAULT_TRANSITION, NUFRAMES
// and FRAME_LIST/FRAME elements. Numbers are decimal integers read from the start of the text; text without digits
// reads 0.
struct AnimationDescription {
  static constexpr const char* kFileName = "animation.xml";

  // One FRAME element as written.
  struct Frame {
    QString fileName;
    int delay = 0;       // 0: the default delay
    int transition = 0;  // negative: the default transition
  };

  QString title;
  QString description;
  int animationType = 0;
  int repeatCount = 0;  // 0 or less plays until stopped
  int defaultDelay = 150;
  int defaultTransition = 0;
  std::vector<Frame> frames;

  // The frame's delay and transition, with the defaults where the element leaves them open.
  int DelayOf(const Frame& frame) const { return frame.delay == 0 ? defaultDelay : frame.delay; }
  int TransitionOf(const Frame& frame) const { return frame.transition < 0 ? defaultTransition : frame.transition; }
};

// The description in the file; nothing when it cannot be read as XML.
std::optional<AnimationDescription> ReadAnimationDescription(const QString& path);

// Whether a FRAME's file name stays inside the package folder: relative, with no ".." part (either slash counts).
bool IsFrameNameInsideFolder(const QString& name);
