/*
 * Turns an animation package's XML into plain values and judges the file names it lists. Single
 * values are looked up by path, with a fallback for an absent element, and frames are copied in
 * the order the query returns them. Names are stored unchecked, so a caller applies the folder
 * test before opening one.
 */
#include "app/media/players/animation/animation_description.h"

#include <QDir>
#include <algorithm>
#include <climits>

#include "book/core/xml/xml_doc.h"

namespace {

// Where long is wider than int, 3000000000 becomes 2147483647 instead of wrapping to a negative
// number.
int ToInt(long value) { return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX)); }

// The element's text at the path, or nothing when the document has no such element.
std::optional<QString> TextAt(const XmlNode& document, std::string_view path) {
  const XmlNode element = document.SelectSingleNode(path);
  if (!element) return std::nullopt;
  return element.Text();
}

int NumberAt(const XmlNode& document, std::string_view path, int fallback) {
  const std::optional<QString> text = TextAt(document, path);
  // The fallback serves only an absent element: an empty DEFAULT_DELAY gives 0, a missing one 150.
  if (!text) return fallback;
  return ToInt(ParseXmlLong(text->toStdString()));
}

}  // namespace

std::optional<AnimationDescription> ReadAnimationDescription(const QString& path) {
  CXMLDoc xml;
  const XmlNode document = xml.LoadFile(path);
  if (!document) return std::nullopt;
  AnimationDescription out;
  out.title = TextAt(document, "VELTOANIMATION/TITLE").value_or(QString());
  out.description = TextAt(document, "VELTOANIMATION/DESC").value_or(QString());
  out.animationType = NumberAt(document, "VELTOANIMATION/ANIMATION_TYPE", 0);
  out.repeatCount = std::max(0, NumberAt(document, "VELTOANIMATION/REPEAT_COUNT", 0));
  out.defaultDelay = NumberAt(document, "VELTOANIMATION/DEFAULT_DELAY", 150);
  out.defaultTransition = NumberAt(document, "VELTOANIMATION/DEFAULT_TRANSITION", 0);
  for (const XmlNode& node : document.SelectNodes("VELTOANIMATION/FRAME_LIST/FRAME")) {
    const CXMLElement element(node);
    out.frames.push_back({element.GetAttrString("filename"), ToInt(element.GetAttrInt("delay")),
                          ToInt(element.GetAttrInt("transition"))});
  }
  return out;
}

bool IsFrameNameInsideFolder(const QString& name) {
  if (name.isEmpty()) return false;
  QString slashed = name;
  slashed.replace(u'\\', u'/');
  if (slashed.startsWith(u'/') || QDir::isAbsolutePath(slashed)) return false;
  const QStringList parts = slashed.split(u'/');
  // Whole parts are compared, so "a..b.png" passes while "x\..\b.png" is refused.
  return std::none_of(parts.begin(), parts.end(), [](const QString& part) { return part == QStringLiteral(".."); });
}
