#pragma once

#include <QString>
#include <string>
#include <vector>

#include "book/annots/list/annot_list_fixture.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "engine/core/text/text_string.h"

// A document with a form, opened as the book opens it, with the field table read. fields: the AcroForm's Fields
// elements; the check-mark font counts as installed unless said otherwise.
//
//   FormBook book({{10, "<< /FT /Tx /T (name) /Subtype /Widget /Rect [0 0 80 20] >>"}}, {10}, "10 0 R");
class FormBook : public ListBook {
 public:
  FormBook(const std::vector<Obj>& objects, const std::vector<int>& annots, const std::string& fields,
           const std::vector<int>* page2 = nullptr, const std::string& formEntries = {}, bool checkMarkFont = true)
      : ListBook(objects, annots, {}, page2, nullptr, {},
                 "/AcroForm << /Fields [" + fields + "] /DA (/Helv 10 Tf 0 g) " + formEntries + " >>"),
        form(&list, checkMarkFont) {
    form.Init(&doc(), &edit());
  }

  // The field's number by its name as the user writes it; -1.
  int find(const char* name) const { return form.FindByName(QString::fromUtf8(name)); }
  // Object num's value under key, unresolved.
  Object value(int num, const std::string& key) { return fetch(num).dictLookupNF(key); }
  // The name of object num's key, or "" when it is no name.
  std::string nameOf(int num, const std::string& key) {
    const Object v = fetch(num).dictLookup(key);
    return v.isName() ? v.getName() : std::string();
  }
  // The text of object num's string under key, as UTF-8; "<none>" when it is no string.
  std::string textOf(int num, const std::string& key) {
    const Object v = fetch(num).dictLookup(key);
    return v.isString() ? QString::fromStdU16String(textStringToWide(v.getString())).toStdString() : "<none>";
  }

  CPDFFormFields form;
};

// A widget's on and off looks: blue square and nothing.
inline std::vector<ListBook::Obj> checkLooks(int on, int off) {
  return {{on, "/Subtype /Form /BBox [0 0 20 20]", "0 0 1 rg 0 0 20 20 re f\n"},
          {off, "/Subtype /Form /BBox [0 0 20 20]", "% off\n"}};
}
