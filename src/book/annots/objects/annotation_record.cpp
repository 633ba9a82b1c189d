// The "Annotation" record: the common attributes and children that every object writes and reads.

#include "book/annots/objects/annotation_record.h"

#include <charconv>

#include "book/annots/objects/annotation.h"
#include "book/core/xml/xml_doc.h"
#include "book/layout/geometry/pixel_math.h"
#include "engine/core/geometry/number_limits.h"

namespace {

// Comma-separated numbers; nothing unless there are exactly count of them, each a whole number text.
template <typename T>
std::optional<std::vector<T>> ParseList(const QString& text, std::size_t count) {
  if (text.isEmpty()) return std::nullopt;
  const std::string bytes = text.toStdString();
  std::vector<T> values;
  std::string_view rest(bytes);
  while (values.size() < count) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    // from_chars accepts a minus sign but no leading plus, so the plus of "+5" is stripped here.
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    T value{};
    const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // A number too large for T is an error as well, so one overflowing entry drops the whole list.
    if (result.ec != std::errc()) return std::nullopt;
    values.push_back(value);
    rest.remove_prefix(static_cast<std::size_t>(result.ptr - rest.data()));
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (values.size() < count) {
      // With T = long, "1.5,2,3" stops here: from_chars takes the 1 and leaves ".5", which is no
      // comma.
      if (!rest.starts_with(',')) return std::nullopt;
      rest.remove_prefix(1);
    }
  }
  return values;
}

}  // namespace

std::optional<std::array<long, 3>> ParseColorTriple(const QString& text) {
  // The range is not checked, so "-1,-1,-1" comes back as three numbers; FillFromTriple does the
  // checking for fills.
  const auto values = ParseList<long>(text, 3);
  if (!values) return std::nullopt;
  return std::array<long, 3>{(*values)[0], (*values)[1], (*values)[2]};
}

QString FormatColorTriple(std::uint32_t color) {
  return QStringLiteral("%1,%2,%3").arg(color & 0xFF).arg((color >> 8) & 0xFF).arg((color >> 16) & 0xFF);
}

QString FormatFillTriple(int fill) {
  // Without this case the masks in FormatColorTriple would turn -1 into "255,255,255", and no fill
  // would be stored as white.
  return fill == -1 ? QStringLiteral("-1,-1,-1") : FormatColorTriple(static_cast<std::uint32_t>(fill));
}

std::uint32_t ColorFromTriple(const std::array<long, 3>& rgb) {
  // 255,128,0 becomes 0x000080FF. The masks keep a component from spilling into its neighbour: 256
  // counts as 0 and -1 as 255.
  return static_cast<std::uint32_t>((rgb[0] & 0xFF) | ((rgb[1] & 0xFF) << 8) | ((rgb[2] & 0xFF) << 16));
}

std::optional<int> FillFromTriple(const QString& text) {
  const auto rgb = ParseColorTriple(text);
  if (!rgb) return std::nullopt;
  for (long component : *rgb) {
    // This refuses the "-1,-1,-1" of no fill, which ColorFromTriple would otherwise turn into
    // white; ReadXML then maps the empty answer back to -1.
    if (component < 0 || component > 255) return std::nullopt;
  }
  return static_cast<int>(ColorFromTriple(*rgb));
}

XmlNode AppendElement(const XmlNode& document, const XmlNode& parent, std::string_view name) {
  XmlNode element = document.CreateElement(name);
  XmlNode(parent).AppendChild(element);
  return element;
}

void WriteRectAttributes(CXMLElement& element, const DRect& r, const char* x1, const char* y1, const char* x2,
                         const char* y2) {
  element.SetAttrDouble(x1, r.x1);
  element.SetAttrDouble(y1, r.y1);
  element.SetAttrDouble(x2, r.x2);
  element.SetAttrDouble(y2, r.y2);
}

DRect ReadRectAttributes(const CXMLElement& element, const char* x1, const char* y1, const char* x2, const char* y2) {
  // The corners keep the order of the record; a caller that needs x1 <= x2 and y1 <= y2 has to
  // order them itself.
  return DRect{HeldCoordinate(element.GetAttrDouble(x1)), HeldCoordinate(element.GetAttrDouble(y1)),
               HeldCoordinate(element.GetAttrDouble(x2)), HeldCoordinate(element.GetAttrDouble(y2))};
}

XmlNode WriteShapeElement(const XmlNode& document, const XmlNode& annotation, std::string_view name, double lineWidth,
                          const DRect& shape) {
  XmlNode node = AppendElement(document, annotation, name);
  CXMLElement element(node);
  element.SetAttrDouble("linewidth", lineWidth);
  WriteRectAttributes(element, shape, "x1", "y1", "x2", "y2");
  // The node is returned so that the caller can add attributes or children of its own class to it.
  return node;
}

std::optional<std::pair<double, DRect>> ReadShapeElement(const XmlNode& annotation, std::string_view name) {
  const XmlNode node = annotation.ChildElement(name);
  if (!node) return std::nullopt;
  const CXMLElement element(node);
  return std::pair{HeldSize(element.GetAttrDouble("linewidth")), ReadRectAttributes(element, "x1", "y1", "x2", "y2")};
}

