#include "app/shell/painting/painting_folder.h"

#include <QFileInfo>
#include <algorithm>

namespace painting_folder {

namespace {

bool KeptAsItIs(char16_t c, bool first) {
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
  if (c == u'-' || c == u'_') return true;
  return c == u'.' && !first;
}

}  // namespace

QString FolderNameForKey(const QString& key) {
  QString name;
  for (qsizetype i = 0; i < key.size(); ++i) {
    const QChar c = key.at(i);
    if (KeptAsItIs(c.unicode(), i == 0)) {
      name += c;
      continue;
    }
    // A pair of surrogates is one character and one UTF-8 sequence.
    const qsizetype length = c.isHighSurrogate() && i + 1 < key.size() && key.at(i + 1).isLowSurrogate() ? 2 : 1;
    const QByteArray bytes = key.mid(i, length).toUtf8();
    for (const char byte : bytes)
      name += QStringLiteral("%%1").arg(static_cast<unsigned char>(byte), 2, 16, QChar(u'0')).toUpper();
    i += length - 1;
  }
  return name;
}

int PageOfFileName(const QString& fileName) {
  // Only the names the store writes ("3.png"): "03", "+3" or " 3" would stand for the same page and could cover it.
  const QString base = QFileInfo(fileName).completeBaseName();
  if (base.isEmpty() || base.front() == u'0' ||
      !std::all_of(base.begin(), base.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
    return 0;
  bool ok = false;
  const int page = base.toInt(&ok, 10);
  return ok && page > 0 ? page : 0;
}

}  // namespace painting_folder
