/*
 * Converts annotation records to and from the XML elements of XFDF, the exchange format for PDF
 * annotations. On reading, XFDFReadFile takes the file-level data, hands each child of "annots" to
 * XFDFReadAnnotElement and keeps the records marked valid. On writing, XFDFWriteFile builds the
 * frame through XFDFWriteRoot, appends one element per record through XFDFWriteAnnotElement and
 * then saves. Both directions share the tables of type names, flag words and style words, so a
 * change to a table alters what is read and what is written. Missing attributes get defaults
 * instead of rejecting the record.
 */
#include "book/forms/exchange/xfdf_record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <string>
#include <string_view>

#include "book/core/xml/xml_doc.h"
#include "platform/settings/setting_texts.h"

namespace {

struct TypeName {
  int type;
  const char* name;
};
// No entry may use code 0: XFDFReadAnnotElement starts from 0 and takes it to mean that no name
// matched.
constexpr std::array<TypeName, 9> kTypeNames = {{{1, "highlight"},
                                                 {2, "text"},
                                                 {3, "line"},
                                                 {5, "underline"},
                                                 {6, "square"},
                                                 {7, "circle"},
                                                 {8, "ink"},
                                                 {9, "strikeout"},
                                                 {10, "freetext"}}};

// XFDFParseFlags finds the words as substrings, so no word in the table may contain another one,
// or reading the longer would set both bits.
struct FlagWord {
  int bit;
  const char* word;
};
// 0x200 is written "togglenovie", as files in circulation have it.
constexpr std::array<FlagWord, 9> kFlagWords = {{{0x1, "invisible"},
                                                 {0x2, "hidden"},
                                                 {0x4, "print"},
                                                 {0x8, "nozoom"},
                                                 {0x10, "norotate"},
                                                 {0x20, "noview"},
                                                 {0x40, "readonly"},
                                                 {0x80, "locked"},
                                                 {0x200, "togglenovie"}}};

// Style words in the order of their codes, from 1.
constexpr std::array<const char*, 5> kStyleWords = {"solid", "dash", "bevelled", "inset", "underline"};

// Both codes must agree with kTypeNames; the writer uses them to pick the attributes that only
// these types carry.
constexpr int kFreeText = 10;
constexpr int kLine = 3;

// The namespace name of the published format (ISO 19444-1), which its readers look for on the root.
constexpr auto kXfdfNamespace = "http://ns.adobe.com/xfdf/";

// Only the space character is cut; tabs and line breaks stay. The result points into the caller's
// buffer and must not outlive it.
std::string_view trimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// count single-precision numbers separated by single commas, each after optional white space; none unless all read.
std::optional<std::vector<double>> scanNumbers(std::string_view text, int count) {
  std::vector<double> numbers;
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      // The comma must follow the previous number directly: "1, 2" reads as two numbers, "1 ,2" as
      // none.
      if (text.empty() || text.front() != ',') return std::nullopt;
      text.remove_prefix(1);
    }
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r')) {
      text.remove_prefix(1);
    }
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus has to go first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // Parsing as float rounds to single precision before the value is widened: "0.1" is stored as
    // about 0.1000000015.
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc()) return std::nullopt;
    numbers.push_back(value);
    // What follows the last number is not looked at, so "1,2,3,4,5" read with a count of 4 gives
    // the first four.
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  }
  return numbers;
}

