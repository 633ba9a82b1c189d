#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

// One frame of an image-sequence clip, in play order.
struct AnimationFrame {
  QString fileName;
  QImage image;
  int delay = 0;  // milliseconds
  int transition = 0;
};

// The frames of an image-sequence clip and what its package says about them. A new player starts with the values
// below; every successful load replaces the whole sequence.
struct AnimationSequence {
  int animationType = 0;
  int defaultTransition = 0;
  int defaultDelay = 150;  // milliseconds
  int repeatCount = 0;     // cycles; 0 plays until stopped
  QString title;
  QString description;
  QString folder;
  std::vector<AnimationFrame> frames;
  QSize maxSize;
};

// The most decoded image memory the frames of one clip hold. Every frame is kept decoded while the clip plays, so a
// long or hostile sequence stops here: the frames past it are left out, as frames that do not load are.
inline constexpr qsizetype kFrameMemoryBudget = qsizetype{512} * 1024 * 1024;

// The file names of a package that are frames: the five image extensions, in lower case only.
bool IsPackageImageName(const QString& name);

// The first run of decimal digits in the name, -1 when it has none; a run too long for an int counts as the largest.
int FirstNumberIn(const QString& name);

// Frame names in play order: by their first number, equal numbers (and names without one) in name order.
void SortFrameNames(std::vector<QString>& names);

// Moves the image files of every sub-folder, at any depth, into the folder under their own names; a file whose name
// is taken there stays where it is. Links are neither followed nor moved.
void FlattenPackageFolder(const QString& folder);

// Reads an unpacked package: the image files directly in the folder, or the frames that its "animation.xml" lists.
// `flatten` first gathers the images of its sub-folders (only for a folder unpacked for the clip). A folder with
// neither a description nor an image file, or no folder at all, gives nothing. Frames that do not load are left
// out, and so are those past the memory budget; frames that name one file share its image. `current` supplies the
// defaults when there is no description.
std::optional<AnimationSequence> LoadAnimationPackage(const QString& folder, bool flatten,
                                                      const AnimationSequence& current,
                                                      qsizetype budget = kFrameMemoryBudget);

// Reads an image file of any format the program knows, decided by its content: every frame of an animated image with
// its own delay (the default for a frame without one) and its loop count, or the one frame of a still image. The
// settings not in the file come from `current`. Empty frames when the file does not load; the frames past the memory
// budget are left out.
AnimationSequence LoadAnimationImageFile(const QString& path, const AnimationSequence& current,
                                         qsizetype budget = kFrameMemoryBudget);
