/*
 * Cuts resource text into numbered lines of words, the common first step of the resource parsers.
 * Each line returned has at least one word, so callers may read word 0 unchecked.
 */
#include "toolkit/core/resource/resource_text.h"

namespace velto::toolkit {

int ResourceLine::intAt(int i, int fallback) const {
  // Only the upper end is checked; `i` must not be negative. Words are read as decimal, so "0x10"
  // gives the fallback.
  if (i >= size()) return fallback;
  bool ok = false;
  const int value = words[i].toInt(&ok);
  return ok ? value : fallback;
}

namespace {

bool splitLine(const QString& line, ResourceLine& out) {
  qsizetype i = 0;
  while (i < line.size()) {
    if (line[i].isSpace()) {
      ++i;
      continue;
    }
    QString word;
    // A quote is special only at the start of a word: ab"c d" gives the words ab"c and d". An
    // empty pair of quotes gives an empty word.
    if (line[i] == u'"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const QChar c = line[i++];
        if (c == u'"') {
          closed = true;
          break;
        }
        if (c != u'\\') {
          word += c;
          continue;
        }
        // A backslash as the last character has nothing to escape.
        if (i == line.size()) return false;
        const QChar e = line[i++];
        if (e == u'n')
          word += u'\n';
        else if (e == u't')
          word += u'\t';
        else if (e == u'"' || e == u'\\')
          word += e;
        else
          return false;
      }
      if (!closed) return false;
      out.words.append(word);
      out.quoted.push_back(true);
    } else {
      while (i < line.size() && !line[i].isSpace()) word += line[i++];
      out.words.append(word);
      out.quoted.push_back(false);
    }
  }
  return true;
}

}  // namespace

std::optional<std::vector<ResourceLine>> splitResourceText(const QString& text, QString* error) {
  std::vector<ResourceLine> lines;
  const QStringList raw = text.split(u'\n');
  for (int n = 0; n < raw.size(); ++n) {
    // Trimming also removes the carriage return of Windows line ends. A '#' further along a line
    // is ordinary text.
    const QString trimmed = raw[n].trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'#')) continue;
    ResourceLine line;
    // Skipped lines count too, so the number matches the line in the file, starting at 1.
    line.number = n + 1;
    if (!splitLine(trimmed, line)) {
      if (error) *error = QString("line %1: unclosed quote or unknown escape").arg(n + 1);
      return std::nullopt;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace velto::toolkit
