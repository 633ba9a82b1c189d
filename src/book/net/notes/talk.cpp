/*
 * Holds notes, their authors, appearances and classes in memory and carries them to and from XML.
 * CTalk hands the nested elements to CTalker and CTalkAppearance, while the inputs of its
 * CTalkClass decide which contents are read, checked and written, so a class must be there before
 * contents can be read or saved. SetContent and SetAppearance renew the time stamp when they
 * change something; reading from XML keeps the stamp that was stored. Stamps come from one
 * replaceable clock shared by all notes.
 */
#include "book/net/notes/talk.h"

#include <libxml/tree.h>

#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <span>

#include "book/annots/folders/annotation_folder.h"
#include "book/core/environment/resource_strings.h"
#include "book/core/xml/xml_doc.h"
#include "engine/core/crypto/base64.h"

namespace {

// The local time without a time zone lookup per call: the zone's offset is looked up again only when the clock
// enters another second (zones change their offsets on whole seconds), so a run of notes made at once pays one.
QDateTime localNow() {
  struct Offset {
    // No clock reading divided by 1000 gives this value, so the first call on a thread looks the
    // offset up.
    qint64 second = std::numeric_limits<qint64>::min();
    int ahead = 0;
  };
  thread_local Offset cached;
  const qint64 msecs = QDateTime::currentMSecsSinceEpoch();
  // Rounds down before 1970 too: -1 ms gives (-1 - 999) / 1000 = -1, where plain division would
  // give 0 and merge two different seconds.
  const qint64 second = msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000;
  if (second != cached.second) {
    cached.ahead = QDateTime::fromMSecsSinceEpoch(msecs).offsetFromUtc();
    cached.second = second;
  }
  return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, cached.ahead);
}

TalkClock g_clock = &localNow;

constexpr char kEucKrDeclaration[] = "<?xml version=\"1.0\" encoding=\"EUC-KR\"?>";
constexpr char kBareDeclaration[] = "<?xml version=\"1.0\"?>";

QString attrText(const XmlNode& element, std::string_view name) { return element.Attribute(name).value_or(QString()); }

// Without a zero byte, find answers npos, the largest value, and min then picks the full size.
// "ab", a zero byte and "cd" give "ab".
std::string_view upToZero(std::string_view bytes) { return bytes.substr(0, std::min(bytes.size(), bytes.find('\0'))); }

// Appends a new element of the document under parent; null when it cannot be placed.
XmlNode appendElement(const XmlNode& document, const XmlNode& parent, std::string_view name) {
  const XmlNode element = document.CreateElement(name);
  if (!element) return {};
  return parent.AppendChild(element);
}

// A CDATA section has no escapes, so characters that XML forbids must be removed before the
// section is made.
void appendCData(const XmlNode& element, const QString& text) {
  const std::string utf8 = XmlCharactersOnly(text).toStdString();
  xmlNode* cdata = xmlNewCDataBlock(element.Raw()->doc, reinterpret_cast<const xmlChar*>(utf8.data()),
                                    static_cast<int>(utf8.size()));
  // Until it is attached the node belongs to no tree, so it has to be freed here when attaching
  // fails.
  if (cdata && !xmlAddChild(element.Raw(), cdata)) xmlFreeNode(cdata);
}

// Leading blanks stay: " ab" followed by a blank and a line break becomes " ab".
QString withoutTrailingBlanks(QString value) {
  qsizetype end = value.size();
  while (end > 0) {
    const QChar c = value[end - 1];
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') break;
    --end;
  }
  value.truncate(end);
  return value;
}

// The text is compared whole, so "1" or "yes" with a blank before it reads as false.
bool isTrueText(const QString& text) {
  return text.compare(u"y", Qt::CaseInsensitive) == 0 || text.compare(u"true", Qt::CaseInsensitive) == 0 ||
         text.compare(u"yes", Qt::CaseInsensitive) == 0;
}

