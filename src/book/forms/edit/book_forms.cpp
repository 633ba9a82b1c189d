/*
 * Writes values into the open document's form fields and does what a change entails: showing the
 * value in its format, marking the document as changed and working out dependent totals. A commit
 * turns a widget's object number into a field index, writes inside an edit scope opened for a
 * page, marks the change while that scope lives, and queues the calculation scripts only after it
 * has closed. Other operations take field indexes directly and start no calculations. The last two
 * functions read and write a custom data stream through the edit context, holding the document
 * lock.
 */
#include "book/forms/edit/book_forms.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "book/annots/list/annot_edit_scope.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/context/book_context.h"
#include "book/core/document/my_pdf.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/forms/fields/field_value_limit.h"
#include "book/forms/fields/form_field.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/format/field_formats.h"
#include "book/forms/script/script_engine.h"
#include "engine/annot/action/link_actions.h"
#include "engine/compose/context/custom_data_stream.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/encode/encoder.h"

namespace {

// The script of a JavaScript action; empty for other actions.
QString ScriptOf(const LinkAction* action) {
  // The kind test must come before the cast, which is unchecked.
  if (!action || action->getKind() != LinkActionKind::JavaScript) return {};
  return PDFTextToCString(static_cast<const LinkJavaScript*>(action)->getScript());
}

}  // namespace

// A form without a field tree counts as no form, so one null test covers both cases.
CPDFFormFields* BookForms::Fields() const {
  CPDFFormFields* fields = context_.FormFields();
  return fields && fields->GetTree() ? fields : nullptr;
}

// Gives -1 alike for no form, an unknown widget and a read-only field, so the commits need a
// single test before they dereference Fields().
int BookForms::WritableField(int widgetNum) const {
  CPDFFormFields* fields = Fields();
  const int field = fields ? fields->FindByRef(widgetNum) : -1;
  if (field < 0 || (fields->GetFieldFlags(field) & field_flags::kReadOnly)) return -1;
  return field;
}

// Needs a form to be present, as Fields() is dereferenced without a test.
QString BookForms::FieldName(int field) const { return PDFTextToCString(Fields()->GetFieldName(field)); }

// Call it while the scope is still alive and only after a write that took effect; the annotation
// manager may be absent, the scope is marked regardless.
void BookForms::MarkModified(AnnotEditScope& scope) {
  if (CVeltoAnnotManager* annots = context_.AnnotManager()) annots->MarkUnsavedChanges();
  scope.markModified();
}

//----- Commits

FieldCommit BookForms::CommitValue(int widgetNum, const QString& value) {
  const int field = WritableField(widgetNum);
  if (field < 0) return FieldCommit::kUnchanged;
  CPDFFormFields& fields = *Fields();
  // Compares with the stored value, not the formatted text on the page, so committing the same
  // value again causes no edit and no calculations.
  if (value == TakePDFTextString(fields.GetValue(field))) return FieldCommit::kUnchanged;
  if (FieldValueTooLong(static_cast<std::size_t>(value.size()))) return FieldCommit::kTooLong;
  {
    // The inner block closes the scope before the calculation order is run. The scope is for the
    // page of the field's first widget, even when the field has several.
    AnnotEditScope scope(context_, fields.GetWidgetPage(field, 0));
    if (fields.SetValue(field, &value) <= 0) return FieldCommit::kUnchanged;
    ApplyFormat(field);
    MarkModified(scope);
  }
  RunCalculationOrder(field);
  return FieldCommit::kWritten;
}

// Unlike a typed value, a choice is not compared with the old one beforehand and no format is
// applied; the field's own result decides whether anything changed.
FieldCommit BookForms::CommitChoices(int widgetNum, std::span<const int> chosen, int topIndex) {
  const int field = WritableField(widgetNum);
  if (field < 0) return FieldCommit::kUnchanged;
  CPDFFormFields& fields = *Fields();
  {
    AnnotEditScope scope(context_, fields.GetWidgetPage(field, 0));
    if (fields.SetSelectedIndices(field, chosen, topIndex) <= 0) return FieldCommit::kUnchanged;
    MarkModified(scope);
  }
  RunCalculationOrder(field);
  return FieldCommit::kWritten;
}

