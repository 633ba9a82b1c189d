#include "book/forms/xml/form_xml_doc.h"

#include <QList>
#include <QStringView>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

// XML 1.0 (fifth edition), 2.3: the characters that may begin a name, and those that may follow.
bool IsNameStartChar(char32_t c) {
  return c == ':' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
  return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The characters that mean something in a name and so are never escaped.
bool HasMeaningInNames(char32_t c) { return c == '.' || c == '/' || c == '\\' || c == '[' || c == ']' || c == '@'; }

bool HasChildElements(const XmlNode& element) {
  for (XmlNode child = element.FirstChild(); child; child = child.NextSibling()) {
    if (child.IsElement()) return true;
  }
  return false;
}

void TrimTrailingBackslashes(QString& component) {
  while (component.endsWith(u'\\')) component.chop(1);
}

// A first component that can be sought anywhere: names, or a path of names joined by "/". Anything else (an empty
// step, an attribute) cannot be selected at all.
bool IsSelectable(const QString& first) {
  if (first.isEmpty() || first.contains(u'@')) return false;
  for (QStringView step : QStringView(first).split(u'/')) {
    if (step.isEmpty()) return false;
  }
  return true;
}

}  // namespace

//----- Names

CFormXMLDoc::SplitParts CFormXMLDoc::SplitName(const QString& name) {
  const qsizetype dot = name.indexOf(u'.');
  if (dot < 0) return {name, QString()};
  QString component = name.left(dot);
  QString rest = name.mid(dot + 1);
  while (component.endsWith(u'.')) component.chop(1);
  while (rest.startsWith(u'.')) rest.remove(0, 1);
  return {component, rest};
}

std::int64_t CFormXMLDoc::TakeIndex(QString& component) {
  TrimTrailingBackslashes(component);
  if (component.size() <= 3 || !component.endsWith(u']')) return 0;
  const qsizetype open = component.lastIndexOf(u'[');
  if (open < 0) return 0;
  // A decimal number after optional blanks and a sign, read up to the first other character; no digits read as 0.
  // A number too large for any document stays too large.
  QStringView digits = QStringView(component).mid(open + 1);
  while (!digits.isEmpty() && (digits.front() == u' ' || digits.front() == u'\t')) digits = digits.mid(1);
  bool negative = false;
  if (!digits.isEmpty() && (digits.front() == u'-' || digits.front() == u'+')) {
    negative = digits.front() == u'-';
    digits = digits.mid(1);
  }
  constexpr std::int64_t kCeiling = std::numeric_limits<std::int64_t>::max() / 16;
  std::int64_t index = 0;
  for (QChar c : digits) {
    if (c < u'0' || c > u'9') break;
    index = std::min(kCeiling, index * 10 + (c.unicode() - u'0'));
  }
  component.truncate(open);
  TrimTrailingBackslashes(component);
  return negative ? -index : index;
}

QString CFormXMLDoc::WithoutLayout(const QString& text) {
  const auto isLineBreak = [](QChar c) { return c == u'\n' || c == u'\r'; };
  qsizetype begin = 0;
  while (begin < text.size() && text[begin].isSpace()) ++begin;
  if (begin == text.size()) return {};
  qsizetype end = text.size();
  while (end > begin && text[end - 1].isSpace()) --end;
  const QStringView lead = QStringView(text).left(begin);
  const QStringView trail = QStringView(text).mid(end);
  const qsizetype from = std::any_of(lead.begin(), lead.end(), isLineBreak) ? begin : 0;
  const qsizetype to = std::any_of(trail.begin(), trail.end(), isLineBreak) ? end : text.size();
  return text.mid(from, to - from);
}

bool CFormXMLDoc::IsPlainName(const QString& component) {
  if (component.isEmpty()) return false;
  for (QChar c : component) {
    if (c == u'[' || c == u']' || c == u'@' || c == u'.' || c == u'\\' || c == u'/') return false;
  }
  return true;
}

