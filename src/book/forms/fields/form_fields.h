#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "book/forms/fields/form_field.h"
#include "engine/core/base/gstring.h"
#include "engine/core/object/ref.h"

class PDFDoc;
class XDocEdit;

// A document's interactive form (ISO 32000-1, 12.7) as a flat list of terminal fields, in the order of the
// AcroForm's Fields array, depth first through each Kids array. The index of a field in this list is the field
// number that the rest of the program uses. Built once per open document; values are not cached, and only
// flattening changes the list.
//
// Threads: the GUI thread, under the document lock while it loads and purges.
class XFormFields {
 public:
  // Reads the form; the list is empty without an AcroForm dictionary holding a Fields array.
  explicit XFormFields(PDFDoc* doc);
  ~XFormFields();
  XFormFields(const XFormFields&) = delete;
  XFormFields& operator=(const XFormFields&) = delete;

  int getCount() const { return static_cast<int>(fields_.size()); }
  // Field i, or null.
  XFormField* getField(int i) const;
  // The first field whose own dictionary has that object number (the generation compared unless below -1); -1.
  int findByRef(int num, int gen) const;
  // The first field whose full name has exactly these bytes; -1.
  int findByName(const GString& name) const;
  // The first field that owns a widget with that reference (the generation compared unless negative); -1.
  int findByWidgetRef(int num, int gen) const;

  // Takes these fields out of the list and deletes them, in one pass however many they are.
  void removeFields(const std::unordered_set<const XFormField*>& gone);
  // Removes the nodes that flattening deleted from the form structure and the fields whose dictionaries are gone;
  // the number of fields removed. editContext makes the changed objects.
  int purgeDeleted(XDocEdit* editContext);

 private:
  class Loader;
  XFormField* append(std::unique_ptr<XFormField> field);
  void reindex();

  PDFDoc* doc_;
  std::vector<std::unique_ptr<XFormField>> fields_;
  // Index of the first field by its dictionary's object number, by its full name, and by a widget's object
  // number. Widgets only leave fields (flattening), so a widget entry is checked against its field on use.
  std::unordered_map<int, int> byRef_;
  std::unordered_map<std::string, int> byName_;
  std::unordered_map<int, int> byWidget_;
};
