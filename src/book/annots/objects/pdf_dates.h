#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/base/gstring.h"

// Times of annotations are 64-bit seconds since 1970 in universal time. Documents carry them as PDF dates
// (ISO 32000-1, 7.9.4), the shared notes as compact local stamps "YYYYMMDDHHmmSSmmm".

// The instant of a PDF date, from its own fields and its own offset (none, or Z, counts as universal time). Fields
// may end early after the year: a missing month or day is 1, missing time fields 0. 0 when the text is no date.
std::int64_t ParsePDFDate(std::string_view text);
// The local time of the instant with the offset in force then ("-00'00'" at universal time).
GString FormatPDFDate(std::int64_t time);
// The instant of a compact stamp's local fields, daylight saving as it was then; 0 when it is too short.
std::int64_t ParseCompactDate(std::string_view text);
// The instant's local time as a compact stamp, with milliseconds 000.
GString FormatCompactDate(std::int64_t time);
