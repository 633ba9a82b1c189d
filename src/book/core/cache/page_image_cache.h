#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

// An image handed out by a cache. Shared, so an image stays alive while a thread draws it even after the cache has
// evicted or replaced it: no cache lock is held while drawing.
using SharedImage = std::shared_ptr<const QImage>;

// The rendered images of one book under text keys: page images and tiles, single annotations, or thumbnails.
// Bounded by a count or by the bytes the images would take as 24-bit pixels; least recently used images go first,
// and among those the ones the current paint has not shown.
//
// Threads: render workers add while the GUI thread looks up and draws; one mutex guards everything and is never held
// on return.
class CPageImageCache {
 public:
  static constexpr int kDefaultCountLimit = 20;

  CPageImageCache() = default;
  virtual ~CPageImageCache();
  CPageImageCache(const CPageImageCache&) = delete;
  CPageImageCache& operator=(const CPageImageCache&) = delete;

  // The bytes an image of that size is counted for: a 24-bit bitmap with rows padded to 4 bytes.
  static std::uint64_t AccountedSize(int width, int height);

  // Empties the cache, then bounds it: by count when countLimit is 1 or more, else by byteLimit (0: unbounded).
  void SetLimits(int countLimit, std::int64_t byteLimit);
  // The image under key, which becomes the most recently used; null on a miss.
  SharedImage Lookup(const QString& key);
  // Of the keys that begin with prefix, the image whose number after the prefix is nearest to zoom (the least
  // recently used wins a tie); null when there is none. The order of use does not change.
  SharedImage LookupNearest(const QString& prefix, int zoom);
  // Stores bitmap as the most recently used image under key, replacing an image the key already had, and evicts
  // what the limits no longer allow. Answers bitmap.
  SharedImage Add(SharedImage bitmap, const QString& key);
  // Removes every image whose key begins with prefix; the number removed.
  int RemoveByPrefix(const QString& prefix);
  // Appends the keys that begin with prefix (all of them for an empty prefix) to keys, least recently used first;
  // answers how many keys the cache holds.
  int CollectKeysWithPrefix(const QString& prefix, QStringList& keys) const;
  bool RemoveAll();
  // Evicts until the limits hold, never the most recent image; the number evicted.
  int Trim();
  // Removes the entry that holds bitmap, if any.
  void RemoveBitmap(const SharedImage& bitmap);

  // A paint begins: the images it looks up count as on screen, and are evicted only after all others.
  void BeginPaint();

  int GetCount() const;
  std::uint64_t GetBytesInUse() const;
  int GetCountLimit() const;
  std::int64_t GetByteLimit() const;

 private:
  struct Entry {
    SharedImage image;
    std::list<QString>::iterator use;  // the key's place in uses_
    std::uint64_t bytes = 0;
    std::uint64_t shownInPaint = 0;
  };

  bool overLimitLocked() const;
  int trimLocked();
  void eraseLocked(QHash<QString, Entry>::iterator it);

  mutable std::mutex mutex_;
  std::list<QString> uses_;  // least recently used first
  QHash<QString, Entry> entries_;
  std::uint64_t bytesInUse_ = 0;
  int countLimit_ = kDefaultCountLimit;
  std::int64_t byteLimit_ = 0;
  std::uint64_t paint_ = 0;
};
