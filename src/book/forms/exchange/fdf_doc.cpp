/*
 * Turns an FDF file into a flat list of field names with their values and a list of annotation
 * records. Both constructors end in setup, which searches for the header, builds the object table
 * on the stream and then reads the catalog's FDF dictionary. The field tree is walked depth first,
 * and each leaf is stored under its full dotted name. Annotation records keep their object number,
 * or the dictionary itself when it stands directly in the array, so that the importer can get at
 * the whole dictionary later. A bad header is only reported, while an unreadable table ends the
 * reading with an error code.
 */
#include "book/forms/exchange/fdf_doc.h"

#include <fcntl.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <limits>
#include <string_view>
#include <utility>

#include "engine/core/base/error.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/file_stream.h"
#include "engine/core/text/text_string.h"
#include "engine/core/unicode/ansi_code_page.h"
#include "engine/core/xref/xref.h"

namespace {

// How far into the file the header is looked for.
constexpr int kHeaderSearchBytes = 1024;
constexpr std::string_view kHeader = "%FDF-";
// The last offset where the header counts: room is left for a version after it.
constexpr std::size_t kLastHeaderOffset = kHeaderSearchBytes - 6;
// The newest version whose syntax the reader knows, with a tolerance; later files are read anyway.
constexpr double kSupportedVersion = 1.7001;
constexpr std::string_view kNotFdf = "May not be a FDF file (continuing anyway)";

// Every byte as two lower-case hex digits.
GString hexText(const GString& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  GString text;
  for (const std::uint8_t byte : bytes.bytes()) {
    text.append(kDigits[byte >> 4]);
    text.append(kDigits[byte & 15]);
  }
  return text;
}

// High byte first: U+00E9 goes out as 00 E9. The byte order mark is left to the caller, since a
// name is built up by several calls and may carry only one.
void appendUtf16BigEndian(GString& out, std::u16string_view units) {
  for (const char16_t unit : units) {
    out.append(static_cast<char>(unit >> 8));
    out.append(static_cast<char>(unit & 0xff));
  }
}

// A name's text as a PDF text string, like the values that are strings. Names spell their text in UTF-8 (ISO
// 32000-1, 7.3.5), so a check box whose state is named beyond ASCII imports the same state; ASCII names keep their
// bytes, and bytes that are not UTF-8 stand as they are.
GString nameText(const std::string& name) {
  // Tested before the conversion, because fromUtf8 would put replacement characters in place of
  // malformed bytes and the original name would be lost.
  if (!isUtf8(name)) return GString(name);
  return unicodeToTextString(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toStdU16String());
}

}  // namespace

// The field list.

FDFFieldList::FDFFieldList(const Object& fields) {
  for (int i = 0; i < fields.arrayGetLength(); ++i) {
    if (seenBefore(fields.arrayGetNF(i))) continue;
    const Object field = fields.arrayGet(i);
    if (field.isDict()) addField(GString(), field, 0);
  }
}

// The set is shared by the top level and all depths and is not emptied during the walk. A field
// listed twice is therefore taken only where it first appears, and kids that refer back to an
// ancestor end there. Direct elements have no number to remember and pass.
bool FDFFieldList::seenBefore(const Object& element) {
  if (!element.isRef()) return false;
  return !visited_.insert(element.getRef()).second;
}

