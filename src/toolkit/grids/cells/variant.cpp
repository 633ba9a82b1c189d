/*
 * Converts, compares and streams typed values held in a CExtVariant. ChangeVariantType picks a
 * path by source and target type: texts are parsed by the file-local fromText, numbers pass
 * through numeric into fromNumber and setInteger, and conversions to text go through
 * VariantToText. The display form uses the default QLocale and the stored form the C locale, so
 * streamed text does not depend on the user's settings. SerializeVariant writes fixed-size values
 * as raw bytes, and texts, decimals, empty and null as stored text, which ChangeVariantType turns
 * back into the wanted type on load.
 */
#include "toolkit/grids/cells/variant.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <limits>

namespace velto::toolkit {

namespace {

using u128 = unsigned __int128;

constexpr std::uint16_t kBase = 0x0FFF;

// Follows by-reference links to the value they end at and returns it without copying, so the
// result lives only as long as its owner. The limit of 16 links ends a chain that loops. A null
// link, or a longer chain, yields a variant that still has kByRef set, so callers must test for
// that flag.
const CExtVariant& resolve(const CExtVariant& value) {
  const CExtVariant* v = &value;
  for (int depth = 0; depth < 16 && (v->type & vt::kByRef) && v->ref; ++depth) v = v->ref;
  return *v;
}

bool isSignedInt(std::uint16_t t) {
  return t == vt::kI1 || t == vt::kI2 || t == vt::kI4 || t == vt::kI8 || t == vt::kInt || t == vt::kError;
}
bool isUnsignedInt(std::uint16_t t) {
  return t == vt::kUi1 || t == vt::kUi2 || t == vt::kUi4 || t == vt::kUi8 || t == vt::kUint;
}
// kEmpty is not counted here, although numeric reads it as zero; CompareVariants admits it with a
// test of its own.
bool isNumber(std::uint16_t t) {
  return isSignedInt(t) || isUnsignedInt(t) || t == vt::kR4 || t == vt::kR8 || t == vt::kCy || t == vt::kDate ||
         t == vt::kDecimal || t == vt::kBool;
}

// Reads as many bytes as the type holds and widens them with their sign. Call it only for types
// that isSignedInt accepts or for kBool, because every other type falls to the 64-bit read meant
// for kI8.
std::int64_t signedValue(const CExtVariant& v) {
  switch (v.type) {
    case vt::kI1:
      return v.get<std::int8_t>();
    case vt::kI2:
      return v.get<std::int16_t>();
    case vt::kI4:
    case vt::kInt:
    case vt::kError:
      return v.get<std::int32_t>();
    case vt::kBool:
      return v.get<std::int16_t>();
    default:
      return v.get<std::int64_t>();
  }
}

std::uint64_t unsignedValue(const CExtVariant& v) {
  switch (v.type) {
    case vt::kUi1:
      return v.get<std::uint8_t>();
    case vt::kUi2:
      return v.get<std::uint16_t>();
    case vt::kUi4:
    case vt::kUint:
      return v.get<std::uint32_t>();
    default:
      return v.get<std::uint64_t>();
  }
}

// The high 32 bits sit above the low 64, so the result stays below 2^96: hi 1 with lo 0 is 2^64.
u128 mantissa(const VariantDecimal& d) { return (static_cast<u128>(d.hi) << 64) | d.lo; }

double decimalToDouble(const VariantDecimal& d) {
  const double m = static_cast<double>(mantissa(d));
  const double value = m / std::pow(10.0, d.scale);
  return d.negative ? -value : value;
}

// Writes the digits from the integer mantissa, with no floating point on the way, so nothing is
// lost. Mantissa 1250 with scale 2 gives 12.5, and mantissa 5 with scale 2 is padded to 005 before
// the point goes in, giving 0.05.
QString decimalToText(const VariantDecimal& d, QChar point) {
  u128 m = mantissa(d);
  QString digits;
  // The body runs at least once, so a zero mantissa still yields the digit 0.
  do {
    digits.prepend(QChar('0' + static_cast<int>(m % 10)));
    m /= 10;
  } while (m != 0);
  while (digits.size() <= d.scale) digits.prepend('0');
  // Zeros are stripped only behind a point; with scale 0 the text 100 must keep them. Values that
  // are equal but differ in scale thus get the same text, which CompareVariants relies on.
  if (d.scale > 0) {
    digits.insert(digits.size() - d.scale, point);
    while (digits.endsWith('0')) digits.chop(1);
    if (digits.endsWith(point)) digits.chop(1);
  }
  // A zero can carry a negative sign, for example after stepping -1 up by one, and is shown
  // without it.
  if (d.negative && digits != "0") digits.prepend('-');
  return digits;
}

// Reads an optional sign, digits and at most one point, without exponents or group separators. The
// text -12.50 gives mantissa 1250, scale 2 and a negative sign. The result is assigned only on
// success, so a refused text leaves it as it was.
bool textToDecimal(QString text, QChar point, VariantDecimal& out) {
  text = text.trimmed();
  VariantDecimal d;
  if (text.startsWith('-') || text.startsWith('+')) {
    d.negative = text.startsWith('-');
    text.remove(0, 1);
  }
  if (text.isEmpty()) return false;
  u128 m = 0;
  bool seenPoint = false, seenDigit = false;
  const u128 limit = (static_cast<u128>(1) << 96) - 1;
  for (const QChar c : text) {
    // A second point does not match here and is refused by the digit test below.
    if (c == point && !seenPoint) {
      seenPoint = true;
      continue;
    }
    if (!c.isDigit()) return false;
    seenDigit = true;
    // Places beyond the 28th are still checked to be digits but are then dropped, without
    // rounding, because the scale may not exceed 28.
    if (seenPoint && d.scale >= 28) continue;
    const u128 next = m * 10 + static_cast<unsigned>(c.digitValue());
    // Tested at every digit, so the mantissa is below 2^96 before each multiplication and the
    // 128-bit product cannot wrap.
    if (next > limit) return false;
    m = next;
    if (seenPoint) ++d.scale;
  }
  // Refuses a text that holds only a point.
  if (!seenDigit) return false;
  d.hi = static_cast<std::uint32_t>(m >> 64);
  d.lo = static_cast<std::uint64_t>(m);
  out = d;
  return true;
}

QString shortest(double value, const QLocale& locale) {
  QString text = locale.toString(value, 'g', QLocale::FloatingPointShortest);
  return text;
}

// The whole part counts days from the epoch, and the fraction is a time of day that runs forward
// even for negative numbers. So 2.25 is 1 January 1900 at 06:00, and -1.25 is 29 December 1899 at
// 06:00.
QDateTime dayNumberToDateTime(double days) {
  const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
  const double whole = std::trunc(days);
  const double fraction = std::fabs(days - whole);
  return epoch.addDays(static_cast<qint64>(whole)).addMSecs(static_cast<qint64>(std::llround(fraction * 86400000.0)));
}

// The inverse of dayNumberToDateTime: before the epoch the time is subtracted, so 29 December 1899
// at 06:00 becomes -1.25 and not -0.75.
double dateTimeToDayNumber(const QDateTime& when) {
  const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
  const qint64 days = epoch.date().daysTo(when.date());
  const double fraction = when.time().msecsSinceStartOfDay() / 86400000.0;
  return days >= 0 ? days + fraction : days - fraction;
}

// Rounds half to even, as the system conversions do.
bool roundToInt(double value, std::int64_t& out) {
  // NaN and infinities have no integer value, and casting them would be undefined.
  if (!std::isfinite(value)) return false;
  // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
  const double rounded = std::nearbyint(value);
  // The bound is 2^63. The lower end fits a signed 64-bit integer but the upper end does not,
  // hence the uneven comparisons; the cast below is undefined outside them.
  if (rounded < -9.2233720368547758e18 || rounded >= 9.2233720368547758e18) return false;
  out = static_cast<std::int64_t>(rounded);
  return true;
}

// The value as a double and, for whole numbers, as an exact 64-bit integer.
bool numeric(const CExtVariant& v, double& d, bool& exactSigned, std::int64_t& s, bool& exactUnsigned,
             std::uint64_t& u) {
  // At most one of the two flags is set on return, and only the integer that belongs to it is
  // meaningful. With neither set, the caller has just the double.
  exactSigned = exactUnsigned = false;
  // A boolean counts as its stored number, so kVariantTrue takes part as -1.
  if (isSignedInt(v.type) || v.type == vt::kBool) {
    s = signedValue(v);
    d = static_cast<double>(s);
    exactSigned = true;
    return true;
  }
  if (isUnsignedInt(v.type)) {
    u = unsignedValue(v);
    d = static_cast<double>(u);
    exactUnsigned = true;
    return true;
  }
  switch (v.type) {
    case vt::kR4:
      d = v.get<float>();
      return true;
    case vt::kR8:
    case vt::kDate:
      d = v.get<double>();
      return true;
    case vt::kCy:
      d = static_cast<double>(v.get<std::int64_t>()) / 10000.0;
      return true;
    case vt::kDecimal:
      d = decimalToDouble(v.decimal);
      return true;
    // An empty value is an exact zero. Null, texts and objects reach the default and have no
    // number.
    case vt::kEmpty:
      d = 0;
      s = 0;
      exactSigned = true;
      return true;
    default:
      return false;
  }
}

// Takes the number in s or in u, as isUnsigned says, and assigns the output only when it fits the
// target. For kUi1, 300 and -1 both give kOverflow instead of wrapping.
HResult setInteger(CExtVariant& out, std::uint16_t type, bool isUnsigned, std::int64_t s, std::uint64_t u) {
  // The value must fit the target's range.
  auto fitsSigned = [&](std::int64_t lo, std::int64_t hi) {
    // An unsigned source cannot be below the lower bound, so only the upper one is tested.
    // Comparing as unsigned keeps values above 2^63 from turning negative.
    if (isUnsigned) return u <= static_cast<std::uint64_t>(hi);
    return s >= lo && s <= hi;
  };
  auto fitsUnsigned = [&](std::uint64_t hi) {
    if (isUnsigned) return u <= hi;
    // The sign is tested before the cast; otherwise -1 would become the largest 64-bit number.
    return s >= 0 && static_cast<std::uint64_t>(s) <= hi;
  };
  const std::int64_t sv = isUnsigned ? static_cast<std::int64_t>(u) : s;
  const std::uint64_t uv = isUnsigned ? u : static_cast<std::uint64_t>(s);
  CExtVariant v;
  v.type = type;
  switch (type) {
    case vt::kI1:
      if (!fitsSigned(-128, 127)) return hr::kOverflow;
      v.set(static_cast<std::int8_t>(sv));
      break;
    case vt::kI2:
      if (!fitsSigned(-32768, 32767)) return hr::kOverflow;
      v.set(static_cast<std::int16_t>(sv));
      break;
    case vt::kI4:
    case vt::kInt:
    case vt::kError:
      if (!fitsSigned(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()))
        return hr::kOverflow;
      v.set(static_cast<std::int32_t>(sv));
      break;
    case vt::kI8:
      // An unsigned value above the signed maximum would change sign in the cast made above.
      if (isUnsigned && u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return hr::kOverflow;
      v.set(sv);
      break;
    case vt::kUi1:
      if (!fitsUnsigned(255)) return hr::kOverflow;
      v.set(static_cast<std::uint8_t>(uv));
      break;
    case vt::kUi2:
      if (!fitsUnsigned(65535)) return hr::kOverflow;
      v.set(static_cast<std::uint16_t>(uv));
      break;
    case vt::kUi4:
    case vt::kUint:
      if (!fitsUnsigned(0xFFFFFFFFu)) return hr::kOverflow;
      v.set(static_cast<std::uint32_t>(uv));
      break;
    case vt::kUi8:
      if (!isUnsigned && s < 0) return hr::kOverflow;
      v.set(uv);
      break;
    default:
      return hr::kTypeMismatch;
  }
  out = v;
  return hr::kOk;
}

// Converts any value that numeric accepts. Integers keep their exact 64-bit form where the target
// allows it, and the others go through the double. The output is assigned only on success.
HResult fromNumber(CExtVariant& out, std::uint16_t type, const CExtVariant& source) {
  double d = 0;
  bool es = false, eu = false;
  std::int64_t s = 0;
  std::uint64_t u = 0;
  if (!numeric(source, d, es, s, eu, u)) return hr::kTypeMismatch;
  CExtVariant v;
  v.type = type;
  switch (type) {
    case vt::kR4:
      // Only finite values can overflow; infinities and NaN pass into the float as they are.
      if (std::fabs(d) > std::numeric_limits<float>::max() && std::isfinite(d)) return hr::kOverflow;
      v.set(static_cast<float>(d));
      break;
    case vt::kR8:
    case vt::kDate:
      v.set(d);
      break;
    case vt::kCy: {
      std::int64_t scaled = 0;
      if (es) {
        // The range is tested before the multiplication, since signed overflow is undefined. The
        // largest whole amount that fits is 922337203685477.
        if (s > std::numeric_limits<std::int64_t>::max() / 10000 ||
            s < std::numeric_limits<std::int64_t>::min() / 10000)
          return hr::kOverflow;
        scaled = s * 10000;
      } else if (!roundToInt(d * 10000.0, scaled)) {
        return hr::kOverflow;
      }
      v.set(scaled);
      break;
    }
    case vt::kBool:
      // Any non-zero number is true, so 0.5 gives kVariantTrue even though it would round to
      // integer 0.
      v.set(static_cast<std::int16_t>(d != 0 ? kVariantTrue : kVariantFalse));
      break;
    case vt::kDecimal: {
      QString text;
      if (es)
        text = QString::number(s);
      else if (eu)
        text = QString::number(u);
      else if (source.type == vt::kDecimal)
        v.decimal = source.decimal;
      else
        text = QLocale::c().toString(d, 'g', QLocale::FloatingPointShortest);
      // The shortest form may use an exponent, which textToDecimal does not read. 1e-07 is
      // therefore written again with ten fixed places, 0.0000001000, and stored as mantissa 1000
      // with scale 10.
      if (!text.isEmpty() && (text.contains('e') || !textToDecimal(text, '.', v.decimal))) {
        text = QString::number(d, 'f', 10);
        if (!textToDecimal(text, '.', v.decimal)) return hr::kOverflow;
      }
      break;
    }
    default: {
      // The exact integer goes straight to the range check; a detour through the double would lose
      // digits beyond 2^53.
      if (es) return setInteger(out, type, false, s, 0);
      if (eu) return setInteger(out, type, true, 0, u);
      std::int64_t rounded = 0;
      if (!roundToInt(d, rounded)) return hr::kOverflow;
      if (d >= 9.2233720368547758e18) return hr::kOverflow;
      return setInteger(out, type, false, rounded, 0);
    }
  }
  out = v;
  return hr::kOk;
}

// Parses a text into the wanted type. Booleans, dates and decimals have rules of their own,
// integer types try an exact parse first, and whatever is left is read as a double and handed to
// fromNumber.
HResult fromText(CExtVariant& out, std::uint16_t type, const QString& raw, bool storedForm) {
  const QLocale locale = storedForm ? QLocale::c() : QLocale();
  const QString text = raw.trimmed();
  CExtVariant v;
  v.type = type;
  switch (type) {
    case vt::kEmpty:
    case vt::kNull:
      out = v;
      return hr::kOk;
    // Accepts the English words in any case under every locale, then any number, so 2 reads as
    // true and 0 as false.
    case vt::kBool: {
      if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        v.set(kVariantTrue);
      } else if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        v.set(kVariantFalse);
      } else {
        bool ok = false;
        const double d = locale.toDouble(text, &ok);
        if (!ok) return hr::kTypeMismatch;
        v.set(static_cast<std::int16_t>(d != 0 ? kVariantTrue : kVariantFalse));
      }
      out = v;
      return hr::kOk;
    }
    case vt::kDate: {
      QDateTime when = locale.toDateTime(text, QLocale::ShortFormat);
      // A text without a time fails the first parse and is read as a date at midnight.
      if (!when.isValid()) when = QDateTime(locale.toDate(text, QLocale::ShortFormat), QTime(0, 0));
      // A two-digit year, as the short format shows it, lies in 1930..2029.
      const QString format = locale.dateFormat(QLocale::ShortFormat);
      // A parsed 1925 becomes 2025 while 1930 stays. Formats that show four digits are left alone,
      // since there the year was written in full.
      if (when.isValid() && format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy")) &&
          when.date().year() < 1930)
        when = when.addYears(100);
      // The ISO form is tried last; it is the form VariantToText writes for stored dates.
      if (!when.isValid()) when = QDateTime::fromString(text, Qt::ISODate);
      if (!when.isValid()) return hr::kTypeMismatch;
      v.set(dateTimeToDayNumber(when));
      out = v;
      return hr::kOk;
    }
    case vt::kDecimal:
      if (!textToDecimal(text, locale.decimalPoint().at(0), v.decimal)) return hr::kTypeMismatch;
      out = v;
      return hr::kOk;
    case vt::kDispatch:
    case vt::kUnknown:
      return hr::kTypeMismatch;
    default:
      break;
  }
  // Parsing as an integer keeps all 64 bits: 18446744073709551615 reaches kUi8 exactly. The minus
  // sign chooses the signed parser, because the unsigned one has no negative values. A text such
  // as 2.5 fails both and falls through to the double, where it rounds to 2.
  if (isSignedInt(type) || isUnsignedInt(type)) {
    bool ok = false;
    if (text.startsWith('-')) {
      const qlonglong s = locale.toLongLong(text, &ok);
      if (ok) return setInteger(out, type, false, s, 0);
    } else {
      const qulonglong u = locale.toULongLong(text, &ok);
      if (ok) return setInteger(out, type, true, 0, u);
    }
  }
  bool ok = false;
  const double d = locale.toDouble(text, &ok);
  if (!ok) return hr::kTypeMismatch;
  return fromNumber(out, type, CExtVariant::fromR8(d));
}

}  // namespace

