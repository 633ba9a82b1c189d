#pragma once

#include <QString>

// Whether the text is an address the book opens over HTTP: it starts with "http://" or "https://" in any case.
inline bool IsHttpAddress(const QString& text) {
  return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}
