/*
 * Measures PDF text strings and words the messages about field values above the length limit. Each
 * message comes from the string resources, with an English text as fallback, and shows the limit
 * formatted for the system locale.
 */
#include "book/forms/fields/field_value_limit.h"

#include "book/core/environment/resource_strings.h"

namespace {

QString text(int id, const char* english) {
  const QString loaded = LoadResString(id);
  return !loaded.isEmpty() ? loaded : QString::fromUtf8(english);
}

QString limit() { return QLocale::system().toString(static_cast<qulonglong>(kMaxFieldValueLength)); }

}  // namespace

std::size_t TextStringUnits(const char* bytes, std::size_t size) {
  // The size is tested first, so no byte past the end is read. FE FF 00 41 00 42 gives (6 - 2) / 2
  // = 2 units.
  const bool utf16 =
      size >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE && static_cast<unsigned char>(bytes[1]) == 0xFF;
  return utf16 ? (size - 2) / 2 : size;
}

QString ScriptValueTooLongMessage(const QString& field) {
  // Passing both values in one arg call keeps a "%2" inside a field name from being replaced.
  return text(field_value_string::kScriptValueTooLong,
              "The value for the field \"%1\" is longer than %2 characters. The field keeps its value.")
      .arg(field, limit());
}

QString ImportValueTooLongMessage(const QString& source, const QStringList& fields) {
  const QString message =
      fields.size() == 1
          ? text(field_value_string::kImportValueTooLong,
                 "The value of the field \"%1\" is longer than %2 characters and was not imported. The field "
                 "keeps its value.")
                .arg(fields.front(), limit())
          : text(field_value_string::kImportValuesTooLong,
                 "The values of these fields are longer than %2 characters and were not imported. The fields keep "
                 "their values.\n%1")
                .arg(fields.join(QLatin1Char('\n')), limit());
  return source.isEmpty() ? message : source + QStringLiteral("\n\n") + message;
}
