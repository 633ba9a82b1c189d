/*
 * Supplies the messages the book shows, by numeric id. BookString asks the string resources first
 * and falls back on the English table in builtIn, so a missing translation still gives a readable
 * text. Many entries are patterns with numbered markers that the caller fills in afterwards;
 * PagesNotExportedMessage does so for one of them and adds the system's reason.
 */
#include "book/core/strings/book_strings.h"

#include "book/core/environment/resource_strings.h"
#include "book/core/strings/system_text.h"

namespace {

// The markers in a pattern are part of its contract with callers. A translated resource for the
// same id has to carry the same ones, because the code that fills them cannot tell which source
// the text came from.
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
    case book_string::kFileChangedOnDisk:
      return QStringLiteral(
          "Another program changed the file since it was opened or last saved. Saving into it would damage it, so "
          "nothing was written.");
    case book_string::kStoredBytesGone:
      return QStringLiteral(
          "Another program wrote over the file in place, and the parts of the document that were not shown or "
          "changed went with it. The document cannot be saved, so nothing was written.");
    case book_string::kSecurityFailure:
      // The markers here are printf ones, so QString::arg would leave them standing. The number
      // has to be passed before the message.
      return QStringLiteral("Cannot open the document (%d).\n%s");
    case book_string::kFormDataNotLoaded:
      return QStringLiteral("The form data could not be loaded.");
    case book_string::kNoFormValues:
      return QStringLiteral("The document has no form field values to export.");
    case book_string::kExportFormDataTitle:
      return QStringLiteral("Export Form Data");
    case book_string::kCannotReadFDF:
      return QStringLiteral("%1\n\nThe file could not be read as FDF. Nothing was imported.");
    case book_string::kCannotReadXFDF:
      return QStringLiteral("%1\n\nThe file could not be read as XFDF. Nothing was imported.");
    case book_string::kCannotReadFormData:
      return QStringLiteral("%1\n\nThe form data could not be read. Nothing was imported.");
    case book_string::kCannotWriteFile:
      return QStringLiteral("%1\n\nThe file could not be written.");
    case book_string::kNoAnnotationInFile:
      return QStringLiteral("%1\n\nThe file holds no annotations. Nothing was imported.");
    case book_string::kNoAnnotationFits:
      return QStringLiteral(
          "%1\n\nNone of the file's annotations belongs to a page of this document or answers one of its "
          "annotations. Nothing was imported.");
    case book_string::kAnnotationsLeftOut:
      // Fill both markers in a single arg call. With one call after another, a path that itself
      // contains "%2" would have that part replaced by the count.
      return QStringLiteral(
          "%1\n\nAnnotations left out: %2. Stamps and file attachments are not written to FDF files, so importing "
          "this file does not bring them back.");
    case book_string::kOnlyAnnotationsLeftOut:
      return QStringLiteral(
          "%1\n\nNothing was exported. Annotations left out: %2. Stamps and file attachments are not written to FDF "
          "files.");
    case book_string::kNothingToExport:
      return QStringLiteral("%1\n\nThe document has no annotations to export. No file was written.");
    case book_string::kCannotReadNotesFile:
      return QStringLiteral("%1\n\nThe file could not be read as an annotation file. Nothing was imported.");
    case book_string::kPagesNotExported:
      return QStringLiteral("The pages could not be written to %1.");
    case book_string::kNotesSetUpRefused:
      return QStringLiteral("The shared-notes set-up %1 was not used (line %2): %3\nThe talk commands stay off.");
    case book_string::kNotesSetUpNotXml:
      return QStringLiteral("it cannot be read as XML (%1).");
    case book_string::kNotesSetUpNoServer:
      return QStringLiteral("it names no notes server: one server element with an http or https address is needed.");
    case book_string::kNotesSetUpTwice:
      return QStringLiteral("it has more than one %1 element.");
    case book_string::kNotesSetUpBadAddress:
      return QStringLiteral("%1 is not an http or https address.");
    case book_string::kNotesSetUpClassWithoutSq:
      return QStringLiteral("a TalkClass element has no sq attribute.");
    case book_string::kNotesSetUpStrayElement:
      return QStringLiteral("the element %1 does not belong in the set-up.");
    // The label is the base plus the annotation's type code, so code 1 is id 3501 and code 10 is
    // id 3510. Codes 11 to 13 have no case and end in the default with an empty text.
    case book_string::kAnnotSubjectBase + 1:
      return QStringLiteral("Text Highlight");
    case book_string::kAnnotSubjectBase + 2:
      return QStringLiteral("Sticky Note");
    case book_string::kAnnotSubjectBase + 3:
      return QStringLiteral("Straight Line");
    case book_string::kAnnotSubjectBase + 4:
      return QStringLiteral("Line");
    case book_string::kAnnotSubjectBase + 5:
      return QStringLiteral("Underline");
    case book_string::kAnnotSubjectBase + 6:
      return QStringLiteral("Rectangle");
    case book_string::kAnnotSubjectBase + 7:
      return QStringLiteral("Ellipse");
    case book_string::kAnnotSubjectBase + 8:
      return QStringLiteral("Ink");
    case book_string::kAnnotSubjectBase + 9:
      return QStringLiteral("Strike-Out");
    case book_string::kAnnotSubjectBase + 10:
      return QStringLiteral("Text Box");
    default:
      // An id without a built-in text gives an empty string, which BookString hands on, so a
      // caller with a computed id must be ready for it.
      return {};
  }
}

}  // namespace

QString BookString(int id) {
  // A resource that is present but empty counts as absent, so a translation cannot blank out a
  // message that has a built-in text.
  const QString text = LoadResString(id);
  return !text.isEmpty() ? text : builtIn(id);
}

QString PagesNotExportedMessage(const QString& path, int systemError) {
  const QString message = BookString(book_string::kPagesNotExported).arg(path);
  // Zero must not reach FormatSystemError, since it stands for no recorded reason and not for an
  // error.
  const QString reason = systemError != 0 ? FormatSystemError(systemError) : QString();
  // The reason is joined on after the path was filled in, so percent signs in it are left alone.
  // For "/tmp/a.tif" and error 0 the result is just "The pages could not be written to
  // /tmp/a.tif."; a known error adds a second line, and one without a text adds nothing.
  return reason.isEmpty() ? message : message + QLatin1Char('\n') + reason;
}
