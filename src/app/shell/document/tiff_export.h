#pragma once

#include <QString>

class CPDFBook;

// Writes every page of the book's document at zoom 100 into one multi-page TIFF file, a directory per page. The file
// is written beside the path and renamed over it. False, with the path as it was, when the document is not open or
// has no pages, when a page cannot be rendered, when a file there is read-only, or when a write fails; then
// systemError, when given, holds the system's error number for the failure, or 0 when it had none.
bool exportPagesAsTiff(CPDFBook& book, const QString& path, int* systemError = nullptr);
