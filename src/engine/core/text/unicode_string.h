#pragma once

// Routines on zero-terminated UTF-16 text that the engine and the document library share. Units compare as
// unsigned 16-bit values; comparisons answer -1, 0 or 1.

// Units before the first zero; 0 for null.
int unicodeStrLen(const char16_t* text);
// Copies exactly n units (a zero inside the source does not stop it) while fewer than capacity have been written,
// and a terminating zero only when room is left. Answers dest.
char16_t* unicodeStrNCopy(char16_t* dest, int capacity, const char16_t* source, int n);
// The first place where pattern occurs in text; null when text is empty or there is none. An empty pattern matches
// at the start of a non-empty text.
const char16_t* unicodeStrStr(const char16_t* text, const char16_t* pattern);
// At most n units; a string that ends first sorts first.
int unicodeStrNCmp(const char16_t* a, const char16_t* b, int n);
int unicodeStrCmp(const char16_t* a, const char16_t* b);
// An optional minus sign and decimal digits up to the first other unit; 0 when there are none. Wraps at 32 bits.
int unicodeStrToInt(const char16_t* text);
