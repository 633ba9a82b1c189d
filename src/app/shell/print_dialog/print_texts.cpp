/*
 * Looks up dialog texts by id and fills numbers into them by scanning the pattern itself, so a
 * wrong conversion in a translated text cannot read arguments that were never passed.
 */
#include "app/shell/print_dialog/print_texts.h"

#include <vector>

#include "toolkit/core/resource/resource_manager.h"

using velto::toolkit::CExtResourceManager;

QString PrintText(int id, const QString& fallback) {
  QString found;
  return CExtResourceManager::Get().LoadString(found, id) ? found : fallback;
}

QString PrintText(int id, const char* fallback) { return PrintText(id, QString::fromUtf8(fallback)); }

// The pattern "(%d%%)" with 85 gives "(85%)". Numbers are consumed from left to right, and surplus
// ones are ignored.
QString FormatPrintText(const QString& pattern, std::initializer_list<double> numbers) {
  const std::vector<double> values(numbers);
  std::size_t next = 0;
  QString out;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 >= pattern.size()) {
      out += pattern[i];
      continue;
    }
    if (pattern[i + 1] == '%') {
      out += '%';
      ++i;
    } else if (pattern[i + 1] == 'd' && next < values.size()) {
      // The cast drops the fraction: 2.9 prints as 2.
      out += QString::number(static_cast<long long>(values[next++]));
      ++i;
    } else if (i + 3 < pattern.size() && pattern[i + 1] == '.' && pattern[i + 2].isDigit() && pattern[i + 3] == 'f' &&
               next < values.size()) {
      out += QString::number(values[next++], 'f', pattern[i + 2].digitValue());
      i += 3;
    } else {
      // Copies just the percent sign; the characters after it then pass through the loop as plain
      // text.
      out += pattern[i];
    }
  }
  return out;
}
