/*
 * Parses XML with libxml2, keeps the tree in a shared XmlDocumentData and writes it back under its
 * declared encoding name. The loads first drop the held document, settle which encoding to force,
 * and pass the bytes through ParseBytes to Adopt, which stores the tree or records the parser's
 * last error. That error is kept per thread, so Adopt must follow the parse on the same thread.
 * Saving serialises the tree without a declaration and puts one built by DeclarationFor in front,
 * which lets the written name differ from the converter used. The attribute helpers at the end
 * share number conversions that ignore the locale.
 */
#include "book/core/xml/xml_doc.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <QFile>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>
#include <system_error>

#include "book/core/xml/xml_pieces.h"
#include "engine/core/base/gstring.h"
#include "engine/core/document/save/file_replacement.h"
#include "engine/core/unicode/ansi_code_page.h"

namespace {

// Nothing outside the given bytes is ever read: every external DTD, entity or schema is refused.
xmlParserInputPtr RefuseExternal(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

// The entity loader is a process-wide setting of libxml2, so it is installed once and holds for
// every other use of the library in the process. It has to be in place before the first parse.
void InstallParserGuards() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternal);
  });
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values, hence the casts: a byte such as 0xC0 may be
    // negative as a plain char.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool StartsWithBom(std::string_view bytes) {
  return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

bool StartsWithDeclaration(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // The white space matters: "<?xml-stylesheet" begins with the same five characters but is a
  // processing instruction. The size test guards the read of bytes[5].
  return bytes.starts_with("<?xml") && bytes.size() > 5 &&
         (bytes[5] == ' ' || bytes[5] == '\t' || bytes[5] == '\r' || bytes[5] == '\n');
}

// The encoding that an 8-bit declaration names, or nothing.
std::optional<std::string> DeclaredEncoding(std::string_view bytes) {
  if (!StartsWithDeclaration(bytes)) return std::nullopt;
  const std::size_t end = bytes.find("?>");
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view declaration = bytes.substr(0, end);
  const std::size_t key = declaration.find("encoding");
  if (key == std::string_view::npos) return std::nullopt;
  // The value may stand in either kind of quote and ends at the next one of the same kind, so
  // encoding='EUC-KR' yields EUC-KR. Without a closing quote inside the declaration there is no
  // answer.
  std::size_t i = declaration.find_first_of("\"'", key);
  if (i == std::string_view::npos) return std::nullopt;
  const char quote = declaration[i];
  const std::size_t close = declaration.find(quote, i + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return std::string(declaration.substr(i + 1, close - i - 1));
}

// The iconv name that reads or writes text of that declared encoding.
const char* ConverterFor(const std::string& encoding) {
  // The answer may point into the argument, so the caller's string must outlive it.
  return EqualsIgnoringCase(encoding, "EUC-KR") ? "CP949" : encoding.c_str();
}

// Whether the parser reads the bytes as UTF-8: forced so, or by a declaration or byte-order mark of UTF-8 or none.
bool IsUtf8(std::string_view bytes, const char* forced) {
  // The answer decides whether ParseBytes tries ParseInPieces at all. A forced name settles it
  // alone, and a UTF-16 mark rules it out before any declaration is looked at.
  if (forced) return EqualsIgnoringCase(forced, "UTF-8");
  if (StartsWithBom(bytes) && !bytes.starts_with("\xEF\xBB\xBF")) return false;
  const std::optional<std::string> declared = DeclaredEncoding(bytes);
  return !declared || EqualsIgnoringCase(*declared, "UTF-8");
}

// Parses the bytes; forced overrides any byte-order mark or declaration. The document keeps the declared encoding
// name for saving.
XmlNode ParseBytes(std::string_view bytes, const char* forced, bool keepBlanks) {
  InstallParserGuards();
  xmlResetLastError();
  // xmlReadMemory takes its size as an int. The parser's error was just reset, so Adopt reports
  // the general message for input this large.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return {};
  // Behind a byte-order mark the declared name is not kept: the document's encoding ends up null
  // and GetXMLString writes UTF-8.
  std::optional<std::string> declared = StartsWithBom(bytes) ? std::nullopt : DeclaredEncoding(bytes);
  std::string converter;
  if (!forced && declared && EqualsIgnoringCase(*declared, "EUC-KR")) {
    // The name is copied into converter because forced points into it until the parse is over.
    // Being forced also sets XML_PARSE_IGNORE_ENC, so the declaration cannot switch the parser
    // back to EUC-KR.
    converter = ConverterFor(*declared);
    forced = converter.c_str();
  }
  // Without a dictionary the nodes own their names: a document that grows by many elements of new names does not
  // go through a table that stops growing (nor does one parsed in pieces).
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NODICT |
                      (keepBlanks ? 0 : XML_PARSE_NOBLANKS) | (forced ? XML_PARSE_IGNORE_ENC : 0);
  // A null answer from the piecewise parse is not final: the whole text is parsed again in one go,
  // and the error of that second attempt is the one Adopt sees.
  xmlDoc* doc = IsUtf8(bytes, forced) ? ParseInPieces(bytes, forced, options) : nullptr;
  if (!doc) {
    xmlResetLastError();
    doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, forced, options);
  }
  if (!doc) return {};
  // The parser may have noted the forced name here. Putting the declared one back means that text
  // read as CP949 is still saved as EUC-KR. The document owns this string, so it is freed and
  // replaced by a copy from libxml2's allocator.
  if (doc->encoding) xmlFree(const_cast<xmlChar*>(doc->encoding));
  doc->encoding = declared ? xmlStrdup(reinterpret_cast<const xmlChar*>(declared->c_str())) : nullptr;
  // From here the shared data owns the tree and frees it when the last handle goes.
  auto data = std::make_shared<XmlDocumentData>(doc, StartsWithDeclaration(bytes));
  return {data, reinterpret_cast<xmlNode*>(doc)};
}

