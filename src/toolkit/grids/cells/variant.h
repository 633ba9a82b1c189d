#pragma once

#include <QString>
#include <cstdint>
#include <cstring>
#include <vector>

#include "toolkit/grids/alloc/archive_stream.h"

namespace velto::toolkit {

// The value types of a variant, by their system numbers.
namespace vt {
inline constexpr std::uint16_t kEmpty = 0, kNull = 1, kI2 = 2, kI4 = 3, kR4 = 4, kR8 = 5, kCy = 6, kDate = 7, kBstr = 8,
                               kDispatch = 9, kError = 10, kBool = 11, kVariant = 12, kUnknown = 13, kDecimal = 14,
                               kI1 = 16, kUi1 = 17, kUi2 = 18, kUi4 = 19, kI8 = 20, kUi8 = 21, kInt = 22, kUint = 23,
                               kArray = 0x2000, kByRef = 0x4000;
}  // namespace vt

// Comparison answers.
namespace varcmp {
inline constexpr int kLt = 0, kEq = 1, kGt = 2, kNull = 3;
}

inline constexpr std::int16_t kVariantTrue = -1;
inline constexpr std::int16_t kVariantFalse = 0;

// A 96-bit decimal: mantissa hi:lo, a power-of-ten scale (0..28) and a sign.
struct VariantDecimal {
  std::uint8_t scale = 0;
  bool negative = false;
  std::uint32_t hi = 0;
  std::uint64_t lo = 0;
  bool operator==(const VariantDecimal&) const = default;
};

// One value of the variant type. Numbers live in an 8-byte field read as the type says (CY a 64-bit number scaled
// by 10000, DATE a day number counted from 30 December 1899); texts are a string that keeps null apart from empty;
// by-reference values point to another variant without owning it; arrays are lists of values. Objects have no
// counterpart here and can only be null.
class CExtVariant {
 public:
  CExtVariant() = default;
  static CExtVariant fromText(const QString& text);
  static CExtVariant fromI4(std::int32_t value);
  static CExtVariant fromR8(double value);
  static CExtVariant fromBool(bool value);
  template <typename T>
  static CExtVariant of(std::uint16_t type, T value) {
    CExtVariant v;
    v.type = type;
    v.set(value);
    return v;
  }

  template <typename T>
  T get() const {
    T value{};
    std::memcpy(&value, &bits, sizeof(T));
    return value;
  }
  template <typename T>
  void set(T value) {
    bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
  }

  void Clear();
  bool operator==(const CExtVariant& other) const;

  std::uint16_t type = vt::kEmpty;
  std::uint64_t bits = 0;
  QString text;
  VariantDecimal decimal;
  CExtVariant* ref = nullptr;
  std::vector<CExtVariant> items;
};

// The size in bytes of a fixed-size type's value; 0 for the others.
int variantValueSize(std::uint16_t type);
// Converts in place (VariantChangeType); the display form follows the user's locale, the stored form the C locale.
HResult ChangeVariantType(CExtVariant& value, std::uint16_t type, bool storedForm = false);
// The value as display text; false when it has none.
bool VariantToText(const CExtVariant& value, QString& out, bool storedForm = false);

int CompareVariants(const CExtVariant& left, const CExtVariant& right, bool nullAsEqual);
// -1, 0, 1; values that cannot be compared count as equal.
int CompareVariantValues(const CExtVariant& left, const CExtVariant& right);

// Stores or loads one value in the compact form: the 16-bit type word unless a type is given, then the value's
// bytes, or for the text-stored types a byte count and UTF-16 text with its terminator.
HResult SerializeVariant(CExtVariant& value, CExtArchiveIStream& stream, bool storing, int givenType = -1);
// The value through a stream over the archive, in the archive's direction; the type word is always written.
HResult SerializeVariantInArchive(const CExtVariant& value, ArchiveWriter& archive);
HResult SerializeVariantInArchive(CExtVariant& value, ArchiveReader& archive);

}  // namespace velto::toolkit