CExtVariant CExtVariant::fromText(const QString& value) {
  CExtVariant v;
  v.type = vt::kBstr;
  v.text = value;
  return v;
}
CExtVariant CExtVariant::fromI4(std::int32_t value) { return of(vt::kI4, value); }
CExtVariant CExtVariant::fromR8(double value) { return of(vt::kR8, value); }
CExtVariant CExtVariant::fromBool(bool value) { return of(vt::kBool, value ? kVariantTrue : kVariantFalse); }

void CExtVariant::Clear() { *this = CExtVariant(); }

// Strict identity, narrower than CompareVariants: the types must match, references must point to
// the same variant, and null and empty text differ. Decimals compare by their fields, so 1.0 and
// 1.00 are unequal here.
bool CExtVariant::operator==(const CExtVariant& other) const {
  if (type != other.type) return false;
  if (type & vt::kByRef) return ref == other.ref;
  if (type & vt::kArray) return items == other.items;
  if (type == vt::kBstr) return text == other.text && text.isNull() == other.text.isNull();
  if (type == vt::kDecimal) return decimal == other.decimal;
  const int size = variantValueSize(type);
  // Empty, null and object types carry nothing more to compare, so equal types are enough.
  if (size == 0) return true;
  return std::memcmp(&bits, &other.bits, static_cast<std::size_t>(size)) == 0;
}

