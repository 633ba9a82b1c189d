#pragma once

#include <QString>

// The texts the book shows by itself. They come from the program's string resources in the user's language when
// the program has installed them, else from the English built into the book.
namespace book_string {
inline constexpr int kEncryptedDocument = 2901;  // "Cannot open: Encrypted document."
inline constexpr int kDamagedDocument = 2902;    // "Cannot open: Damaged document."
inline constexpr int kBadSecurityInfo = 3211;
inline constexpr int kCannotSave = 3212;  // a save failed without a system error to explain it
// A save into the document's own file was refused: another program changed the file after it was read.
inline constexpr int kFileChangedOnDisk = 3653;
// A save to another file was refused: the document's own file was written over in place, so what the document had
// not read of it is gone.
inline constexpr int kStoredBytesGone = 3654;
// A printf-style format: the security handler's code (%d) in parentheses on the first line, its message (%s) on
// the second.
inline constexpr int kSecurityFailure = 3300;
// The default subject of an annotation object is this plus its type code (3501 to 3513; the last three have no
// text of their own).
inline constexpr int kAnnotSubjectBase = 3500;
// Exchange of form data and annotations.
inline constexpr int kFormDataNotLoaded = 79;    // the form data could not be loaded (no reason from the reader)
inline constexpr int kNoFormValues = 80;         // an FDF export of form data found no value to write
inline constexpr int kExportFormDataTitle = 81;  // the caption over kNoFormValues
// Formats with the file's path as %1.
inline constexpr int kCannotReadFDF = 3221;
inline constexpr int kCannotReadXFDF = 3222;
inline constexpr int kCannotReadFormData = 3223;
inline constexpr int kCannotWriteFile = 3224;
// An annotation import (FDF or XFDF) that brought in nothing: the file held no annotation, or none that belongs to a
// page of the document or answers an annotation in it.
inline constexpr int kNoAnnotationInFile = 3660;
inline constexpr int kNoAnnotationFits = 3661;
// An FDF export of annotations that left stamps or file attachments out (it does not write them), with the file
// (%1) and how many were left out (%2): one for a file written, one for nothing written.
inline constexpr int kAnnotationsLeftOut = 3627;
inline constexpr int kOnlyAnnotationsLeftOut = 3628;
// An annotation export (FDF or XFDF) that found nothing to write and left nothing out; %1 is the file.
inline constexpr int kNothingToExport = 3629;
// A notes file (the program's own annotation XML) that could not be read; %1 is the file.
inline constexpr int kCannotReadNotesFile = 3630;
// Told when exported pages or areas (a page range, a scrap, a TIFF file) cannot be written; %1 is the file.
inline constexpr int kPagesNotExported = 3974;
// The user's shared-notes set-up file refused: the file (%1), the line (%2) and one of the reasons below (%3).
inline constexpr int kNotesSetUpRefused = 3620;
inline constexpr int kNotesSetUpNotXml = 3621;  // %1: the parser's or the file system's own words
inline constexpr int kNotesSetUpNoServer = 3622;
inline constexpr int kNotesSetUpTwice = 3623;       // %1: the element's name
inline constexpr int kNotesSetUpBadAddress = 3624;  // %1: the address
inline constexpr int kNotesSetUpClassWithoutSq = 3625;
inline constexpr int kNotesSetUpStrayElement = 3626;  // %1: the element's name
}  // namespace book_string

QString BookString(int id);

// The message for exported pages that could not be written to the file: its name, then the system's reason for
// the error number when it has one (0: no reason recorded).
QString PagesNotExportedMessage(const QString& path, int systemError);
