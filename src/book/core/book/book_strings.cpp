/*
 * Looks a message up by its number, first in the engine's string resource and then, when that
 * yields no text, among the English texts built in here. A number known to neither gives a null
 * string.
 */
#include "book/core/book/book_strings.h"

#include <string_view>

#include "engine/core/security/book_services.h"

namespace {

QString builtIn(int id) {
  switch (id) {
    case book_string::kEncryptedDocument:
      return QStringLiteral("Cannot open: Encrypted document.");
    case book_string::kDamagedDocument:
      return QStringLiteral("Cannot open: Damaged document.");
    case book_string::kBadSecurityInfo:
      return QStringLiteral(
          "The security information of the document was wrong or you have no permission to open the document.");
    case book_string::kCannotSave:
      return QStringLiteral("The document could not be saved.");
    case book_string::kSecurityFailure:
      // The %d and %s stay in the text; nothing here fills them in.
      return QStringLiteral("Cannot open the document (%d).\n%s");
    default:
      return {};
  }
}

}  // namespace

QString BookString(int id) {
  // The engine's loader gives the resource as a PDF text string: FE FF and UTF-16 big-endian.
  const GString resource = LoadResStringAsGString(id);
  const std::string_view bytes = resource.view();
  if (bytes.size() > 2) {
    QString text;
    // Starts past the two mark bytes: 00 41 becomes U+0041, and an odd last byte is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.append(QChar(static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                              static_cast<unsigned char>(bytes[i + 1]))));
    }
    if (!text.isEmpty()) return text;
  }
  return builtIn(id);
}
