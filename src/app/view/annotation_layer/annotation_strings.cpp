#include "app/view/annotation_layer/annotation_strings.h"

#include "toolkit/core/resource/resource_manager.h"

QString AnnotationLayerString(int id) {
  QString text;
  if (velto::toolkit::CExtResourceManager::Get().LoadString(text, id)) return text;
  switch (id) {
    case annot_string::kDeleteCaption:
      return QStringLiteral("Deleting Annotations");
    case annot_string::kDeleteQuestion:
      return QStringLiteral("Do you want to delete selected annotations?");
    default:
      return {};
  }
}