std::string CFormXMLDoc::XmlNameOf(const QString& component) {
  // Most names are plain ASCII letters, digits and "_" that stand as they are.
  const auto plainAscii = [](QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || (c >= u'0' && c <= u'9');
  };
  if (!component.isEmpty() && !component.front().isDigit() &&
      std::all_of(component.begin(), component.end(), plainAscii)) {
    return component.toStdString();
  }
  std::string name;
  bool atStart = true;
  for (char32_t c : component.toUcs4()) {
    const bool fits = HasMeaningInNames(c) || (atStart ? IsNameStartChar(c) : IsNameChar(c));
    if (fits) {
      name += QString::fromUcs4(&c, 1).toStdString();
    } else {
      char escaped[16];
      std::snprintf(escaped, sizeof escaped, "_x%04X_", static_cast<unsigned>(c));
      name += escaped;
    }
    // Each step of a path begins a name of its own.
    atStart = c == '/';
  }
  return name;
}

//----- Walking a name

// One walk of a name: what it does at the end, what it carries, and the elements it made on the way.
struct CFormXMLDoc::Walk {
  enum class Goal { kReadText, kWriteText, kReadAttribute, kWriteAttribute };
  Goal goal = Goal::kReadText;
  QString key{};
  const QString* value = nullptr;
  QString* found = nullptr;
  bool madeDocument = false;
  std::vector<XmlNode> made{};

  bool writesText() const { return goal == Goal::kWriteText; }
  bool onAttribute() const { return goal == Goal::kReadAttribute || goal == Goal::kWriteAttribute; }
};

int CFormXMLDoc::GetValue(const QString& name, QString& text) {
  Walk walk{.goal = Walk::Goal::kReadText, .found = &text};
  return Locate(name, walk);
}

int CFormXMLDoc::SetValue(const QString& name, const QString& value) {
  Walk walk{.goal = Walk::Goal::kWriteText, .value = &value};
  return Locate(name, walk);
}

int CFormXMLDoc::GetValueAt(const QString& name, const QString& key, QString& text) {
  Walk walk{.goal = Walk::Goal::kReadAttribute, .key = key, .found = &text};
  return Locate(name, walk);
}

int CFormXMLDoc::SetValueAt(const QString& name, const QString& key, const QString& value) {
  Walk walk{.goal = Walk::Goal::kWriteAttribute, .key = key, .value = &value};
  return Locate(name, walk);
}

int CFormXMLDoc::Locate(const QString& name, Walk& walk) {
  if (!Document()) {
    if (!walk.writesText() || !NewDocument(QString::fromLatin1(kFormDataEncoding))) return kNoDocument;
    walk.madeDocument = true;
  }
  auto [first, rest] = SplitName(name);
  const std::int64_t index = TakeIndex(first);
  if (index < 0) {
    if (walk.madeDocument) Close();
    return kBadPath;
  }
  if (!IsSelectable(first)) return walk.writesText() ? kNoDocument : kMissing;

  const XmlNode document = Document();
  XmlNode element;
  if (first.contains(u'/')) {
    const std::vector<XmlNode> anywhere = document.SelectNodes("//" + XmlNameOf(first));
    if (index < static_cast<std::int64_t>(anywhere.size())) element = anywhere[static_cast<std::size_t>(index)];
  } else {
    const std::vector<_xmlNode*>& anywhere = index_.Named(document, XmlNameOf(first));
    if (index < static_cast<std::int64_t>(anywhere.size()))
      element = XmlNode(document.Data(), anywhere[static_cast<std::size_t>(index)]);
  }
  if (element) {
    // A flat form's first field is the document element, which holds the other fields: its value is its own text.
    if (rest.isEmpty() && !walk.onAttribute() && element == document.DocumentElement() && HasChildElements(element)) {
      if (walk.writesText()) {
        element.SetOwnText(*walk.value);
      } else {
        *walk.found = WithoutLayout(element.OwnText());
      }
      return kDone;
    }
    return Step(walk, element, rest);
  }
  if (!walk.writesText()) return kMissing;
  // A name found nowhere goes below the document element, or becomes it in an empty document.
  const XmlNode root = document.DocumentElement();
  return Step(walk, root ? root : document, name);
}