// Writes the part common to the classes into an element that the caller has already made. An
// override calls this first and then appends its own child, as the sticky note does. Contents,
// flags, line endings and the dash pattern are not written here, and ReadXML leaves them as they
// are in the object.
void CVeltoAnnotation::WriteXML(const XmlNode& document, const XmlNode& annotation) {
  CXMLElement element(annotation);
  element.SetAttrLong("type", type);
  element.SetAttrLong("version", version);
  element.SetAttrLong("page", page);
  // All four numbers share one attribute, which ReadXML splits with ParseList, so the order x1,
  // y1, x2, y2 must stay the same at both ends.
  element.SetAttrString(
      "bbox",
      QStringLiteral("%1,%2,%3,%4")
          .arg(QString::fromStdString(FormatXmlDouble(rect.x1)), QString::fromStdString(FormatXmlDouble(rect.y1)),
               QString::fromStdString(FormatXmlDouble(rect.x2)), QString::fromStdString(FormatXmlDouble(rect.y2))));
  // The whole 64-bit count, so that times after 2038 come back as they were.
  element.SetAttrString("ctime", QString::number(creationTime));
  element.SetAttrString("mtime", QString::number(modifiedTime));
  element.SetAttrString("color", FormatColorTriple(color));
  // HasFillColor is virtual, so the concrete class decides whether the attribute exists; ReadXML
  // asks the same question before reading it.
  if (HasFillColor()) element.SetAttrString("fillcolor", FormatFillTriple(fillColor));
  element.SetAttrLong("opacity", opacity);
  AppendElement(document, annotation, "Author").SetText(author);
  AppendElement(document, annotation, "Subject").SetText(subject);
  CXMLElement popup(AppendElement(document, annotation, "Popup"));
  popup.SetAttrBool("show", popupOpen);
  popup.SetAttrDouble("x", popupX);
  popup.SetAttrDouble("y", popupY);
  popup.SetAttrLong("w", popupWidth);
  popup.SetAttrLong("h", popupHeight);
}

// Overwrites the object in place. The type, version, page, opacity and times are assigned
// unconditionally, while a box or colour that does not parse and a child element that is absent
// leave the old value standing.
int CVeltoAnnotation::ReadXML(const XmlNode& annotation) {
  const CXMLElement element(annotation);
  type = static_cast<int>(element.GetAttrInt("type"));
  version = static_cast<int>(element.GetAttrInt("version"));
  page = static_cast<int>(element.GetAttrInt("page"));
  // Read in single precision, as records have always been.
  if (const auto box = ParseList<float>(element.GetAttrString("bbox"), 4)) {
    // The floats widen to double here, so a stored 0.1 comes back as about 0.1000000015 and need
    // not equal the value that was written.
    rect = DRect{(*box)[0], (*box)[1], (*box)[2], (*box)[3]};
  }
  if (const auto rgb = ParseColorTriple(element.GetAttrString("color"))) color = ColorFromTriple(*rgb);
  // The reset comes first so that a fill from before the load cannot survive in a class without
  // fill colour.
  fillColor = -1;
  if (HasFillColor()) fillColor = FillFromTriple(element.GetAttrString("fillcolor")).value_or(-1);
  opacity = static_cast<int>(element.GetAttrInt("opacity"));
  creationTime = ParseXmlLong(element.GetAttrString("ctime").toStdString());
  modifiedTime = ParseXmlLong(element.GetAttrString("mtime").toStdString());
  if (const XmlNode node = annotation.ChildElement("Author")) author = node.Text();
  if (const XmlNode node = annotation.ChildElement("Subject")) subject = node.Text();
  if (const XmlNode node = annotation.ChildElement("Popup")) {
    const CXMLElement popup(node);
    popupOpen = popup.GetAttrBool("show");
    popupX = popup.GetAttrDouble("x");
    popupY = popup.GetAttrDouble("y");
    // The size is written as whole numbers but read as a double, so a record with a fractional
    // width is accepted too.
    popupWidth = TruncatePixel(popup.GetAttrDouble("w"));
    popupHeight = TruncatePixel(popup.GetAttrDouble("h"));
  }
  // LoadFromXMLString passes this 1 on, which sets a record that was read apart from its own -1
  // and 0.
  return 1;
}

QString CVeltoAnnotation::SaveToXMLString() {
  CXMLDoc xml;
  XmlNode document = xml.NewDocument(QStringLiteral("UTF-8"));
  if (!document) return {};
  const XmlNode annotation = document.SetDocumentElement(document.CreateElement("Annotation"));
  if (!annotation) return {};
  // The call is virtual, so the saved text includes what the concrete class adds to the common
  // part.
  WriteXML(document, annotation);
  return xml.GetXMLText();
}

int CVeltoAnnotation::LoadFromXMLString(const QString& text) {
  CXMLDoc xml;
  const XmlNode document = xml.LoadXMLWide(text);
  if (!document) return -1;
  // The search takes the first "Annotation" at any depth, so the record may also sit inside
  // another root element. Both early returns come before ReadXML and leave the fields untouched.
  const XmlNode annotation = document.SelectSingleNode("//Annotation");
  if (!annotation) return 0;
  return ReadXML(annotation);
}
