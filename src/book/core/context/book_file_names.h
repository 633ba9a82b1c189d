#pragma once

#include <QString>

// What a save dialog reads of a book to propose a file name: where the document came from and what it is called.
class BookFileNames {
 public:
  virtual ~BookFileNames() = default;

  // The opened file, or the downloaded copy of an address; empty without a document.
  virtual QString GetFilePath() const = 0;
  // The title the window shows.
  virtual const QString& GetDisplayTitle() const = 0;
  // The name recorded at open: the file's name, an address's last path segment or a stream's title; empty without
  // a document.
  virtual QString GetDocName() const = 0;
  // The address or title the document was read from when it has no file of its own; else empty.
  virtual const QString& GetSourceName() const = 0;
};