XmlNode ParseText(const QString& text, bool keepBlanks) {
  const QByteArray utf8 = text.toUtf8();
  // The text is UTF-8 by now whatever its declaration says, so that encoding is forced; the
  // declared name still survives for saving.
  return ParseBytes(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), "UTF-8", keepBlanks);
}

// Valid only for a document handle: its raw pointer is the xmlDoc itself, cast to the node type
// with which it shares its leading fields.
xmlDoc* DocOf(const XmlNode& document) { return reinterpret_cast<xmlDoc*>(document.Raw()); }

// The tree without a declaration, in the named encoding (characters it lacks become references).
std::optional<std::string> SerialiseBody(const XmlNode& document, const char* encoding) {
  xmlBuffer* buffer = xmlBufferCreate();
  if (!buffer) return std::nullopt;
  xmlSaveCtxt* save = xmlSaveToBuffer(buffer, encoding, XML_SAVE_NO_DECL | XML_SAVE_AS_XML);
  std::optional<std::string> out;
  if (save) {
    const long written = xmlSaveDoc(save, DocOf(document));
    // xmlSaveClose flushes what is pending, so the buffer is complete only after it. It stands
    // first in the condition so that the context is released even when xmlSaveDoc failed.
    if (xmlSaveClose(save) >= 0 && written >= 0) {
      out.emplace(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                  static_cast<std::size_t>(xmlBufferLength(buffer)));
    }
  }
  xmlBufferFree(buffer);
  return out;
}

std::string DeclarationFor(const xmlDoc* doc) {
  std::string declaration = "<?xml version=\"";
  declaration += doc->version ? reinterpret_cast<const char*>(doc->version) : "1.0";
  declaration += "\"";
  if (doc->encoding) {
    declaration += " encoding=\"";
    declaration += reinterpret_cast<const char*>(doc->encoding);
    declaration += "\"";
  }
  declaration += "?>\n";
  return declaration;
}

// The document as UTF-16 little-endian bytes behind a byte-order mark.
std::string ToUtf16Bytes(const QString& text) {
  std::string bytes = "\xFF\xFE";
  for (QChar c : text) {
    bytes += static_cast<char>(c.unicode() & 0xFF);
    bytes += static_cast<char>(c.unicode() >> 8);
  }
  return bytes;
}

}  // namespace

void CXMLDoc::Close() {
  document_ = {};
  encoding_.clear();
}

XmlNode CXMLDoc::Adopt(XmlNode document) {
  document_ = std::move(document);
  // Only failure touches the recorded error. A successful load leaves an older one standing until
  // ClearLastError, so callers must judge by the handle.
  if (!document_) {
    // The parser's own account of why the text is no document, with the line it stopped at.
    const xmlError* error = xmlGetLastError();
    if (error && error->message) {
      RecordError(error->code,
                  QStringLiteral("%1 (line %2)").arg(QString::fromUtf8(error->message).trimmed()).arg(error->line));
    } else {
      RecordError(-1, QStringLiteral("The text is no XML document."));
    }
  }
  return document_;
}

XmlNode CXMLDoc::LoadFile(const QString& path) {
  document_ = {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    RecordError(errno, QStringLiteral("%1: %2").arg(path, file.errorString()));
    return {};
  }
  const QByteArray bytes = file.readAll();
  return Adopt(ParseBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), nullptr, true));
}

