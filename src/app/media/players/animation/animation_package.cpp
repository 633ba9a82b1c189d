#include "app/media/players/animation/animation_package.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <algorithm>
#include <climits>

#include "app/media/players/animation/animation_description.h"
#include "app/media/players/animation/gif_frame_delays.h"

namespace {

constexpr const char* kImageExtensions[] = {".jpg", ".png", ".gif", ".tif", ".bmp"};

// What a frame's record costs beside its image.
constexpr qsizetype kFrameRecordBytes = sizeof(AnimationFrame);

QImage ReadImage(const QString& path) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  return reader.read();
}

// The name of a FRAME element as a path in the folder.
QString FramePath(const QString& folder, const QString& name) {
  QString relative = name;
  relative.replace(u'\\', u'/');
  return folder + u'/' + relative;
}

// What the decoded frames of one load may still take of the budget.
class FrameMemory {
 public:
  explicit FrameMemory(qsizetype budget) : left_(budget) {}
  // False, taking nothing, when the bytes do not fit.
  bool Take(qsizetype bytes) {
    if (bytes > left_) return false;
    left_ -= bytes;
    return true;
  }

 private:
  qsizetype left_;
};

// What a load leaves as it was: every setting but the frames and the folder.
void KeepSettings(const AnimationSequence& current, AnimationSequence& out) {
  out.animationType = current.animationType;
  out.repeatCount = current.repeatCount;
  out.defaultDelay = current.defaultDelay;
  out.defaultTransition = current.defaultTransition;
  out.title = current.title;
  out.description = current.description;
}

struct FrameName {
  QString fileName;
  int delay;
  int transition;
};

std::vector<FrameName> ScannedFrames(const QString& folder, int delay, int transition) {
  std::vector<QString> names;
  const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  for (const QString& name : entries) {
    if (IsPackageImageName(name)) names.push_back(name);
  }
  SortFrameNames(names);
  std::vector<FrameName> frames;
  for (const QString& name : names) frames.push_back({name, delay, transition});
  return frames;
}

std::vector<FrameName> DescribedFrames(const QString& folder, const AnimationDescription& description) {
  std::vector<FrameName> frames;
  for (const AnimationDescription::Frame& frame : description.frames) {
    // A name that leads out of the package is no frame of it.
    if (!IsFrameNameInsideFolder(frame.fileName)) continue;
    if (!QFileInfo::exists(FramePath(folder, frame.fileName))) continue;
    frames.push_back({frame.fileName, description.DelayOf(frame), description.TransitionOf(frame)});
  }
  return frames;
}

}  // namespace

bool IsPackageImageName(const QString& name) {
  return std::any_of(std::begin(kImageExtensions), std::end(kImageExtensions), [&](const char* extension) {
    return name.size() >= 4 && name.endsWith(QLatin1String(extension), Qt::CaseSensitive);
  });
}

int FirstNumberIn(const QString& name) {
  const auto begin = std::find_if(name.begin(), name.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  if (begin == name.end()) return -1;
  long long value = 0;
  for (auto it = begin; it != name.end() && *it >= u'0' && *it <= u'9'; ++it) {
    value = std::min<long long>(value * 10 + (it->unicode() - u'0'), INT_MAX);
  }
  return static_cast<int>(value);
}

void SortFrameNames(std::vector<QString>& names) {
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return FirstNumberIn(a) < FirstNumberIn(b); });
}

void FlattenPackageFolder(const QString& folder) {
  const QDir top(folder);
  std::vector<QString> found;
  for (const QFileInfo& sub : top.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
    QDirIterator it(sub.filePath(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (IsPackageImageName(it.fileName())) found.push_back(path);
    }
  }
  // A rename never replaces a file: the first image of a name wins, the others stay in their folders.
  for (const QString& path : found) QFile::rename(path, top.filePath(QFileInfo(path).fileName()));
}

std::optional<AnimationSequence> LoadAnimationPackage(const QString& folder, bool flatten,
                                                      const AnimationSequence& current, qsizetype budget) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return std::nullopt;
  if (flatten) FlattenPackageFolder(folder);

  const QString descriptionPath = QDir(folder).filePath(QLatin1String(AnimationDescription::kFileName));
  const bool hasDescription = QFileInfo(descriptionPath).isFile();
  const std::optional<AnimationDescription> description =
      hasDescription ? ReadAnimationDescription(descriptionPath) : std::nullopt;

  AnimationSequence out;
  out.folder = folder;
  if (description) {
    out.animationType = description->animationType;
    out.repeatCount = description->repeatCount;
    out.defaultDelay = description->defaultDelay;
    out.defaultTransition = description->defaultTransition;
    out.title = description->title;
    out.description = description->description;
  } else {
    KeepSettings(current, out);
  }

  // The description's defaults are those of this load's frames too.
  std::vector<FrameName> names = ScannedFrames(folder, out.defaultDelay, out.defaultTransition);
  const bool listed = !names.empty();
  if (description && !description->frames.empty()) names = DescribedFrames(folder, *description);
  if (!hasDescription && !listed) return std::nullopt;

  FrameMemory memory(budget);
  // Each file is read once, however many frames name it; a file that does not load is remembered as null.
  QHash<QString, QImage> decoded;
  for (const FrameName& name : names) {
    auto found = decoded.constFind(name.fileName);
    if (found == decoded.constEnd()) {
      QImage image = ReadImage(FramePath(folder, name.fileName));
      if (!memory.Take(image.sizeInBytes())) break;
      found = decoded.insert(name.fileName, std::move(image));
    }
    if (found->isNull()) continue;
    if (!memory.Take(kFrameRecordBytes)) break;
    out.maxSize = out.maxSize.expandedTo(found->size());
    out.frames.push_back({name.fileName, *found, name.delay, name.transition});
  }
  return out;
}

AnimationSequence LoadAnimationImageFile(const QString& path, const AnimationSequence& current, qsizetype budget) {
  AnimationSequence out;
  KeepSettings(current, out);
  out.folder = current.folder;

  QFile file(path);
  // The file is held whole while its frames are read, so it counts against the budget too.
  if (!file.open(QIODevice::ReadOnly) || file.size() > budget) return out;
  QByteArray bytes = file.readAll();
  // The decoder reports a GIF frame without a delay with the delay of the frame before it, or a fixed one: the
  // file's own blocks tell which frames name theirs.
  const std::vector<int> gifDelays = GifFrameDelays(bytes);
  const bool gif = bytes.startsWith("GIF8");
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QString name = QFileInfo(path).fileName();
  FrameMemory memory(budget - bytes.size());
  for (;;) {
    QImage image = reader.read();
    if (image.isNull() || !memory.Take(image.sizeInBytes() + kFrameRecordBytes)) break;
    const std::size_t index = out.frames.size();
    const int named = gif ? (index < gifDelays.size() ? gifDelays[index] : 0) : reader.nextImageDelay();
    out.maxSize = out.maxSize.expandedTo(image.size());
    out.frames.push_back({name, std::move(image), named > 0 ? named : out.defaultDelay, out.defaultTransition});
    if (!reader.supportsAnimation()) break;
  }
  // The reader answers -1 for an endless loop, and 0 for an image that names no loop count (which plays until
  // stopped too).
  if (!out.frames.empty()) out.repeatCount = std::max(0, reader.loopCount());
  return out;
}