// The name comes by value, so siblings extend their own copies of the parent's name. T "a" with a
// kid T "b" gives FE FF 00 61 00 2E 00 62, which is "a.b" behind one byte order mark. A node
// without a usable T adds not even a dot.
void FDFFieldList::addField(GString name, const Object& field, int depth) {
  const Object partial = field.dictLookup("T");
  if (partial.isString() && pdfTextToUnicode(partial.getString(), nullptr, 0) > 0) {
    if (name.empty()) {
      name.append("\xfe\xff");
    } else {
      appendUtf16BigEndian(name, u".");
    }
    appendUtf16BigEndian(name, textStringToWide(partial.getString()));
  }
  const Object kids = field.dictLookup("Kids");
  // A node with a Kids array counts as a branch even when the array is empty, so its own V is not
  // read. The depth limit covers what seenBefore cannot: dictionaries nested directly in one
  // another.
  if (kids.isArray()) {
    if (depth >= kMaxDepth) return;
    for (int i = 0; i < kids.arrayGetLength(); ++i) {
      if (seenBefore(kids.arrayGetNF(i))) continue;
      const Object kid = kids.arrayGet(i);
      if (kid.isDict()) addField(name, kid, depth + 1);
    }
    return;
  }
  const Object value = field.dictLookup("V");
  if (value.isString()) {
    fields_.push_back({std::move(name), value.getString()});
  } else if (value.isName()) {
    // Check boxes and radio buttons carry their state as a name.
    fields_.push_back({std::move(name), nameText(value.getName())});
  }
}

// The annotation list.

FDFAnnotList::FDFAnnotList(XRef* xref, const Object& annots) : xref_(xref) {
  for (int i = 0; i < annots.arrayGetLength(); ++i) {
    const Object element = annots.arrayGetNF(i);
    // Stays in place for a direct dictionary; makeRecord tells the two cases apart by a negative
    // number.
    Ref ref = Ref::none();
    Object dict;
    if (element.isRef()) {
      ref = element.getRef();
      dict = annots.arrayGet(i);
    } else {
      dict = element;
    }
    if (!dict.isDict()) continue;
    if (auto record = makeRecord(xref, dict, ref.num, ref.gen)) annots_.push_back(std::move(*record));
  }
}

// Gives a dictionary or null, whatever the number leads to, so callers need only test isDict.
Object FDFAnnot::fetchDict() const {
  Object dict = num >= 0 ? (xref ? xref->fetch(num, gen) : Object::null()) : direct;
  return dict.isDict() ? dict : Object::null();
}

std::optional<FDFAnnot> FDFAnnotList::makeRecord(XRef* xref, const Object& dict, int num, int gen) {
  FDFAnnot record;
  record.num = num;
  record.gen = gen;
  record.xref = xref;
  if (num < 0) record.direct = dict;
  const Object subtype = dict.dictLookup("Subtype");
  if (!subtype.isName()) return std::nullopt;
  record.subtype = GString(subtype.getName());

  const Object rect = dict.dictLookup("Rect");
  if (!rect.isArray() || rect.arrayGetLength() != 4) {
    error(errSyntaxError, -1, "Bad bounding box for annotation");
    return std::nullopt;
  }
  // A corner that is not a number counts as 0. Corners may come in either order: [300 700 100 500]
  // becomes x1 100, x2 300, y1 500, y2 700.
  std::array<double, 4> box{};
  for (int i = 0; i < 4; ++i) {
    const Object number = rect.arrayGet(i);
    if (number.isNum()) box[static_cast<std::size_t>(i)] = number.getNum();
  }
  record.x1 = std::min(box[0], box[2]);
  record.x2 = std::max(box[0], box[2]);
  record.y1 = std::min(box[1], box[3]);
  record.y2 = std::max(box[1], box[3]);

  const Object flags = dict.dictLookup("F");
  record.flags = flags.isInt() ? flags.getInt() : 0;
  // Page 0 of the file becomes 1. A missing or negative page becomes 0, which ImportFDFAnnot turns
  // away.
  const Object page = dict.dictLookup("Page");
  // The file counts pages from 0; a page index at the integer limit names no page.
  record.page =
      page.isInt() && page.getInt() >= 0 && page.getInt() < std::numeric_limits<int>::max() ? page.getInt() + 1 : 0;
  if (const Object nm = dict.dictLookup("NM"); nm.isString()) record.nm = nm.getString();
  if (const Object irt = dict.dictLookup("IRT"); irt.isString()) record.irt = irt.getString();
  return record;
}

// Compares bytes, and the first record in file order wins when names repeat. The pointer leads
// into the list and must not outlive it.
const FDFAnnot* FDFAnnotList::findByName(const GString& name) const {
  for (const FDFAnnot& record : annots_) {
    if (record.nm && *record.nm == name) return &record;
  }
  return nullptr;
}

