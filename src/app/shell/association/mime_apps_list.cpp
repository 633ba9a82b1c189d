#include "app/shell/association/mime_apps_list.h"

namespace {

bool isSectionHeader(const QString& line) {
  const QString trimmed = line.trimmed();
  return trimmed.startsWith('[') && trimmed.endsWith(']');
}

QString keyOf(const QString& line) {
  const QString trimmed = line.trimmed();
  if (trimmed.startsWith('#')) return {};
  const qsizetype equals = trimmed.indexOf('=');
  return equals < 0 ? QString() : trimmed.left(equals).trimmed();
}

}  // namespace

MimeAppsList MimeAppsList::fromText(const QByteArray& text) {
  MimeAppsList list;
  if (text.isEmpty()) return list;
  const QString all = QString::fromUtf8(text);
  list.endsWithNewline_ = all.endsWith('\n');
  QStringList lines = all.split('\n');
  if (list.endsWithNewline_) lines.removeLast();
  for (QString& line : lines) {
    if (line.endsWith('\r')) line.chop(1);
    list.lines_.push_back(std::move(line));
  }
  return list;
}

QByteArray MimeAppsList::toText() const {
  QString all;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    all += lines_[i];
    if (i + 1 < lines_.size() || endsWithNewline_) all += '\n';
  }
  return all.toUtf8();
}

int MimeAppsList::findSection(const QString& section) const {
  const QString header = "[" + section + "]";
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].trimmed() == header) return static_cast<int>(i);
  }
  return -1;
}

int MimeAppsList::findKey(int header, const QString& mimeType) const {
  for (std::size_t i = header + 1; i < lines_.size() && !isSectionHeader(lines_[i]); ++i) {
    if (keyOf(lines_[i]) == mimeType) return static_cast<int>(i);
  }
  return -1;
}

int MimeAppsList::sectionEnd(int header) const {
  int end = header + 1;
  for (std::size_t i = header + 1; i < lines_.size() && !isSectionHeader(lines_[i]); ++i) {
    if (!lines_[i].trimmed().isEmpty()) end = static_cast<int>(i) + 1;
  }
  return end;
}

QString MimeAppsList::value(const QString& section, const QString& mimeType) const {
  const int header = findSection(section);
  const int line = header < 0 ? -1 : findKey(header, mimeType);
  if (line < 0) return {};
  const QString& text = lines_[line];
  return text.mid(text.indexOf('=') + 1).trimmed();
}

QStringList MimeAppsList::entries(const QString& section, const QString& mimeType) const {
  QStringList list;
  for (const QString& entry : value(section, mimeType).split(';')) {
    if (!entry.trimmed().isEmpty()) list << entry.trimmed();
  }
  return list;
}

void MimeAppsList::setEntries(const QString& section, const QString& mimeType, const QStringList& entries) {
  int header = findSection(section);
  const int line = header < 0 ? -1 : findKey(header, mimeType);
  if (entries.isEmpty()) {
    if (line >= 0) lines_.erase(lines_.begin() + line);
    return;
  }
  const QString text = mimeType + "=" + entries.join(';') + ";";
  if (line >= 0) {
    lines_[line] = text;
    return;
  }
  if (header < 0) {
    // A new section goes after a blank line, unless the file is empty or already ends with one.
    if (!lines_.empty() && !lines_.back().trimmed().isEmpty()) lines_.emplace_back();
    lines_.push_back("[" + section + "]");
    header = static_cast<int>(lines_.size()) - 1;
    endsWithNewline_ = true;
  }
  lines_.insert(lines_.begin() + sectionEnd(header), text);
  endsWithNewline_ = true;
}
