#pragma once

#include <QString>

class GString;

// The system's message for an error number (0: the calling thread's last one); empty for a number it has no
// message for.
QString FormatSystemError(int code);

// A PDF text string (UTF-16 with a byte-order mark, else PDFDocEncoding) as text; null gives the empty text. Answers
// the length of the text.
int DecodePdfText(const GString* text, QString& out);