FieldCommit BookForms::ToggleCheckBox(int widgetNum) {
  // A script can focus a read-only box, but its state is not the reader's to change.
  const int field = WritableField(widgetNum);
  if (field < 0) return FieldCommit::kUnchanged;
  CPDFFormFields& fields = *Fields();
  const int widget = fields.FindWidgetByRef(field, widgetNum);
  if (widget < 0) return FieldCommit::kUnchanged;
  const int flags = fields.GetFieldFlags(field);
  const bool on = fields.IsBoxChecked(field, widget);
  // A radio button that is on stays on when toggled.
  if (on && (flags & field_flags::kRadio)) return FieldCommit::kUnchanged;
  bool changed = false;
  {
    AnnotEditScope scope(context_, fields.GetWidgetPage(field, widget));
    changed = fields.CheckBox(field, widget, !on) > 0;
    // Switching off a field that is not required also empties its value; a required one is only
    // unchecked.
    if (on && !(flags & field_flags::kRequired)) {
      const QString empty;
      // The write stands before the "or", so it runs even when unchecking has already set changed.
      changed = fields.SetValue(field, &empty) > 0 || changed;
    }
    if (changed) MarkModified(scope);
  }
  if (!changed) return FieldCommit::kUnchanged;
  // Totals that depend on the box are worked out again, as after a typed value.
  RunCalculationOrder(field);
  return FieldCommit::kWritten;
}

void BookForms::Reformat(int field) {
  CPDFFormFields* fields = Fields();
  // A field without widgets has no page to open a scope on.
  if (!fields || field < 0 || field >= fields->GetCount() || fields->GetWidgetCount(field) == 0) return;
  const AnnotEditScope scope(context_, fields->GetWidgetPage(field, 0));
  ApplyFormat(field);
}

bool BookForms::SetWidgetHidden(int widgetNum, int page, bool hidden) {
  AnnotEditScope scope(context_, page);
  const int i = scope.indexOf(widgetNum);
  return i >= 0 && scope.list()->SetHiddenFlag(i, hidden) > 0;
}

bool BookForms::ClearValues(std::span<const int> fields, int page) {
  CPDFFormFields* form = Fields();
  if (!form || fields.empty()) return false;
  AnnotEditScope scope(context_, page);
  const QString empty;
  bool changed = false;
  // With the operands swapped, the first successful clear would short-circuit the rest: of three
  // fields, only the first would be emptied.
  for (const int field : fields) changed = form->SetValue(field, &empty) > 0 || changed;
  if (changed) MarkModified(scope);
  return changed;
}

bool BookForms::SetButtonIcon(int field, int widget, int image) {
  CPDFFormFields* form = Fields();
  if (!form) return false;
  AnnotEditScope scope(context_, form->GetWidgetPage(field, widget));
  if (form->SetButtonIcon(field, widget, image) <= 0) return false;
  MarkModified(scope);
  return true;
}

//----- Writes of the scripts

int BookForms::EditField(int field, const std::function<int(CPDFFormFields&)>& write) {
  CPDFFormFields* fields = Fields();
  // Returning 0 here means the callback was not called; otherwise the result is the callback's
  // own.
  if (!fields || field < 0 || field >= fields->GetCount()) return 0;
  const AnnotEditScope scope(context_, fields->GetWidgetPage(field, 0));
  return write(*fields);
}

void BookForms::EditWidgets(int field, const std::function<void(CPDFAnnotList&, int entry)>& change) {
  CPDFFormFields* fields = Fields();
  if (!fields || field < 0 || field >= fields->GetCount()) return;
  for (int w = 0; w < fields->GetWidgetCount(field); ++w) {
    // Each widget gets its own scope because the widgets of one field can lie on different pages.
    AnnotEditScope scope(context_, fields->GetWidgetPage(field, w));
    const int entry = scope.indexOf(fields->GetWidgetObjNum(field, w));
    if (entry >= 0) change(*scope.list(), entry);
  }
}

