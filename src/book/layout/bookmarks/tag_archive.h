#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "book/layout/bookmarks/page_view_info.h"

// The "ColoredBookmark" block that an authoring tool appends to a PDF file: little-endian, a 32-bit count, then per
// bookmark a 32-bit page (a negative page ends the entry at once), rotation, view mode, zoom and zoom mode, the
// centre as two 32-bit floats, scroll x and y, window width and height, the title as an archived string and the
// colour.
//
// An archived string starts with a length byte; FF leads to a 16-bit length, where FFFE marks UTF-16 text and
// starts the length again, and FFFF leads to a 32-bit length. Lengths count characters.

// The bookmarks of the block in order, negative pages left out. The count and every length are checked against the
// bytes: reading stops at the first entry that does not fit, keeping the complete ones before it.
std::vector<std::unique_ptr<CPageViewInfo>> ReadTagArchive(std::span<const std::uint8_t> bytes);
