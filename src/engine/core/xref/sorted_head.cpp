/*
 * Scans the first bytes of a document for text markers and the numbers after them, without a
 * parser. sortedHeadXRef moves through stages: it looks for "%PDF-", then "/Sorted ", then the
 * other entries in whatever order they come, and stops at "xref".
 */
#include "engine/core/xref/sorted_head.h"

#include <limits>
#include <string_view>

namespace {

bool matchesAt(std::span<const std::uint8_t> head, std::size_t at, std::string_view marker) {
  // The position is compared first, since the unsigned subtraction would wrap if it lay past the
  // end.
  if (at > head.size() || head.size() - at < marker.size()) return false;
  return std::string_view(reinterpret_cast<const char*>(head.data()) + at, marker.size()) == marker;
}

bool isWhite(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0; }

// The decimal number at `at`, white space skipped; -1 when there are no digits or the number does not fit.
std::int64_t numberAt(std::span<const std::uint8_t> head, std::size_t at) {
  while (at < head.size() && isWhite(head[at])) ++at;
  if (at >= head.size() || head[at] < '0' || head[at] > '9') return -1;
  std::int64_t value = 0;
  for (; at < head.size() && head[at] >= '0' && head[at] <= '9'; ++at) {
    const int digit = head[at] - '0';
    // Tested before multiplying, so that value cannot overflow: 922337203685477580 may still take
    // a 7, which gives the largest 64-bit value, but not an 8.
    if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return -1;
    value = value * 10 + digit;
  }
  return value;
}

std::int64_t findNumber(std::span<const std::uint8_t> head, std::string_view marker) {
  constexpr std::size_t kTailRoom = 15;
  if (head.size() < kTailRoom) return -1;
  // The last start tried is 15 bytes before the end, so a marker that begins in the last 14 bytes
  // is not seen.
  for (std::size_t i = 0; i + kTailRoom <= head.size(); ++i) {
    if (matchesAt(head, i, marker)) return numberAt(head, i + marker.size());
  }
  return -1;
}

}  // namespace

std::int64_t sortedHeadXRef(std::span<const std::uint8_t> head) {
  // Room for the longest marker, the 8 bytes of "/Sorted ", and one byte after it.
  constexpr std::size_t kTailRoom = 9;
  if (head.size() < kTailRoom) return -1;
  bool pdf = false;
  std::int64_t sortedAt = -1, sorted = -1, pages = -1, firstPart = -1, total = -1, xref = -1;
  for (std::size_t i = 0; i + kTailRoom <= head.size(); ++i) {
    if (!pdf) {
      if (matchesAt(head, i, "%PDF-")) {
        pdf = true;
        // With the loop's own step this passes the five bytes of the marker; the skips below work
        // alike.
        i += 4;
      }
    } else if (sortedAt < 0) {
      if (matchesAt(head, i, "/Sorted ")) {
        sortedAt = static_cast<std::int64_t>(i);
        sorted = numberAt(head, i + 8);
        i += 7;
      }
    } else if (matchesAt(head, i, "/N ")) {
      pages = numberAt(head, i + 3);
      i += 2;
    } else if (matchesAt(head, i, "/L0 ")) {
      firstPart = numberAt(head, i + 4);
      i += 3;
    } else if (matchesAt(head, i, "/LN ")) {
      total = numberAt(head, i + 4);
      i += 3;
    } else if (matchesAt(head, i, "xref")) {
      xref = static_cast<std::int64_t>(i);
      break;
    }
  }
  if (!pdf) return -1;
  // A number that is missing or too large is -1 here and fails the test, as does a head that ends
  // before "xref".
  if (sortedAt > 0 && xref > 0 && sorted >= 2 && pages > 0 && firstPart > 0 && total > 0) return xref;
  return 0;
}

// Neither this nor sortedHeadLength asks for "%PDF-" or "/Sorted " first, so a number alone does
// not prove a sorted layout.
std::int64_t sortedHeadFirstPart(std::span<const std::uint8_t> head) { return findNumber(head, "/L0 "); }

std::int64_t sortedHeadLength(std::span<const std::uint8_t> head) { return findNumber(head, "/LN "); }
