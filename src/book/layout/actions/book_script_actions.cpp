// The executor's JavaScript actions: a document's script, or a form field's script for the trigger that ran it.

#include <optional>

#include "book/core/context/book_context.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/script/script_engine.h"
#include "book/layout/actions/book_actions.h"
#include "engine/annot/action/link_actions.h"
#include "engine/annot/annotation/annot.h"

void BookActions::RunJavaScript(const LinkJavaScript& action, Annot* annot, const QString* trigger) {
  const QString script = PDFTextToCString(action.getScript());
  if (script.isEmpty()) return;
  CPDFFormFields* fields = context_.FormFields();
  const int field = fields && fields->GetTree() && annot ? fields->FindByRef(annot->getRef().num) : -1;
  // What the action needs is taken now: the annotation and the action may be gone when it runs.
  std::optional<QString> name;
  if (field >= 0) name = PDFTextToCString(fields->GetFieldName(field));
  std::optional<QString> key;
  if (trigger) key = *trigger;
  // Another script in progress (waiting in an alert) keeps its document current; the action runs after it.
  RunWhenScriptsIdle(context_.ScriptWork(), [id = context_.ScriptDocumentId(), script, name, key] {
    if (!BeginDocumentScript(id)) return;
    if (name) {
      RunEventScript(&script, &*name, &*name, key ? &*key : nullptr);
    } else {
      RunDocumentScript(script);
    }
    EndDocumentScript(id);
  });
}
