#pragma once

#include <ctime>

#include "engine/core/base/gstring.h"

// The current local time as a PDF date (ISO 32000-1, 7.9.4): "D:YYYYMMDDHHmmSS+HH'mm'", with the offset from
// universal time that is in force, daylight saving included.
GString currentPDFDate();
// The same for a given moment.
GString pdfDateAt(std::time_t moment);
