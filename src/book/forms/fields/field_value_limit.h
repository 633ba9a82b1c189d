#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstddef>

// The longest value a field takes, in UTF-16 units: far above anything typed or pasted, and low enough that
// storing, drawing and saving one value stays within a few hundred megabytes. A longer value from a script or an
// import is refused whole; the field keeps the value it had.
inline constexpr std::size_t kMaxFieldValueLength = 16 * 1024 * 1024;

// Whether a value of this many UTF-16 units is refused.
constexpr bool FieldValueTooLong(std::size_t units) { return units > kMaxFieldValueLength; }

// The length in UTF-16 units of a PDF text string of this many bytes: UTF-16BE after its byte order mark, one
// byte a character otherwise.
std::size_t TextStringUnits(const char* bytes, std::size_t size);

namespace field_value_string {
inline constexpr int kScriptValueTooLong = 3647;   // a script's error: %1 the field, %2 the limit
inline constexpr int kImportValueTooLong = 3648;   // an import's message: %1 the field, %2 the limit
inline constexpr int kImportValuesTooLong = 3649;  // the same for several fields, named one a line in %1
}  // namespace field_value_string

// The error a script gets for a value longer than the limit, assigned to the field named.
QString ScriptValueTooLongMessage(const QString& field);
// What an import of the source (a file's path or address, or empty for text) tells of the fields whose values
// were too long.
QString ImportValueTooLongMessage(const QString& source, const QStringList& fields);