// The document.

FDFDoc::FDFDoc(const GString& path, const GString* tempDir) : path_(path) {
  const int fd = ::open(path.getCString(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error(errIO, -1, "Couldn't open file '{0:t}'", path);
    errCode_ = kErrOpenFile;
    return;
  }
  stream_ = std::make_unique<FileStream>(fd, Object());
  setup(tempDir);
}

FDFDoc::FDFDoc(std::unique_ptr<BaseStream> stream, const GString* tempDir) : stream_(std::move(stream)) {
  if (const GString* name = stream_->getFileName()) path_ = *name;
  setup(tempDir);
}

// The table reads the stream, so it goes first.
FDFDoc::~FDFDoc() {
  // The annotation records hold plain pointers to the table, so they go before it.
  annots_.reset();
  xref_.reset();
  stream_.reset();
}

void FDFDoc::setup(const GString* tempDir) {
  stream_->reset();
  // Must come before the table is built, since it may move the start of the stream.
  checkHeader();
  xref_ = std::make_unique<XRef>(stream_.get(), true, tempDir);
  if (!xref_->isOk()) {
    error(errSyntaxError, -1, "Couldn't read xref table");
    errCode_ = xref_->getErrorCode();
    xref_.reset();
    return;
  }
  // Set before the catalog is looked at: a file with a readable table but no FDF dictionary still
  // counts as read, with neither list created.
  ok_ = true;
  const Object catalog = xref_->fetch(xref_->getRootNum(), xref_->getRootGen());
  if (!catalog.isDict()) return;
  const Object fdf = catalog.dictLookup("FDF");
  if (fdf.isDict()) readFDFDict(fdf);
}

void FDFDoc::readFDFDict(const Object& fdf) {
  Object file = fdf.dictLookup("UF");
  if (!file.isString()) file = fdf.dictLookup("F");
  if (file.isString()) fileSpec_ = file.getString();

  const Object ids = fdf.dictLookup("ID");
  if (ids.isArray() && ids.arrayGetLength() == 2) {
    if (const Object first = ids.arrayGet(0); first.isString()) id1_ = hexText(first.getString());
    if (const Object second = ids.arrayGet(1); second.isString()) id2_ = hexText(second.getString());
  }
  if (const Object fields = fdf.dictLookup("Fields"); fields.isArray()) {
    fields_ = std::make_unique<FDFFieldList>(fields);
  }
  if (const Object annots = fdf.dictLookup("Annots"); annots.isArray()) {
    annots_ = std::make_unique<FDFAnnotList>(xref_.get(), annots);
  }
}

void FDFDoc::checkHeader() {
  version_ = 0;
  std::array<char, kHeaderSearchBytes> head{};
  for (char& c : head) {
    const int next = stream_->getChar();
    // A file shorter than the search window is padded with 0xff, which cannot complete a header.
    c = static_cast<char>(next == EOF ? 0xff : next);
  }
  const std::string_view text(head.data(), head.size());
  const std::size_t at = text.find(kHeader);
  if (at > kLastHeaderOffset) {  // also when not found
    error(errSyntaxWarning, -1, kNotFdf);
    return;
  }
  // With 10 stray bytes before the header, the start moves by 10.
  stream_->moveStart(static_cast<std::int64_t>(at));
  std::string_view token = text.substr(at + kHeader.size());
  token = token.substr(0, token.find_first_of(" \t\n\r"));
  if (token.empty()) {
    error(errSyntaxWarning, -1, kNotFdf);
    return;
  }
  const bool digit = token[0] >= '0' && token[0] <= '9';
  double value = 0;
  // Parsing stops at the first character that is not part of the number, so "1.2x" gives 1.2.
  if (digit) std::from_chars(token.data(), token.data() + token.size(), value);
  version_ = value;
  if (!digit || value > kSupportedVersion) {
    error(errSyntaxWarning, -1, "FDF version {0:s} -- vezo supports version {1:s} (continuing anyway)", token, "1.7");
  }
}
