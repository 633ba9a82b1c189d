#include "book/core/scripts/document_scripts.h"

#include <set>
#include <string_view>

#include "book/core/strings/pdf_text_string.h"
#include "engine/annot/action/link_actions.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"

namespace {

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The Info key as a script identifier: nothing unless it starts with a letter; other characters than letters and
// digits become "_".
std::optional<QString> scriptKey(std::string_view key) {
  QString name = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
  if (name.isEmpty() || !isAsciiLetter(name[0])) return std::nullopt;
  for (qsizetype i = 1; i < name.size(); ++i) {
    if (!isAsciiLetter(name[i]) && !isAsciiDigit(name[i])) name[i] = u'_';
  }
  return name;
}

QString scriptValue(std::string_view key, const QString& text) {
  if (key == "CreationDate" || key == "ModDate") {
    if (std::optional<QString> iso = PdfDateToIsoText(text)) {
      return QStringLiteral(" new Date(") + JavaScriptStringLiteral(*iso) + QStringLiteral(")");
    }
  }
  return JavaScriptStringLiteral(text);
}

// Reads a run of exactly `count` digits at pos; nothing when they are not all there.
std::optional<int> readDigits(const QString& text, qsizetype& pos, int count) {
  if (pos + count > text.size()) return std::nullopt;
  int value = 0;
  for (int i = 0; i < count; ++i) {
    const QChar c = text[pos + i];
    if (!isAsciiDigit(c)) return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
  }
  pos += count;
  return value;
}

// An optional two-digit field: its default when the text ends, nothing when something else stands there or the
// value is out of range.
std::optional<int> readField(const QString& text, qsizetype& pos, int fallback, int low, int high) {
  if (pos >= text.size() || !isAsciiDigit(text[pos])) return fallback;
  const std::optional<int> value = readDigits(text, pos, 2);
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

int collectScripts(const Object& node, QStringList& scripts, std::set<Ref>& visited) {
  if (!node.isDict()) return 0;
  int added = 0;
  const Object names = node.dictLookup("Names");
  if (names.isArray()) {
    const Array& pairs = *names.getArray();
    for (int i = 0; i + 1 < pairs.getLength(); i += 2) {
      const Object value = pairs.get(i + 1);
      std::unique_ptr<LinkAction> action = LinkAction::parseAction(value, pairs.getNF(i + 1));
      if (!action || action->getKind() != LinkActionKind::JavaScript) continue;
      const QString script = PDFTextToCString(static_cast<const LinkJavaScript&>(*action).getScript());
      if (script.isEmpty()) continue;
      scripts.append(script);
      ++added;
    }
  }
  const Object kids = node.dictLookup("Kids");
  if (!kids.isArray()) return added;
  const Array& children = *kids.getArray();
  for (int i = 0; i < children.getLength(); ++i) {
    const Object& entry = children.at(i);
    if (entry.isRef() && !visited.insert(entry.getRef()).second) continue;
    added += collectScripts(children.get(i), scripts, visited);
  }
  return added;
}

}  // namespace

QString JavaScriptStringLiteral(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  out += u'\'';
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'\\':
        out += QStringLiteral("\\\\");
        break;
      case u'\'':
        out += QStringLiteral("\\'");
        break;
      case u'"':
        out += QStringLiteral("\\\"");
        break;
      case u'\n':
        out += QStringLiteral("\\n");
        break;
      case u'\r':
        out += QStringLiteral("\\r");
        break;
      case u'\t':
        out += QStringLiteral("\\t");
        break;
      default:
        // Other control characters, and the two separators that end a line inside a literal, by number.
        if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029 || c.unicode() == 0x7f) {
          out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
          out += c;
        }
    }
  }
  out += u'\'';
  return out;
}

std::optional<QString> PdfDateToIsoText(const QString& date) {
  const QString text = date.trimmed();
  qsizetype pos = text.startsWith(QStringLiteral("D:")) ? 2 : 0;
  const std::optional<int> year = readDigits(text, pos, 4);
  if (!year) return std::nullopt;
  const std::optional<int> month = readField(text, pos, 1, 1, 12);
  const std::optional<int> day = month ? readField(text, pos, 1, 1, 31) : std::nullopt;
  const std::optional<int> hour = day ? readField(text, pos, 0, 0, 23) : std::nullopt;
  const std::optional<int> minute = hour ? readField(text, pos, 0, 0, 59) : std::nullopt;
  const std::optional<int> second = minute ? readField(text, pos, 0, 0, 59) : std::nullopt;
  if (!second) return std::nullopt;
  QString iso = QStringLiteral("%1-%2-%3T%4:%5:%6")
                    .arg(*year, 4, 10, QLatin1Char('0'))
                    .arg(twoDigits(*month), twoDigits(*day), twoDigits(*hour), twoDigits(*minute), twoDigits(*second));
  if (pos >= text.size()) return iso;
  const QChar sign = text[pos++];
  if (sign == u'Z') {
    // Writers put "Z00'00'" as well as a bare "Z".
    return iso + u'Z';
  }
  if (sign != u'+' && sign != u'-') return std::nullopt;
  const std::optional<int> offsetHours = readDigits(text, pos, 2);
  if (!offsetHours || *offsetHours > 23) return std::nullopt;
  if (pos < text.size() && text[pos] == u'\'') ++pos;
  const std::optional<int> offsetMinutes = readField(text, pos, 0, 0, 59);
  if (!offsetMinutes) return std::nullopt;
  if (pos < text.size() && text[pos] == u'\'') ++pos;
  if (pos != text.size()) return std::nullopt;
  return iso + sign + twoDigits(*offsetHours) + u':' + twoDigits(*offsetMinutes);
}

QString BuildDocumentInfoScript(const Object& info) {
  QString script = QStringLiteral("this.info = {\n");
  bool first = true;
  if (info.isDict()) {
    const Dict& dict = *info.getDict();
    for (int i = 0; i < dict.getLength(); ++i) {
      const std::string_view key = dict.getKey(i);
      const std::optional<QString> name = scriptKey(key);
      if (!name) continue;
      const Object value = dict.getVal(i);
      if (!value.isString()) continue;
      if (!first) script += QStringLiteral(",\n");
      first = false;
      script += *name + QStringLiteral(" : ") + scriptValue(key, PDFTextToCString(&value.getString()));
    }
  }
  script += QStringLiteral(
      "\n};\n"
      "this.author = this.info.Author;\n"
      "this.creationDate = this.info.CreationDate;\n"
      "this.creator = this.info.Creator;\n"
      "this.keywords = this.info.Keywords;\n"
      "this.modDate = this.info.ModDate;\n"
      "this.producer = this.info.Producer;\n"
      "this.subject = this.info.Subject;\n"
      "this.title = this.info.Title;\n");
  return script;
}

int CollectNameTreeScripts(const Object& node, QStringList& scripts, Ref nodeRef) {
  std::set<Ref> visited;
  if (nodeRef.num > 0) visited.insert(nodeRef);
  return collectScripts(node, scripts, visited);
}
