/*
 * BookString asks the installed resources first and turns to the built-in table only when they
 * return an empty text.
 */
#include "book/core/facade/book_strings.h"

#include "book/core/environment/resource_strings.h"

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
      // The placeholders are returned as they stand; filling them in is left to the caller.
      return QStringLiteral("Cannot open the document (%d).\n%s");
    default:
      // An id without a case here, such as the annotation subjects, ends as an empty string when
      // the resources lack it too.
      return {};
  }
}

}  // namespace

QString BookString(int id) {
  const QString text = LoadResString(id);
  return !text.isEmpty() ? text : builtIn(id);
}
