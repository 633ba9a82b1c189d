/*
 * Looks a string up in the language's resources; only the two delete texts have a fallback here,
 * and other missing ids give an empty string.
 */
#include "app/view/link_layer/link_strings.h"

#include "app/view/link_layer/link_layer.h"
#include "toolkit/core/resource/resource_manager.h"

QString LinkLayerString(int id) {
  QString text;
  if (velto::toolkit::CExtResourceManager::Get().LoadString(text, id)) return text;
  switch (id) {
    case CLayerLink::kDeleteCaptionString:
      return QStringLiteral("Deleting Links");
    case CLayerLink::kDeleteQuestionString:
      return QStringLiteral("Delete the selected links?");
    default:
      return {};
  }
}
