#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/object/object.h"

class Gfx;

// What an operand of a content operator must be.
enum class GfxArgType : int {
  Bool = 0,
  Int = 1,
  Num = 2,  // an integer or a real
  String = 3,
  Name = 4,
  Array = 5,
  Props = 6,  // a dictionary or a name
  SCN = 7,    // an integer, a real or a name
  None = 8,   // the code of operators without operands
};

// One content-stream operator: its name packed into a key (first character in the most significant byte), its
// operand count (n: exactly n, surplus leading operands dropped; -n: at most n) and the handler that runs it.
struct GfxOperator {
  static constexpr int kMaxArgs = 33;
  using Handler = void (Gfx::*)(std::span<Object> args);

  std::int32_t key;
  int numArgs;
  std::array<GfxArgType, kMaxArgs> argTypes;
  Handler handler;
};

// The key of an operator name: its first four bytes, most significant first, zero-padded. A name of four or more
// characters matches no operator, since every table key ends in a zero byte.
constexpr std::int32_t gfxOperatorKey(std::string_view name) {
  std::uint32_t key = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    key = (key << 8) | (i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0u);
  }
  return static_cast<std::int32_t>(key);
}

// The 73 operators, sorted by key. Immutable.
std::span<const GfxOperator> gfxOperatorTable();

// The operator named, by binary search over the keys; null when it is not in the table.
const GfxOperator* gfxFindOperator(std::string_view name);

// Whether an operand passes a type test.
bool gfxCheckArg(const Object& arg, GfxArgType type);
