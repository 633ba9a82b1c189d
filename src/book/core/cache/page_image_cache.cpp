/*
 * Keeps rendered images in memory by key and evicts them under a count or byte limit. entries_
 * finds an image and uses_ orders the keys by use, each entry holding its place in that list;
 * bytesInUse_ is the sum of the entries' bytes. Add stores and then trims, while the two look-ups
 * stamp what they return with the current paint number, which BeginPaint advances and trimLocked
 * reads to spare images on screen. Methods ending in Locked expect mutex_ to be held, and it is
 * not recursive.
 */
#include "book/core/cache/page_image_cache.h"

#include <cstdlib>
#include <limits>

CPageImageCache::~CPageImageCache() = default;

std::uint64_t CPageImageCache::AccountedSize(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  // Widened to 64 bits before multiplying, so large sizes do not overflow. A width of 10 takes 240
  // bits, rounded up to 8 words of 32 bits, which is 32 bytes a row.
  const std::uint64_t rowBytes = ((static_cast<std::uint64_t>(width) * 24 + 31) >> 5) * 4;
  return rowBytes * static_cast<std::uint64_t>(height);
}

void CPageImageCache::SetLimits(int countLimit, std::int64_t byteLimit) {
  // Must come before the lock, because RemoveAll takes the same mutex.
  RemoveAll();
  std::lock_guard lock(mutex_);
  countLimit_ = countLimit;
  byteLimit_ = byteLimit;
}

SharedImage CPageImageCache::Lookup(const QString& key) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->image) return nullptr;
  uses_.splice(uses_.end(), uses_, it->use);
  it->shownInPaint = paint_;
  return it->image;
}

namespace {

// The decimal number at the start of text; reading stops at the first other character.
long long leadingNumber(QStringView text) {
  long long value = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') break;
    // Digits that would carry the value past the bound are skipped, so the multiplication cannot
    // overflow. Text without a leading digit gives 0.
    if (value < std::numeric_limits<long long>::max() / 10 - 9) value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

}  // namespace

// Scans all keys, so prefix must end right before the number. With keys a:100 and a:150, prefix a:
// and zoom 130 the distances are 30 and 20 and a:150 wins; at zoom 125 both are 25 and the strict
// comparison keeps the one met first in uses_.
SharedImage CPageImageCache::LookupNearest(const QString& prefix, int zoom) {
  std::lock_guard lock(mutex_);
  const QString* best = nullptr;
  long long bestDistance = 0;
  for (const QString& key : uses_) {
    if (!key.startsWith(prefix)) continue;
    const long long distance = std::llabs(leadingNumber(QStringView(key).mid(prefix.size())) - zoom);
    if (!best || distance < bestDistance) {
      best = &key;
      bestDistance = distance;
    }
  }
  if (!best) return nullptr;
  auto it = entries_.find(*best);
  if (it == entries_.end()) return nullptr;
  it->shownInPaint = paint_;
  return it->image;
}

SharedImage CPageImageCache::Add(SharedImage bitmap, const QString& key) {
  if (!bitmap) return nullptr;
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    // Two renderings of one image finished one after the other: the newer replaces the older, whose drawers keep
    // their share of it.
    bytesInUse_ -= it->bytes;
    uses_.splice(uses_.end(), uses_, it->use);
  } else {
    // A new entry starts with stamp 0, so it does not count as shown until a look-up returns it; a
    // replaced one keeps its stamp.
    uses_.push_back(key);
    it = entries_.insert(key, Entry{});
    it->use = std::prev(uses_.end());
  }
  it->image = bitmap;
  it->bytes = AccountedSize(bitmap->width(), bitmap->height());
  bytesInUse_ += it->bytes;
  // The added key is now last in uses_, the one place trimLocked never evicts from.
  trimLocked();
  return bitmap;
}

int CPageImageCache::RemoveByPrefix(const QString& prefix) {
  std::lock_guard lock(mutex_);
  int removed = 0;
  for (auto use = uses_.begin(); use != uses_.end();) {
    // The iterator advances before the erase destroys its node; key refers into that node and must
    // not be read after eraseLocked.
    const QString& key = *use++;
    if (!key.startsWith(prefix)) continue;
    auto it = entries_.find(key);
    if (it != entries_.end()) eraseLocked(it);
    ++removed;
  }
  return removed;
}

int CPageImageCache::CollectKeysWithPrefix(const QString& prefix, QStringList& keys) const {
  std::lock_guard lock(mutex_);
  for (const QString& key : uses_) {
    if (prefix.isEmpty() || key.startsWith(prefix)) keys.append(key);
  }
  return static_cast<int>(entries_.size());
}

bool CPageImageCache::RemoveAll() {
  QHash<QString, Entry> old;
  {
    std::lock_guard lock(mutex_);
    old.swap(entries_);
    uses_.clear();
    bytesInUse_ = 0;
  }
  // The images are released outside the lock; those still being drawn live on with their drawers.
  return true;
}

int CPageImageCache::Trim() {
  std::lock_guard lock(mutex_);
  return trimLocked();
}

void CPageImageCache::RemoveBitmap(const SharedImage& bitmap) {
  if (!bitmap) return;
  std::lock_guard lock(mutex_);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    // Compares pointers, not pixels, and stops at the first match: an image stored under two keys
    // loses one of them.
    if (it->image == bitmap) {
      eraseLocked(it);
      return;
    }
  }
}

void CPageImageCache::BeginPaint() {
  std::lock_guard lock(mutex_);
  // Advancing the number makes all earlier stamps stale at once, without visiting the entries.
  ++paint_;
}

int CPageImageCache::GetCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(entries_.size());
}

std::uint64_t CPageImageCache::GetBytesInUse() const {
  std::lock_guard lock(mutex_);
  return bytesInUse_;
}

int CPageImageCache::GetCountLimit() const {
  std::lock_guard lock(mutex_);
  return countLimit_;
}

std::int64_t CPageImageCache::GetByteLimit() const {
  std::lock_guard lock(mutex_);
  return byteLimit_;
}

bool CPageImageCache::overLimitLocked() const {
  // A count limit of 1 or more decides alone; the byte limit is then ignored.
  if (countLimit_ >= 1) return entries_.size() > countLimit_;
  return byteLimit_ > 0 && bytesInUse_ > static_cast<std::uint64_t>(byteLimit_);
}

// With a count limit of 3 and uses_ holding A, B, C, D, where A and C were shown in this paint,
// the first pass skips A and evicts B. Had B been shown too, that pass would evict nothing and the
// second would take A.
int CPageImageCache::trimLocked() {
  if (countLimit_ < 1 && byteLimit_ <= 0) return 0;
  int evicted = 0;
  // First the images the current paint has not shown, least recently used first; then, if that is not enough, the
  // shown ones. The most recent image always stays, even when it alone exceeds the limit.
  for (const bool spareShown : {true, false}) {
    for (auto use = uses_.begin(); overLimitLocked() && entries_.size() > 1 && use != std::prev(uses_.end());) {
      auto it = entries_.find(*use++);
      if (it == entries_.end()) continue;
      // Before the first BeginPaint paint_ is 0 and so are the stamps; without the zero test they
      // would all pass as shown.
      if (spareShown && paint_ != 0 && it->shownInPaint == paint_) continue;
      eraseLocked(it);
      ++evicted;
    }
  }
  return evicted;
}

void CPageImageCache::eraseLocked(QHash<QString, Entry>::iterator it) {
  // The entry is erased last, since its bytes and list position are read from it first.
  bytesInUse_ -= it->bytes;
  uses_.erase(it->use);
  entries_.erase(it);
}
