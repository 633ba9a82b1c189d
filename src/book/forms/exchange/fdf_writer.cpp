/*
 * Builds an FDF file from a list of numbered objects and writes it as header, body and trailer.
 * Construction parses a built-in text into an FDFDoc, and loadObjects wraps each number of its
 * table in an XEditObj kept in objects_; attach does the same for a caller's document. The setters
 * then edit the FDF dictionary inside the catalog object, while addAnnot appends further objects.
 * Writing settles the identifiers first, then numbers all objects, then lets each write itself.
 * catalog_ is a plain pointer into objects_, so it must be reset whenever that list is emptied.
 */
#include "book/forms/exchange/fdf_writer.h"

#include <charconv>
#include <span>
#include <utility>

#include "book/forms/exchange/fdf_doc.h"
#include "engine/core/crypto/random_source.h"
#include "engine/core/document/save/file_replacement.h"
#include "engine/core/edit/xbuffer.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/core/text/text_string.h"
#include "engine/core/xref/xref.h"

namespace {

// The file every writer starts from: a header, the marker comment that tells transfer programs the file is binary,
// and a catalog with an empty FDF dictionary. It has no cross-reference table; the reader rebuilds one.
constexpr std::string_view kTemplate =
    "%FDF-1.4\n%\342\343\317\323\r\n1 0 obj\n<</FDF<<>>/Type/Catalog>>\nendobj\ntrailer\n<</Root 1 0 R>>\n%%EOF\n";
static_assert(kTemplate.size() == 87);

// The same seven bytes as the template's second line.
constexpr std::string_view kBinaryMarker = "%\342\343\317\323\r\n";

}  // namespace

// The catalog.

void XEditObjFDFCatalog::write(XBuffer* buffer) {
  if (!buffer) return;
  const Object value = currentValue();
  // Without a dictionary there is no FDF entry to treat apart, so the base class writes the value.
  if (!value.isDict()) {
    XEditObj::write(buffer);
    return;
  }
  buffer->putInt(outNum);
  buffer->putChar(' ');
  buffer->putInt(outGen);
  buffer->putString(" obj\n<<");
  for (const auto& [key, entry] : *value.getDict()) {
    if (key.empty()) continue;
    if (key == "FDF") {
      buffer->putName("FDF");
      // Written out in place inside the catalog, whatever form the entry had, so that the
      // identifiers can be put in on the way.
      writeFDFDict(*buffer, value.dictLookup("FDF"));
    } else {
      writeDictEntry(*buffer, sourceXRef(*buffer), key, entry);
    }
  }
  buffer->putString(">>\n");
  buffer->putString("endobj\n");
}

void XEditObjFDFCatalog::writeFDFDict(XBuffer& buffer, const Object& fdf) {
  if (!fdf.isDict()) {
    writeValue(buffer, fdf, true);
    return;
  }
  buffer.putString("<<");
  for (const auto& [key, entry] : *fdf.getDict()) {
    // An ID entry already present is dropped even when no new pair follows, so the output cannot
    // hold two.
    if (key != "ID") writeDictEntry(buffer, sourceXRef(buffer), key, entry);
  }
  // Both or none, as ID is a pair. The text goes between the angle brackets unchanged and must
  // already be hex: 0a1b and 0c2d give /ID[<0a1b><0c2d>].
  if (id1 && id2) {
    buffer.putString("/ID[<");
    buffer.putString(*id1);
    buffer.putString("><");
    buffer.putString(*id2);
    buffer.putString(">]");
  }
  buffer.putString(">>");
}

// The writer.

XVeltoFDFWriter::XVeltoFDFWriter(const GString& tempDir) : tempDir_(tempDir) { init(); }

XVeltoFDFWriter::~XVeltoFDFWriter() { clear(); }

int XVeltoFDFWriter::init() {
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(kTemplate.data()), kTemplate.size());
  // kTemplate has static storage, so its bytes outlast the stream and the document that owns it.
  auto stream = std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes.size()), Object());
  const GString dir = getTempDir();
  doc_ = std::make_unique<FDFDoc>(std::move(stream), dir.empty() ? nullptr : &dir);
  if (!doc_->isOk()) return doc_->getErrorCode();
  return loadObjects();
}

