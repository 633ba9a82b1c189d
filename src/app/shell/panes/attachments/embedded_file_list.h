#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object/object.h"

class CPDFBook;
class EmbeddedFiles;

namespace velto::app {

// One file attached to the document: a file of the document's own list, or the file of a file-attachment
// annotation. Once opened or saved it has a copy on disk, in a private folder of its own, which goes with the entry.
struct EmbeddedFileEntry {
  EmbeddedFileEntry() = default;
  ~EmbeddedFileEntry();
  EmbeddedFileEntry(const EmbeddedFileEntry&) = delete;
  EmbeddedFileEntry& operator=(const EmbeddedFileEntry&) = delete;

  // Deletes the copy on disk, if any, with its private folder.
  void ForgetExtracted();

  QString name;
  QString description;
  std::int64_t size = 0;
  QString creationDate;  // PDF date strings, as the file states them
  QString modificationDate;
  Object stream;  // the embedded file stream, the entry's own copy
  bool extracted = false;
  QString extractedPath;    // empty while not written, or when writing failed
  QString extractedFolder;  // the private folder that holds it
  bool confirmed = false;   // the user agreed to open it; later openings do not ask again
  bool annotation = false;  // the file of a file-attachment annotation
  int key = -1;             // the annotation's object number, or the file's index in the document's list
  int page = 0;             // the annotation's page; 0 for the document's own files
};

// The attachments pane's list: the document's attached files and those of its file-attachment annotations, in that
// order. Emptying it deletes the copies that were written to disk. GUI thread only.
class EmbeddedFileList {
 public:
  EmbeddedFileList() = default;
  ~EmbeddedFileList() = default;
  EmbeddedFileList(const EmbeddedFileList&) = delete;
  EmbeddedFileList& operator=(const EmbeddedFileList&) = delete;

  // The per-user folder of extracted copies (VeltoReader/EmbeddedFiles in the XDG data folder), each level made
  // private to the user when missing; empty when it cannot be made.
  static QString GetFolder();

  void Add(std::unique_ptr<EmbeddedFileEntry> entry) { entries_.push_back(std::move(entry)); }
  // Null out of range.
  EmbeddedFileEntry* Get(int index) const;
  int GetCount() const { return static_cast<int>(entries_.size()); }
  void RemoveAll() { entries_.clear(); }

  // Appends the files of the document's own list that have a file stream; the number appended. The caller holds
  // the book's lock.
  int LoadEmbeddedFiles(EmbeddedFiles& files);
  // Appends the files of the visible file-attachment annotations of every page loaded so far, in page order; the
  // number appended.
  int LoadAttachmentAnnotations(CPDFBook& book);

  // Writes the entry's file, under its name cleaned to one file name, into a new private folder inside `folder`
  // (empty: the per-user folder): created exclusively, readable by the user alone. The path; empty, with nothing
  // left on disk and the system's text in `error`, when it could not be written.
  static QString Extract(EmbeddedFileEntry& entry, const QString& folder = {}, QString* error = nullptr);
  // The entry's copy on disk, written now when it was not yet or has gone since; under the book's lock. Empty, with
  // the system's text in `error`, when it cannot be written.
  static QString FileOf(EmbeddedFileEntry& entry, CPDFBook& book, QString* error = nullptr);

  // The single file name that an attachment's name stands for: its last component, whichever separator the
  // writing system used, without control characters; a name of its own when nothing usable is left.
  static QString CleanFileName(const QString& name);

 private:
  std::vector<std::unique_ptr<EmbeddedFileEntry>> entries_;
};

}  // namespace velto::app
