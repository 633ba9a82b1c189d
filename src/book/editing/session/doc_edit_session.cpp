/*
 * Creates, edits and saves a PDF document through an editing context, the writer attached to it
 * and the document that writer serves. A session is first given a context by init; it then either
 * works on the document the context already has, or createNewDocument builds a one-page document
 * that the session owns and closes itself. Page operations lock the document, change copies of
 * dictionaries and hand the result to the writer, so the changes reach a file at a save. Export
 * and import share one path: blank pages are inserted, source pages are copied onto them, and the
 * page tree is rebuilt. Most operations answer 1 for success and 0 for failure.
 */
#include "book/editing/session/doc_edit_session.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "book/annots/list/annot_list.h"
#include "engine/compose/content/content_streams.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/import/forwarding_marks.h"
#include "engine/compose/import/import_support.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/crypto/random_source.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/page/page_attrs.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/file/temp_file.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/optcontent/ocgs.h"
#include "engine/core/text/pdf_date.h"
#include "engine/core/writer/incremental_writer.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

constexpr int kTemplateStreamMiB = 1;
constexpr const char* kTemplateDate = "D:20110807152334+09'00'";

// Without a document the returned lock holds nothing, so callers need no separate case.
std::unique_lock<PDFDoc> lockDocument(PDFDoc* doc) {
  return doc ? std::unique_lock<PDFDoc>(*doc) : std::unique_lock<PDFDoc>();
}

// The page's dictionary as the writer holds it, with the writer's object.
struct PageObject {
  // Null when the page, its writer object or its dictionary is missing, so testing this one field
  // is enough before using the others.
  XEditObj* object = nullptr;
  Page* page = nullptr;
  Ref ref{0, 0};
  Object dict;
};

PageObject pageObject(PDFDoc& doc, XVeltoWriter& writer, int page) {
  PageObject out;
  Catalog* catalog = doc.getCatalog();
  out.page = catalog->getPage(page);
  out.ref = catalog->getPageRef(page);
  out.object = writer.getObject(out.ref.num, out.ref.gen);
  if (out.object) out.dict = out.object->currentValue();
  if (!out.page || !out.object || !out.dict.isDict()) out.object = nullptr;
  return out;
}

// Corner order is x1, y1, x2, y2, as a PDF rectangle lists them.
Object rectArray(const PDFRectangle& rect, RefResolver* xref) {
  Object array = Object::array(xref);
  for (const double v : {rect.x1, rect.y1, rect.x2, rect.y2}) array.arrayAdd(Object::real(v));
  return array;
}

// A page without content with the boxes and rotation of the given page.
Object blankPageLike(PDFDoc& doc, int like) {
  XRef* xref = doc.getXRef();
  // Boxes and rotation are read through the page object and written on the new page itself, so it
  // does not depend on what a parent node passes down.
  Page* model = doc.getCatalog()->getPage(like);
  Object page = Object::dict(xref);
  page.dictAdd("Type", Object::name("Page"));
  if (model) {
    page.dictAdd("MediaBox", rectArray(model->getMediaBox(), xref));
    page.dictAdd("CropBox", rectArray(model->getCropBox(), xref));
    page.dictAdd("Rotate", Object::integer(model->getRotate()));
  }
  Object procSet = Object::array(xref);
  procSet.arrayAdd(Object::name("PDF"));
  Object resources = Object::dict(xref);
  resources.dictAdd("ProcSet", std::move(procSet));
  page.dictAdd("Resources", std::move(resources));
  return page;
}

// Inserts count blank pages after page position in one change of the tree; their objects, or empty on failure.
std::vector<Ref> insertBlankPages(XDocEdit& edit, PDFDoc& doc, XVeltoWriter& writer, int position, int count) {
  std::vector<Ref> pages;
  if (count <= 0) return pages;
  // Position 0 means before the first page; page 1 then serves as the model.
  const int like = std::max(position, 1);
  for (int i = 0; i < count; ++i) pages.push_back(writer.newObject(blankPageLike(doc, like))->getRef());
  // If the tree refuses the pages, the objects just made are deleted again, so no orphan pages
  // stay in the writer. An empty result also comes from a count of zero, so callers that read
  // empty as failure must ask for at least one page.
  if (edit.insertPageNodes(position, pages) != 1) {
    for (const Ref& ref : pages) writer.deleteObject(ref.num, ref.gen);
    pages.clear();
  }
  return pages;
}

