/*
 * Allocates memory either from pools of equal slots or as single heap pieces, as pooled() decides.
 * In a pool, blocks of one item size form a chain; map_ leads from the size to one block of it,
 * and freeSlots_ counts the chain's free slots. blocks_ and singles_ are keyed by address, so
 * Free, Realloc and GetSize can recognise an address that is not theirs without reading the memory
 * there. Block counts, bitmap bits and freeSlots_ must change together, which poolAlloc, poolFree
 * and releaseBlock take care of.
 */
#include "toolkit/grids/alloc/ext_alloc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace velto::toolkit {

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);

// With an alignment of 16, 20 becomes 32 and 32 stays 32.
constexpr std::size_t roundUp(std::size_t value) { return (value + kAlign - 1) / kAlign * kAlign; }

}  // namespace

// One pool block: its header, the occupancy bitmap, then the slotBase, each a pointer-sized offset back to the block
// start (padded to the slot alignment) followed by the item.
struct CExtAlloc::Block {
  CExtAlloc* owner;
  Block* next;
  Block* prev;
  std::size_t itemSize;
  // The number of bits set in the bitmap; poolAlloc relies on it to know that a clear bit exists.
  int used;
  unsigned char* bitmap() { return reinterpret_cast<unsigned char*>(this) + sizeof(Block); }
};

std::shared_ptr<CExtAlloc> CExtAlloc::CreateAllocator(int itemsPerBlock, bool releaseAtOnce, bool zeroFill) {
  try {
    return std::make_shared<CExtAlloc>(itemsPerBlock,
                                       (releaseAtOnce ? kReleaseAtOnce : 0u) | (zeroFill ? kZeroFill : 0u));
  } catch (...) {
    return nullptr;
  }
}

CExtAlloc::CExtAlloc(int itemsPerBlock, unsigned options)
    : itemsPerBlock_(std::clamp(itemsPerBlock, 0, kMaxItemsPerBlock)), options_(options) {
  // One bit per slot, rounded up to whole bytes: 12 items take 2 bytes and 16 also take 2. Counts
  // of 0 and 1 get no bitmap.
  bitmapBytes_ = itemsPerBlock_ / 8 + (itemsPerBlock_ > 1 && itemsPerBlock_ % 8 != 0 ? 1 : 0);
}

CExtAlloc::~CExtAlloc() {
  if (pooled()) HeapMinimize();
  // Memory still held belongs to owners that did not give it back; the pieces are freed with the allocator so that
  // nothing leaks, but no destructor of what they hold runs.
  for (auto& [address, block] : blocks_) RawFree(block);
  // The key is the address given to the caller; the heap piece starts one padded header earlier.
  for (auto& [address, single] : singles_) RawFree(reinterpret_cast<void*>(address - roundUp(sizeof(Single))));
}

void* CExtAlloc::RawAlloc(std::size_t size) { return std::malloc(size); }
void CExtAlloc::RawFree(void* memory) { std::free(memory); }
void* CExtAlloc::RawRealloc(void* memory, std::size_t size) { return std::realloc(memory, size); }

// The leading kAlign bytes hold the slot's offset and keep the item aligned. With an alignment of
// 16, a 24-byte item takes 16 + 32 = 48 bytes.
std::size_t CExtAlloc::slotStride(std::size_t itemSize) { return kAlign + roundUp(itemSize); }

int CExtAlloc::BlockCount(std::size_t size) const {
  auto it = map_.find(size);
  if (it == map_.end()) return 0;
  // map_ may point into the middle of a chain, so the count first walks back to its head.
  Block* first = it->second;
  while (first->prev) first = first->prev;
  int count = 0;
  for (Block* b = first; b; b = b->next) ++count;
  return count;
}

// Counts headers, bitmaps and free slots too, not just the bytes handed out.
std::size_t CExtAlloc::HeldBytes() const {
  std::size_t total = 0;
  const std::size_t head = roundUp(sizeof(Block) + static_cast<std::size_t>(bitmapBytes_));
  for (const auto& [address, block] : blocks_)
    total += head + static_cast<std::size_t>(itemsPerBlock_) * slotStride(block->itemSize);
  for (const auto& [address, single] : singles_) total += roundUp(sizeof(Single)) + single.size;
  return total;
}

CExtAlloc::Block* CExtAlloc::blockOf(const void* memory, int* slot) const {
  const auto address = reinterpret_cast<std::uintptr_t>(memory);
  // upper_bound finds the first block that starts after the address, so the one before it is the
  // sole candidate.
  auto it = blocks_.upper_bound(address);
  if (it == blocks_.begin()) return nullptr;
  --it;
  Block* block = it->second;
  const std::uintptr_t slotBase = it->first + roundUp(sizeof(Block) + static_cast<std::size_t>(bitmapBytes_));
  const std::size_t stride = slotStride(block->itemSize);
  // Rules out the header and the first slot's prefix, and keeps the subtraction below from
  // wrapping round.
  if (address < slotBase + kAlign) return nullptr;
  const std::uintptr_t offset = address - slotBase - kAlign;
  // An address must be the exact start of an item: with a stride of 48, offset 96 is slot 2, while
  // 100 is refused. Whether the slot is in use is not checked here; poolFree and GetSize test the
  // bitmap themselves.
  if (offset % stride != 0 || offset / stride >= static_cast<std::uintptr_t>(itemsPerBlock_)) return nullptr;
  if (slot) *slot = static_cast<int>(offset / stride);
  return block;
}

