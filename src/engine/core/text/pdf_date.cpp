#include "engine/core/text/pdf_date.h"

#include <cstdlib>
#include <string>
#include <string_view>

GString pdfDateAt(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  // East of universal time gets "+"; universal time itself and the west get "-".
  const long east = local.tm_gmtoff;
  const char sign = east > 0 ? '+' : '-';
  const long minutes = std::labs(east) / 60;
  return GString::format("D:{0:04d}{1:02d}{2:02d}{3:02d}{4:02d}{5:02d}{6:c}{7:02d}'{8:02d}'", local.tm_year + 1900,
                         local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, sign, minutes / 60,
                         minutes % 60);
}

GString currentPDFDate() {
  // An import dates thousands of edits within one second: the local time is worked out once a second per thread,
  // and again when the zone changed.
  thread_local std::time_t second = -1;
  thread_local std::string zone;
  thread_local GString text;
  const std::time_t now = std::time(nullptr);
  const char* tz = std::getenv("TZ");
  const std::string_view zoneNow = tz ? std::string_view(tz) : std::string_view("\n");
  if (now != second || zoneNow != zone) {
    text = pdfDateAt(now);
    second = now;
    zone = zoneNow;
  }
  return text;
}
