#pragma once

#include <QString>

// The texts the book shows by itself. They come from the program's string resources in the user's language when
// the program has installed them, else from the English built into the book.
namespace book_string {
inline constexpr int kEncryptedDocument = 2901;  // "Cannot open: Encrypted document."
inline constexpr int kDamagedDocument = 2902;    // "Cannot open: Damaged document."
inline constexpr int kBadSecurityInfo = 3211;
inline constexpr int kCannotSave = 3212;  // a save failed without a system error to explain it
// A printf-style format: the security handler's code (%d) in parentheses on the first line, its message (%s) on
// the second.
inline constexpr int kSecurityFailure = 3300;
// The default subject of an annotation object is this plus its type code (3501 to 3513; the last three have no
// text of their own).
inline constexpr int kAnnotSubjectBase = 3500;
}  // namespace book_string

QString BookString(int id);
