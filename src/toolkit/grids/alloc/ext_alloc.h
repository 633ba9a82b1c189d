#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <type_traits>

namespace velto::toolkit {

// Serves memory for many equal-sized objects from pooled blocks (or, with one item a block, as single pieces of
// heap memory with a small header). It knows the address ranges of everything it handed out, so a foreign pointer
// is recognised by lookup and never read.
class CExtAlloc {
 public:
  static constexpr int kMaxItemsPerBlock = 10000;
  enum Option : unsigned { kReleaseAtOnce = 0x1, kZeroFill = 0x2 };

  // Null when the allocator cannot be made.
  static std::shared_ptr<CExtAlloc> CreateAllocator(int itemsPerBlock, bool releaseAtOnce, bool zeroFill);

  CExtAlloc(int itemsPerBlock, unsigned options);
  virtual ~CExtAlloc();
  CExtAlloc(const CExtAlloc&) = delete;
  CExtAlloc& operator=(const CExtAlloc&) = delete;

  virtual void* Alloc(std::size_t size);
  virtual void* Realloc(void* memory, std::size_t size);
  virtual void Free(void* memory);
  // -1 for null; the requested size of an item of this allocator; 0 for memory it does not own.
  virtual long long GetSize(const void* memory) const;
  // -1 for null, 1 when this allocator owns the memory, else 0.
  virtual int DidAlloc(const void* memory) const;
  virtual void HeapMinimize();

  int itemsPerBlock() const { return itemsPerBlock_; }
  int bitmapBytes() const { return bitmapBytes_; }
  bool pooled() const { return itemsPerBlock_ > 1; }
  // The blocks that hold items of the size (pools only).
  int BlockCount(std::size_t size) const;
  // The bytes of heap memory this allocator holds now: its single pieces and pool blocks, headers included.
  std::size_t HeldBytes() const;

 protected:
  virtual void* RawAlloc(std::size_t size);
  virtual void RawFree(void* memory);
  virtual void* RawRealloc(void* memory, std::size_t size);

 private:
  struct Block;
  struct Single {
    std::size_t size;
  };

  // The block whose slots contain the address (the address must be a slot's first byte), or null.
  Block* blockOf(const void* memory, int* slot) const;
  void* poolAlloc(std::size_t size);
  void poolFree(Block* block, int slot);
  void releaseBlock(Block* block);
  static std::size_t slotStride(std::size_t itemSize);

  int itemsPerBlock_;
  int bitmapBytes_;
  unsigned options_;
  // Item size to the block the search starts from.
  std::map<std::size_t, Block*> map_;
  // Item size to the free slots of all its blocks, so that a full chain is not searched.
  std::map<std::size_t, std::size_t> freeSlots_;
  // Start address to block, for the ownership lookup.
  std::map<std::uintptr_t, Block*> blocks_;
  // Caller address to its single piece.
  std::map<std::uintptr_t, Single> singles_;
};

// Lets a standard container take its memory from a `CExtAlloc`; an allocation the allocator refuses throws
// std::bad_alloc, which the container's owner turns into its failure result.
template <class T>
class CExtAllocAdapter {
 public:
  using value_type = T;
  using propagate_on_container_copy_assignment = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;
  using is_always_equal = std::false_type;

  explicit CExtAllocAdapter(CExtAlloc* alloc) noexcept : alloc_(alloc) {}
  template <class U>
  CExtAllocAdapter(const CExtAllocAdapter<U>& other) noexcept : alloc_(other.allocator()) {}

  T* allocate(std::size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    void* memory = alloc_->Alloc(n * sizeof(T));
    if (!memory) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, std::size_t) noexcept { alloc_->Free(memory); }

  CExtAlloc* allocator() const noexcept { return alloc_; }
  template <class U>
  bool operator==(const CExtAllocAdapter<U>& other) const noexcept {
    return alloc_ == other.allocator();
  }

 private:
  CExtAlloc* alloc_;
};

}  // namespace velto::toolkit