// The annotations of a source page as the annotation list collects them, every subtype; widgets counts the form
// fields among them.
std::vector<XDocEdit::AnnotEntry> pageAnnotEntries(PDFDoc& doc, int page, int& widgets) {
  std::vector<XDocEdit::AnnotEntry> out;
  int pageWidgets = 0;
  for (const Ref& ref : CPDFAnnotList::CollectPageAnnots(&doc, page, nullptr, nullptr, "ALL ", nullptr, &pageWidgets)) {
    out.push_back(ref.num < 0 ? XDocEdit::AnnotEntry{ref.num, 0} : XDocEdit::AnnotEntry{ref.num, ref.gen});
  }
  // Added to the caller's total, not assigned, so copyPagesOnto can sum over several pages.
  widgets += pageWidgets;
  return out;
}

// The source pages that the (first, last) pairs name, in order, each pair taken into 1..pageCount; empty when a
// pair runs backwards.
std::optional<std::vector<int>> pagesOfRanges(const std::vector<int>& ranges, int pageCount) {
  // With 10 pages, the pairs 0,3 and 9,0 give 1, 2, 3, 9, 10: zero or less means the first page as
  // a start and the last page as an end. A pair of 12,15 gives page 10, and 5,2 fails the whole
  // list. Overlapping pairs repeat their pages, and a last value without a partner is ignored.
  std::vector<int> pages;
  for (std::size_t i = 0; i + 1 < ranges.size(); i += 2) {
    int first = ranges[i] <= 0 ? 1 : std::min(ranges[i], pageCount);
    int last = ranges[i + 1] <= 0 || ranges[i + 1] > pageCount ? pageCount : ranges[i + 1];
    if (first > last) return std::nullopt;
    for (int p = first; p <= last; ++p) pages.push_back(p);
  }
  return pages;
}

// The reference to where a source object went in the destination, or null when it was not copied.
Object forwardedRef(XDocEdit& edit, XRef* source, const Object& sourceRef) {
  if (!sourceRef.isRef()) return Object::null();
  const ForwardingMarks::Mark mark = edit.forwarding().get(source, sourceRef.getRefNum());
  if (!mark.copied()) return Object::null();
  // A mark with a generation is already a complete reference. A negative generation means the copy
  // has to be named through the writer's own object.
  if (mark.gen >= 0) return Object::ref(mark.num, mark.gen);
  XEditObj* object = edit.getWriter()->findObject(mark.num);
  return object ? Object::editObj(object) : Object::null();
}

bool arrayHoldsRef(const Object& array, const Object& ref) {
  for (int i = 0; i < array.arrayGetLength(); ++i) {
    // Compares object numbers alone; generations play no part.
    if (indirectNum(array.arrayGetNF(i)) == indirectNum(ref)) return true;
  }
  return false;
}

// Whether the group starts hidden under the configuration: named in /OFF, or, with the base state /OFF, not named
// in /ON.
bool startsHidden(const Object& config, const Object& group) {
  // With a base state of OFF, a group listed in ON starts visible and an unlisted one hidden. With
  // any other base state, a group listed in OFF starts hidden and an unlisted one visible.
  const bool baseOff = config.dictLookup("BaseState").isName("OFF");
  const Object named = config.dictLookup(baseOff ? "ON" : "OFF");
  const bool listed = named.isArray() && arrayHoldsRef(named, group);
  return baseOff ? !listed : listed;
}

// The array under key of dict, copied for change, or a new one.
Object arrayFor(const Object& dict, const char* key, RefResolver* xref) {
  const Object held = dict.dictLookup(key);
  return held.isArray() ? copyArray(held) : Object::array(xref);
}

