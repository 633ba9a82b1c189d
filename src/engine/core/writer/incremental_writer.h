#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/writer/velto_writer.h"

// Appends an update to a document: only the objects that changed, were created or were deleted, a cross-reference
// section for them (a stream when the base file used one) and a trailer with /Prev. Stays attached to the open
// document for its whole life; edits accumulate across saves, and every save appends a complete update.
class XVeltoIncrementalWriter : public XVeltoWriter {
 public:
  // baseLength above 0: the output receives only the bytes to append after that many bytes of the base file.
  // 0: the base file is copied into the output first.
  explicit XVeltoIncrementalWriter(std::int64_t baseLength = 0) : baseLength_(baseLength) {}

  int attach(std::unique_ptr<PDFDoc> doc) override;
  int write() override;
  XEditObj* getObject(int num, int gen) override;
  int deleteObject(const Object& value) override;
  int deleteObject(int num, int gen) override;
  int countChangedObjects() const;
  // An update cannot change the encryption: the sections before it keep theirs. Refused with kErrPermission, and
  // the next save fails too.
  int setEncryption(int keyBits, int permissions, const GString* ownerPassword, const GString* userPassword,
                    int revisionSelector, bool freshId) override;

  std::int64_t baseLength() const { return baseLength_; }
  void setBaseLength(std::int64_t length) { baseLength_ = length; }
  int origCount() const { return origCount_; }
  // The /Size that the last save wrote into its trailer.
  int trailerSize() const { return trailerSize_; }

 protected:
  int loadObjects() override;
  int writeBody(std::int64_t& end) override;
  int writeXRef() override;
  int writeTrailer(std::int64_t end) override;
  virtual int copyBaseFile();

 private:
  // Objects that take part in the cross-reference section.
  bool counts(const XEditObj& object) const;
  // Whether the section must describe every object of the file (no earlier section describes them).
  bool writesCompleteTable() const;
  bool usesStream() const;
  // Output offset of a buffer position, counted from the base file's header.
  std::int64_t fileOffset(std::int64_t position) const;
  std::int64_t headerStart() const;

  struct Row;  // one line of the update's cross-reference section
  // The changed objects that take part in the section, by their number in the output.
  std::vector<const XEditObj*> changedByNumber() const;
  // The section's lines, by number: the changed objects, or every object of the file when complete.
  std::vector<Row> sectionRows(bool complete) const;
  // The classic table for the rows, followed by the word that opens the trailer.
  void writeXRefTable(const std::vector<Row>& rows);
  // The trailer dictionary from its start up to, not including, the stream's own entries and the closing ">>".
  void writeTrailerEntries(bool complete);
  // A cross-reference stream's own entries, its data and the end of its object.
  void writeXRefStream(const std::vector<Row>& rows);

  std::int64_t baseLength_ = 0;
  int origCount_ = 0;
  int trailerSize_ = 0;
};