std::vector<XmlNode> elementsAt(const XmlNode& node, std::string_view path) {
  std::vector<XmlNode> elements = node.SelectNodes(path);
  std::erase_if(elements, [](const XmlNode& n) { return !n.IsElement(); });
  return elements;
}

}  // namespace

//----- Free functions

QString NewGuidString() {
  const QUuid uuid = QUuid::createUuid();
  if (uuid.isNull()) return {};
  // The zero-padded widths keep the length fixed: 8 + 4 + 4 digits here and 8 times 2 below make
  // 32.
  QString text = QString::asprintf("%08X%04X%04X", static_cast<unsigned>(uuid.data1), uuid.data2, uuid.data3);
  for (const unsigned char byte : uuid.data4) text += QString::asprintf("%02X", byte);
  return text;
}

TalkClock SetTalkClock(TalkClock clock) {
  const TalkClock previous = g_clock;
  // Null puts the local clock back, so g_clock is never null and Touch can call it unchecked.
  // Passing the returned clock in again undoes a replacement.
  g_clock = clock ? clock : &localNow;
  return previous;
}

QString FormatTalkTime(const QDateTime& time) {
  const QDate date = time.date();
  const QTime clock = time.time();
  // Formatted in bytes: a reading makes three stamps for each of thousands of notes.
  char text[40];
  // A four-digit year gives 17 digits: 5 March 2024, 14:07:09.042 becomes 20240305140709042. Since
  // snprintf answers the length it wanted, or a negative number on failure, the result is clamped
  // before it is used as a length.
  const int length = std::snprintf(text, sizeof text, "%4d%02d%02d%02d%02d%02d%03d", date.year(), date.month(),
                                   date.day(), clock.hour(), clock.minute(), clock.second(), clock.msec());
  return QString::fromLatin1(text, std::clamp(length, 0, static_cast<int>(sizeof text) - 1));
}

bool IsTalkTrue(const std::optional<QString>& value) { return value && isTrueText(*value); }

//----- CTalker

QString CTalker::GetProperty(const QString& key) const {
  const auto found = properties.find(key);
  return found == properties.end() ? QString() : found->second;
}

int CTalker::SetProperty(const QString& key, const QString& value) {
  const auto found = properties.find(key);
  if (found == properties.end() || found->second != value) properties[key] = value;
  return 1;
}

int CTalker::SetProperty(const QString& key, int stringId) { return SetProperty(key, LoadResString(stringId)); }

bool CTalker::WriteXML(const XmlNode& document, const XmlNode& parent) const {
  const XmlNode element = document.CreateElement("talker");
  if (!element) return false;
  element.SetAttribute("volumeId", volumeId);
  element.SetAttribute("macAddr", macAddr);
  const XmlNode info = appendElement(document, element, "userinfo");
  if (!info) return false;
  for (const auto& [key, value] : properties) {
    const std::string name = key.toStdString();
    // A key that cannot be an attribute name would make the whole document unreadable.
    if (xmlValidateName(reinterpret_cast<const xmlChar*>(name.c_str()), 0) != 0) continue;
    info.SetAttribute(name, XmlCharactersOnly(value));
  }
  // The element is attached only once it is complete, so a failure above leaves parent without a
  // half-written talker.
  if (parent) return static_cast<bool>(parent.AppendChild(element));
  return static_cast<bool>(document.SetDocumentElement(element));
}

int CTalker::ReadXML(const XmlNode& element) {
  if (!element) return 0;
  volumeId = attrText(element, "volumeId");
  macAddr = attrText(element, "macAddr");
  const XmlNode info = element.ChildElement("userinfo");
  if (info) {
    // The property names are not known in advance, so libxml2's own attribute list is walked and
    // each name becomes a key.
    for (const xmlAttr* attr = info.Raw()->properties; attr; attr = attr->next) {
      const std::string name = reinterpret_cast<const char*>(attr->name);
      properties[QString::fromStdString(name)] = withoutTrailingBlanks(attrText(info, name));
    }
  }
  return 1;
}

QString CTalker::OwnTalkerPath() {
  const QString folder = GetAnnotationFolder();
  if (folder.isEmpty()) return {};
  return folder + QStringLiteral("/MySelf.xml");
}