XmlNode CXMLDoc::LoadXMLWide(const QString& text, bool keepBlanks) {
  document_ = {};
  return Adopt(ParseText(text, keepBlanks));
}

XmlNode CXMLDoc::LoadXML(std::string_view bytes, bool declared) {
  document_ = {};
  if (declared) return Adopt(ParseBytes(bytes, nullptr, true));
  // The bytes are converted before parsing, so UTF-8 is forced below and a declared name serves
  // only for a later save.
  const std::optional<std::string> utf8 = ansiToUtf8(bytes);
  if (!utf8) {
    RecordError(-1, QStringLiteral("The text cannot be read in the user's code page."));
    return {};
  }
  return Adopt(ParseBytes(*utf8, "UTF-8", true));
}

XmlNode CXMLDoc::LoadString(std::string_view bytes) {
  document_ = {};
  // The declaration and the encoding names are looked for in the text up to its first zero byte.
  const std::string_view text = bytes.substr(0, std::min(bytes.size(), bytes.find('\0')));
  const std::size_t open = text.find("<?");
  const std::size_t close = text.find("?>");
  // Only the all-lower and all-upper spellings are found; "Utf-8" falls through to the last
  // return, where ParseBytes compares the declared name in any case.
  const auto firstOf = [&](const char* lower, const char* upper) {
    const std::size_t at = text.find(lower);
    return at != std::string_view::npos ? at : text.find(upper);
  };
  const std::size_t utf8 = firstOf("utf-8", "UTF-8");
  const std::size_t korean = utf8 == std::string_view::npos ? firstOf("euc-kr", "EUC-KR") : std::string_view::npos;
  const bool counts = open != std::string_view::npos && close != std::string_view::npos;
  // The name must lie between the first "<?" and the first "?>", so a mention in the content picks
  // nothing. If "utf-8" occurs only in the content, EUC-KR is not searched for here, but
  // ParseBytes still finds it in the declaration.
  const auto inside = [&](std::size_t at) { return counts && at != std::string_view::npos && at > open && at < close; };
  if (inside(utf8)) return Adopt(ParseBytes(bytes, "UTF-8", false));
  if (inside(korean)) return Adopt(ParseBytes(bytes, "CP949", false));
  return Adopt(ParseBytes(bytes, nullptr, false));
}

XmlNode CXMLDoc::NewDocument(const QString& encoding) {
  document_ = {};
  encoding_.clear();
  InstallParserGuards();
  xmlDoc* doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
  if (!doc) return {};
  doc->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>(encoding.toUtf8().constData()));
  encoding_ = encoding;
  // The new document has no root element yet; the true flag makes its declaration appear in the
  // output.
  return Adopt({std::make_shared<XmlDocumentData>(doc, true), reinterpret_cast<xmlNode*>(doc)});
}

void CXMLDoc::SetEncoding(const QString& encoding) {
  if (!document_) {
    NewDocument(encoding);
    return;
  }
  encoding_ = encoding;
  // Nothing is transcoded: libxml2 holds text as UTF-8 in memory, so changing the name is enough
  // and the next GetXMLString converts.
  xmlDoc* doc = DocOf(document_);
  if (doc->encoding) xmlFree(const_cast<xmlChar*>(doc->encoding));
  doc->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>(encoding.toUtf8().constData()));
  document_.Data()->SetHasDeclaration(true);
}

std::string CXMLDoc::GetXMLString() {
  if (!document_) return {};
  const xmlDoc* doc = DocOf(document_);
  const std::string encoding = doc->encoding ? reinterpret_cast<const char*>(doc->encoding) : "UTF-8";
  const std::string declaration = document_.Data()->HasDeclaration() ? DeclarationFor(doc) : std::string();
  // UTF-16 bypasses libxml2's converters: the tree is written as UTF-8, widened to a QString and
  // laid out as bytes behind a mark.
  if (encoding.size() >= 6 && EqualsIgnoringCase(std::string_view(encoding).substr(0, 6), "UTF-16")) {
    return ToUtf16Bytes(GetXMLText());
  }
  const bool utf8 = EqualsIgnoringCase(encoding, "UTF-8");
  // An encoding without a converter gives no body, and the error names the encoding. For EUC-KR
  // the body is written through CP949 while the declaration keeps the declared name.
  const std::optional<std::string> body = SerialiseBody(document_, utf8 ? "UTF-8" : ConverterFor(encoding));
  if (!body) {
    RecordError(-1, QStringLiteral("The document cannot be written as %1.").arg(QString::fromStdString(encoding)));
    return {};
  }
  return declaration + *body;
}