void* CExtAlloc::poolAlloc(std::size_t size) {
  // A block of items this large would not fit the address space: its size must not wrap round.
  const std::size_t head = roundUp(sizeof(Block) + static_cast<std::size_t>(bitmapBytes_));
  // The 2 * kAlign allows for the slot's prefix and for the padding that roundUp adds.
  if (size > (SIZE_MAX - head) / static_cast<std::size_t>(itemsPerBlock_) - 2 * kAlign) return nullptr;
  Block* start = nullptr;
  auto it = map_.find(size);
  if (it != map_.end()) start = it->second;
  Block* found = nullptr;
  std::size_t& freeSlots = freeSlots_[size];
  // The block that served this size last is tried first. The chain is searched, forward and then
  // backward, just when freeSlots says that a slot exists somewhere.
  if (start && start->used < itemsPerBlock_) found = start;
  for (Block* b = start ? start->next : nullptr; b && !found && freeSlots; b = b->next)
    if (b->used < itemsPerBlock_) found = b;
  for (Block* b = start ? start->prev : nullptr; b && !found && freeSlots; b = b->prev)
    if (b->used < itemsPerBlock_) found = b;
  if (!found) {
    const std::size_t total = head + static_cast<std::size_t>(itemsPerBlock_) * slotStride(size);
    void* raw = RawAlloc(total);
    if (!raw) return nullptr;
    // Zeroing sets the bitmap to all free, used to 0 and both links to null, so a first block is a
    // complete chain by itself.
    std::memset(raw, 0, total);
    found = static_cast<Block*>(raw);
    found->owner = this;
    found->itemSize = size;
    auto* base = static_cast<unsigned char*>(raw);
    for (int i = 0; i < itemsPerBlock_; ++i) {
      const std::uintptr_t offset = head + static_cast<std::size_t>(i) * slotStride(size);
      std::memcpy(base + offset, &offset, sizeof(offset));
    }
    if (start) {
      found->prev = start;
      found->next = start->next;
      if (start->next) start->next->prev = found;
      start->next = found;
    }
    blocks_[reinterpret_cast<std::uintptr_t>(raw)] = found;
    freeSlots += static_cast<std::size_t>(itemsPerBlock_);
  }
  --freeSlots;
  // The next request of this size starts its search at this block.
  map_[size] = found;
  unsigned char* bits = found->bitmap();
  // Finds the lowest clear bit, first by whole bytes. With bytes 0xFF and 0x05 the search starts
  // at slot 8, which is taken, and ends at slot 9. It stays within the bitmap because the chosen
  // block has used below itemsPerBlock_.
  int byte = 0;
  while (bits[byte] == 0xFF) ++byte;
  int slot = byte * 8;
  while (bits[slot / 8] & (1u << (slot % 8))) ++slot;
  bits[slot / 8] |= static_cast<unsigned char>(1u << (slot % 8));
  ++found->used;
  auto* item =
      reinterpret_cast<unsigned char*>(found) + head + static_cast<std::size_t>(slot) * slotStride(size) + kAlign;
  // A reused slot still holds its former contents, so the zeroing of a new block is not enough.
  if (options_ & kZeroFill) std::memset(item, 0, size);
  return item;
}

void CExtAlloc::releaseBlock(Block* block) {
  if (block->prev) block->prev->next = block->next;
  if (block->next) block->next->prev = block->prev;
  auto it = map_.find(block->itemSize);
  // map_ must not keep pointing at a freed block: a neighbour takes its place, or the size's entry
  // goes with its last block.
  if (it != map_.end() && it->second == block) {
    Block* other = block->next ? block->next : block->prev;
    if (other)
      it->second = other;
    else
      map_.erase(it);
  }
  auto slotsIt = freeSlots_.find(block->itemSize);
  if (slotsIt != freeSlots_.end()) {
    // Takes out the slots that were still free in this block, so used must be current by now. An
    // empty block of 16 items takes away 16.
    slotsIt->second -= static_cast<std::size_t>(itemsPerBlock_ - block->used);
    if (!map_.count(block->itemSize)) freeSlots_.erase(slotsIt);
  }
  blocks_.erase(reinterpret_cast<std::uintptr_t>(block));
  // Freed last, since the steps above still read the block's header.
  RawFree(block);
}