// The pointer into objects_ goes first, and the objects go before the document whose table their
// values were fetched from.
void XVeltoFDFWriter::clear() {
  catalog_ = nullptr;
  objects_.clear();
  doc_.reset();
  permanentId_.reset();
  changingId_.reset();
}

int XVeltoFDFWriter::attach(std::unique_ptr<FDFDoc> doc) {
  // Both refusals come before anything is dropped, so a rejected document leaves the writer as it
  // was. Identifiers set earlier survive the exchange.
  if (!doc) return kErrNoDocument;
  if (!doc->isOk()) return kErrDocument;
  catalog_ = nullptr;
  objects_.clear();
  doc_ = std::move(doc);
  return loadObjects();
}

std::unique_ptr<FDFDoc> XVeltoFDFWriter::detachDocument() { return std::move(doc_); }

// During init doc_ is still null, so an empty tempDir_ gives an empty answer there; afterwards the
// table's own cache folder is answered.
GString XVeltoFDFWriter::getTempDir() const {
  if (!tempDir_.empty()) return tempDir_;
  if (doc_ && doc_->getXRef()) return doc_->getXRef()->getCacheDir();
  return GString();
}

// Expects objects_ to be empty. Number i lands at index i - 1 even where the table has no entry
// for it, so numberObjects later gives every loaded object its old number back and rootNum_ stays
// right for the trailer.
int XVeltoFDFWriter::loadObjects() {
  version_ = doc_->getVersion();
  XRef* xref = doc_->getXRef();
  rootNum_ = xref->getRootNum();
  rootGen_ = xref->getRootGen();
  // Number 0 is left out: in PDF it heads the list of free entries.
  for (int i = 1; i <= xref->getLast(); ++i) {
    std::unique_ptr<XEditObj> object;
    if (i == rootNum_) {
      auto catalog = std::make_unique<XEditObjFDFCatalog>();
      catalog_ = catalog.get();
      object = std::move(catalog);
    } else {
      object = std::make_unique<XEditObj>();
    }
    object->num = i;
    object->attach(false);
    const XRefEntry* entry = xref->getEntry(i);
    object->setObject(xref->fetch(i, entry ? entry->gen : 0));
    object->state = XEditObj::kNew;
    objects_.push_back(std::move(object));
  }
  nextNum_ = objectCount() + 1;
  return kOk;
}

// Callers change the answer directly, which works because an Object shares its dictionary with the
// catalog entry. A missing FDF entry, or one that is no dictionary, is replaced by an empty one.
Object XVeltoFDFWriter::getFDFDict() {
  if (!catalog_) return Object::null();
  Object catalog = catalog_->currentValue();
  if (!catalog.isDict()) return Object::null();
  Object fdf = catalog.dictLookup("FDF");
  if (fdf.isDict()) return fdf;
  fdf = Object::dict();
  catalog.getDict()->set("FDF", fdf);
  return fdf;
}

// An entry of another kind under key is overwritten by the new, empty array. dict must hold a
// dictionary.
Object XVeltoFDFWriter::getOrAddArray(Object& dict, std::string_view key) {
  Object array = dict.dictLookup(key);
  if (array.isArray()) return array;
  array = Object::array();
  dict.getDict()->set(key, array);
  return array;
}

void XVeltoFDFWriter::setFile(std::u16string_view fileName) {
  Object fdf = getFDFDict();
  if (fdf.isDict()) fdf.getDict()->set("F", Object::string(unicodeToTextString(fileName)));
}

bool XVeltoFDFWriter::setFieldValue(std::u16string_view name, std::u16string_view value) {
  Object fdf = getFDFDict();
  if (!fdf.isDict()) return false;
  Object fields = getOrAddArray(fdf, "Fields");
  Object field = findOrAddField(fields, name);
  field.getDict()->set("V", Object::string(unicodeToTextString(value)));
  return true;
}