// Registers the optional-content groups that came over with copied pages in the destination's catalog, each with
// the state it starts in at the source, so that a layer hidden there stays hidden.
void registerCopiedLayers(XDocEdit& edit, PDFDoc& source) {
  // Works on copies of the properties, the configuration and their arrays, and stores them at the
  // end in one replacement. It reads the forwarding marks of the page copy, so it must run before
  // those are reset.
  PDFDoc* dest = edit.getDoc();
  XVeltoWriter* writer = edit.getWriter();
  XRef* from = source.getXRef();
  const Object sourceProps = from->fetch(from->getRootNum(), from->getRootGen()).dictLookup("OCProperties");
  const Object sourceGroups = sourceProps.dictLookup("OCGs");
  if (!sourceGroups.isArray() || !dest || !writer) return;
  const Object sourceConfig = sourceProps.dictLookup("D");
  XRef* xref = dest->getXRef();
  XEditObj* catalog = writer->getObject(xref->getRootNum(), xref->getRootGen());
  if (!catalog || !catalog->currentValue().isDict()) return;
  // Properties held in an object of their own are changed there.
  const Object entry = catalog->currentValue().dictLookupNF("OCProperties");
  XEditObj* propsObject = modifiableObject(*writer, entry);
  const Object held = propsObject ? propsObject->currentValue() : entry;
  Object props = held.isDict() ? copyDict(held) : Object::dict(xref);
  Object config = props.dictLookup("D");
  config = config.isDict() ? copyDict(config) : Object::dict(xref);
  const bool destBaseOff = config.dictLookup("BaseState").isName("OFF");
  Object groups = arrayFor(props, "OCGs", xref);
  Object states = arrayFor(config, destBaseOff ? "ON" : "OFF", xref);
  Object order = config.dictLookup("Order");
  if (order.isArray()) order = copyArray(order);
  bool added = false;
  for (int i = 0; i < sourceGroups.arrayGetLength(); ++i) {
    const Object sourceRef = sourceGroups.arrayGetNF(i);
    const Object ref = forwardedRef(edit, from, sourceRef);
    // Groups that no copied page brought along are skipped, and so are groups the destination
    // lists already, which keep their present state.
    if (ref.isNull() || arrayHoldsRef(groups, ref)) continue;
    groups.arrayAdd(ref.copy());
    const bool hidden = startsHidden(sourceConfig, sourceRef);
    // Under a base state of /OFF the visible groups are the ones listed, otherwise the hidden ones.
    if (hidden != destBaseOff) states.arrayAdd(ref.copy());
    // The open document shows the group in that state from now on, not only once it is read again.
    if (OCGs* live = dest->getOptionalContent(); live && live->getMembership(ref)) {
      if (OptionalContentGroup* group = live->findOCG(indirectKeyOf(ref))) group->setState(!hidden);
    }
    // Order is extended when the destination has one, but not created.
    if (order.isArray()) order.arrayAdd(ref.copy());
    added = true;
  }
  // With no new group the catalog stays untouched.
  if (!added) return;
  if (states.arrayGetLength() > 0) config.getDict()->set(destBaseOff ? "ON" : "OFF", std::move(states));
  if (order.isArray()) config.getDict()->set("Order", std::move(order));
  props.getDict()->set("OCGs", std::move(groups));
  props.getDict()->set("D", std::move(config));
  // When the properties are an object of their own, the catalog's reference to it stays valid, so
  // replacing that object is enough. Otherwise they sit inside the catalog, and the catalog itself
  // is replaced.
  if (propsObject) {
    replaceObjectValue(*propsObject, std::move(props));
    return;
  }
  Object catalogDict = copyDict(catalog->currentValue());
  catalogDict.getDict()->set("OCProperties", std::move(props));
  replaceObjectValue(*catalog, std::move(catalogDict));
}

// Copies the source pages onto the destination pages from firstDest on: contents, then annotations, then the
// fields. 1, or 0 at the first failure.
int copyPagesOnto(XDocEdit& edit, PDFDoc& source, int firstDest, const std::vector<int>& pages) {
  // Clears marks from earlier copies, so that the marks registerCopiedLayers reads come from this
  // one. They are cleared once more at the end, after their last use.
  edit.forwarding().reset(source.getXRef());
  int ok = 1;
  for (std::size_t i = 0; ok && i < pages.size(); ++i) {
    ok = edit.copyPageOver(&source, firstDest + static_cast<int>(i), pages[i]) == 1;
  }
  int widgets = 0;
  // A second pass over the same pages, so annotations are copied once all page contents are in
  // place. The pass also counts the form fields, which decides whether the form is copied.
  for (std::size_t i = 0; ok && i < pages.size(); ++i) {
    const std::vector<XDocEdit::AnnotEntry> annots = pageAnnotEntries(source, pages[i], widgets);
    if (annots.empty()) continue;
    ok = edit.copyPageAnnots(&source, firstDest + static_cast<int>(i), pages[i], annots) >= 1;
  }
  if (ok && widgets > 0) ok = edit.copyAcroForm(&source) == 1;
  if (ok) registerCopiedLayers(edit, source);
  edit.forwarding().reset(source.getXRef());
  return ok;
}

}  // namespace

