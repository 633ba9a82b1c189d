#include "engine/core/unicode/name_to_char_code.h"

namespace {

constexpr std::size_t kInitialCapacity = 31;

std::uint32_t hashName(std::string_view name) {
  std::uint32_t h = 0;
  for (unsigned char c : name) h = 17 * h + c;
  return h;
}

}  // namespace

NameToCharCode::NameToCharCode() : slots_(kInitialCapacity) {}

std::size_t NameToCharCode::slotOf(std::string_view name) const {
  std::size_t slot = hashName(name) % slots_.size();
  while (slots_[slot].used && slots_[slot].name != name) slot = (slot + 1) % slots_.size();
  return slot;
}

void NameToCharCode::grow() { rehash(2 * slots_.size() + 1); }

void NameToCharCode::rehash(std::size_t slots) {
  std::vector<Slot> old = std::move(slots_);
  slots_ = std::vector<Slot>(slots);
  for (Slot& entry : old) {
    if (entry.used) slots_[slotOf(entry.name)] = std::move(entry);
  }
}

void NameToCharCode::reserve(std::size_t names) {
  // The same bound as add keeps: more than twice the names, so the table stays under half full.
  if (2 * names < slots_.size()) return;
  rehash(2 * names + 1);
}

void NameToCharCode::add(std::string_view name, std::uint32_t code) {
  // Keeping the table at most half full bounds every probe run.
  if (count_ >= slots_.size() / 2) grow();
  Slot& slot = slots_[slotOf(name)];
  if (!slot.used) {
    slot.used = true;
    slot.name = name;
    ++count_;
  }
  slot.code = code;
}

std::uint32_t NameToCharCode::lookup(std::string_view name) const {
  const Slot& slot = slots_[slotOf(name)];
  return slot.used ? slot.code : 0;
}
