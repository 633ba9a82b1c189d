#pragma once

#include <QString>

class GString;

// A PDF text string of the engine as the book's text: UTF-16 after its byte-order mark, else PDFDocEncoding, with
// CR and CR LF read as LF. A missing string is the empty text; the string stays the caller's.
QString PDFTextToCString(const GString* text);
