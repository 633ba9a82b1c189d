#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/xbuffer.h"
#include "engine/core/xref/xref_writer_view.h"

class CachedBlockStream;
class CEncoder;
class DeflateState;
class PDFDoc;
class Stream;
class XEncrypt;

// One 20-byte line of a cross-reference table.
std::string xrefLine(std::int64_t offset, int gen, char type);

// Writes the Encrypt dictionary of an output enciphered under its context.
class XEditObjStandardEncDict : public XEditObj {
 public:
  explicit XEditObjStandardEncDict(const XEncrypt& context) : context_(context) {}
  void write(XBuffer* buffer) override;

 private:
  void putKey(XBuffer& buffer, std::string_view name, std::span<const std::uint8_t> bytes);
  const XEncrypt& context_;
};

// Saves an open document as a complete new file, and between opening and saving is the editing surface of the
// document: modifiable copies of objects, new objects, deletions and trailer entries. The document's table asks it
// for every object it holds, so every reader sees the edited state.
//
// No lock of its own for editing and saving: callers hold the document lock. Render workers fetch edited objects
// through the table while the GUI thread edits, so the object index has a lock of its own.
class XVeltoWriter : public XRefWriterView {
 public:
  // Answers of attach and write.
  static constexpr int kOk = 0;
  static constexpr int kErrCreate = 1;
  static constexpr int kErrDocument = 3;
  static constexpr int kErrKey = 4;
  static constexpr int kErrPermission = 5;
  static constexpr int kErrWrite = XBuffer::kErrWrite;
  static constexpr int kErrNoDocument = 18;
  static constexpr int kCancelled = 300;

  XVeltoWriter();
  virtual ~XVeltoWriter();
  XVeltoWriter(const XVeltoWriter&) = delete;
  XVeltoWriter& operator=(const XVeltoWriter&) = delete;

  // Releases everything held, takes the document (null: 18), and loads its objects.
  virtual int attach(std::unique_ptr<PDFDoc> doc);
  std::unique_ptr<PDFDoc> detachDocument();
  PDFDoc* getDoc() const { return doc_.get(); }

  void setOutput(std::unique_ptr<XBuffer> out);
  XBuffer* getOutput() const { return out_.get(); }
  // Writes into a file beside path and puts it in path's place only when the whole save succeeded; 1 when the file
  // cannot be created, else the answer of write.
  int saveToFile(const GString& path);
  virtual int write();

  void setTempDir(const GString& dir) { tempDir_ = dir; }
  GString getTempDir() const;

  // The writer's object for the number (generation checked for source objects), modifiable; null when the
  // document has no such object.
  virtual XEditObj* getObject(int num, int gen);
  // The modifiable object that value names: an editobj value's own object, a reference's through getObject; null
  // for any other value and for deleted objects.
  XEditObj* resolve(const Object& value);
  // A new object holding value.
  XEditObj* newObject(Object value);
  virtual int deleteObject(const Object& value);
  virtual int deleteObject(int num, int gen);
  XEditObj* findObject(int num) const;
  // Registers a trailer entry naming object; a second registration of a key replaces the first.
  void setTrailerEntry(std::string_view key, XEditObj* object);
  // The object registered as the trailer's /Info, or null.
  XEditObj* getInfoObj() const;
  // Takes an object of the caller's making into the table: under the source number it names (replacing the
  // writer's object for that number, modified), or as a new object.
  XEditObj* adoptObject(std::unique_ptr<XEditObj> object, std::optional<Ref> source);
  // Encrypts the output with standard password security; both passwords null writes it in plain. kErrPermission
  // when the encrypted source was opened without owner rights (the save then fails too).
  virtual int setEncryption(int keyBits, int permissions, const GString* ownerPassword, const GString* userPassword,
                            int revisionSelector, bool freshId);

  // The table's view.
  Object getObjectValue(Ref ref) override;
  Object getRef(Ref ref) override;

  bool compact = false;
  bool useXRefStream = false;
  bool useObjectStreams = false;
  bool compressPlainStreams = false;
  bool removeUnreferenced = false;

  double version() const { return version_; }
  int objectCount() const { return static_cast<int>(objects_.size()); }
  const std::vector<std::unique_ptr<XEditObj>>& objects() const { return objects_; }
  // The highest object number of the last save, and where its cross-reference section starts.
  int highestObjectNumber() const { return count_; }
  std::int64_t lastXRefOffset() const { return xrefPos_; }
  const std::string& id1() const { return id1_; }
  const std::string& id2() const { return id2_; }

