/*
 * Converts between text and seconds since 1970 by two separate routes. PDF dates are parsed with
 * pure calendar arithmetic, so the result does not depend on the machine's time zone, while
 * compact stamps go through the C library's local time in both directions. Both parsers check for
 * digits before converting them and answer 0 for text they reject.
 */
#include "book/annots/objects/pdf_dates.h"

#include <cctype>
#include <ctime>

#include "engine/core/text/pdf_date.h"

namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian), for any year.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March, so a leap day falls at the end of its year. 1 January 1970
  // becomes year 1969 with doy 306: era 4 gives 584388 days, doe is 135080, and their sum less
  // 719468 is 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return false;
  for (std::size_t k = at; k < at + count; ++k) {
    if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
  }
  return true;
}

int numberAt(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  // Needs digitsAt to have passed for the same range; nothing is checked here.
  for (std::size_t k = at; k < at + count; ++k) value = value * 10 + (text[k] - '0');
  return value;
}

}  // namespace

std::int64_t ParsePDFDate(std::string_view text) {
  if (text.substr(0, 2) != "D:" || !digitsAt(text, 2, 4)) return 0;
  const int year = numberAt(text, 2, 4);
  // Month, day, hour, minute, second: each present only when the ones before it are.
  int fields[5] = {1, 1, 0, 0, 0};
  std::size_t at = 6;
  for (int& field : fields) {
    // The first missing pair ends the loop, leaving at on the offset sign if there is one.
    if (!digitsAt(text, at, 2)) break;
    field = numberAt(text, at, 2);
    at += 2;
  }
  const auto [month, day, hour, minute, second] = fields;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return 0;
  int offsetMinutes = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-') && digitsAt(text, at + 1, 2)) {
    offsetMinutes = numberAt(text, at + 1, 2) * 60;
    // The minutes follow an apostrophe, or stand right after the hours; the closing apostrophe may be missing.
    std::size_t minutesAt = at + 3;
    if (minutesAt < text.size() && text[minutesAt] == '\'') ++minutesAt;
    if (digitsAt(text, minutesAt, 2)) offsetMinutes += numberAt(text, minutesAt, 2);
    // Negated only now, so that hours and minutes share the sign: -05'30' gives -330.
    if (text[at] == '-') offsetMinutes = -offsetMinutes;
  }
  // Local time ahead of universal time has a positive offset, hence the subtraction: 12:00 at
  // +02'00' is 10:00.
  return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second -
         static_cast<std::int64_t>(offsetMinutes) * 60;
}

GString FormatPDFDate(std::int64_t time) { return pdfDateAt(static_cast<std::time_t>(time)); }

std::int64_t ParseCompactDate(std::string_view text) {
  if (!digitsAt(text, 0, 14)) return 0;
  std::tm local{};
  local.tm_year = numberAt(text, 0, 4) - 1900;
  local.tm_mon = numberAt(text, 4, 2) - 1;
  local.tm_mday = numberAt(text, 6, 2);
  local.tm_hour = numberAt(text, 8, 2);
  local.tm_min = numberAt(text, 10, 2);
  local.tm_sec = numberAt(text, 12, 2);
  // A negative flag makes mktime work out daylight saving itself.
  local.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&local));
}

GString FormatCompactDate(std::int64_t time) {
  const auto moment = static_cast<std::time_t>(time);
  std::tm local{};
  localtime_r(&moment, &local);
  return GString::format("{0:4d}{1:02d}{2:02d}{3:02d}{4:02d}{5:02d}{6:03d}", local.tm_year + 1900, local.tm_mon + 1,
                         local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0);
}
