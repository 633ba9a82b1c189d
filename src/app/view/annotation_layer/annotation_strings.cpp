/*
 * Turns a text number into the words shown to the user. A lookup asks the resource manager first
 * and goes to the English switch only when that reports failure, so a translation may cover just
 * some of the numbers. Nothing is cached here, and each call asks the manager again.
 */
#include "app/view/annotation_layer/annotation_strings.h"

#include "toolkit/core/resource/resource_manager.h"

namespace {

// A number added to the header needs a case here too, or it has no words when the resources lack
// it.
QString builtIn(int id) {
  switch (id) {
    case annot_string::kFlattenCaption:
      return QStringLiteral("Flattening Annotations");
    case annot_string::kFlattenQuestion:
      return QStringLiteral(
          "The annotations become part of the page content and can no longer be edited.\nDo you want to continue?");
    case annot_string::kDeleteAllCaption:
      return QStringLiteral("Deleting All Annotations");
    case annot_string::kDeleteAllQuestion:
      return QStringLiteral("Do you want to delete all annotations in the document?");
    case annot_string::kDeleteCaption:
      return QStringLiteral("Deleting Annotations");
    case annot_string::kDeleteQuestion:
      return QStringLiteral("Do you want to delete selected annotations?");
    case annot_string::kExportTitle:
      return QStringLiteral("Export Annotations");
    case annot_string::kImportTitle:
      return QStringLiteral("Import Annotations");
    case annot_string::kFdfFileFilter:
      return QStringLiteral("Form Data File(*.fdf)");
    case annot_string::kXfdfFileFilter:
      return QStringLiteral("XML Form Data File(*.xfdf)");
    case annot_string::kAnnotationFileFilter:
      return QStringLiteral("Velto Reader Annotation Files(*.xml)|*.xml||");
    case annot_string::kTalkActivated:
      return QStringLiteral("The Talk was activated.\nDo you want download Talks from the server?");
    case annot_string::kValidationLength:
      return QStringLiteral("Talk Validation Error: Invalid data length.");
    case annot_string::kValidationType:
      return QStringLiteral("Talk Validation Error: Invalid data type.");
    case annot_string::kValidationMissing:
      return QStringLiteral("Talk Validation Error: Missing mandatory data.");
    case annot_string::kValidationDamaged:
      return QStringLiteral("Talk Validation Error: Damaged.");
    case annot_string::kTalksPushed:
      return QStringLiteral("Talks was pushed successfully.");
    case annot_string::kTalksNotPushed:
      return QStringLiteral("Talks was not pushed successfully.");
    case annot_string::kTalksNotPulled:
      return QStringLiteral("Talks was not pulled successfully.");
    case annot_string::kConnected:
      return QStringLiteral("Connected to the talk server.\nThe talk server is OK.");
    case annot_string::kNotConnected:
      return QStringLiteral("Cannot Connect to the talk server.\nTry it later.");
    case annot_string::kPasswordLoginMissing:
      return QStringLiteral(
          "This notes server asks for a login by ID and password, which this program does not offer.");
    case annot_string::kExportFailed:
      // The caller puts a value in place of %1, so a translated text has to keep that marker. The
      // two messages below work the same way.
      return QStringLiteral("The annotations could not be written to %1.");
    case annot_string::kAuthorNotSaved:
      return QStringLiteral("Your details could not be written to %1. They hold until the program ends.");
    case annot_string::kDefaultNotSaved:
      return QStringLiteral(
          "The default style could not be written to %1. It holds for new annotations of this document until it is "
          "closed.");
    default:
      // An unknown number gives a null string, which isEmpty() reports as empty, and raises no
      // error.
      return {};
  }
}

}  // namespace

QString AnnotationLayerString(int id) {
  QString text;
  // Success alone decides: a resource that loads as an empty text is returned as it is, without
  // the English. On failure, anything left in text is ignored.
  if (velto::toolkit::CExtResourceManager::Get().LoadString(text, id)) return text;
  return builtIn(id);
}
