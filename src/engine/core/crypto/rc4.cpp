#include "engine/core/crypto/rc4.h"

#include <utility>

void Rc4::setKey(std::span<const std::uint8_t> key) {
  for (int i = 0; i < 256; ++i) state_[i] = static_cast<std::uint8_t>(i);
  x_ = y_ = 0;
  if (key.empty()) return;
  std::uint8_t j = 0;
  for (std::size_t i = 0; i < 256; ++i) {
    j = static_cast<std::uint8_t>(j + state_[i] + key[i % key.size()]);
    std::swap(state_[i], state_[j]);
  }
}

std::uint8_t Rc4::nextByte(std::uint8_t in) {
  x_ = static_cast<std::uint8_t>(x_ + 1);
  y_ = static_cast<std::uint8_t>(y_ + state_[x_]);
  std::swap(state_[x_], state_[y_]);
  return in ^ state_[static_cast<std::uint8_t>(state_[x_] + state_[y_])];
}

void Rc4::process(std::span<const std::uint8_t> input, std::uint8_t* output) {
  for (std::size_t i = 0; i < input.size(); ++i) output[i] = nextByte(input[i]);
}
