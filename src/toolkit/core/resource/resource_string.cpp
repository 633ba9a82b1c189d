/*
 * Looks a string up in the installed resource manager and falls back to the caller's English text.
 */
#include "toolkit/core/resource/resource_string.h"

#include "toolkit/core/resource/resource_manager.h"

namespace velto::toolkit {

QString ResourceString(int id, const char* english) {
  QString text;
  // In custom language mode LoadString also answers true for an empty entry, hence the second
  // test.
  if (CExtResourceManager::Get().LoadString(text, id) && !text.isEmpty()) return text;
  return QString::fromUtf8(english);
}

}  // namespace velto::toolkit
