#pragma once

#include <cstdint>

// PDFDocEncoding, the one-byte encoding of PDF text strings (ISO 32000-1, Annex D.2).

// The Unicode value of a PDFDocEncoding byte; 0 for the undefined codes 127, 159 and 173.
char32_t pdfDocEncodingToUnicode(std::uint8_t byte);

// The value with its low byte replaced by its PDFDocEncoding code, or by 0 when the value has none. Callers read the
// low byte only. CJK values never have a code, so they are not searched for.
char32_t unicodeToPDFDocEncoding(char32_t value);