int CTalker::SaveToFile(const QString& path) const {
  const QString target = path.isEmpty() ? OwnTalkerPath() : path;
  CXMLDoc xml;
  const XmlNode document = xml.NewDocument(QStringLiteral("UTF-8"));
  if (!document) return -1;
  // The null parent makes the talker the document's root, which is the layout LoadFromFile checks
  // for.
  if (!WriteXML(document, {})) return 0;
  if (target.isEmpty()) return 0;
  return xml.SaveFile(target) > 0 ? 1 : 0;
}

int CTalker::LoadFromFile(const QString& path) {
  QString source = path;
  if (source.isEmpty()) {
    source = OwnTalkerPath();
    // Only the own-talker file may be missing without an error; a missing file that the caller
    // named goes on to LoadFile and ends in -1.
    if (source.isEmpty() || !QFileInfo::exists(source)) return 0;
  }
  CXMLDoc xml;
  const XmlNode document = xml.LoadFile(source);
  if (!document) return -1;
  const XmlNode root = document.DocumentElement();
  if (!root || root.Name() != u"talker") return 0;
  return ReadXML(root);
}

//----- CTalkAppearance

bool CTalkAppearance::WriteXML(const XmlNode& document, const XmlNode& parent) const {
  const XmlNode element = document.CreateElement("appearance");
  if (!element) return false;
  element.SetAttribute("page", QString::number(page));
  element.SetText(QString::fromStdString(data));
  return static_cast<bool>(parent.AppendChild(element));
}

bool CTalkAppearance::ReadXML(const XmlNode& element) {
  if (!element) return false;
  page = static_cast<int>(CXMLElement(element).GetAttrInt("page"));
  // Taken over without decoding; data that is not Base64 shows up only in GetAppearanceXML, as an
  // empty result.
  data = element.Text().toStdString();
  return true;
}

//----- Classes

int CTalkInputEnum::ReadXML(const XmlNode& element) {
  if (!element) return 0;
  sq = attrText(element, "sq");
  nm = attrText(element, "nm");
  val = attrText(element, "val");
  return 1;
}

int CTalkInput::ReadXML(const XmlNode& element) {
  if (!element) return 0;
  const CXMLElement attrs(element);
  sq = attrs.GetAttrString("sq");
  nm = attrs.GetAttrString("nm");
  elementNm = attrs.GetAttrString("elementNm");
  type = attrs.GetAttrString("type");
  size = static_cast<int>(attrs.GetAttrInt("size"));
  mandatory = IsTalkTrue(element.Attribute("mandatory"));
  // Cleared first, so reading a second element replaces the choices instead of adding to them.
  items.clear();
  for (const XmlNode& node : elementsAt(element, "enum/item")) {
    auto item = std::make_unique<CTalkInputEnum>();
    item->ReadXML(node);
    items.push_back(std::move(item));
  }
  return 1;
}

QString CTalkInput::Fit(const QString& value) const {
  // Past this line size is above 0 and below the value's length, so both value[end - 1] and
  // value[end] exist.
  if (!Exceeds(value)) return value;
  qsizetype end = size;
  // A cut between the halves of a pair would leave text that UTF-8 cannot carry.
  if (end > 0 && value[end - 1].isHighSurrogate() && value[end].isLowSurrogate()) --end;
  return value.left(end);
}

int CTalkClass::ReadXML(const XmlNode& element) {
  // Happens before the element is checked, so a null element still empties the inputs while sq, nm
  // and the flags keep their values. Notes point at the class itself, so they see the new inputs
  // at once.
  DeleteInputs();
  if (!element) return 0;
  sq = attrText(element, "sq");
  nm = attrText(element, "nm");
  needLogin = IsTalkTrue(element.Attribute("needLogin"));
  use = IsTalkTrue(element.Attribute("use"));
  for (const XmlNode& node : elementsAt(element, "details/detail")) {
    auto input = std::make_unique<CTalkInput>();
    input->ReadXML(node);
    inputs.push_back(std::move(input));
  }
  return static_cast<int>(inputs.size());
}

