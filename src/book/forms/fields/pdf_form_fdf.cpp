// Field values in and out of FDF files.

#include <string>

#include "book/annots/list/document_lock.h"
#include "book/forms/exchange/fdf_doc.h"
#include "book/forms/exchange/fdf_writer.h"
#include "book/forms/fields/field_value_limit.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "engine/core/text/text_string.h"

namespace {

QString toQString(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

int CPDFFormFields::ImportFDFValues(const FDFFieldList* list, QStringList* tooLong, const ValueWrite& write) {
  if (!list || !tree_) return 0;
  int set = 0;
  for (const FDFField& value : list->fields()) {
    const QString name = toQString(textStringToWide(value.name));
    const int f = FindByName(name);
    if (f < 0) continue;
    // Measured on the file's bytes, so that a refused value is never widened.
    if (FieldValueTooLong(TextStringUnits(value.value.view().data(), value.value.view().size()))) {
      if (tooLong) tooLong->append(name);
      continue;
    }
    const QString text = toQString(textStringToWide(value.value));
    if ((write ? write(f, text) : SetValue(f, &text)) == 1) ++set;
  }
  return set;
}

int CPDFFormFields::ExportToFDF(XVeltoFDFWriter& writer) const {
  if (!tree_) return 0;
  DocumentLock lock(doc_);
  int taken = 0;
  for (int f = 0; f < tree_->getCount(); ++f) {
    const XFormField* found = tree_->getField(f);
    const Object dict = found->fetchDict();
    if (!dict.isDict()) continue;
    const std::optional<GString> value = found->getValue(*dict.getDict());
    const std::u16string name = textStringToWide(found->getFullName());
    const std::u16string text = value ? textStringToWide(*value) : std::u16string();
    if (writer.setFieldValue(name, text)) ++taken;
  }
  return taken;
}
