#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/compose/import/forwarding_marks.h"
#include "engine/core/base/ghash.h"
#include "engine/core/base/gstring.h"
#include "engine/core/edit/xbuffer.h"
#include "engine/core/object/object.h"

class CachedBlockStream;
class CCustomDataDict;
class Dict;
class CEncoder;
class Page;
class XRef;
struct PDFRectangle;
class CFileBlockCache;
class DeflatePool;
class PDFDoc;
class RefResolver;
class Stream;
class XEditObj;
class XVeltoIncrementalWriter;
class XVeltoWriter;
class XEditObjPrivateUpdateInfo;
class XFontWriter;

// The per-book edit context: binds the open document to the book's writer, owns the scratch storage in which new
// stream data is built (a shared spill cache and numbered temporary streams) and keeps prepared chains and streams
// under integer ids until a later step takes them. Every new stream is made through its chains: create, put,
// finish. It has no lock: every caller holds the document lock.
class XDocEdit {
 public:
  // What the id table holds (not owned).
  using Prepared = std::variant<std::monostate, CEncoder*, Stream*>;

  static constexpr int kFirstId = 1000;
  static constexpr int kSpillBlockSize = 1024;
  static constexpr int kTempBlockSize = 10240;

  // tempDir: the folder of scratch files, or null for the engine's temporary folder.
  explicit XDocEdit(const GString* tempDir = nullptr);
  ~XDocEdit();
  XDocEdit(const XDocEdit&) = delete;
  XDocEdit& operator=(const XDocEdit&) = delete;

  // Binds the writer (not owned; null detaches) and its document; the spill cache is made anew with cipherMode on
  // next use. 1.
  int attachWriter(XVeltoWriter* writer, PDFDoc* doc, int cipherMode);
  // Forgets writer, document and update record; the spill cache, the id table and the counters stay.
  void reset();

  GString getTempDir() const;
  PDFDoc* getDoc() const { return doc_; }
  // The document's table, or null.
  RefResolver* getDocXRef() const;
  XVeltoWriter* getWriter() const { return writer_; }
  // The fonts of the text written into the document; made when a writer is attached, null without one.
  XFontWriter* getFontWriter() const { return fontWriter_.get(); }
  int getCipherMode() const { return cipherMode_; }
  bool writesUpdateRecord() const { return updateRecordSwitch_ != 0; }
  XEditObj* getUpdateRecord() const { return updateRecord_; }
  void setUpdateRecord(XEditObj* record) { updateRecord_ = record; }

  // The shared spill cache, made on first use: 1024-byte blocks, 1 MiB in memory.
  std::shared_ptr<CFileBlockCache> getSpillCache();
  // A new readable and writable stream of length 0 over a block cache of its own with memMiB MiB in memory. dict:
  // the stream's dictionary, or none for a new empty one bound to the document (null without one).
  std::unique_ptr<CachedBlockStream> createTempStream(std::optional<Object> dict, int memMiB);
  // The begun head of a chain into a new stream on the spill cache; null when the stream fails at once. The
  // stream is owned by the chain's result (see CEncoder::finishChain). Compressed chains share a few deflate states.
  std::unique_ptr<CEncoder> createCacheWriter(std::optional<Object> dict, bool compress);

  // Registers a prepared chain or stream under the next id, taking it over (what nobody takes goes with the
  // context); the id.
  int addEncoder(Prepared object);
  // The object under the id, removed from the table; monostate when there is none.
  Prepared takeEncoder(int id);

  // Dictionaries for new streams: bound to the document's table, or a null value without a document.
  Object newStreamDict() const;

  // Writes the document that writer is attached to: into the named file (1 on success), or, without a name, into
  // a new temporary stream registered under the answered id. 0 on failure.
  int writeDocument(const GString* fileName, XVeltoWriter* writer);

  // Saving the book's changes as an incremental update, with the private update record when withRecord is set:
  // into the opened file, or into fileName, which then first receives the bytes of the file as it was opened.
  // Every save rewrites the whole update since opening at the same place. 1 on success, 0 with the files as they
  // were, kFileChanged with nothing written when another program changed the opened file since it was read or last
  // saved. appended: the records that the file carried after its end, written again after the update, where their
  // reader looks for them just before the final startxref.
  int writeUpdateInfo(const GString* fileName, bool withRecord, const CCustomDataDict* appended = nullptr);
  static constexpr int kFileChanged = -1;
  // Puts the update's length (with the following bytes that are appended after it), startxref and /Size into the
  // record's bytes inside the written update.
  void patchUpdateRecord(XVeltoIncrementalWriter& writer, XEditObjPrivateUpdateInfo& record, CachedBlockStream& update,
                         std::int64_t following);
  // Whether fileName names the document's own file: the same device and inode, whatever the spelling.
  bool isSameFile(const GString* fileName) const;