// This table decides the stored layout as well as equality: a type with a size is streamed as that
// many raw bytes, so changing an entry changes which streams can be read.
int variantValueSize(std::uint16_t type) {
  switch (type) {
    case vt::kI1:
    case vt::kUi1:
      return 1;
    case vt::kI2:
    case vt::kBool:
    case vt::kUi2:
      return 2;
    case vt::kI4:
    case vt::kR4:
    case vt::kError:
    case vt::kUi4:
    case vt::kInt:
    case vt::kUint:
      return 4;
    case vt::kR8:
    case vt::kCy:
    case vt::kDate:
    case vt::kI8:
    case vt::kUi8:
      return 8;
    default:
      return 0;
  }
}

bool VariantToText(const CExtVariant& value, QString& out, bool storedForm) {
  const CExtVariant& v = resolve(value);
  const QLocale locale = storedForm ? QLocale::c() : QLocale();
  // A reference flag left after resolve means a null link or a chain beyond its limit. The output
  // is not touched on failure.
  if (v.type & (vt::kArray | vt::kByRef)) return false;
  if (isSignedInt(v.type)) {
    out = storedForm ? QString::number(signedValue(v)) : locale.toString(static_cast<qlonglong>(signedValue(v)));
    return true;
  }
  if (isUnsignedInt(v.type)) {
    out = storedForm ? QString::number(unsignedValue(v)) : locale.toString(static_cast<qulonglong>(unsignedValue(v)));
    return true;
  }
  switch (v.type) {
    // Empty gives an empty text and null a null text. SerializeVariant stores the two with
    // different byte counts, so they must not be merged.
    case vt::kEmpty:
      out = QString("");
      return true;
    case vt::kNull:
      out = QString();
      return true;
    case vt::kBstr:
      out = v.text;
      return true;
    case vt::kR4: {
      // The fewest digits that read back as the same single-precision number, not those of its double.
      const float f = v.get<float>();
      // Nine digits are enough for any single-precision number, so the search ends there. For 0.1f
      // one digit already reads back the same, giving 0.1 where its double would show
      // 0.10000000149011612.
      int precision = 1;
      while (precision < 9 && QLocale::c().toString(static_cast<double>(f), 'g', precision).toFloat() != f) ++precision;
      out = locale.toString(static_cast<double>(f), 'g', precision);
      return true;
    }
    case vt::kR8:
      out = shortest(v.get<double>(), locale);
      return true;
    case vt::kCy:
      out = shortest(static_cast<double>(v.get<std::int64_t>()) / 10000.0, locale);
      return true;
    case vt::kBool:
      out = v.get<std::int16_t>() ? QStringLiteral("True") : QStringLiteral("False");
      return true;
    case vt::kDate: {
      const QDateTime when = dayNumberToDateTime(v.get<double>());
      if (storedForm) {
        out = when.toString(Qt::ISODate);
      } else {
        // A value at midnight is displayed as a date alone, which fromText reads back as midnight.
        out = when.time().msecsSinceStartOfDay() == 0 ? locale.toString(when.date(), QLocale::ShortFormat)
                                                      : locale.toString(when, QLocale::ShortFormat);
      }
      return true;
    }
    case vt::kDecimal:
      out = decimalToText(v.decimal, storedForm ? QChar('.') : locale.decimalPoint().at(0));
      return true;
    default:
      return false;
  }
}

