/*
 * Carries form values between the document's fields and XML, which comes from text, a file, an
 * address or stored bytes and goes to a file, an address or a string. Two XML documents are kept:
 * formData_ is the working one, and formDataCopy_ is the last known state, put back when a load
 * fails. An import loads formData_, sets the fields that it names, then writes the fields'
 * resulting values back into it and renews the copy. An export fills formData_ from the fields
 * before it is saved or posted. Failures are shown through the book's prompts, with the reader's
 * or writer's reason when there is one.
 */
#include "book/layout/exchange/book_exchange.h"

#include <QFile>

#include "book/annots/list/annot_edit_scope.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/context/book_context.h"
#include "book/core/notify/book_view.h"
#include "book/core/prompts/book_prompts.h"
#include "book/core/strings/book_strings.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/forms/fields/field_value_limit.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/net/http_form.h"

namespace {

constexpr char kPostType[] = "text/xml;charset=UTF-8";

QString Encoding() { return QString::fromLatin1(CFormXMLDoc::kFormDataEncoding); }

// The message, and below it why, when the reader or writer said.
QString WithReason(const QString& message, const QString& reason) {
  return reason.trimmed().isEmpty() ? message : message + QStringLiteral("\n\n") + reason.trimmed();
}

bool IsHttpTarget(const QString& target) { return target.left(4).compare(u"http", Qt::CaseInsensitive) == 0; }

// A cookie goes back only to the host that set it.
bool SameHost(const QString& address, const QString& target) {
  const std::string from = address.toStdString();
  const std::string to = target.toStdString();
  // Unless both are HTTP addresses there is no host to compare, and the cookie stays back.
  if (!CHttpForm::IsHttpUrl(from) || !CHttpForm::IsHttpUrl(to)) return false;
  const CHttpForm origin(from.c_str(), 0, false);
  const CHttpForm destination(to.c_str(), 0, false);
  // An empty host matches nothing, not even another empty one. Letter case is ignored, as host
  // names do not depend on it.
  return !origin.host().empty() &&
         QString::fromStdString(origin.host())
                 .compare(QString::fromStdString(destination.host()), Qt::CaseInsensitive) == 0;
}

}  // namespace

// The first characters decide how the source is read: "<" means the XML itself, "http" an address,
// anything else a file path. Success needs a document in formData as well as a load that reported
// success; on failure the reason can be read from formData's last error.
bool LoadFormXMLSource(const QString& source, CFormXMLDoc& formData) {
  formData.ClearLastError();
  if (source.isEmpty()) {
    formData.RecordError(-1, QStringLiteral("No form data was given."));
    return false;
  }
  bool loaded = false;
  if (source.startsWith(u'<')) {
    loaded = formData.LoadText(source);
  } else if (source.startsWith(u"http")) {
    loaded = formData.MergeFile(source);
  } else {
    // The file is opened once just to test it, so that a missing or locked file is reported with
    // the system's own error text.
    QFile probe(source);
    if (!probe.open(QIODevice::ReadOnly)) {
      formData.RecordError(static_cast<int>(probe.error()), QStringLiteral("%1: %2").arg(source, probe.errorString()));
      return false;
    }
    loaded = formData.MergeFile(source);
  }
  return loaded && formData.Document();
}

bool LoadFormXML(CFormXMLDoc& formData, std::string_view bytes) {
  formData.ClearLastError();
  return static_cast<bool>(formData.LoadString(bytes));
}

void BookExchange::Show(const QString& text) const {
  if (BookPrompts* prompts = context_.Prompts()) prompts->showMessage(text);
}

// The window is told about changed fields just when fields is set and a window exists; both
// modified marks are set regardless.
void BookExchange::MarkChanged(bool fields) {
  if (CVeltoAnnotManager* manager = context_.AnnotManager()) manager->MarkUnsavedChanges();
  context_.SetModified(true);
  CPDFBookView* view = context_.View();
  if (fields && view && view->GetWindow()) view->PostNotify(BookNotification::kFieldsChanged, 0);
}

// The loop runs over the document's fields, not the XML, so XML entries without a matching field
// are passed over and fields that the XML does not name keep their values. The answer is the sum
// of what SetValue returned.
int BookExchange::ImportFormValuesXML(CFormXMLDoc& formData, const QString& source) {
  CPDFFormFields* fields = context_.FormFields();
  if (!formData.Document() || !fields) return 0;
  int changed = 0;
  QStringList tooLong;
  const int count = fields->GetCount();
  for (int field = 0; field < count; ++field) {
    const QString name = PDFTextToCString(fields->GetFieldName(field));
    QString value;
    if (name.isEmpty() || formData.GetValue(name, value) != CFormXMLDoc::kDone) continue;
    // The size is in UTF-16 units. A value over the limit is skipped, not cut, and its field keeps
    // the old value; the names are gathered for one message after the loop.
    if (FieldValueTooLong(static_cast<std::size_t>(value.size()))) {
      tooLong.append(name);
      continue;
    }
    // Each value is one edit of its field's first page, as a value the user commits.
    const AnnotEditScope scope(context_, fields->GetWidgetPage(field, 0));
    changed += fields->SetValue(field, &value);
  }
  if (!tooLong.isEmpty()) Show(ImportValueTooLongMessage(source, tooLong));
  if (changed > 0) MarkChanged(true);
  return changed;
}

