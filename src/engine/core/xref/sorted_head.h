#pragma once

#include <cstdint>
#include <span>

// The head of a document read over the network may describe a sorted layout: after "%PDF-", a dictionary with
// "/Sorted " (at least 2), "/N " (pages), "/L0 " (the length of the first part) and "/LN " (the file's length), all
// before the keyword "xref" of the first part's cross-reference section. Every marker and number is read inside the
// bytes given.

// -1 when the bytes hold no "%PDF-", 0 when they describe no sorted layout before "xref", else the offset of "xref".
std::int64_t sortedHeadXRef(std::span<const std::uint8_t> head);
// The number after "/L0 " or "/LN ", or -1 when there is none or it does not fit.
std::int64_t sortedHeadFirstPart(std::span<const std::uint8_t> head);
std::int64_t sortedHeadLength(std::span<const std::uint8_t> head);
