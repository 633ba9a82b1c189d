#pragma once

#include <QString>
#include <optional>

#include "engine/core/base/gstring.h"

// A PDF text string of the engine as the book's text: UTF-16 after its byte-order mark, else PDFDocEncoding, with
// CR and CR LF read as LF. A missing string is the empty text; the string stays the caller's.
QString PDFTextToCString(const GString* text);
// The same of a string the caller hands over, as the list's getters answer them (none: the empty text).
QString TakePDFTextString(std::optional<GString> text);