HResult ChangeVariantType(CExtVariant& value, std::uint16_t type, bool storedForm) {
  // A copy is taken because value is overwritten below. A reference is followed first, so the
  // result is an independent value and the variant it pointed to stays unchanged. On failure value
  // keeps its old content.
  const CExtVariant source = resolve(value);
  if ((source.type & vt::kArray) || (type & (vt::kArray | vt::kByRef))) return hr::kTypeMismatch;
  if (source.type == type) {
    value = source;
    return hr::kOk;
  }
  CExtVariant out;
  if (type == vt::kBstr) {
    QString text;
    if (!VariantToText(source, text, storedForm)) return hr::kTypeMismatch;
    out = CExtVariant::fromText(text);
  } else if (type == vt::kEmpty || type == vt::kNull) {
    out.type = type;
  } else if (type == vt::kDispatch || type == vt::kUnknown) {
    // Objects can only be null here, so just empty, null and the other object type convert to one.
    if (source.type != vt::kEmpty && source.type != vt::kNull &&
        !(source.type == vt::kDispatch || source.type == vt::kUnknown))
      return hr::kTypeMismatch;
    out.type = type;
  } else if (source.type == vt::kBstr) {
    if (const HResult r = fromText(out, type, source.text, storedForm); hr::failed(r)) return r;
  } else if (source.type == vt::kNull || source.type == vt::kDispatch || source.type == vt::kUnknown) {
    return hr::kTypeMismatch;
  } else if (variantValueSize(type) > 0 || type == vt::kDecimal) {
    if (const HResult r = fromNumber(out, type, source); hr::failed(r)) return r;
  } else {
    return hr::kBadVarType;
  }
  value = out;
  return hr::kOk;
}

