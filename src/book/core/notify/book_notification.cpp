#include "book/core/notify/book_notification.h"

NotifyArg NotifyArg::packed(std::uint32_t reason, std::int64_t item) {
  NotifyArg arg;
  arg.packed_ = true;
  arg.reason_ = reason & ~0xffffu;
  arg.item_ = item < 0 ? kAllItems : item;
  // Peers that only read the number still see the old form; the item is cut there, never in item().
  arg.number_ = item < 0 ? -1 : static_cast<std::int64_t>(arg.reason_ | (static_cast<std::uint32_t>(item) & 0xffffu));
  return arg;
}

std::uint32_t NotifyArg::reason() const {
  if (packed_) return reason_;
  if (number_ < 0) return 0;
  return static_cast<std::uint32_t>(number_) & ~0xffffu;
}

std::int64_t NotifyArg::item() const {
  if (packed_) return item_;
  if (number_ < 0) return kAllItems;
  std::int64_t low = number_ & 0xffff;
  return low == 0xffff ? kAllItems : low;
}