int BookExchange::ExportFormValuesXML(CFormXMLDoc& formData) {
  // A new document is made just when none exists; otherwise the fields' values are written into
  // the present one, over what it held under the same names.
  if (!formData.Document()) formData.NewDocument(Encoding());
  CPDFFormFields* fields = context_.FormFields();
  if (!fields) return 1;
  const int count = fields->GetCount();
  for (int field = 0; field < count; ++field) {
    const QString name = PDFTextToCString(fields->GetFieldName(field));
    if (!name.isEmpty()) formData.SetValue(name, TakePDFTextString(fields->GetValue(field)));
  }
  return 1;
}

void BookExchange::RefreshFormData() {
  ExportFormValuesXML(formData_);
  // This copy is what ImportFormData and LoadStoredFormData return to when their next load fails.
  formDataCopy_.CopyFrom(formData_);
}

// The answer tells whether a document was open, not whether the data could be read: a failed load
// shows a message and still gives 1.
int BookExchange::ImportFormData(const QString& source) {
  if (!context_.IsOpen()) return 0;
  if (LoadFormXMLSource(source, formData_)) {
    // XML text is no place to name; a file or an address is.
    ImportFormValuesXML(formData_, source.startsWith(u'<') ? QString() : source);
  } else {
    // XML text is no place to name; a file or an address is.
    const QString message = source.startsWith(u'<') || source.isEmpty()
                                ? BookString(book_string::kFormDataNotLoaded)
                                : BookString(book_string::kCannotReadFormData).arg(source);
    Show(WithReason(message, formData_.GetLastErrorMessage()));
    // The failed load may have left formData_ partly changed, so the last known state is put back
    // before the refresh.
    formData_.CopyFrom(formDataCopy_);
  }
  // Runs after success and failure alike. After an import it replaces values that the fields did
  // not take, such as those too long, by what the fields really hold.
  RefreshFormData();
  return 1;
}

int BookExchange::ExportFormData(const QString& target) {
  const ExchangeOrigin origin = origin_();
  if (!context_.IsOpen()) return 0;
  ExportFormValuesXML(formData_);
  const bool done = SaveOrPostFormXML(target);
  // The copy is renewed even when the save or post failed, since formData_ matches the fields
  // either way.
  formDataCopy_.CopyFrom(formData_);
  return done ? 1 : 0;
}

bool BookExchange::SaveOrPostFormXML(const QString& target) {
  if (!context_.IsOpen()) return false;
  const ExchangeOrigin origin = origin_();
  if (!formData_.Document() || target.isEmpty()) return false;
  formData_.SetEncoding(Encoding());
  if (!IsHttpTarget(target)) {
    formData_.ClearLastError();
    if (formData_.SaveFile(target)) return true;
    Show(WithReason(BookString(book_string::kCannotWriteFile).arg(target), formData_.GetLastErrorMessage()));
    return false;
  }
  const std::string address = target.toStdString();
  CHttpForm form(address.c_str(), 0, false);
  // The cookie is sent along just when the target's host is the one the document came from.
  if (!origin.cookie.isEmpty() && SameHost(origin.address, target)) form.SetCookie(origin.cookie.toStdString());
  const std::string text = formData_.GetXMLString();
  // The span only points into text, which therefore has to live until Post has returned.
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (form.Post(nullptr, bytes, std::string(kPostType)) > 0) return true;
  Show(WithReason(BookString(book_string::kCannotWriteFile).arg(target), QString::fromStdString(form.errorText())));
  return false;
}

QString BookExchange::BuildFormDataXML() {
  if (!context_.IsOpen()) return {};
  ExportFormValuesXML(formData_);
  formData_.SetEncoding(Encoding());
  return formData_.GetXMLText();
}

void BookExchange::LoadStoredFormData(std::string_view bytes) {
  // The old data is closed first, so nothing of it mixes with the stored bytes. If those cannot be
  // read, the copy brings back the last known state.
  formData_.Close();
  if (LoadFormXML(formData_, bytes)) {
    ImportFormValuesXML(formData_);
  } else {
    Show(WithReason(BookString(book_string::kFormDataNotLoaded), formData_.GetLastErrorMessage()));
    formData_.CopyFrom(formDataCopy_);
  }
  RefreshFormData();
}

void BookExchange::CloseFormData() {
  formData_.Close();
  formDataCopy_.Close();
}