// Takes one partial name per call and goes down through Kids. For "addr.city" the head is "addr"
// and the rest "city"; a later "addr.zip" finds the same "addr" node and adds a second kid to it.
// The first node whose T matches wins, and missing nodes are made on the way. The answer is the
// node of the last part.
Object XVeltoFDFWriter::findOrAddField(Object& array, std::u16string_view name) {
  const std::size_t dot = name.find(u'.');
  const std::u16string_view head = name.substr(0, dot);
  const std::u16string_view rest = dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot + 1);
  const bool deeper = dot != std::u16string_view::npos;
  for (int i = 0; i < array.arrayGetLength(); ++i) {
    Object field = array.arrayGet(i);
    if (!field.isDict()) continue;
    const Object partial = field.dictLookup("T");
    if (!partial.isString() || textStringToWide(partial.getString()) != head) continue;
    if (!deeper) return field;
    Object kids = getOrAddArray(field, "Kids");
    return findOrAddField(kids, rest);
  }
  Object field = Object::dict();
  field.getDict()->set("T", Object::string(unicodeToTextString(head)));
  Object result = field;
  if (deeper) {
    Object kids = Object::array();
    field.getDict()->set("Kids", kids);
    result = findOrAddField(kids, rest);
  }
  array.getArray()->add(field);
  return result;
}

XEditObj* XVeltoFDFWriter::addAnnot(Object dict) {
  Object fdf = getFDFDict();
  // Tested before newObject, so that a refusal leaves no unlisted object behind to be written.
  if (!fdf.isDict()) return nullptr;
  Object annots = getOrAddArray(fdf, "Annots");
  XEditObj* object = newObject();
  object->setObject(std::move(dict));
  annots.getArray()->add(Object::editObj(object));
  return object;
}

XEditObj* XVeltoFDFWriter::newObject() {
  auto object = std::make_unique<XEditObj>();
  object->num = nextNum_++;
  object->gen = -1;
  object->state = XEditObj::kNew;
  objects_.push_back(std::move(object));
  // The list owns the object; since it holds pointers, this address stays good while the list
  // grows.
  return objects_.back().get();
}

int XVeltoFDFWriter::saveToFile(const GString& path) {
  FileReplacement file(path);
  if (!file.isOpen()) return kErrCreate;
  XBuffer buffer;
  buffer.init(XBuffer::kDefaultStep);
  // A failure returns before commit, so nothing is put in place of the old file.
  if (const int result = write(buffer); result != kOk) return result;
  if (!file.write(buffer.bytes()) || !file.commit()) return XBuffer::kErrWrite;
  return kOk;
}

int XVeltoFDFWriter::write(XBuffer& buffer) {
  // FDF output is never encrypted.
  buffer.setCipher(nullptr);
  if (catalog_) {
    if (!permanentId_ || !changingId_) {
      // Two missing identifiers become the same one.
      const std::optional<std::string> fresh = makeRandomId();
      // Only a missing identifier is filled, and it is kept, so writing again repeats the same
      // pair. If no random one could be made, the catalog leaves ID out.
      if (!permanentId_) permanentId_ = fresh;
      if (!changingId_) changingId_ = fresh;
    }
    catalog_->id1 = permanentId_;
    catalog_->id2 = changingId_;
  }
  writeHeader(buffer);
  writeBody(buffer);
  writeTrailer(buffer);
  return buffer.error();
}

void XVeltoFDFWriter::writeHeader(XBuffer& buffer) const {
  char version[32];
  // std::to_chars ignores the locale, so 1.4 is written with a point everywhere.
  const auto end = std::to_chars(version, version + sizeof(version), version_, std::chars_format::fixed, 1).ptr;
  buffer.putString("%FDF-");
  buffer.putData(std::string_view(version, end));
  buffer.putChar('\n');
  buffer.putString(kBinaryMarker);
}

void XVeltoFDFWriter::numberObjects() {
  int count = 0;
  for (const auto& object : objects_) {
    object->outNum = ++count;
    object->outGen = 0;
  }
}

void XVeltoFDFWriter::writeBody(XBuffer& buffer) {
  // All numbers must be set before the first object is written, because the catalog's Annots refer
  // to objects that come after it.
  numberObjects();
  for (const auto& object : objects_) {
    const std::int64_t position = buffer.pos();
    object->write(&buffer);
    object->offset = position;
  }
}

// No cross-reference table and so no "startxref": readers rebuild the table by scanning.
void XVeltoFDFWriter::writeTrailer(XBuffer& buffer) const {
  buffer.putString("trailer\n<</Root ");
  buffer.putInt(rootNum_);
  buffer.putChar(' ');
  buffer.putInt(rootGen_);
  buffer.putString(" R>>\n%%EOF\n");
}