void CExtAlloc::poolFree(Block* block, int slot) {
  unsigned char* bits = block->bitmap();
  // A slot that is already free is left alone, so freeing it twice does not upset the counts.
  if (!(bits[slot / 8] & (1u << (slot % 8)))) return;
  bits[slot / 8] &= static_cast<unsigned char>(~(1u << (slot % 8)));
  --block->used;
  ++freeSlots_[block->itemSize];
  // An empty block goes when another block of its size remains, so no chain holds more than one empty block.
  if (block->used == 0 && (block->prev || block->next)) {
    releaseBlock(block);
    // The block's memory is gone here, and the test below would read it.
    return;
  }
  // The last block of a size is kept for reuse, even when empty, unless kReleaseAtOnce is set.
  if (block->used == 0 && (options_ & kReleaseAtOnce)) releaseBlock(block);
}

void* CExtAlloc::Alloc(std::size_t size) {
  if (size == 0) return nullptr;
  if (pooled()) return poolAlloc(size);
  const std::size_t head = roundUp(sizeof(Single));
  if (size > SIZE_MAX - head) return nullptr;
  auto* raw = static_cast<unsigned char*>(RawAlloc(head + size));
  if (!raw) return nullptr;
  if (options_ & kZeroFill) std::memset(raw + head, 0, size);
  // A piece missing from singles_ could not be found by Free, so it is given back if it cannot be
  // recorded.
  try {
    singles_[reinterpret_cast<std::uintptr_t>(raw + head)] = Single{size};
  } catch (...) {
    RawFree(raw);
    return nullptr;
  }
  return raw + head;
}

// Unlike std::realloc, null memory does not allocate and size 0 does not free: both return null
// and change nothing.
void* CExtAlloc::Realloc(void* memory, std::size_t size) {
  if (!memory || size == 0) return nullptr;
  if (pooled()) {
    int slot = 0;
    Block* block = blockOf(memory, &slot);
    if (!block) return nullptr;
    const std::size_t old = block->itemSize;
    if (old == size) return memory;
    // The new slot is taken before the old one is freed, so a failure leaves the caller's memory
    // as it was.
    void* fresh = poolAlloc(size);
    if (!fresh) return nullptr;
    std::memcpy(fresh, memory, std::min(old, size));
    if ((options_ & kZeroFill) && size > old) std::memset(static_cast<char*>(fresh) + old, 0, size - old);
    // The old block may have moved in the chain but not in memory: look it up again.
    if (Block* again = blockOf(memory, &slot)) poolFree(again, slot);
    return fresh;
  }
  auto it = singles_.find(reinterpret_cast<std::uintptr_t>(memory));
  if (it == singles_.end()) return nullptr;
  const std::size_t head = roundUp(sizeof(Single));
  if (size > SIZE_MAX - head) return nullptr;
  const std::size_t old = it->second.size;
  // The heap knows the piece by its start, header included. If this fails the old piece is still
  // valid, which is why its entry is erased afterwards.
  auto* raw = static_cast<unsigned char*>(RawRealloc(static_cast<unsigned char*>(memory) - head, head + size));
  if (!raw) return nullptr;
  singles_.erase(it);
  // Going from 24 to 40 bytes clears the last 16.
  if ((options_ & kZeroFill) && size > old) std::memset(raw + head + old, 0, size - old);
  singles_[reinterpret_cast<std::uintptr_t>(raw + head)] = Single{size};
  return raw + head;
}

void CExtAlloc::Free(void* memory) {
  if (!memory) return;
  if (pooled()) {
    int slot = 0;
    if (Block* block = blockOf(memory, &slot)) poolFree(block, slot);
    return;
  }
  auto it = singles_.find(reinterpret_cast<std::uintptr_t>(memory));
  // An unknown address is ignored, and so is one already freed, as its entry is gone.
  if (it == singles_.end()) return;
  singles_.erase(it);
  RawFree(static_cast<unsigned char*>(memory) - roundUp(sizeof(Single)));
}

// Answers -1 for null, 0 for an address not held, and otherwise the size asked for, without
// padding, because blocks are kept per exact size.
long long CExtAlloc::GetSize(const void* memory) const {
  if (!memory) return -1;
  if (pooled()) {
    int slot = 0;
    Block* block = blockOf(memory, &slot);
    if (!block || !(block->bitmap()[slot / 8] & (1u << (slot % 8)))) return 0;
    return static_cast<long long>(block->itemSize);
  }
  auto it = singles_.find(reinterpret_cast<std::uintptr_t>(memory));
  return it == singles_.end() ? 0 : static_cast<long long>(it->second.size);
}

int CExtAlloc::DidAlloc(const void* memory) const {
  if (!memory) return -1;
  // Works because Alloc refuses size 0, so a held item has a size above 0.
  return GetSize(memory) > 0 ? 1 : 0;
}

void CExtAlloc::HeapMinimize() {
  if (!pooled()) return;
  // Blocks are collected first because releaseBlock erases from map_, which must not happen during
  // the loop over it. Looking at lone blocks is enough, as poolFree already releases an empty
  // block that has neighbours.
  std::vector<Block*> idle;
  for (auto& [size, block] : map_)
    if (block->used == 0 && !block->prev && !block->next) idle.push_back(block);
  for (Block* block : idle) releaseBlock(block);
}

}  // namespace velto::toolkit
