#pragma once

#include "engine/graphics/font/builtin/afm_tables.h"

// The simple-font encodings of ISO 32000-1, Annex D, besides the generated StandardEncoding, Symbol and
// ZapfDingbats tables.
const EncodingTable& winAnsiEncoding();
const EncodingTable& macRomanEncoding();
const EncodingTable& macExpertEncoding();
// Mac OS Roman as the TrueType standard glyph order gives it (a superset of MacRomanEncoding).
const EncodingTable& macOsRomanEncoding();