  // Makes object the catalog's /PieceInfo/<key>/Private, in place of the object an earlier save put there; the
  // object as the writer holds it, or null when the context keeps no private data.
  XEditObj* registerPrivateObject(std::string_view key, std::unique_ptr<XEditObj> object);
  // A value that an authoring tool stored for the book under /PieceInfo/DorodOdiziz/Private, or null.
  Object getPrivateValue(std::string_view name) const;
  // The writer's object of the document's interactive form dictionary, made on demand: the catalog's indirect
  // /AcroForm opened for change, else a new object holding its direct dictionary or << /Fields [] >>, which the
  // catalog then names. Null without a document and writer.
  XEditObj* getAcroForm();
  // Sets a text entry of the document information dictionary that the next save writes; 1, or 0 without a
  // document and writer.
  int setInfoEntry(std::string_view key, const GString& text);

  // Adds content drawn above the page's existing content: the first time, the old content is bracketed by a save
  // and a restore of the graphics state in streams of their own and the new content follows the restore; later
  // calls extend the last stream. pageDict is the page's dictionary, changed in place; the caller stores it. The
  // writer object that holds the new content, or null with the page as it was.
  XEditObj* appendPageContent(int page, Dict& pageDict, const GString& content);

  // A full writer over a second copy of the stored document (the file as opened, without unsaved changes, or the
  // named source), ready to write a copy without this program's private data; null when the document cannot be
  // opened or is encrypted and opened without owner rights.
  std::unique_ptr<XVeltoWriter> openCopyWriter(const GString* sourceName, const GString* password);
  // Writes a compacted full copy into target, or into a registered temporary stream without one: 1, the id, or 0.
  int writeFullCopy(const GString* sourceName, const GString* target, const GString* password = nullptr);
  // Writes the document with its changes as a whole new file into target, beside it and renamed over it: without
  // the objects that nothing references and without this program's private data, as the compacted copy, but
  // keeping the document's encryption and identifiers, and with the appended records (when given) after its end.
  // Nothing of an earlier revision remains in it. 1, or 0 with target as it was.
  int writeWholeFile(const GString& target, const CCustomDataDict* appended);
  // The second half of writeWholeFile: the file staged holds the document's bytes and changes.
  int writeCompactedFrom(const GString& staged, const GString& target, const CCustomDataDict* appended);

  // --- Copying objects and pages between documents (compose/import) ---

  // Dictionary keys an import leaves out or copies shallowly; only membership matters.
  using KeySet = std::set<std::string, std::less<>>;

  // Where the objects of each source document went during copies into this one.
  ForwardingMarks& forwarding() { return forwarding_; }

  // A deep copy of value, made for this document: every object reached becomes one new object, objects reached
  // twice are copied once, references to pages marked dropped become null, and stream data is copied undecoded.
  // Null when a stream's bytes could not all be copied (failed is then set when given).
  Object importObject(XRef* source, const Object& value, const KeySet* skip, const KeySet* shallow,
                      bool* failed = nullptr);
  // Arrays and dictionaries copied recursively (skipped keys left out), streams as null, everything else as it is.
  static Object shallowCopy(const Object& value, const KeySet* skip);
  // Adds to resources what the source page's ancestors define that resources lack; 1 when anything was added.
  int mergeInheritedResources(XRef* source, const Object& sourcePage, Object& resources);
  // Makes destination page n show page m of source (taken into its page range); 1, or 0.
  int copyPageOver(PDFDoc* source, int destPage, int sourcePage);
  // A new object holding a copy of the stream of this document; a reference to it, or null.
  Object duplicateStream(const Object& stream);
  // Gives the new page copies of the page's content streams; the number stored, or 0.
  int duplicateContents(const Object& pageDict, XEditObj* newPage);

  // --- Annotations and form fields of copied pages (compose/import) ---

