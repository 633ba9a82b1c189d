/*
 * Appends the library's messages, tagged by severity, to one GString that decodeJpx searches; a
 * null message or collector is ignored.
 */
#include "engine/core/filter/jpx/jpx_messages.h"

#include "engine/core/base/gstring.h"

void collectJpxError(const char* message, void* collector) {
  if (!collector || !message) return;
  static_cast<GString*>(collector)->append("[ERROR] ").append(message);
}

void collectJpxWarning(const char* message, void* collector) {
  if (!collector || !message) return;
  static_cast<GString*>(collector)->append("[WARNING] ").append(message);
}