// The format script is not run: its number or percent call is recognised and the new value shown in that format.
void BookForms::ApplyFormat(int field) {
  CPDFFormFields& fields = *Fields();
  LinkAction* action = fields.GetFieldAction("F", field);
  if (!action || action->getKind() != LinkActionKind::JavaScript) return;
  const GString* script = static_cast<LinkJavaScript*>(action)->getScript();
  if (!script) return;
  std::unique_ptr<AnnotValueFormat> format = CreateValueFormat(*script);
  if (!format || !format->IsValid()) return;
  // Reads the value back from the field, so the new value must be stored first. Only the widgets'
  // text receives the formatted form.
  const GString text = format->Format(TakePDFTextString(fields.GetValue(field)).toStdU16String());
  const QString shown = PDFTextToCString(&text);
  const int red = format->IsNegativeRed() ? 1 : 0;
  for (int w = 0; w < fields.GetWidgetCount(field); ++w) fields.SetWidgetText(field, w, shown, red);
}

void BookForms::RunCalculationOrder(int field) {
  CPDFFormFields& fields = *Fields();
  // The call with an empty span only asks for the count; the second fills a vector of that size.
  const int count = fields.GetCalculationOrder({});
  if (count <= 0) return;
  std::vector<int> order(static_cast<std::size_t>(count));
  fields.GetCalculationOrder(order);
  // The scripts are taken now: the work may wait for a script in progress.
  std::vector<std::pair<QString, QString>> scripts;
  for (const int num : order) {
    // The order lists field object numbers, which are mapped to indexes here; an entry that
    // matches no field is skipped.
    const int target = fields.FindByFieldRef(num);
    const QString script = target >= 0 ? ScriptOf(fields.GetFieldAction("C", target)) : QString();
    if (!script.isEmpty()) scripts.emplace_back(script, FieldName(target));
  }
  if (scripts.empty()) return;
  // The work is dropped with the book's script work, which goes before the book does.
  RunWhenScriptsIdle(context_.ScriptWork(), [repaint = repaintChanged_, id = context_.ScriptDocumentId(),
                                             source = FieldName(field), scripts = std::move(scripts)] {
    // The job uses only captured copies, not this object or field indexes. If the document's
    // script session cannot begin, no script runs and nothing is repainted.
    if (!BeginDocumentScript(id)) return;
    const QString trigger = QStringLiteral("C");
    // Scripts run in calculation order, so a total placed after a subtotal can use its new value.
    // The source stays the committed field while the target changes.
    for (const auto& [script, target] : scripts) RunEventScript(&script, &source, &target, &trigger);
    EndDocumentScript(id);
    // Run later than the commit, the totals the scripts wrote are drawn now.
    if (repaint) repaint();
  });
}

//----- The document's own data stream

std::string BookForms::ReadCustomDataStream() {
  if (!context_.IsOpen() || !Fields() || !context_.EditContext()) return {};
  std::lock_guard lock(context_.Document()->DocLock());
  CustomDataStream custom(*context_.EditContext());
  const std::unique_ptr<CachedBlockStream> stream = custom.read();
  // A missing stream and an empty one both give an empty string.
  if (!stream || stream->getLength() <= 0) return {};
  std::string bytes(static_cast<std::size_t>(stream->getLength()), '\0');
  const auto read = stream->readBytes(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
  // Cuts the buffer to what was really read: a length of 100 with 60 bytes read leaves 60, and a
  // negative result leaves none.
  bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, read)));
  return bytes;
}

int BookForms::StoreCustomDataStream(std::span<const std::uint8_t> bytes) {
  if (!context_.IsOpen() || !Fields() || !context_.EditContext()) return 0;
  std::lock_guard lock(context_.Document()->DocLock());
  CustomDataStream custom(*context_.EditContext());
  std::unique_ptr<CEncoder> chain = custom.beginWrite();
  // A short write returns before finishWrite; the encoder chain is then destroyed before the
  // stream object it came from, with the lock still held.
  if (!chain || chain->put(bytes) != static_cast<std::int64_t>(bytes.size())) return 0;
  return custom.finishWrite(std::move(chain)) ? 1 : 0;
}
