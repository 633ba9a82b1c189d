#include "engine/core/text/unicode_string.h"

#include <cstdint>
#include <limits>

int unicodeStrLen(const char16_t* text) {
  if (!text) return 0;
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

char16_t* unicodeStrNCopy(char16_t* dest, int capacity, const char16_t* source, int n) {
  int written = 0;
  while (written < n && written < capacity) {
    dest[written] = source[written];
    ++written;
  }
  if (written < capacity) dest[written] = 0;
  return dest;
}

const char16_t* unicodeStrStr(const char16_t* text, const char16_t* pattern) {
  if (!text || text[0] == 0) return nullptr;
  if (!pattern || pattern[0] == 0) return text;
  for (const char16_t* start = text; *start != 0; ++start) {
    int i = 0;
    while (pattern[i] != 0 && start[i] == pattern[i]) ++i;
    if (pattern[i] == 0) return start;
  }
  return nullptr;
}

int unicodeStrNCmp(const char16_t* a, const char16_t* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a[i] == 0) return 0;
  }
  return 0;
}

int unicodeStrCmp(const char16_t* a, const char16_t* b) {
  return unicodeStrNCmp(a, b, std::numeric_limits<int>::max());
}

int unicodeStrToInt(const char16_t* text) {
  if (!text) return 0;
  bool negative = false;
  if (*text == u'-') {
    negative = true;
    ++text;
  }
  std::uint32_t value = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) value = value * 10 + static_cast<std::uint32_t>(*text - u'0');
  if (negative) value = 0 - value;
  return static_cast<std::int32_t>(value);
}
