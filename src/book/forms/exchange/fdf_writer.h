#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/edit/edit_obj.h"

class FDFDoc;
class XBuffer;

// The FDF catalog: it writes the FDF dictionary's identifiers itself, as the hex-string pair that every written
// file carries, in place of any ID entry a caller put there.
class XEditObjFDFCatalog : public XEditObj {
 public:
  void write(XBuffer* buffer) override;

  std::optional<std::string> id1;
  std::optional<std::string> id2;

 private:
  void writeFDFDict(XBuffer& buffer, const Object& fdf);
};

// Writes FDF files: form-field values by dotted name and annotation dictionaries, each object an XEditObj that
// writes itself with the document writer's serialiser. It starts from a small built-in FDF text whose catalog holds
// an empty FDF dictionary. Used within one call by the thread that made it.
class XVeltoFDFWriter {
 public:
  static constexpr int kOk = 0;
  static constexpr int kErrCreate = 1;
  static constexpr int kErrDocument = 3;
  static constexpr int kErrNoDocument = 18;

  // tempDir: where the template's table keeps its caches; empty for the engine's temporary folder. Callers check
  // getDoc() and its isOk() before using the writer.
  explicit XVeltoFDFWriter(const GString& tempDir = GString());
  ~XVeltoFDFWriter();
  XVeltoFDFWriter(const XVeltoFDFWriter&) = delete;
  XVeltoFDFWriter& operator=(const XVeltoFDFWriter&) = delete;

  const FDFDoc* getDoc() const { return doc_.get(); }
  // Replaces the template document: 18 for none, 3 for one that is not ok, else the answer of loading its objects.
  int attach(std::unique_ptr<FDFDoc> doc);
  std::unique_ptr<FDFDoc> detachDocument();
  GString getTempDir() const;
  double version() const { return version_; }

  // The name of the PDF the data belongs to, as F.
  void setFile(std::u16string_view fileName);
  // The identifiers as hex text; a missing one is made at random when the file is written.
  void setPermanentID(std::string_view id) { permanentId_ = std::string(id); }
  void setChangingID(std::string_view id) { changingId_ = std::string(id); }
  // Puts the value under the dotted name into the Fields tree; false without a catalog dictionary.
  bool setFieldValue(std::u16string_view name, std::u16string_view value);
  // Takes the dictionary over as a new object listed in Annots and answers that object, through which other
  // dictionaries refer to it; null without a catalog dictionary.
  XEditObj* addAnnot(Object dict);

  // Writes beside path and puts the file in its place only when every byte was written: 0, 1 when the file cannot
  // be created, else the first failing step's code (the old file then stays as it was).
  [[nodiscard]] int saveToFile(const GString& path);
  // Writes the whole file into buffer: 0, else the buffer's error code.
  [[nodiscard]] int write(XBuffer& buffer);

  int objectCount() const { return static_cast<int>(objects_.size()); }

 private:
  int init();
  int loadObjects();
  Object getFDFDict();
  Object getOrAddArray(Object& dict, std::string_view key);
  Object findOrAddField(Object& array, std::u16string_view name);
  XEditObj* newObject();
  void numberObjects();
  void writeHeader(XBuffer& buffer) const;
  void writeBody(XBuffer& buffer);
  void writeTrailer(XBuffer& buffer) const;
  void clear();

  std::unique_ptr<FDFDoc> doc_;
  double version_ = 0;
  std::vector<std::unique_ptr<XEditObj>> objects_;
  XEditObjFDFCatalog* catalog_ = nullptr;
  std::optional<std::string> permanentId_;
  std::optional<std::string> changingId_;
  GString tempDir_;
  int nextNum_ = 1;
  int rootNum_ = 1;
  int rootGen_ = 0;
};
