/*
 * Gives a grid cell a typed value, held in value_, on top of what its base class keeps. Edited
 * text is converted to the type the cell already has, and shown text comes from VariantToText in
 * the display form, so both follow the user's locale. Stepping is split in two: canStep tests the
 * locked style and the limits, and step changes the value without testing them, so canStep has to
 * be asked first. Store and Load put the base part before the value.
 */
#include "toolkit/grids/cells/variant_cell.h"

#include <cfloat>
#include <limits>

namespace velto::toolkit {

VELTO_IMPLEMENT_CELL(CExtGridCellVariant, CExtGridCell)

void CExtGridCellVariant::markError(HResult error) {
  // Clearing first drops any text, items or reference of the old value, so only the 32-bit error
  // code remains.
  value_.Clear();
  value_.type = vt::kError;
  value_.set(static_cast<std::int32_t>(error));
}

// Makes the cell a text cell whatever its type was, unlike SetText with asString false, which
// keeps the type.
bool CExtGridCellVariant::SetAsString(const QString& text) {
  value_ = CExtVariant::fromText(text);
  return true;
}

void CExtGridCellVariant::AssignLong(std::int32_t value, std::uint16_t type) {
  // The number is stored in the cell itself, never through a reference, so the flag is dropped.
  type &= static_cast<std::uint16_t>(~vt::kByRef);
  if (type != value_.type) {
    value_.Clear();
    value_.type = type;
  }
  if (variantValueSize(type) == 0) {
    // Texts and objects get a null value, never an integer as a pointer.
    value_.text = QString();
    value_.bits = 0;
    value_.items.clear();
    value_.ref = nullptr;
    // The sign is kept apart from the mantissa, so -5 becomes negative with lo 5. Widening to 64
    // bits before negating lets the smallest 32-bit number through without overflow.
    if (type == vt::kDecimal)
      value_.decimal = VariantDecimal{
          0, value < 0, 0, static_cast<std::uint64_t>(value < 0 ? -static_cast<std::int64_t>(value) : value)};
    return;
  }
  value_.bits = static_cast<std::uint32_t>(value);
}

void CExtGridCellVariant::Reset() {
  CExtGridCell::Reset();
  value_.Clear();
}

void CExtGridCellVariant::Assign(const CExtGridCell& other) {
  // The class test is what makes the cast to this type valid. The value is then copied with its
  // type; a cell of another class can hand over only its text.
  if (other.GetRuntimeClass()->IsDerivedFrom(&classInfo())) {
    CExtGridCell::Assign(other);
    value_ = static_cast<const CExtGridCellVariant&>(other).value_;
    return;
  }
  CExtGridCell::Reset();
  value_.Clear();
  CExtGridCell::Assign(other);
  QString text;
  if (const char16_t* buffer = other.GetTextBuffer())
    text = QString::fromUtf16(buffer);
  else
    other.GetText(text);
  // A source without text leaves the value empty instead of turning it into an empty string.
  if (!text.isEmpty()) SetAsString(text);
}

void CExtGridCellVariant::GetText(QString& text) const {
  text.clear();
  if (value_.type == vt::kBstr) {
    // A null text is handed out as an empty one, so callers see no difference between them.
    text = value_.text.isNull() ? QString("") : value_.text;
    return;
  }
  QString shown;
  // A value without a text form, such as an array, leaves the cleared text.
  if (VariantToText(value_, shown, false)) text = shown;
}

void CExtGridCellVariant::SetText(const QString& text, bool asString) {
  if (asString) {
    SetAsString(text);
    return;
  }
  CExtVariant converted = CExtVariant::fromText(text.isNull() ? QString("") : text);
  // The value is replaced only when the conversion succeeds, so a text that does not fit the
  // cell's type changes nothing.
  if (ChangeVariantType(converted, value_.type) == hr::kOk) value_ = converted;
}

void CExtGridCellVariant::GetVariant(CExtVariant& value) const {
  value.Clear();
  if (value_.type != vt::kEmpty) value = value_;
}

// Tries the same conversion as SetText on a copy, so an editor can test a text without changing
// the cell.
HResult CExtGridCellVariant::ParseText(const QString& text) const {
  if (text.isNull()) return hr::kInvalidArg;
  // A text cell takes any text, and an empty cell has no type to check against.
  if (value_.type == vt::kBstr || value_.type == vt::kEmpty) return hr::kOk;
  CExtVariant converted = CExtVariant::fromText(text);
  return ChangeVariantType(converted, value_.type);
}

int CExtGridCellVariant::Compare(const CExtGridCell& other, std::uint32_t styleMask, std::uint32_t styleExMask) const {
  if (!other.GetRuntimeClass()->IsDerivedFrom(&classInfo()))
    return CExtGridCell::Compare(other, styleMask, styleExMask);
  // The value decides first and styles only break a tie. Values that cannot be compared count as a
  // tie too, so they are ordered by style.
  if (const int c = CompareVariantValues(value_, static_cast<const CExtGridCellVariant&>(other).value_); c != 0)
    return c;
  return CompareStyles(other, styleMask, styleExMask);
}

unsigned CExtGridCellVariant::GetTextFormat(int column, int row, int columnKind, int rowKind, unsigned area,
                                            bool horizontal, bool vertical, bool singleLine) const {
  if (!vertical)
    return CExtGridCell::GetTextFormat(column, row, columnKind, rowKind, area, horizontal, vertical, singleLine);
  unsigned format = 0;
  // These tell the base call which axes are still open; an axis settled here is passed as false.
  bool baseHorizontal = horizontal, baseVertical = vertical;
  // An alignment set in the cell's style wins; the type chooses only when there is none.
  if (horizontal && (GetStyle() & kAlignHorzMask) == 0) {
    const CExtVariant* v = &value_;
    if (v->type == (vt::kVariant | vt::kByRef) && v->ref) v = v->ref;
    // With the flags masked off, an array or a reference is aligned like its element type.
    const std::uint16_t type = v->type & static_cast<std::uint16_t>(~(vt::kArray | vt::kByRef));
    switch (type) {
      case vt::kI2:
      case vt::kI4:
      case vt::kR4:
      case vt::kR8:
      case vt::kCy:
      case vt::kError:
      case vt::kDecimal:
      case vt::kI1:
      case vt::kUi1:
      case vt::kUi2:
      case vt::kUi4:
      case vt::kI8:
      case vt::kUi8:
      case vt::kInt:
      case vt::kUint:
        format |= dt::kRight;
        break;
      case vt::kDate:
      case vt::kBool:
        format |= dt::kCenter;
        break;
      default:
        break;
    }
    baseHorizontal = false;
  }
  if ((GetStyle() & kAlignVertMask) == 0) {
    format |= dt::kVCenter;
    baseVertical = false;
  }
  return format |
         CExtGridCell::GetTextFormat(column, row, columnKind, rowKind, area, baseHorizontal, baseVertical, singleLine);
}

// Tells whether one step stays within the range of the type. For kUi1, 255 cannot go up and 0
// cannot go down. Types without steps, such as texts, answer false.
bool CExtGridCellVariant::canStep(bool up) const {
  if (GetStyle() & kLocked) return false;
  const CExtVariant* v = &value_;
  if (v->type == vt::kVariant) return false;
  if (v->type & vt::kArray) return false;
  // One link is followed, as in step, so both look at the same variant.
  if (v->type & vt::kByRef) {
    if (!v->ref) return false;
    v = v->ref;
  }
  switch (v->type) {
    case vt::kI1:
      return up ? v->get<std::int8_t>() < 127 : v->get<std::int8_t>() > -128;
    case vt::kUi1:
      return up ? v->get<std::uint8_t>() < 255 : v->get<std::uint8_t>() > 0;
    case vt::kI2:
      return up ? v->get<std::int16_t>() < 32767 : v->get<std::int16_t>() > -32768;
    case vt::kUi2:
      return up ? v->get<std::uint16_t>() < 65535 : v->get<std::uint16_t>() > 0;
    case vt::kI4:
    case vt::kError:
    case vt::kInt:
      return up ? v->get<std::int32_t>() < std::numeric_limits<std::int32_t>::max()
                : v->get<std::int32_t>() > std::numeric_limits<std::int32_t>::min();
    case vt::kUi4:
    case vt::kUint:
      return up ? v->get<std::uint32_t>() < 0xFFFFFFFFu : v->get<std::uint32_t>() > 0;
    case vt::kI8:
    case vt::kCy:
      return up ? v->get<std::int64_t>() < std::numeric_limits<std::int64_t>::max()
                : v->get<std::int64_t>() > std::numeric_limits<std::int64_t>::min();
    case vt::kUi8:
      return up ? v->get<std::uint64_t>() < ~0ull : v->get<std::uint64_t>() > 0;
    case vt::kR4:
      return up ? v->get<float>() < FLT_MAX : v->get<float>() > -FLT_MAX;
    case vt::kR8:
    case vt::kDate:
      return up ? v->get<double>() < DBL_MAX : v->get<double>() > -DBL_MAX;
    case vt::kBool:
      return true;
    // A decimal steps by 1 of its value, within the 96-bit mantissa.
    case vt::kDecimal: {
      const VariantDecimal& d = v->decimal;
      const bool zero = d.hi == 0 && d.lo == 0;
      // The mantissa grows when the step leads away from zero: up for a positive value, down for a
      // negative one, either way from zero. Only then can it leave its 96 bits.
      const bool growing = up != d.negative || zero;
      if (!growing) return true;
      unsigned __int128 m = (static_cast<unsigned __int128>(d.hi) << 64) | d.lo, one = 1;
      // One unit of the value is 10 to the power of the scale, so with scale 2 a step adds 100 to
      // the mantissa.
      for (int i = 0; i < d.scale; ++i) one *= 10;
      return m + one < (static_cast<unsigned __int128>(1) << 96);
    }
    default:
      return false;
  }
}

// Works on the target of a reference, so a step in such a cell changes the variant it points to.
// Integers at their limit wrap around, since no range is tested here.
bool CExtGridCellVariant::step(bool up) {
  CExtVariant* v = &value_;
  if (v->type == vt::kVariant || (v->type & vt::kArray)) return false;
  if (v->type & vt::kByRef) {
    if (!v->ref) return false;
    v = v->ref;
  }
  const int d = up ? 1 : -1;
  switch (v->type) {
    case vt::kI1:
      v->set(static_cast<std::int8_t>(v->get<std::int8_t>() + d));
      return true;
    case vt::kUi1:
      v->set(static_cast<std::uint8_t>(v->get<std::uint8_t>() + d));
      return true;
    case vt::kI2:
      v->set(static_cast<std::int16_t>(v->get<std::int16_t>() + d));
      return true;
    case vt::kUi2:
      v->set(static_cast<std::uint16_t>(v->get<std::uint16_t>() + d));
      return true;
    case vt::kI4:
    case vt::kError:
    case vt::kInt:
      // The sum is made in unsigned arithmetic, where wrapping is defined; signed overflow would
      // not be.
      v->set(static_cast<std::int32_t>(static_cast<std::uint32_t>(v->get<std::int32_t>()) +
                                       static_cast<std::uint32_t>(d)));
      return true;
    case vt::kUi4:
    case vt::kUint:
      v->set(static_cast<std::uint32_t>(v->get<std::uint32_t>() + static_cast<std::uint32_t>(d)));
      return true;
    case vt::kI8:
    case vt::kCy:
      v->set(static_cast<std::int64_t>(static_cast<std::uint64_t>(v->get<std::int64_t>()) +
                                       static_cast<std::uint64_t>(static_cast<std::int64_t>(d))));
      return true;
    case vt::kUi8:
      v->set(v->get<std::uint64_t>() + static_cast<std::uint64_t>(static_cast<std::int64_t>(d)));
      return true;
    case vt::kR4:
      v->set(v->get<float>() + static_cast<float>(d));
      return true;
    case vt::kR8:
    case vt::kDate:
      v->set(v->get<double>() + d);
      return true;
    case vt::kBool:
      v->set(static_cast<std::int16_t>(v->get<std::int16_t>() == 0 ? 1 : 0));
      return true;
    case vt::kDecimal: {
      VariantDecimal& dec = v->decimal;
      unsigned __int128 m = (static_cast<unsigned __int128>(dec.hi) << 64) | dec.lo, one = 1;
      for (int i = 0; i < dec.scale; ++i) one *= 10;
      const bool growing = (up != dec.negative) || m == 0;
      // Zero takes its sign from the direction of the step, so a step down from 0 gives -1 even if
      // the zero carried another sign.
      if (m == 0) dec.negative = !up;
      if (growing) {
        m += one;
      } else if (m >= one) {
        m -= one;
      } else {
        // The step crosses zero, so the remainder is taken the other way and the sign flips: 0.50
        // down is 100 - 50 = 50, which reads -0.50.
        m = one - m;
        dec.negative = !dec.negative;
      }
      dec.hi = static_cast<std::uint32_t>(m >> 64);
      dec.lo = static_cast<std::uint64_t>(m);
      return true;
    }
    default:
      return false;
  }
}

bool CExtGridCellVariant::CanStepUp() const { return canStep(true); }
bool CExtGridCellVariant::CanStepDown() const { return canStep(false); }
bool CExtGridCellVariant::StepUp() { return step(true); }
bool CExtGridCellVariant::StepDown() { return step(false); }

bool CExtGridCellVariant::Store(ArchiveWriter& archive) const {
  // A value without a stored form fails the store and writes nothing of itself.
  ArchiveWriter value;
  // Serialized into a writer of its own first, because the base part goes into the archive before
  // the value and could not be taken back.
  if (hr::failed(SerializeVariantInArchive(value_, value))) return false;
  if (!CExtGridCell::Store(archive)) return false;
  archive.raw(value.bytes());
  return true;
}

bool CExtGridCellVariant::Load(ArchiveReader& archive) {
  if (!CExtGridCell::Load(archive)) return false;
  // Read into a separate variant, so a failed load keeps the old value, although the base part has
  // already been loaded by then.
  CExtVariant loaded;
  if (hr::failed(SerializeVariantInArchive(loaded, archive))) return false;
  value_ = loaded;
  return true;
}

}  // namespace velto::toolkit
