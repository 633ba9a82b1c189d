#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace velto::toolkit {

// One line of a resource file, cut into words. A word in double quotes may hold blanks and the escapes \n, \t, \"
// and \\; `quoted` tells which words were quoted.
struct ResourceLine {
  int number = 0;
  QStringList words;
  std::vector<bool> quoted;

  const QString& word(int i) const { return words[i]; }
  int size() const { return static_cast<int>(words.size()); }
  int intAt(int i, int fallback = 0) const;
};

// The lines of a resource text; blank lines and lines starting with '#' are left out. Null when a quote is not closed
// or an escape is unknown; `error` then names the line.
std::optional<std::vector<ResourceLine>> splitResourceText(const QString& text, QString* error = nullptr);

}  // namespace velto::toolkit