int CTalkClass::ParseSchemeReply(std::string_view reply) {
  CXMLDoc xml;
  const XmlNode document = xml.LoadXML(reply, true);
  if (!document) return -1;
  const XmlNode root = document.SelectSingleNode("TalkClass");
  if (!root || !root.IsElement()) return 0;
  // A "TalkClass" without any detail also answers 0, yet the class has been replaced by then, so 0
  // alone does not tell that nothing changed.
  return ReadXML(root);
}

//----- CTalk

CTalk::CTalk(const CTalkClass* cls) : talkClass(cls) {
  // The class is only pointed at and must outlive the note. Its sq and nm are copies, which
  // ReadXML later overwrites with the element's own values without touching the pointer.
  if (cls) {
    classSq = cls->sq;
    classNm = cls->nm;
  }
  Touch();
}

void CTalk::Touch() { tstamp = FormatTalkTime(g_clock()); }

// A first input without an elementNm falls back to "note" as well. Text under that key is saved
// only if the class has an input of that name.
QString CTalk::DefaultField() const {
  if (talkClass && !talkClass->inputs.empty() && !talkClass->inputs.front()->elementNm.isEmpty())
    return talkClass->inputs.front()->elementNm;
  return QStringLiteral("note");
}

QString CTalk::GetContent(const QString& field) const {
  const auto found = contents.find(field.isEmpty() ? DefaultField() : field);
  return found == contents.end() ? QString() : found->second;
}

int CTalk::SetContent(const QString& value, const QString& field) {
  const QString key = field.isEmpty() ? DefaultField() : field;
  const auto found = contents.find(key);
  // An unset field differs from a stored empty text here: setting an empty value for the first
  // time stores it, renews the stamp and answers 1, though GetContent answers the same before and
  // after.
  if (found != contents.end() && found->second == value) return 0;
  contents[key] = value;
  Touch();
  return 1;
}

int CTalk::SetContent(int stringId, const QString& field) { return SetContent(LoadResString(stringId), field); }

int CTalk::SetAppearance(int page, const std::optional<std::string_view>& xml) {
  if (!appearance) appearance.emplace();
  appearance->page = page;
  // A call with only a page moves the note without renewing its stamp, even when the page differs.
  if (!xml) return 0;
  const std::string_view record = upToZero(*xml);
  std::string encoded = base64Encode(std::span(reinterpret_cast<const std::uint8_t*>(record.data()), record.size()));
  // Old and new are compared in encoded form, which spares decoding the old record. An empty
  // record on a fresh appearance encodes to nothing, matches the empty data and answers 0.
  if (encoded == appearance->data) return 0;
  appearance->data = std::move(encoded);
  Touch();
  return 1;
}