int CFormXMLDoc::Step(Walk& walk, const XmlNode& from, const QString& name) {
  XmlNode current = from;
  QString rest = name;
  while (!rest.isEmpty()) {
    SplitParts parts = SplitName(rest);
    rest = parts.rest;
    QString component = parts.component;
    TrimTrailingBackslashes(component);
    if (component.startsWith(u'@')) {
      if (walk.onAttribute()) return kBadPath;
      // "@" alone is the element's text; "@key" its attribute, and whatever follows plays no part.
      if (component.size() == 1) break;
      const QString key = component.mid(1);
      if (!IsPlainName(key) || !current.IsElement()) return kBadPath;
      const std::string attribute = XmlNameOf(key);
      if (walk.writesText()) {
        current.SetAttribute(attribute, *walk.value);
        return kDone;
      }
      const std::optional<QString> text = current.Attribute(attribute);
      if (!text) return kMissing;
      *walk.found = *text;
      return kDone;
    }
    if (const int result = Descend(walk, current, component); result != kDone) return result;
  }
  return Finish(walk, current);
}

int CFormXMLDoc::Descend(Walk& walk, XmlNode& current, QString component) {
  const std::int64_t index = TakeIndex(component);
  const auto undo = [&] {
    for (auto made = walk.made.rbegin(); made != walk.made.rend(); ++made) made->Remove();
    walk.made.clear();
    index_.Invalidate();
    if (walk.madeDocument) Close();
  };
  if (index < 0) {
    undo();
    return kBadPath;
  }
  if (!IsPlainName(component)) return kBadPath;
  const std::string name = XmlNameOf(component);
  const XmlNode document = Document();
  // The current element's children of the name, in order: the document's is its element alone.
  std::vector<_xmlNode*> rootMatch;
  if (current.IsDocument()) {
    if (const XmlNode root = document.DocumentElement(); root && root.Name().toStdString() == name)
      rootMatch.push_back(root.Raw());
  }
  const std::vector<_xmlNode*>& matches =
      current.IsDocument() ? rootMatch : index_.Children(document, current.Raw(), name);
  const auto count = static_cast<std::int64_t>(matches.size());
  if (index < count) {
    current = XmlNode(document.Data(), matches[static_cast<std::size_t>(index)]);
    return kDone;
  }
  if (!walk.writesText()) return kMissing;
  const std::int64_t needed = index - count + 1;
  if (static_cast<std::int64_t>(walk.made.size()) + needed > kMaxNewElements) {
    undo();
    return kBadPath;
  }
  // New elements follow the last one of the name, in order; without one they end the children. The list of
  // matches changes as they are added, so the place is taken first.
  const XmlNode before = count == 0 ? XmlNode() : XmlNode(document.Data(), matches.back()).NextSibling();
  for (std::int64_t i = 0; i < needed; ++i) {
    const XmlNode element = document.CreateElement(name);
    if (!element || !current.InsertBefore(element, before)) {
      RecordError(-1, QStringLiteral("The element %1 cannot be added.").arg(component));
      return kNoDocument;
    }
    index_.Added(element.Raw());
    walk.made.push_back(element);
  }
  current = walk.made.back();
  return kDone;
}

int CFormXMLDoc::Finish(Walk& walk, const XmlNode& current) {
  if (walk.onAttribute()) {
    if (!IsPlainName(walk.key)) return kBadPath;
    if (!current.IsElement()) return kMissing;
    const std::string attribute = XmlNameOf(walk.key);
    if (walk.goal == Walk::Goal::kWriteAttribute) {
      current.SetAttribute(attribute, *walk.value);
      return kDone;
    }
    const std::optional<QString> text = current.Attribute(attribute);
    if (!text) return kMissing;
    *walk.found = *text;
    return kDone;
  }
  if (!current.IsElement()) return kBadPath;
  if (HasChildElements(current)) return kNotLeaf;
  if (walk.writesText())
    current.SetText(*walk.value);
  else
    *walk.found = current.Text();
  return kDone;
}
