#pragma once

#include <QString>
#include <QStringList>

class BookFileNames;
class QFileDialog;
class QWidget;

// The file dialogs that ask where a document, a copy of it or a picture of its pages goes.

// The name the save dialog proposes: the book's title (else its document name) without folders, with a matching
// extension dropped and the given one added, and the characters that file names cannot hold made "_"; the book's
// file path when it has neither.
QString makeDefaultSavePath(const BookFileNames& book, const QString& extension);
// Asks where the document (copy false) or a copy of it goes; empty when the user cancelled.
QString askSaveCopyPath(bool copy, QWidget* parent, const BookFileNames& book);
// Asks where the pages go as one TIFF picture; empty when cancelled.
QString askTiffSavePath(QWidget* parent, const BookFileNames& book);
// Sizes a file dialog, and the columns of its detail view, so that sizes, types and dates show whole rather than cut
// short; the name column takes the rest.
void FitDetailColumns(QFileDialog& dialog);

// Filter lists, as "name|pattern|" entries: read from "name|pattern|name|pattern||" text up to an empty name or
// pattern. Answers how many pairs were added.
int splitFilterList(QStringList& entries, const QString& filterText);
// The 1-based index of the entry whose pattern is the extension's ("*.pdf" for ".pdf"); 1 when none is.
int findFilterIndex(const QStringList& entries, const QString& extension);
// The entries as the filters a Qt file dialog takes: "name (pattern)".
QStringList toDialogFilters(const QStringList& entries);

// A document name made fit for a file name: the part after the last "/", cut before its first "." unless that dot
// comes first, with the characters that file names cannot hold made "_".
QString MakeSafeFileName(const QString& name);
