#include "platform/ini/ini_file.h"

#include <QFile>
#include <charconv>

namespace velto::platform {

std::optional<IniFile> IniFile::load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return fromText(file.readAll());
}

IniFile IniFile::fromText(const QByteArray& text) {
  IniFile ini;
  QByteArray bytes = text;
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  Section* current = nullptr;
  for (const QByteArray& raw : bytes.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[')) {
      const qsizetype close = line.indexOf(u']');
      const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
      current = const_cast<Section*>(ini.find(name));
      if (!current) current = &ini.sections_.emplace_back(Section{name, {}});
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (!current || equals <= 0) continue;
    const QString key = line.left(equals).trimmed();
    const bool known = std::any_of(current->entries.begin(), current->entries.end(),
                                   [&](const Entry& e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; });
    if (!known) current->entries.push_back({key, line.mid(equals + 1).trimmed()});
  }
  return ini;
}

const IniFile::Section* IniFile::find(const QString& section) const {
  for (const Section& s : sections_)
    if (s.name.compare(section, Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

bool IniFile::hasSection(const QString& section) const { return find(section) != nullptr; }

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
  const Section* s = find(section);
  if (!s) return std::nullopt;
  for (const Entry& e : s->entries)
    if (e.key.compare(key, Qt::CaseInsensitive) == 0) return e.value;
  return std::nullopt;
}

QString IniFile::valueOr(const QString& section, const QString& key, const QString& fallback) const {
  return value(section, key).value_or(fallback);
}

int IniFile::intOr(const QString& section, const QString& key, int fallback) const {
  const auto v = value(section, key);
  if (!v) return fallback;
  const QByteArray digits = v->toLatin1();
  const char* begin = digits.constData();
  if (*begin == '+') ++begin;
  int number = 0;
  const auto [end, error] = std::from_chars(begin, digits.constData() + digits.size(), number);
  return (error == std::errc() && end == digits.constData() + digits.size() && end != begin) ? number : fallback;
}

QStringList IniFile::sections() const {
  QStringList names;
  for (const Section& s : sections_) names.append(s.name);
  return names;
}

QStringList IniFile::keys(const QString& section) const {
  QStringList names;
  if (const Section* s = find(section))
    for (const Entry& e : s->entries) names.append(e.key);
  return names;
}

}  // namespace velto::platform