std::string CTalk::GetAppearanceXML() const {
  if (!appearance) return {};
  const std::vector<std::uint8_t> bytes = base64Decode(appearance->data);
  if (bytes.empty()) return {};
  std::string text(upToZero(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  // An XML parser assumes UTF-8 when no encoding is declared, so the encoding is named here; the
  // bytes themselves are not converted. A declaration that already names an encoding passes both
  // steps unchanged.
  if (!text.starts_with("<?xml")) text.insert(0, kEucKrDeclaration);
  // The size of the array counts its closing zero, hence the - 1; without it one character of the
  // record after the declaration would be lost.
  if (text.starts_with(kBareDeclaration)) text.replace(0, sizeof(kBareDeclaration) - 1, kEucKrDeclaration);
  return text;
}

int CTalk::IndexOfReply(const CTalk* reply) const {
  // Compares addresses, not ids: another CTalk with the same talkId is not found.
  const auto found = std::find(replies.begin(), replies.end(), reply);
  return found == replies.end() ? -1 : static_cast<int>(found - replies.begin());
}

int CTalk::Validate(bool repair) {
  // A reply has a parent and may go without an appearance; a note without a parent needs one.
  if (!talker || (!parent && !appearance) || !talkClass) return talk_valid::kIncomplete;
  int result = talk_valid::kValid;
  for (const auto& input : talkClass->inputs) {
    // Without repair the first fault in the order of the class's inputs decides the result, and
    // later inputs are not looked at.
    if (result <= 0) break;
    const QString value = GetContent(input->elementNm);
    if (!value.isEmpty() && input->Exceeds(value)) {
      // Repairs go through SetContent, so a repaired note gets a new time stamp while a note that
      // needed nothing keeps its own. The result stays kValid.
      if (repair)
        SetContent(input->Fit(value), input->elementNm);
      else
        result = talk_valid::kTooLong;
    } else if (value.isEmpty() && input->mandatory) {
      // One blank is enough to count as filled, since only an empty value fails the mandatory
      // check.
      if (repair)
        SetContent(QStringLiteral(" "), input->elementNm);
      else
        result = talk_valid::kEmptyMandatory;
    }
  }
  return result;
}

void CTalk::WriteXML(const XmlNode& document, const XmlNode& parent) const {
  const XmlNode element = document.CreateElement("Talk");
  if (!element) return;
  element.SetAttribute("talkId", talkId);
  element.SetAttribute("upperTalkId", upperTalkId);
  element.SetAttribute("classSq", classSq);
  element.SetAttribute("tstamp", tstamp);
  if (talker) talker->WriteXML(document, element);
  if (appearance) appearance->WriteXML(document, element);
  // Without a class the contents are left out altogether. With one, the fields follow the order of
  // its inputs, and entries the class does not name are skipped.
  if (talkClass && !contents.empty()) {
    const XmlNode box = document.CreateElement("contents");
    for (const auto& input : talkClass->inputs) {
      const auto found = contents.find(input->elementNm);
      if (found == contents.end()) continue;
      const std::string name = input->elementNm.toStdString();
      if (xmlValidateName(reinterpret_cast<const xmlChar*>(name.c_str()), 0) != 0) continue;
      // Only the written copy is cut; the stored text keeps its full length.
      QString value = input->Fit(found->second);
      // "]]>" would end the CDATA section early, so "a]]>b" is written as "a]] >b". ReadContents
      // does not turn it back.
      value.replace(QStringLiteral("]]>"), QStringLiteral("]] >"));
      const XmlNode field = appendElement(document, box, name);
      if (field) appendCData(field, value);
    }
    element.AppendChild(box);
  }
  parent.AppendChild(element);
}

int CTalk::ReadXML(const XmlNode& element) {
  talkId = attrText(element, "talkId");
  upperTalkId = attrText(element, "upperTalkId");
  classSq = attrText(element, "classSq");
  classNm = attrText(element, "classNm");
  tstamp = attrText(element, "tstamp");
  if (const XmlNode node = element.ChildElement("talker")) {
    // Starts from an empty talker, so properties of an earlier one do not mix in. When the element
    // has no "talker", the earlier one stays.
    talker.emplace();
    talker->ReadXML(node);
  }
  if (const XmlNode node = element.ChildElement("appearance")) {
    appearance.emplace();
    appearance->ReadXML(node);
  }
  // Without a class the fields remain unread; ReadContents can take them from the same element
  // once the note has its class.
  return talkClass ? ReadContents(element) : 1;
}

int CTalk::ReadContents(const XmlNode& element) {
  if (!talkClass) return 0;
  const XmlNode box = element.ChildElement("contents");
  if (!box) return 0;
  int result = 0;
  for (const auto& input : talkClass->inputs) {
    // An input without a name can match no element, so if it is mandatory the result is 0.
    const XmlNode field = input->elementNm.isEmpty() ? XmlNode() : box.ChildElement(input->elementNm.toStdString());
    if (field) {
      // Written straight into the map, because SetContent would replace the tstamp just read with
      // the present time.
      contents[input->elementNm] = field.Text();
      result = 1;
    } else if (input->mandatory) {
      // Fields read before this point stay stored: with "note" present and a mandatory second
      // field missing, the result is 0 although "note" has been filled.
      return 0;
    }
  }
  return result;
}