 protected:
  virtual int loadObjects();
  // A content stream written into its page's dictionary cannot stand there in PDF syntax: it becomes an object of
  // its own, and the page names it.
  void moveOutDirectContents();
  virtual int writeHeader();
  virtual int writeBody(std::int64_t& end);
  virtual int writeXRef();
  virtual int writeTrailer(std::int64_t end);
  void numberObjects();
  // Values naming a retired object are written with the number of the object that took its place.
  void numberRetiredObjects();
  void sortObjects();

  // Shared by both writers.
  void releaseAll();
  int attachDocument(std::unique_ptr<PDFDoc> doc);
  void loadIdentifiers();
  XEditObj* addObject(std::unique_ptr<XEditObj> object);
  void removeObject(XEditObj* object);
  // Installs the output's cipher, which leaves the Encrypt dictionary's own object plain.
  void installCipher(int encryptObjectNum);
  // Drops the object streams and packing marks of a previous save.
  void dropWriterObjectStreams();
  // The source trailer's entries that the output carries, with keys named by skip and the registered keys left out.
  void writeSourceTrailerEntries(bool incremental);
  void writeRegisteredTrailerEntries();
  void writeIdentifiers();
  // The Flate-compressed rows of a cross-reference stream.
  bool compressRows(const std::vector<std::uint8_t>& rows, XBuffer& compressed);
  bool sourceEncrypted() const;
  // The live object the writer holds for the source trailer's Encrypt reference, or null.
  XEditObj* sourceEncryptObject() const;

  // Object streams and unreferenced-object removal.
  int markReachableObjects();
  void resetVisitMarks();
  int writeBodyPacked();
  XEditObj* buildObjectStream(const std::vector<XEditObj*>& batch);
  Object compressPlainStream(XEditObj& object);
  // The passes build their data in temporary block-cached streams, which spill to the scratch folder, so that no
  // batch needs its full size in memory.
  static constexpr int kTempBlocksInMemory = 102;
  static constexpr int kTempBlockSize = 10240;
  // Looked up once a save: every temporary stream of the save goes there.
  const std::optional<GString>& scratchFolder();
  std::optional<GString> tempStreamPath(int num, int gen);
  std::unique_ptr<CachedBlockStream> newTempStream(int num, int gen, int cipherMode);
  std::unique_ptr<CEncoder> openStreamWriter(std::unique_ptr<CachedBlockStream> stream, bool compress,
                                             DeflateState* deflate = nullptr);
  // What packing reuses from one object stream to the next; made on the first batch of a save. Null when its data
  // stream cannot be made.
  struct PackingScratch;
  PackingScratch* packingScratch();
  std::unique_ptr<Stream> finishStreamWriter(std::unique_ptr<CEncoder> chain);

  std::unique_ptr<PDFDoc> doc_;
  double version_ = 0.0;
  std::unique_ptr<XBuffer> out_;
  std::vector<std::unique_ptr<XEditObj>> objects_;
  // Objects that adopted ones replaced: out of the table, kept alive for the values that may still name them.
  std::vector<std::unique_ptr<XEditObj>> retired_;
  int count_ = 0;
  std::int64_t xrefPos_ = 0;
  std::vector<std::pair<std::string, XEditObj*>> trailerEntries_;
  std::string id1_, id2_;
  bool hadId_ = false;
  GString tempDir_;
  std::unique_ptr<XEncrypt> encrypt_;
  XEditObjStandardEncDict* encryptDict_ = nullptr;
  bool encryptionChosen_ = false;  // setEncryption decided the output's encryption
  bool refused_ = false;
  int nextNum_ = 0;
  int plainStreamCounter_ = 0;
  std::unique_ptr<OutputCipher> outputCipher_;
  // Where each packed object sits inside its object stream. Kept apart from outGen, which references to the
  // object write as its generation.
  std::unordered_map<const XEditObj*, int> packedIndex_;
  std::optional<std::optional<GString>> scratchFolder_;  // outer: looked up in this save
  std::unique_ptr<PackingScratch> packing_;

 private:
  mutable std::shared_mutex indexLock_;
  std::unordered_map<int, XEditObj*> index_;
};