  // One annotation of a page as the annotation list names it: a positive number and generation of an indirect
  // one, or -(index + 1) in the page's Annots array of a direct one.
  struct AnnotEntry {
    int num = 0;
    int gen = 0;
  };
  // Copies the listed annotations of the source page onto destination page n; the number copied, 1 for an empty
  // list, 0 on failure.
  int copyPageAnnots(PDFDoc* source, int destPage, int sourcePage, const std::vector<AnnotEntry>& annots);
  // Brings over the source's form fields whose widgets were copied; 1, or 0 without document, writer or source.
  int copyAcroForm(PDFDoc* source);
  // Places the marked fields of sourceFields into dest; the number placed.
  int copyFieldList(XRef* source, const Object& sourceFields, Object& dest, XEditObj* parent, const KeySet* skip);
  // Adds what source has and dest lacks, recursing into dictionaries both hold; the keys added at this level.
  int mergeDicts(XRef* source, const Object& sourceDict, Object& destDict, const KeySet* skip);
  int countForwardedFields(XRef* source, const Object& sourceForm);
  // 0 when a forwarded top-level source field has the name of a top-level destination field, else 1.
  int fieldNamesDisjoint(XRef* source, const Object& sourceForm, const Object& destForm);
  // Splits a merged field and widget into a field with the widget as its only kid; the new field, or null.
  XEditObj* splitWidget(int num, int gen);
  // Gives a page duplicated inside this document copies of the page's annotations; their number.
  int duplicateAnnots(const Object& pageDict, XEditObj* newPage);

  // --- The page tree (compose/page_tree) ---

  // Links the page object in after page position (0: first); 1, or 0.
  int insertPageNode(int position, int num, int gen);
  // Links the page objects in after page position, in their order, with one change of the tree; 1, or 0.
  int insertPageNodes(int position, const std::vector<Ref>& pages);
  // Unlinks page n from the tree (never the last page); 1, or 0.
  int removePageNode(int page);
  // Rebuilds the tree below node (null: the whole document, when its shape asks for it) over pages first to last
  // into groups of at most 100 and 10; 1, or 0 on a malformed catalog.
  int rebuildPageTree(XEditObj* node, int first, int last);
  // 1 when the subtree is to be rebuilt.
  int pageTreeNeedsRebuild(const Object& node, int depth, int* deepest);
  // Writes onto a page what it inherits from its present ancestors and would lose below another parent; the
  // page's object when anything was written, else null.
  XEditObj* preserveInheritedOnMove(Page* page, int num, int gen, int targetNum, int targetGen);
  // The first non-null value of key met walking up from node through Pages dictionaries; null when none.
  Object findInherited(std::string_view key, const Object& node);

  // --- Page content, forms and stamps (compose/content) ---

  // Adds content drawn below the page's existing content, bracketing the earlier content in a saved state once:
  // pageDict (page n's dictionary, changed in place; the caller stores it) gets the new /Contents. The last object
  // written, or null with the page as it was.
  XEditObj* prependPageContent(int page, Dict& pageDict, const GString& content);
  // A new form XObject over the content and the box; null without document and writer.
  XEditObj* createFormXObject(Object resources, const GString& content, double x0, double y0, double x1, double y1);
  // Page n of another file as a form XObject of this document; its object number, or 0.
  int importPageAsForm(const GString& fileName, int page);
  // Page n of source as a form XObject of this document; its object number, or 0.
  int pageToForm(int page, PDFDoc* source);
  // The other file, opened without a password with this context's temporary folder; null when it did not open.
  std::unique_ptr<PDFDoc> openOtherDocument(const GString& fileName);
  // A form that draws the text with the font writer; its object number, or 0. The needed size goes to width and
  // height out.
  int stampText(const std::u16string& text, const GString* fontName, int stroke, double* widthOut, double* heightOut,
                double r, double g, double b, double width, double height, double fontSize, double strokeWidth);
  // A form showing the image or form object at its natural size with the opacity; its object number, or 0.
  int createStampForm(int objectNum, double opacity);
  // 1 when the object is an image, with its size; 0 otherwise.
  int getImageInfo(int objectNum, int* width, int* height);
  // The begun head of a chain into a new image stream that the caller fills row by row; null on failure.
  std::unique_ptr<CEncoder> addImage(int width, int height, int bits, bool dct, const std::uint8_t* palette,
                                     int paletteCount, int softMaskNum);

 private:
  // The writer's object for the document information dictionary, made on demand; null without a writer.
  XEditObj* infoObject();

  int updateRecordSwitch_ = 1;
  XEditObj* updateRecord_ = nullptr;
  PDFDoc* doc_ = nullptr;
  int spillBudgetMiB_ = 1;
  int cipherMode_ = 0;
  std::shared_ptr<CFileBlockCache> spillCache_;
  std::shared_ptr<DeflatePool> deflatePool_;  // made with the first compressed chain
  int tempStreamCounter_ = 0;
  GIntHash<Prepared> ids_;
  int nextId_ = kFirstId;
  std::optional<GString> tempDir_;
  XVeltoWriter* writer_ = nullptr;
  std::unique_ptr<XFontWriter> fontWriter_;
  ForwardingMarks forwarding_;
};

// An output buffer whose bytes are appended to the stream (not owned) and whose reset empties it, so that a
// writer can write a whole file into a temporary stream.
std::unique_ptr<XBuffer> makeStreamOutputBuffer(CachedBlockStream& stream);
