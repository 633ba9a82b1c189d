#pragma once

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"

class BaseStream;
class XRef;

// One terminal field of an FDF file's Fields tree and the value it carries.
struct FDFField {
  // FE FF, then the partial names in UTF-16 big-endian joined by ".".
  GString name;
  // The bytes of V: a string's as they stand, a name's as its text.
  GString value;
};

// The terminal fields of a Fields array, in file order. A node whose V is missing or neither a string nor a name
// carries no value and is not listed, so that importing it leaves its field alone.
class FDFFieldList {
 public:
  FDFFieldList() = default;
  explicit FDFFieldList(const Object& fields);

  const std::vector<FDFField>& fields() const { return fields_; }
  int getLength() const { return static_cast<int>(fields_.size()); }
  const FDFField& get(int i) const { return fields_[static_cast<std::size_t>(i)]; }

  // Deeper Kids than this are not followed: no real form nests its names so far, and a hostile file cannot exhaust
  // the stack.
  static constexpr int kMaxDepth = 64;

 private:
  void addField(GString name, const Object& field, int depth);
  // Whether a Kids element that is a reference was seen before; marks it seen.
  bool seenBefore(const Object& element);

  std::vector<FDFField> fields_;
  std::set<Ref> visited_;
};

// One annotation record of an FDF file's Annots array, the fields the importer needs to place it.
struct FDFAnnot {
  // The object that held the dictionary; -1, -1 for a dictionary standing directly in the array.
  int num = -1;
  int gen = -1;
  // The FDF's table (not owned), through which the importer fetches the dictionary.
  XRef* xref = nullptr;
  // The dictionary itself when it stood directly in the array; null for one held in an object.
  Object direct;
  GString subtype;
  // Normalised so that x1 <= x2 and y1 <= y2.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // 1-based: the file's 0-based Page plus 1; 0 when the file gives none.
  int page = 0;
  std::optional<GString> nm;
  // In FDF files the NM text of the annotation replied to.
  std::optional<GString> irt;
  int flags = 0;

  // The annotation's dictionary: fetched from the FDF's table, or the direct one; null when neither is a dictionary.
  Object fetchDict() const;
};

// The usable annotation records of an Annots array: those with a name Subtype and a four-element Rect.
class FDFAnnotList {
 public:
  FDFAnnotList(XRef* xref, const Object& annots);

  XRef* getXRef() const { return xref_; }
  const std::vector<FDFAnnot>& annots() const { return annots_; }
  int getLength() const { return static_cast<int>(annots_.size()); }
  const FDFAnnot& get(int i) const { return annots_[static_cast<std::size_t>(i)]; }
  // The first record whose NM equals name byte for byte; null when none does.
  const FDFAnnot* findByName(const GString& name) const;

 private:
  static std::optional<FDFAnnot> makeRecord(XRef* xref, const Object& dict, int num, int gen);

  XRef* xref_;
  std::vector<FDFAnnot> annots_;
};

// An opened FDF file: the exchange format in PDF syntax for form-field values and annotations. It has no
// cross-reference table of its own, so the table is always rebuilt by scanning. Complete when constructed and
// read-only afterwards; the records of its lists point into its table and live no longer than it.
class FDFDoc {
 public:
  // The answer of getErrorCode when the file cannot be opened.
  static constexpr int kErrOpenFile = 1;

  // path: UTF-8. tempDir: where the table keeps its caches; null for the engine's temporary folder.
  FDFDoc(const GString& path, const GString* tempDir);
  // Reads an open stream, owned from now on.
  FDFDoc(std::unique_ptr<BaseStream> stream, const GString* tempDir);
  ~FDFDoc();
  FDFDoc(const FDFDoc&) = delete;
  FDFDoc& operator=(const FDFDoc&) = delete;

  bool isOk() const { return ok_; }
  int getErrorCode() const { return errCode_; }
  double getVersion() const { return version_; }
  const std::optional<GString>& getPath() const { return path_; }
  XRef* getXRef() const { return xref_.get(); }
  // The file name of the PDF the data belongs to.
  const std::optional<GString>& getFileSpec() const { return fileSpec_; }
  // The identifiers as lower-case hex text, two digits per byte.
  const std::optional<GString>& getID1() const { return id1_; }
  const std::optional<GString>& getID2() const { return id2_; }
  // Null when the file has no Fields or no Annots array.
  const FDFFieldList* getFields() const { return fields_.get(); }
  const FDFAnnotList* getAnnots() const { return annots_.get(); }

 private:
  void setup(const GString* tempDir);
  void checkHeader();
  void readFDFDict(const Object& fdf);

  std::optional<GString> path_;
  std::unique_ptr<BaseStream> stream_;
  double version_ = 0;
  std::unique_ptr<XRef> xref_;
  bool ok_ = false;
  int errCode_ = 0;
  std::optional<GString> fileSpec_;
  std::optional<GString> id1_, id2_;
  std::unique_ptr<FDFFieldList> fields_;
  std::unique_ptr<FDFAnnotList> annots_;
};