// Combines the bits unsigned and converts to int at the end. The 0x200 bit is set whatever the
// caller allows: printing alone adds 0x4, 0x800 and 0x200, together 0xA04, to the base.
int XDocEditSession::permissionFlags(bool allowPrint, bool allowCopy, bool allowAnnotate) {
  std::uint32_t flags = static_cast<std::uint32_t>(kBasePermissions);
  if (allowPrint) flags |= 0x4u | 0x800u;
  if (allowCopy) flags |= 0x10u;
  if (allowAnnotate) flags |= 0x20u | 0x100u;
  flags |= 0x200u;
  return static_cast<int>(flags);
}

// Builds a complete one-page file as text. Each object's offset is noted as it is appended, so the
// objects may stand in any order while the cross-reference table lists them by number. The ids are
// placed between angle brackets and must be hex digits; the date goes into a literal string.
std::string XDocEditSession::newDocumentTemplate(const std::string& id1, const std::string& id2,
                                                 const std::string& date) {
  std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\r\n";
  std::vector<std::size_t> offsets(7, 0);
  const auto object = [&](int num, const std::string& body) {
    offsets[num] = out.size();
    out += std::to_string(num) + " 0 obj\n" + body + "\nendobj\n";
  };
  object(3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 595.2 841.92]/Contents 4 0 R/Resources 5 0 R>>");
  // Length 4 counts the bytes q, newline, Q, newline; the line end before endstream is not part of
  // the data. A change to the content must change the number too.
  object(4, "<</Length 4>>\nstream\r\nq\nQ\n\r\nendstream");
  object(5, "<</ProcSet[/PDF]>>");
  object(2, "<</Type/Pages/Count 1/Kids[3 0 R]>>");
  object(1, "<</Type/Catalog/Pages 2 0 R>>");
  object(6, "<</Creator(Velto Maker)/ModDate(" + date + ")/Producer(Velto Maker)/CreationDate(" + date + ")>>");
  // Taken before the table is appended, because startxref must give the offset of the word xref
  // itself.
  const std::size_t xref = out.size();
  out += "xref\n0 7 \n0000000000 65535 f\r\n";
  for (int num = 1; num <= 6; ++num) {
    // A table entry is exactly 20 bytes: 10 digits, a space, 5 digits, a space, the letter and a
    // two-byte line end. The 21st byte holds the terminator snprintf writes.
    char entry[21];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", offsets[num]);
    out += entry;
  }
  out += "trailer\n<</Size 7/Info 6 0 R/Root 1 0 R/ID[<" + id1 + "><" + id2 + ">]>>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

XDocEditSession::XDocEditSession() = default;

XDocEditSession::~XDocEditSession() { release(); }

// Lets go of whatever the session held before. The document is taken over only if the context has
// a writer; with neither, an owned context is ready for createNewDocument. A document that comes
// with the context is not closed by the session.
void XDocEditSession::init(XDocEdit* context, bool ownsContext) {
  release();
  if (ownsContext) ownContext_.reset(context);
  context_ = context;
  ownsDocument_ = false;
  incremental_ = true;
  writer_ = context ? context->getWriter() : nullptr;
  doc_ = writer_ ? context->getDoc() : nullptr;
}

// Ownership passes to the other init, which stores the pointer in ownContext_.
void XDocEditSession::init(std::unique_ptr<XDocEdit> context) { init(context.release(), true); }

void XDocEditSession::release() {
  // Must come before the context is freed, because closeDocument still calls reset on it.
  if (ownsDocument_) closeDocument();
  ownContext_.reset();
  context_ = nullptr;
  writer_ = nullptr;
  doc_ = nullptr;
}

// Needs a context the session owns and nothing open in it. The session's own fields are set after
// the writer has accepted the document, so a failure up to there leaves the session without a
// document and the locals clean up.
int XDocEditSession::createNewDocument(bool incremental) {
  if (!context_ || !ownContext_ || doc_ || writer_) return 0;
  // Without a random id, 32 zeros take its place, so the trailer still gets two hex strings of 16
  // bytes.
  const std::string id1 = makeRandomId().value_or(std::string(32, '0'));
  const std::string id2 = makeRandomId().value_or(std::string(32, '0'));
  const std::string bytes = newDocumentTemplate(id1, id2, kTemplateDate);
  std::unique_ptr<CachedBlockStream> stream = context_->createTempStream(Object::null(), kTemplateStreamMiB);
  if (!stream || !stream->isOk()) return 0;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (stream->writeBytes(std::span(data, bytes.size())) != static_cast<std::int64_t>(bytes.size())) return 0;
  // Writing left the position at the end; reading the document starts from the beginning.
  stream->setPos(0);
  const GString folder = context_->getTempDir();
  auto doc = std::make_unique<PDFDoc>(std::move(stream), nullptr, &folder);
  if (!doc->isOk()) return 0;
  std::unique_ptr<XVeltoWriter> writer;
  if (incremental) {
    writer = std::make_unique<XVeltoIncrementalWriter>(static_cast<std::int64_t>(bytes.size()));
  } else {
    writer = std::make_unique<XVeltoWriter>();
  }
  writer->setTempDir(folder);
  // The plain pointers are taken before attach, which takes over the unique_ptr; they are needed
  // afterwards to connect the writer and the context.
  PDFDoc* raw = doc.get();
  XRef* xref = doc->getXRef();
  if (writer->attach(std::move(doc)) != XVeltoWriter::kOk) return 0;
  xref->setWriter(writer.get());
  context_->attachWriter(writer.get(), raw, 0);
  ownWriter_ = std::move(writer);
  writer_ = ownWriter_.get();
  doc_ = raw;
  ownsDocument_ = true;
  incremental_ = incremental;
  const GString now = currentPDFDate();
  // The template was built with a fixed date, so both dates are set to the current time here.
  context_->setInfoEntry("ModDate", now);
  context_->setInfoEntry("CreationDate", now);
  return 1;
}

// The order matters. The cross-reference table drops its pointer to the writer first, then the
// document is taken out of the writer so that it outlives both the writer and the context's reset,
// and is destroyed last. For a document the session does not own this does nothing and returns 0.
int XDocEditSession::closeDocument() {
  if (!ownsDocument_ || !ownWriter_) return 0;
  if (doc_) doc_->getXRef()->setWriter(nullptr);
  std::unique_ptr<PDFDoc> doc = ownWriter_->detachDocument();
  ownWriter_.reset();
  if (context_) context_->reset();
  doc.reset();
  doc_ = nullptr;
  writer_ = nullptr;
  ownsDocument_ = false;
  return 1;
}

int XDocEditSession::save(const GString* fileName) {
  if (!context_) return 0;
  // In incremental mode the context writes the update, and a null file name is passed on to it. A
  // full save needs both a name and a writer.
  if (incremental_) return context_->writeUpdateInfo(fileName, false);
  if (!fileName || !writer_) return 0;
  return writer_->saveToFile(*fileName) == XVeltoWriter::kOk ? 1 : 0;
}

// Returns 0 on every path, so the result says nothing about success. An empty password counts as
// none, and with neither password the writer is set to no encryption.
int XDocEditSession::setSecurity(XVeltoWriter* writer, const GString* userPassword, const GString* ownerPassword,
                                 bool allowPrint, bool allowCopy, bool allowAnnotate, int method, bool freshIds) {
  if (!writer) return 0;
  if (userPassword && userPassword->empty()) userPassword = nullptr;
  if (ownerPassword && ownerPassword->empty()) ownerPassword = nullptr;
  if (!userPassword && !ownerPassword) {
    writer->setEncryption(128, 0, nullptr, nullptr, 3, false);
    return 0;
  }
  // Methods below 3 are raised to 3: 2 becomes 3, while 4 stays 4.
  writer->setEncryption(128, permissionFlags(allowPrint, allowCopy, allowAnnotate), ownerPassword, userPassword,
                        std::max(method, 3), freshIds);
  return 0;
}

int XDocEditSession::saveSecuredCopy(const GString* sourceFile, const GString* sourcePassword, const GString* target,
                                     const GString* userPassword, const GString* ownerPassword, bool allowPrint,
                                     bool allowCopy, bool allowAnnotate, int method, bool freshIds) {
  if (!context_) return 0;
  // A null source file means the open document is copied, so it stays locked until the copy has
  // been written. A separate source file needs no lock on it.
  std::unique_lock<PDFDoc> lock = sourceFile ? std::unique_lock<PDFDoc>() : lockDocument(doc_);
  std::unique_ptr<XVeltoWriter> writer = context_->openCopyWriter(sourceFile, sourcePassword);
  if (!writer) return 0;
  setSecurity(writer.get(), userPassword, ownerPassword, allowPrint, allowCopy, allowAnnotate, method, freshIds);
  writer->removeUnreferenced = true;
  return context_->writeDocument(target, writer.get());
}

int XDocEditSession::saveCompactedCopy(const GString& target) {
  if (!context_ || !doc_ || target.empty()) return 0;
  const GString folder = context_->getTempDir();
  // The session's address goes into the name, which tells apart sessions that share a temporary
  // folder.
  const GString staged = makeTempFileName(folder.str(), "_compacted_", reinterpret_cast<std::uintptr_t>(this));
  int ok;
  {
    // Held just for the staged save; the full copy afterwards reads the staged file, not the open
    // document.
    std::unique_lock<PDFDoc> lock = lockDocument(doc_);
    ok = save(&staged);
  }
  // The copy is written beside the target and renamed over it, so a failure leaves the target as it was.
  if (ok == 1) ok = context_->writeFullCopy(&staged, &target);
  std::error_code ignored;
  // Runs after failures as well. An error in removing the staged file does not change the result.
  std::filesystem::remove(std::filesystem::path(staged.str()), ignored);
  return ok == 1 ? 1 : 0;
}

int XDocEditSession::placeXObject(int objectNum, int page, int rotation, double x, double y) {
  if (!doc_ || !writer_ || !context_ || objectNum <= 0) return 0;
  std::unique_lock<PDFDoc> lock = lockDocument(doc_);
  const int count = doc_->getCatalog()->getNumPages();
  if (page < 1 || page > count) return 0;
  PageObject target = pageObject(*doc_, *writer_, page);
  XRef* xref = doc_->getXRef();
  // Any object of the document: one made for this placement, or an image or form the file has already.
  const Object placed = objectRef(*context_, objectNum);
  const Object value = placed.fetch(xref);
  if (!target.object || !value.isStream()) return 0;
  Object dict = copyDict(target.dict);
  // A page that inherits its resources starts from a copy of them, so that it keeps its fonts and images.
  Object resources = dict.dictLookup("Resources");
  if (!resources.isDict()) resources = getPageResourcesDict(*target.page);
  resources = resources.isDict() ? copyDict(resources) : Object::dict(xref);
  Object xObjects = resources.dictLookup("XObject");
  xObjects = xObjects.isDict() ? copyDict(xObjects) : Object::dict(xref);
  const bool image = value.streamGetDict() && value.streamGetDict()->lookup("Subtype").isName("Image");
  const char* prefix = image ? "Im" : "Fm";
  std::string name = prefix + std::to_string(objectNum);
  // Object 12 as an image becomes Im12; if that name is taken, Im12_0 is tried, then Im12_1, and
  // so on. Existing content that uses a taken name therefore keeps drawing its own object.
  for (int counter = 0; !xObjects.dictLookupNF(name).isNone() && !xObjects.dictLookupNF(name).isNull(); ++counter) {
    name = prefix + std::to_string(objectNum) + "_" + std::to_string(counter);
  }
  xObjects.getDict()->set(name, placed);
  GString content("q ");
  // The point x, y is where the object's origin lands. At 90 the matrix sends the object's point
  // 1,0 to x, y+1 and its point 0,1 to x-1, y, a counterclockwise turn. Any value other than 90,
  // 180 or 270 places the object unrotated, -90 and 450 included.
  switch (rotation) {
    case 90:
      content.appendf("0 1 -1 0 {0:.4f} {1:.4f} cm ", x, y);
      break;
    case 180:
      content.appendf("-1 0 0 -1 {0:.4f} {1:.4f} cm ", x, y);
      break;
    case 270:
      content.appendf("0 -1 1 0 {0:.4f} {1:.4f} cm ", x, y);
      break;
    default:
      content.appendf("1 0 0 1 {0:.4f} {1:.4f} cm ", x, y);
      break;
  }
  content.append("/" + name + " Do Q\n");
  // Up to here this method has changed local copies alone, so on failure it returns without
  // storing the new resources or page dictionary.
  if (!context_->appendPageContent(page, *dict.getDict(), content)) return 0;
  resources.getDict()->set("XObject", std::move(xObjects));
  dict.getDict()->set("Resources", resources.copy());
  // The open page gets the new resources too, so it can find the name that the appended content
  // draws.
  SetPageResources(*target.page, resources);
  forgetRecordedContent(*doc_, page);
  replaceObjectValue(*target.object, std::move(dict));
  return 1;
}

int XDocEditSession::rotatePage(int rotation, int page) {
  if (!doc_ || !writer_) return 0;
  std::unique_lock<PDFDoc> lock = lockDocument(doc_);
  const int count = doc_->getCatalog()->getNumPages();
  if (count < 1) return 0;
  page = std::clamp(page, 1, count);
  // The rotation is absolute, not added to the present one. It is brought into 0..359 and rounded
  // down to a quarter turn: -90 becomes 270, 450 becomes 90, and 100 becomes 90.
  rotation %= 360;
  if (rotation < 0) rotation += 360;
  rotation -= rotation % 90;
  PageObject target = pageObject(*doc_, *writer_, page);
  if (!target.object) return 0;
  if (rotation != target.page->getRotate()) {
    Object dict = copyDict(target.dict);
    dict.getDict()->set("Rotate", Object::integer(rotation));
    // Comes before the replacement, which moves the dictionary away.
    refreshEnginePage(*target.page, doc_->getXRef(), dict);
    replaceObjectValue(*target.object, std::move(dict));
  }
  return 1;
}

int XDocEditSession::deletePage(int page) {
  if (!doc_ || !writer_ || !context_) return 0;
  std::unique_lock<PDFDoc> lock = lockDocument(doc_);
  const int count = doc_->getCatalog()->getNumPages();
  // The last remaining page cannot be deleted. Other page numbers are clamped, so 99 in a document
  // of 5 pages deletes page 5.
  if (count <= 1) return 0;
  page = std::clamp(page, 1, count);
  // Read before the removal, after which the same number would name the following page. The object
  // is deleted once the tree has let go of it.
  const Ref ref = doc_->getCatalog()->getPageRef(page);
  const int result = context_->removePageNode(page);
  if (result > 0) writer_->deleteObject(ref.num, ref.gen);
  return result;
}

int XDocEditSession::insertBlankPage(int position) {
  if (!doc_ || !writer_ || !context_) return 0;
  std::unique_lock<PDFDoc> lock = lockDocument(doc_);
  const int count = doc_->getCatalog()->getNumPages();
  if (count < 1) return 0;
  // 0 inserts before the first page, and the page count appends after the last one.
  position = std::clamp(position, 0, count);
  return insertBlankPages(*context_, *doc_, *writer_, position, 1).empty() ? 0 : 1;
}

int XDocEditSession::movePage(int from, int to) {
  if (!doc_ || !writer_ || !context_) return 0;
  std::unique_lock<PDFDoc> lock = lockDocument(doc_);
  Catalog* catalog = doc_->getCatalog();
  const int count = catalog->getNumPages();
  if (count < 1) return 0;
  from = std::clamp(from, 1, count);
  to = std::clamp(to, 0, count);
  // The page would land where it already is, so nothing is changed and 0 is returned.
  if (to == from || to == from - 1) return 0;
  const Ref ref = catalog->getPageRef(from);
  const Ref target = catalog->getPageRef(std::max(to, 1));
  // Done while the page still hangs in its old place, because what it inherits there can no longer
  // be looked up through its parents once it is removed.
  context_->preserveInheritedOnMove(catalog->getPage(from), ref.num, ref.gen, target.num, target.gen);
  if (context_->removePageNode(from) != 1) return 0;
  // Removing the page shifts the later ones down by one. Moving page 2 after page 4 of 5 therefore
  // inserts after position 3 and gives 1, 3, 4, 2, 5; moving page 4 after page 1 needs no
  // correction.
  return context_->insertPageNode(from < to ? to - 1 : to, ref.num, ref.gen);
}

int XDocEditSession::copyPage(int from, int to) {
  if (!doc_ || !writer_ || !context_) return 0;
  std::unique_lock<PDFDoc> lock = lockDocument(doc_);
  Catalog* catalog = doc_->getCatalog();
  const int count = catalog->getNumPages();
  if (count < 1) return 0;
  from = std::clamp(from, 1, count);
  to = std::clamp(to, 0, count);
  PageObject source = pageObject(*doc_, *writer_, from);
  if (!source.object) return 0;
  XEditObj* copy = writer_->newObject(copyDict(source.dict));
  // The copy hangs beside page to: what the source inherits where it is now is written onto the copy first.
  const Ref beside = catalog->getPageRef(std::max(to, 1));
  context_->preserveInheritedOnMove(source.page, copy->num, copy->gen, beside.num, beside.gen);
  // A page without content (a blank page) is copied as it is; content that yields no stream is not copied.
  const Object contents = source.dict.dictLookupNF("Contents");
  const bool hasContents = !contents.isNone() && !contents.isNull();
  if (hasContents && context_->duplicateContents(source.dict, copy) < 1) {
    // The copy is not in the page tree yet, so deleting its object is enough to undo it.
    writer_->deleteObject(copy->num, copy->gen);
    return 0;
  }
  // The result is not checked: a page whose annotations cannot be duplicated is still inserted.
  context_->duplicateAnnots(source.dict, copy);
  return context_->insertPageNode(to, copy->num, copy->gen);
}

int XDocEditSession::exportPages(const std::vector<int>& ranges, const GString* target) {
  // Set to true further down when the ranges name no page or one runs backwards. Other failures
  // return 0 with it false, which lets a caller tell the two apart.
  refusedExport_ = false;
  if (!doc_ || !writer_ || !context_) return 0;
  std::optional<std::vector<int>> pages;
  if (ranges.size() >= 2) {
    std::unique_lock<PDFDoc> lock = lockDocument(doc_);
    pages = pagesOfRanges(ranges, doc_->getCatalog()->getNumPages());
  }
  if (!pages || pages->empty()) {
    refusedExport_ = true;
    return 0;
  }
  const GString folder = context_->getTempDir();
  // A separate session with a context of its own; it closes its document and frees both when this
  // method returns.
  XDocEditSession out;
  out.init(std::make_unique<XDocEdit>(&folder));
  if (out.createNewDocument(false) != 1) return 0;
  XDocEdit& edit = *out.context();
  // The new document already has one page, so one fewer is inserted. A single page skips the call,
  // because insertBlankPages answers a count of zero with an empty list, which would look like a
  // failure here.
  if (pages->size() > 1 &&
      insertBlankPages(edit, *out.document(), *out.writer(), 1, static_cast<int>(pages->size()) - 1).empty()) {
    return 0;
  }
  int ok;
  {
    std::unique_lock<PDFDoc> lock = lockDocument(doc_);
    ok = copyPagesOnto(edit, *doc_, 1, *pages);
  }
  // Without a target, the finished document is written through this session's context instead of
  // saved by the new session.
  if (!ok || edit.rebuildPageTree(nullptr, 0, 0) != 1) return 0;
  if (target) return out.save(target);
  return context_->writeDocument(nullptr, out.writer());
}

int XDocEditSession::importPages(const GString& fileName, int position, const std::vector<int>* ranges) {
  if (!doc_ || !writer_ || !context_ || fileName.empty()) return 0;
  if (doc_->getCatalog()->getNumPages() < 1) return 0;
  std::unique_ptr<PDFDoc> source = context_->openOtherDocument(fileName);
  if (!source) return 0;
  const int sourceCount = source->getCatalog()->getNumPages();
  std::optional<std::vector<int>> pages;
  // A missing list, or one with fewer than two values, means all pages of the source.
  if (ranges && ranges->size() >= 2) {
    pages = pagesOfRanges(*ranges, sourceCount);
  } else {
    pages.emplace();
    for (int p = 1; p <= sourceCount; ++p) pages->push_back(p);
  }
  if (!pages || pages->empty()) return 0;
  std::unique_lock<PDFDoc> lock = lockDocument(doc_);
  position = std::clamp(position, 0, doc_->getCatalog()->getNumPages());
  const std::vector<Ref> inserted =
      insertBlankPages(*context_, *doc_, *writer_, position, static_cast<int>(pages->size()));
  if (inserted.empty()) return 0;
  // The blank pages follow position, so copying starts at position + 1: with position 3 and two
  // pages, they fill pages 4 and 5.
  const bool copied = copyPagesOnto(*context_, *source, position + 1, *pages) == 1;
  const bool ok = copied && context_->rebuildPageTree(nullptr, 0, 0) == 1;
  if (!ok) {
    // The pages inserted for the copy go again, so the page numbering stays as it was. When the copy itself
    // failed, nothing outside the new pages names the objects made for them since the first one: they go too, so
    // that no half-copied page reaches the next save.
    bool unlinked = true;
    for (const Ref& ref : inserted) {
      // Looked up by reference each time, since every removal shifts the numbers of the pages
      // behind it.
      const int page = doc_->getCatalog()->findPage(ref.num, ref.gen);
      if (page > 0 && context_->removePageNode(page) == 1) {
        writer_->deleteObject(ref.num, ref.gen);
      } else {
        unlinked = false;
      }
    }
    // When the copy succeeded and just the rebuild failed, the copied objects stay, because the
    // form or the layers registered in the catalog may name them by now. They also stay if a page
    // could not be unlinked, since that page still uses them.
    if (unlinked && !copied) {
      // Goes up from the first inserted page's number to the first number the writer does not
      // know. The state test spares objects that are not new.
      for (int num = inserted.front().num; XEditObj* object = writer_->findObject(num); ++num) {
        if (object->state == XEditObj::kNew) writer_->deleteObject(num, -1);
      }
    }
  }
  return ok ? 1 : 0;
}
