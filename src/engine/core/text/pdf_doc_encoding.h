#pragma once

#include <cstdint>

// PDFDocEncoding (ISO 32000-1, Annex D), one Unicode value per byte. Codes 0x00 to 0x17 map to the values of the
// same number; the codes the standard leaves undefined (0x7F, 0x9F, 0xAD) map to 0.
char16_t pdfDocEncodingToUnicode(std::uint8_t code);

// The PDFDocEncoding code of a UTF-16 unit, or 0 when it has none. Of the control characters only tab, LF and CR
// have one.
std::uint8_t unicodeToPDFDocEncoding(char16_t unit);