QString CXMLDoc::GetXMLText() {
  if (!document_) return {};
  const std::optional<std::string> body = SerialiseBody(document_, "UTF-8");
  if (!body) return {};
  // The declaration names the stored encoding though the result is already decoded; LoadXMLWide
  // ignores that name when decoding, so the text can be loaded again.
  const std::string declaration = document_.Data()->HasDeclaration() ? DeclarationFor(DocOf(document_)) : std::string();
  return QString::fromStdString(declaration + *body);
}

int CXMLDoc::SaveFile(const QString& path) {
  if (!document_) return 0;
  const std::string bytes = GetXMLString();
  // After a failed serialisation GetXMLString has already recorded the reason, and the target file
  // is not touched.
  if (bytes.empty()) return 0;
  FileReplacement file(GString(path.toStdString()));
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (!file.isOpen() || !file.write({data, bytes.size()}) || !file.commit()) {
    RecordError(errno, QString::fromStdString(std::system_category().message(errno)));
    return 0;
  }
  return 1;
}

void CXMLDoc::RecordError(int code, const QString& message) {
  lastErrorCode_ = code;
  lastErrorMessage_ = message;
  // The code is shown as eight hexadecimal digits: 4 reads "(00000004)" and -1 reads "(ffffffff)".
  // The message is inserted last, so a percent sign in it is not taken for a placeholder.
  lastErrorText_ = QStringLiteral("(%1)%2\n").arg(static_cast<unsigned>(code), 8, 16, QLatin1Char('0')).arg(message);
}

void CXMLDoc::ClearLastError() {
  lastErrorCode_ = 0;
  lastErrorText_.clear();
  lastErrorMessage_.clear();
}

std::string FormatXmlDouble(double value) {
  // Room for the largest double's 309 digits, its sign and three decimals.
  std::array<char, 320> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 3);
  if (result.ec != std::errc()) return "0.000";
  std::string text(buffer.data(), result.ptr);
  // Small negative values round to a signed zero: -0.0001 would otherwise be written "-0.000".
  if (text == "-0.000") text = "0.000";
  return text;
}

namespace {

std::string_view SkipSpace(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
    text.remove_prefix(1);
  return text;
}

}  // namespace

namespace {

// The leading number of the text after white space and a sign; 0 without one.
template <typename T>
T ParseLeadingNumber(std::string_view text) {
  text = SkipSpace(text);
  // std::from_chars takes a minus sign but no plus, so the plus is dropped first: " +12px" gives
  // 12.
  if (text.starts_with('+')) text.remove_prefix(1);
  T value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number beyond the type's range also gives 0; it is not clamped to the nearest limit.
  return result.ec == std::errc() ? value : 0;
}

}  // namespace

double ParseXmlDouble(std::string_view text) { return ParseLeadingNumber<double>(text); }

long ParseXmlLong(std::string_view text) { return ParseLeadingNumber<long>(text); }

QString CXMLElement::GetAttrString(std::string_view name) const { return element_.Attribute(name).value_or(QString()); }

// The temporary string lives until the end of the full expression, so the view passed on stays
// valid during the parse. "1.5" reads as 1.
long CXMLElement::GetAttrInt(std::string_view name) const { return ParseXmlLong(GetAttrString(name).toStdString()); }

double CXMLElement::GetAttrDouble(std::string_view name) const {
  return ParseXmlDouble(GetAttrString(name).toStdString());
}

bool CXMLElement::GetAttrBool(std::string_view name) const {
  // The whole value has to match: "1" and " y" with its leading space both read as false.
  const QString value = GetAttrString(name);
  return value.compare(u"y", Qt::CaseInsensitive) == 0 || value.compare(u"true", Qt::CaseInsensitive) == 0 ||
         value.compare(u"yes", Qt::CaseInsensitive) == 0;
}

void CXMLElement::SetAttrString(std::string_view name, const QString& value) { element_.SetAttribute(name, value); }

void CXMLElement::SetAttrLong(std::string_view name, long value) {
  element_.SetAttribute(name, QString::number(value));
}

void CXMLElement::SetAttrDouble(std::string_view name, double value) {
  // Rounding happens on writing, so after setting 1.23456 GetAttrDouble reads back 1.235.
  element_.SetAttribute(name, QString::fromStdString(FormatXmlDouble(value)));
}

void CXMLElement::SetAttrBool(std::string_view name, bool value) {
  element_.SetAttribute(name, value ? QStringLiteral("Y") : QStringLiteral("N"));
}
