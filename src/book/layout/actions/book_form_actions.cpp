// The executor's form actions: hiding and showing fields, submitting a quiz for scoring, and resetting fields.

#include <optional>
#include <string>
#include <unordered_set>

#include "book/annots/list/annot_edit_scope.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/context/book_context.h"
#include "book/core/notify/book_notification.h"
#include "book/core/notify/book_view.h"
#include "book/core/prompts/book_prompts.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/forms/fields/field_value_limit.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/layout/actions/action_quiz.h"
#include "book/layout/actions/book_actions.h"
#include "engine/annot/action/link_actions.h"
#include "engine/annot/annotation/annot.h"

namespace {

constexpr QStringView kQuizScheme = u"veltotest:";
constexpr QStringView kQuizFieldPrefix = u"DADAVUDED_";
// ResetForm's Flags bit 1 (ISO 32000-1, 12.7.5.3): the listed fields are the ones not to reset.
constexpr int kExcludeFlag = 1;

}  // namespace

void BookActions::MarkFormChanged() {
  if (CVeltoAnnotManager* manager = context_.AnnotManager()) manager->MarkUnsavedChanges();
  context_.SetModified(true);
}

void BookActions::HideFields(const LinkHide& action) {
  CPDFFormFields* fields = context_.FormFields();
  CPDFAnnotList* list = context_.AnnotList();
  if (!fields || !list) return;
  for (int t = 0; t < action.getNumTargets(); ++t) {
    for (const int f : fields->FindTargets(*action.getTarget(t))) {
      for (int w = 0; w < fields->GetWidgetCount(f); ++w) {
        // Nothing of the list is read unless this edit holds its page.
        AnnotEditScope scope(context_, fields->GetWidgetPage(f, w));
        const int i = scope.indexOf(fields->GetWidgetObjNum(f, w));
        if (i >= 0) {
          const int flags = list->GetFlags(i);
          const int wanted = action.getHide() ? flags | Annot::kFlagHidden : flags & ~Annot::kFlagHidden;
          if (wanted != flags && list->SetFlags(i, wanted)) MarkFormChanged();
        }
      }
    }
  }
}

void BookActions::SubmitForm(LinkSubmitForm& action) {
  // Form data is posted by the form exchange on the user's command; here only quizzes are scored.
  if (!context_.FormFields() || !quiz_) return;
  const QString url = PDFTextToCString(action.getURL());
  if (!url.startsWith(kQuizScheme)) return;
  if (quiz_->ScoreTest(url.mid(kQuizScheme.size())) <= 0) return;
  MarkFormChanged();
  if (CPDFBookView* view = context_.View()) {
    view->SendNotify(BookNotification::kFormActionDone, NotifyArg::object(static_cast<LinkAction*>(&action)));
  }
}

void BookActions::ResetForm(LinkResetForm& action, Annot* annot) {
  CPDFFormFields* fields = context_.FormFields();
  if (!fields) return;
  const int trigger = annot ? fields->FindByRef(annot->getRef().num) : -1;
  const QString triggerName = trigger >= 0 ? PDFTextToCString(fields->GetFieldName(trigger)) : QString();
  int changed = 0;
  if (quiz_ && triggerName.startsWith(kQuizFieldPrefix)) {
    // A quiz field resets the answers of its question: the name up to its first full stop.
    const qsizetype dot = triggerName.indexOf(u'.', 1);
    changed = quiz_->ResetAnswers(dot > 0 ? triggerName.left(dot) : triggerName);
  } else {
    std::vector<int> listed;
    std::unordered_set<int> seen;
    // The full names of the fields listed, a parent standing for every field below it.
    std::unordered_set<std::string> names;
    for (int i = 0; i < action.getNumFields(); ++i) {
      for (const int f : fields->FindTargets(*action.getField(i))) {
        if (seen.insert(f).second) listed.push_back(f);
        if (const GString* name = fields->GetFieldName(f); name && !name->empty()) names.emplace(name->view());
      }
    }
    // Excluding the listed fields, or listing none, resets every other field of the form: every field whose name
    // is none of theirs, so a second field of the same name is spared too.
    if ((action.getFlags() & kExcludeFlag) || action.getNumFields() == 0) {
      std::vector<int> others;
      for (int f = 0; f < fields->GetCount(); ++f) {
        const GString* name = fields->GetFieldName(f);
        if (!seen.contains(f) && !(name && names.contains(std::string(name->view())))) others.push_back(f);
      }
      listed = std::move(others);
    }
    changed = ResetFields(*fields, listed);
  }
  if (changed <= 0) return;
  if (CPDFBookView* view = context_.View()) {
    view->SendNotify(BookNotification::kFormActionDone, NotifyArg::object(static_cast<LinkAction*>(&action)));
  }
  MarkFormChanged();
}

int BookActions::ResetFields(CPDFFormFields& fields, const std::vector<int>& numbers) {
  int changed = 0;
  std::optional<QString> refused;
  for (const int f : numbers) {
    const Object fallback = fields.LookupKey(f, "DV", 0);
    QString value;
    if (fallback.isString()) value = PDFTextToCString(&fallback.getString());
    if (fallback.isName()) value = QString::fromStdString(fallback.getName());
    // A default too long to take leaves the field as it is; the user is told of the first such field, once.
    if (FieldValueTooLong(static_cast<std::size_t>(value.size()))) {
      if (!refused) refused = PDFTextToCString(fields.GetFieldName(f));
      continue;
    }
    // Each field's value is one edit of its first widget's page, as a value the user commits.
    const AnnotEditScope scope(context_, fields.GetWidgetPage(f, 0));
    changed += fields.SetValue(f, &value);
  }
  if (BookPrompts* prompts = context_.Prompts(); refused && prompts) {
    prompts->showMessage(ScriptValueTooLongMessage(*refused));
  }
  return changed;
}