// Comma-separated numbers, pieces trimmed of spaces, empty pieces dropped.
std::vector<double> numberList(std::string_view text) {
  std::vector<double> numbers;
  while (true) {
    const std::size_t comma = text.find(',');
    // Without a further comma, substr(0, npos) takes the whole rest, and the loop ends after that
    // piece. "3, ,5" gives 3 and 5; an empty text gives an empty list.
    const std::string_view piece = trimSpaces(text.substr(0, comma));
    if (!piece.empty()) numbers.push_back(ParseXmlDouble(piece));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return numbers;
}

std::string utf8(const QString& text) { return text.toStdString(); }

// A missing or empty attribute gives -1, which keeps "no colour" apart from black, whose value is
// 0.
int readColor(const CXMLElement& element, std::string_view name) {
  const QString text = element.GetAttrString(name);
  if (text.isEmpty()) return -1;
  return static_cast<int>(parseColorString(text));
}

// The four numbers count together or not at all: "10,20,30" sets all four coordinates to 0 rather
// than keeping the first three.
void readRect(const CXMLElement& element, double& x1, double& y1, double& x2, double& y2) {
  const auto numbers = scanNumbers(utf8(element.GetAttrString("rect")), 4);
  x1 = numbers ? (*numbers)[0] : 0;
  y1 = numbers ? (*numbers)[1] : 0;
  x2 = numbers ? (*numbers)[2] : 0;
  y2 = numbers ? (*numbers)[3] : 0;
}

// Elements without the attribute, such as a square read for "start", get the point 0,0.
void readPoint(const CXMLElement& element, std::string_view name, double& x, double& y) {
  const auto numbers = scanNumbers(utf8(element.GetAttrString(name)), 2);
  x = numbers ? (*numbers)[0] : 0;
  y = numbers ? (*numbers)[1] : 0;
}

// The code is the word's index plus one: "bevelled" stands at index 2 and gives 3. The comparison
// is exact, and an unknown or missing word gives 0.
int readStyle(const QString& word) {
  for (std::size_t i = 0; i < kStyleWords.size(); ++i) {
    if (word == QLatin1String(kStyleWords[i])) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::vector<XFDFPoint> readGesture(const QString& text) {
  std::vector<XFDFPoint> points;
  for (const QString& piece : text.split(u';')) {
    // A piece that does not hold a pair is dropped, so the trailing semicolon in "1,2;3,4;" adds
    // no third point. The trimmed view points into a temporary string, which lasts until
    // scanNumbers has copied the numbers out.
    if (const auto pair = scanNumbers(trimSpaces(utf8(piece)), 2)) points.push_back({(*pair)[0], (*pair)[1]});
  }
  return points;
}

QString childText(const XmlNode& element, std::string_view name) {
  const XmlNode child = element.ChildElement(name);
  return child ? child.Text() : QString();
}

void readPopup(XFDFAnnotRecord& record, const XmlNode& element) {
  const XmlNode node = element.ChildElement("popup");
  // Without a popup element the record keeps the defaults it was reset to, among them popupOpen
  // false.
  if (!node) return;
  const CXMLElement popup(node);
  record.popupColor = readColor(popup, "color");
  record.popupDate = popup.GetAttrString("date");
  record.popupFlags = XFDFParseFlags(popup.GetAttrString("flags"));
  record.popupName = popup.GetAttrString("name");
  readRect(popup, record.popupX1, record.popupY1, record.popupX2, record.popupY2);
  record.popupTitle = popup.GetAttrString("title");
  record.popupOpen = popup.GetAttrBool("open");
}

// Six decimals, whatever the locale.
std::string sixDecimals(double value) {
  std::array<char, 64> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 6).ptr;
  return std::string(text.data(), end);
}

// The test for empty text puts the separator before every value but the first: 1 and 2.5 become
// "1.000000,2.500000".
QString numbersText(std::initializer_list<double> values, char separator = ',') {
  std::string text;
  for (const double value : values) {
    if (!text.empty()) text.push_back(separator);
    text += sixDecimals(value);
  }
  return QString::fromStdString(text);
}

// Red sits in the lowest byte but is written first: 0x000080FF becomes "#FF8000". Callers must
// leave out -1 themselves, since it would come out as "#FFFFFF", which is white.
QString colorText(int color) {
  const auto c = static_cast<std::uint32_t>(color);
  return QStringLiteral("#%1%2%3")
      .arg(c & 0xff, 2, 16, QChar(u'0'))
      .arg((c >> 8) & 0xff, 2, 16, QChar(u'0'))
      .arg((c >> 16) & 0xff, 2, 16, QChar(u'0'))
      .toUpper();
}

// Within a pair the separator is a comma; pairSeparator has to suit the reader. With ';' the text
// can be split by readGesture, with ',' it is the flat list that numberList reads for "coords".
QString pointsText(const std::vector<XFDFPoint>& points, char pairSeparator) {
  std::string text;
  for (const XFDFPoint& point : points) {
    if (!text.empty()) text.push_back(pairSeparator);
    text += sixDecimals(point.x) + "," + sixDecimals(point.y);
  }
  return QString::fromStdString(text);
}

void setIfNotEmpty(CXMLElement& element, std::string_view name, const QString& value) {
  if (!value.isEmpty()) element.SetAttrString(name, value);
}

void appendTextChild(const XmlNode& document, const XmlNode& parent, std::string_view name, const QString& text) {
  // Leaving the child out loses nothing, because childText answers an empty string for a missing
  // child.
  if (text.isEmpty()) return;
  const XmlNode child = document.CreateElement(name);
  child.SetText(text);
  parent.AppendChild(child);
}

void writeInk(const XFDFAnnotRecord& record, const XmlNode& document, const XmlNode& element) {
  // The test is for presence, not for content: strokes that are present but empty still write an
  // empty "inklist". That is the case for every known element read from a file without ink.
  if (!record.inkStrokes) return;
  const XmlNode inkList = document.CreateElement("inklist");
  for (const std::vector<XFDFPoint>& stroke : *record.inkStrokes) {
    const XmlNode gesture = document.CreateElement("gesture");
    gesture.SetText(pointsText(stroke, ';'));
    inkList.AppendChild(gesture);
  }
  element.AppendChild(inkList);
}

void writePopup(const XFDFAnnotRecord& record, const XmlNode& document, const XmlNode& element) {
  // A closed popup gets no element, which readPopup turns back into popupOpen false. For an open
  // one, the rectangle, the flags when not 0 and the open state are written.
  if (!record.popupOpen) return;
  const XmlNode node = document.CreateElement("popup");
  CXMLElement popup(node);
  popup.SetAttrString("rect", numbersText({record.popupX1, record.popupY1, record.popupX2, record.popupY2}));
  if (record.popupFlags != 0) popup.SetAttrString("flags", XFDFFlagsText(record.popupFlags));
  popup.SetAttrString("open", QStringLiteral("yes"));
  element.AppendChild(node);
}

}  // namespace

// The returned text is a string literal, so it stays valid and the caller must not free it.
const char* XFDFElementName(int type) {
  for (const TypeName& entry : kTypeNames) {
    if (entry.type == type) return entry.name;
  }
  return nullptr;
}

// Separators do not matter as the words are searched for anywhere in the text: "print,nozoom"
// gives 0x4 | 0x8 = 0xC. Unknown words are ignored, and case counts.
int XFDFParseFlags(const QString& text) {
  int flags = 0;
  for (const FlagWord& entry : kFlagWords) {
    if (text.contains(QLatin1String(entry.word))) flags |= entry.bit;
  }
  return flags;
}

// The words come in table order: 0x44 gives "print,readonly". Bits that have no word, such as
// 0x100, are dropped.
QString XFDFFlagsText(int flags) {
  QStringList words;
  for (const FlagWord& entry : kFlagWords) {
    if (flags & entry.bit) words.append(QLatin1String(entry.word));
  }
  return words.join(u',');
}

void XFDFReadAnnotElement(XFDFAnnotRecord& record, const XmlNode& element) {
  // The reset keeps values of an earlier element from surviving in a record that is used again.
  record = XFDFAnnotRecord();
  const QString name = element.Name();
  record.type = 0;
  for (const TypeName& entry : kTypeNames) {
    if (name == QLatin1String(entry.name)) record.type = entry.type;
  }
  record.valid = record.type != 0;
  if (!record.valid) return;

  const CXMLElement attrs(element);
  // A long can be wider than an int, so the value is clamped before the cast below. A negative
  // page number is kept as it is.
  const long page = attrs.GetAttrInt("page");
  // Pages count from 1 here; 0 reads as the first page, as files in circulation write it.
  record.page = page == 0 ? 1 : static_cast<int>(std::clamp<long>(page, INT_MIN, INT_MAX));
  record.color = readColor(attrs, "color");
  record.date = attrs.GetAttrString("date");
  record.flags = XFDFParseFlags(attrs.GetAttrString("flags"));
  record.name = attrs.GetAttrString("name");
  readRect(attrs, record.x1, record.y1, record.x2, record.y2);
  record.title = attrs.GetAttrString("title");
  record.creationDate = attrs.GetAttrString("creationdate");
  const QString opacity = attrs.GetAttrString("opacity");
  record.opacity = opacity.isEmpty() ? 1 : ParseXmlDouble(utf8(opacity));
  record.subject = attrs.GetAttrString("subject");
  // The format's default width is 1; files that rely on it would otherwise lose their stroke.
  const QString width = attrs.GetAttrString("width");
  record.borderWidth = width.isEmpty() ? 1 : ParseXmlDouble(utf8(width));
  record.dashes = numberList(utf8(attrs.GetAttrString("dashes")));
  // A record read from a file thus has at least one dash length, and the writer gives it a
  // "dashes" attribute even if the file had none.
  if (record.dashes.empty()) record.dashes = {3};
  record.borderStyle = readStyle(attrs.GetAttrString("style"));
  record.interiorColor = readColor(attrs, "interior-color");
  readPoint(attrs, "start", record.startX, record.startY);
  readPoint(attrs, "end", record.endX, record.endY);
  const std::vector<double> coords = numberList(utf8(attrs.GetAttrString("coords")));
  // Numbers are taken in pairs and an odd last one is dropped: five numbers give two points.
  // Writing i + 1 < size() also avoids size() - 1, which would wrap around for an empty list.
  for (std::size_t i = 0; i + 1 < coords.size(); i += 2) record.points.push_back({coords[i], coords[i + 1]});
  record.intent = attrs.GetAttrString("intent");

  // The strokes are made present for every known type, with or without an "inklist"; writeInk
  // relies on presence alone.
  record.inkStrokes.emplace();
  if (const XmlNode inkList = element.ChildElement("inklist")) {
    for (const XmlNode& child : inkList.Children()) {
      // Children may include text between the elements, so the node kind is checked before the
      // name. A gesture without readable pairs still adds an empty stroke.
      if (child.IsElement() && child.Name() == u"gesture") record.inkStrokes->push_back(readGesture(child.Text()));
    }
  }
  record.contents = childText(element, "contents");
  record.defaultStyle = childText(element, "defaultstyle");
  record.defaultAppearance = childText(element, "defaultappearance");
  readPopup(record, element);
}

int XFDFReadFile(XFDFContext& context, const QString& path) {
  CXMLDoc xml;
  const XmlNode document = xml.LoadFile(path);
  // A failed load leaves the context untouched, including records from an earlier read.
  if (!document) return 0;
  // File name and ids are replaced only when their elements exist; otherwise the context keeps
  // what it held.
  if (const XmlNode f = document.SelectSingleNode("xfdf/f")) context.fileName = CXMLElement(f).GetAttrString("href");
  if (const XmlNode ids = document.SelectSingleNode("xfdf/ids")) {
    const CXMLElement attrs(ids);
    context.id1 = attrs.GetAttrString("original");
    context.id2 = attrs.GetAttrString("modified");
  }
  // Starts a new list, so reading a second file replaces the earlier records instead of adding to
  // them. From here on the list is present even if the result is 0, which tells a file without
  // known annotations from one that failed to load into a fresh context.
  context.records.emplace();
  for (const XmlNode& element : document.SelectNodes("xfdf/annots/*")) {
    XFDFAnnotRecord record;
    XFDFReadAnnotElement(record, element);
    if (record.valid) context.records->push_back(std::move(record));
  }
  return static_cast<int>(context.records->size());
}

XmlNode XFDFWriteRoot(const XFDFContext& context, const XmlNode& document) {
  const XmlNode root = document.CreateElement("xfdf");
  document.SetDocumentElement(root);
  CXMLElement(root).SetAttrString("xmlns", QLatin1String(kXfdfNamespace));
  // Asks XML processors to keep white space as it stands, which matters for the text of
  // "contents".
  CXMLElement(root).SetAttrString("xml:space", QStringLiteral("preserve"));
  const XmlNode f = document.CreateElement("f");
  CXMLElement(f).SetAttrString("href", context.fileName);
  root.AppendChild(f);
  const XmlNode ids = document.CreateElement("ids");
  CXMLElement(ids).SetAttrString("original", context.id1);
  CXMLElement(ids).SetAttrString("modified", context.id2);
  root.AppendChild(ids);
  XmlNode annots = document.CreateElement("annots");
  root.AppendChild(annots);
  // The node is already attached to the root, so whatever the caller appends to it becomes part of
  // the document.
  return annots;
}

int XFDFWriteAnnotElement(const XFDFAnnotRecord& record, const XmlNode& document, const XmlNode& annots) {
  const char* name = XFDFElementName(record.type);
  // Checked before anything is created, so a type without a name leaves no partial element behind.
  if (!name) return 0;
  const XmlNode element = document.CreateElement(name);
  annots.AppendChild(element);
  CXMLElement attrs(element);
  attrs.SetAttrLong("page", record.page);
  setIfNotEmpty(attrs, "date", record.date);
  setIfNotEmpty(attrs, "name", record.name);
  setIfNotEmpty(attrs, "creationdate", record.creationDate);
  setIfNotEmpty(attrs, "title", record.title);
  setIfNotEmpty(attrs, "subject", record.subject);
  attrs.SetAttrString("rect", numbersText({record.x1, record.y1, record.x2, record.y2}));
  attrs.SetAttrDouble("opacity", record.opacity);
  attrs.SetAttrDouble("width", record.borderWidth);
  if (!record.dashes.empty()) {
    QStringList dashes;
    for (const double dash : record.dashes) dashes.append(QString::fromStdString(sixDecimals(dash)));
    attrs.SetAttrString("dashes", dashes.join(u','));
  }
  if (record.color != -1) attrs.SetAttrString("color", colorText(record.color));
  if (record.interiorColor != -1) attrs.SetAttrString("interior-color", colorText(record.interiorColor));
  // The range check guards the index into kStyleWords. Code 2 writes "dash" from index 1; codes
  // outside 1 to 5 write an empty attribute, which readStyle turns back into 0.
  const bool knownStyle = record.borderStyle >= 1 && record.borderStyle <= static_cast<int>(kStyleWords.size());
  attrs.SetAttrString("style", knownStyle ? QLatin1String(kStyleWords[record.borderStyle - 1]) : QString());
  if (record.type == kLine) {
    attrs.SetAttrString("start", numbersText({record.startX, record.startY}));
    attrs.SetAttrString("end", numbersText({record.endX, record.endY}));
  }
  if (record.flags != 0) attrs.SetAttrString("flags", XFDFFlagsText(record.flags));
  if (!record.points.empty()) attrs.SetAttrString("coords", pointsText(record.points, ','));
  if (record.type == kFreeText) {
    setIfNotEmpty(attrs, "intent", record.intent);
    appendTextChild(document, element, "defaultstyle", record.defaultStyle);
    appendTextChild(document, element, "defaultappearance", record.defaultAppearance);
  }
  appendTextChild(document, element, "contents", record.contents);
  writeInk(record, document, element);
  writePopup(record, document, element);
  return 1;
}

int XFDFWriteFile(const XFDFContext& context, const QString& path) {
  CXMLDoc xml;
  const XmlNode document = xml.NewDocument(QStringLiteral("UTF-8"));
  if (!document) return 0;
  const XmlNode annots = XFDFWriteRoot(context, document);
  if (annots && context.records) {
    // The result is not used: a record whose type has no element is skipped and the others are
    // still written.
    for (const XFDFAnnotRecord& record : *context.records) XFDFWriteAnnotElement(record, document, annots);
  }
  return xml.SaveFile(path) == 1 ? 1 : 0;
}