int CompareVariants(const CExtVariant& leftIn, const CExtVariant& rightIn, bool nullAsEqual) {
  const CExtVariant& left = resolve(leftIn);
  const CExtVariant& right = resolve(rightIn);
  const int incomparable = nullAsEqual ? varcmp::kEq : varcmp::kNull;
  // Null is grouped with the objects: none of them has an order against another value. Two nulls
  // have already been answered as equal above.
  auto isObject = [](std::uint16_t t) { return t == vt::kNull || t == vt::kDispatch || t == vt::kUnknown; };
  if ((left.type & (vt::kArray | vt::kByRef)) || (right.type & (vt::kArray | vt::kByRef))) return incomparable;
  if (left.type == vt::kNull && right.type == vt::kNull) return varcmp::kEq;
  if (left.type == vt::kEmpty && right.type == vt::kEmpty) return varcmp::kEq;
  if (isObject(left.type) || isObject(right.type)) return incomparable;
  auto order = [](auto a, auto b) { return a == b ? varcmp::kEq : a > b ? varcmp::kGt : varcmp::kLt; };
  // An empty value takes the side of its partner: next to a text it is an empty text, next to a
  // number it is zero.
  const bool leftText = left.type == vt::kBstr || (left.type == vt::kEmpty && right.type == vt::kBstr);
  const bool rightText = right.type == vt::kBstr || (right.type == vt::kEmpty && left.type == vt::kBstr);
  if (leftText && rightText) {
    const QString a = left.type == vt::kBstr ? left.text : QString();
    const QString b = right.type == vt::kBstr ? right.text : QString();
    // An empty text sorts before any other and equals another empty one; the collator is asked
    // only when both have characters.
    if (a.isEmpty() || b.isEmpty()) return order(!a.isEmpty(), !b.isEmpty());
    QCollator collator{QLocale()};
    const int c = collator.compare(a, b);
    return c == 0 ? varcmp::kEq : c > 0 ? varcmp::kGt : varcmp::kLt;
  }
  // A text is greater than any number.
  if (leftText) return varcmp::kGt;
  if (rightText) return varcmp::kLt;
  if (!isNumber(left.type) && left.type != vt::kEmpty) return incomparable;
  if (!isNumber(right.type) && right.type != vt::kEmpty) return incomparable;
  // Compared by truth, since any non-zero number may stand for true: 1 and -1 are equal here.
  if (left.type == vt::kBool && right.type == vt::kBool)
    return order(left.get<std::int16_t>() != 0, right.get<std::int16_t>() != 0);
  double a = 0, b = 0;
  bool sa = false, ua = false, sb = false, ub = false;
  std::int64_t ia = 0, ib = 0;
  std::uint64_t va = 0, vb = 0;
  numeric(left, a, sa, ia, ua, va);
  numeric(right, b, sb, ib, ub, vb);
  // Integers are compared exactly, because as doubles 9007199254740993 and 9007199254740992 would
  // look equal.
  if (sa && sb) return order(ia, ib);
  if (ua && ub) return order(va, vb);
  // With mixed signs a negative number is settled first; cast to unsigned it would become a huge
  // value and win.
  if (sa && ub) return ia < 0 ? varcmp::kLt : order(static_cast<std::uint64_t>(ia), vb);
  if (ua && sb) return ib < 0 ? varcmp::kGt : order(va, static_cast<std::uint64_t>(ib));
  if (left.type == vt::kDecimal && right.type == vt::kDecimal) {
    // The text form has no trailing zeros, so mantissa 10 with scale 1 and mantissa 100 with scale
    // 2 both read 1 and are equal.
    const QString x = decimalToText(left.decimal, '.'), y = decimalToText(right.decimal, '.');
    if (x == y) return varcmp::kEq;
  }
  // NaN is neither equal nor greater, so order would report it as less; it is answered as
  // incomparable instead.
  if (std::isnan(a) || std::isnan(b)) return incomparable;
  return order(a, b);
}

