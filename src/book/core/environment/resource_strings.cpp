#include "book/core/environment/resource_strings.h"

#include <QCoreApplication>
#include <QStringList>
#include <array>
#include <string>

#include "engine/core/security/book_services.h"
#include "engine/core/text/text_string.h"

QString LoadResString(int id) {
  // The engine's loader hands the text over as a PDF text string.
  const std::u16string text = textStringToWide(LoadResStringAsGString(id));
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString GetModuleVersionText() {
  const QString version = QCoreApplication::applicationVersion();
  if (version.isEmpty()) return {};
  // "1.2" is version 1.2.0.0: the parts that are not given count as 0.
  std::array<int, 4> parts{};
  const QStringList given = version.split(u'.');
  for (qsizetype i = 0; i < given.size() && i < 4; ++i) parts[static_cast<std::size_t>(i)] = given[i].toInt();
  return QStringLiteral("%1,%2,%3,%4").arg(parts[0]).arg(parts[1]).arg(parts[2]).arg(parts[3]);
}
