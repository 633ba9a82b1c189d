// The executor's JavaScript actions: a document's script, or a form field's script for the trigger that ran it.

#include "book/core/context/book_context.h"
#include "book/core/facade/pdf_text_string.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/script/script_engine.h"
#include "book/layout/actions/book_actions.h"
#include "engine/annot/action/link_actions.h"
#include "engine/annot/annotation/annot.h"

void BookActions::RunJavaScript(const LinkJavaScript& action, Annot* annot, const QString* trigger) {
  const QString script = PDFTextToCString(action.getScript());
  if (script.isEmpty()) return;
  const QString id = context_.ScriptDocumentId();
  if (!BeginDocumentScript(id)) return;
  CPDFFormFields* fields = context_.FormFields();
  const int field = fields && fields->GetTree() && annot ? fields->FindByRef(annot->getRef().num) : -1;
  if (field >= 0) {
    const QString name = PDFTextToCString(fields->GetFieldName(field));
    RunEventScript(&script, &name, &name, trigger);
  } else {
    RunDocumentScript(script);
  }
  EndDocumentScript(id);
}