int CompareVariantValues(const CExtVariant& left, const CExtVariant& right) {
  const int c = CompareVariants(left, right, true);
  return c == varcmp::kLt ? -1 : c == varcmp::kGt ? 1 : 0;
}

// One routine for both directions, so that the two layouts stay in step. With a given type no type
// word is written, and the loader must be passed the same type. A fixed-size value is written from
// its bits without conversion, so a given type must then match the one the value holds.
HResult SerializeVariant(CExtVariant& value, CExtArchiveIStream& stream, bool storing, int givenType) {
  auto write = [&](const void* data, std::uint32_t count) {
    std::uint32_t done = 0;
    const HResult r = stream.Write(data, count, &done);
    // A short transfer counts as a failure even when the stream reports success.
    return hr::failed(r) ? r : done == count ? hr::kOk : hr::kFail;
  };
  auto read = [&](void* data, std::uint32_t count) {
    std::uint32_t done = 0;
    const HResult r = stream.Read(data, count, &done);
    return hr::failed(r) ? r : done == count ? hr::kOk : hr::kFail;
  };
  if (storing) {
    const std::uint16_t type = givenType >= 0 ? static_cast<std::uint16_t>(givenType) : value.type;
    // The text form is made before anything is written, so a value without one writes nothing.
    const int size = variantValueSize(type);
    QString text;
    if (size == 0) {
      if (type == vt::kDispatch || type == vt::kUnknown) {
        // Only null objects exist here: the null class id.
      } else if (!VariantToText(value, text, true)) {
        return hr::kTypeMismatch;
      }
    }
    if (givenType < 0)
      if (const HResult r = write(&type, 2); hr::failed(r)) return r;
    if (size > 0) return write(&value.bits, static_cast<std::uint32_t>(size));
    if (type == vt::kDispatch || type == vt::kUnknown) {
      const char nullClass[16] = {};
      return write(nullClass, 16);
    }
    // Null text has count 0, and empty text has count 2 for its terminator alone. The text AB
    // takes 2 * 2 + 2 = 6 bytes.
    const std::uint32_t count = text.isNull() ? 0 : static_cast<std::uint32_t>(text.size() * 2 + 2);
    if (const HResult r = write(&count, 4); hr::failed(r)) return r;
    if (count == 0) return hr::kOk;
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    bytes.append('\0');
    bytes.append('\0');
    return write(bytes.constData(), count);
  }
  // Cleared before reading, so a failed load leaves an empty value and not the previous one.
  value.Clear();
  std::uint16_t type = 0;
  if (givenType >= 0) {
    type = static_cast<std::uint16_t>(givenType);
  } else if (const HResult r = read(&type, 2); hr::failed(r)) {
    return hr::kFail;
  }
  const int size = variantValueSize(type);
  if (size > 0) {
    // Starts at zero because a short type fills only its own bytes; the rest stay zero, as set
    // leaves them.
    std::uint64_t bits = 0;
    if (hr::failed(read(&bits, static_cast<std::uint32_t>(size)))) return hr::kFail;
    value.type = type;
    value.bits = bits;
    return hr::kOk;
  }
  if (type == vt::kDispatch || type == vt::kUnknown) {
    // Only the null class id loads: there are no persistent objects to make from any other.
    char classId[16];
    if (hr::failed(read(classId, 16))) return hr::kFail;
    for (char c : classId)
      if (c != 0) return hr::kClassNotRegistered;
    value.type = type;
    return hr::kOk;
  }
  std::uint32_t count = 0;
  if (hr::failed(read(&count, 4))) return hr::kFail;
  CExtVariant text;
  text.type = vt::kBstr;
  if (count != 0) {
    StreamStat stat;
    std::uint64_t here = 0;
    // Refused before anything is reserved: an odd count, one below the terminator, or one beyond the bytes left.
    if (count % 2 != 0 || count < 2) return hr::kFail;
    // Seeking by 0 only reports the position. With 10 bytes left a count of 12 is refused here; if
    // the stream cannot tell its size or position, the read below decides.
    if (!hr::failed(stream.Stat(&stat, 0)) && !hr::failed(stream.Seek(0, CExtArchiveIStream::kSeekCur, &here)) &&
        count > stat.size - here)
      return hr::kFail;
    QByteArray bytes(static_cast<qsizetype>(count), '\0');
    if (hr::failed(read(bytes.data(), count))) return hr::kFail;
    // The terminator is left out of the length: 6 bytes are 3 units, of which 2 are text.
    text.text = QString(reinterpret_cast<const QChar*>(bytes.constData()), static_cast<qsizetype>(count / 2 - 1));
  }
  // Decimals, empty and null were stored as text and are converted back with the same C locale
  // rules that wrote them.
  if (type != vt::kBstr) {
    if (const HResult r = ChangeVariantType(text, type, true); hr::failed(r)) return r;
  }
  value = text;
  return hr::kOk;
}

HResult SerializeVariantInArchive(const CExtVariant& value, ArchiveWriter& archive) {
  CExtArchiveIStream stream(&archive);
  // SerializeVariant takes a value it may change, as loading needs, so the constant one is copied.
  CExtVariant copy = value;
  return SerializeVariant(copy, stream, true);
}

HResult SerializeVariantInArchive(CExtVariant& value, ArchiveReader& archive) {
  CExtArchiveIStream stream(&archive);
  return SerializeVariant(value, stream, false);
}

}  // namespace velto::toolkit
