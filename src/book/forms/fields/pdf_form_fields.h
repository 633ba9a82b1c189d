#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "book/forms/fields/form_fields.h"
#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"
#include "engine/core/object/ref.h"

class Annot;
class CPDFAnnotList;
class FDFFieldList;
class LinkAction;
class PDFDoc;
class XDocEdit;
class XEditObj;
class XVeltoFDFWriter;
class XVeltoWriter;

// The book's table of form fields: the one object through which the rest of the program reads and changes field
// values, check states, choice lists, button icons, flags and visibility. Fields are addressed by their index in
// the field tree (the field number), widgets by their index within the field (the widget number); both go stale
// when the tree is rebuilt or flattened. Every change goes through the writer's editable objects, followed by a
// fresh appearance for each widget it touches and a change record in the annotation list, so the page is repainted
// and the change is saved with the document.
//
// Names and types are borrowed from the tree; every other string is the caller's.
//
// Threads: the GUI thread. The plain accessors take no lock; every read that fetches objects and every write takes
// the document lock inside. SetHidden selects pages of the annotation list before it takes the document lock.
class CPDFFormFields {
 public:
  // annots: the book's annotation list, for its whole life. checkMarkFont: a font with the check-mark glyphs is
  // installed, so the file's own check-box appearances can stay.
  CPDFFormFields(CPDFAnnotList* annots, bool checkMarkFont);
  ~CPDFFormFields();
  CPDFFormFields(const CPDFFormFields&) = delete;
  CPDFFormFields& operator=(const CPDFFormFields&) = delete;

  //----- lifecycle
  // Binds the table to an opened document and its edit context and reads the form; without the check-mark font,
  // check boxes and radio buttons get appearances drawn by this program, page by page as the pages are drawn
  // (RefreshCheckMarksOf) and for every page before the document is written (RefreshAllCheckMarks). 1.
  int Init(PDFDoc* doc, XDocEdit* editContext);
  // The appearances of the page's check boxes and radio buttons, drawn by this program once, before anything
  // draws the page. Any thread: it works under the document lock, which also guards what is still to be done.
  void RefreshCheckMarksOf(int page);
  void RefreshAllCheckMarks();
  // Forgets document, edit context and writer, and frees the tree.
  void Reset();
  // The tree; null before Init.
  XFormFields* GetTree() const { return tree_.get(); }
  PDFDoc* GetDocument() const { return doc_; }

  //----- lookups and plain accessors (no lock)
  int GetCount() const;
  // Whether any field has a widget on the page, as the form was read.
  bool HasWidgetsOn(int page) const { return widgetPages_.contains(page); }
  const GString* GetFieldName(int field) const;
  const GString* GetFieldType(int field) const;
  int GetFieldFlags(int field) const;
  // The name is compared as FE FF UTF-16BE bytes; the empty name finds a field without a name. -1.
  int FindByName(const QString& name) const;
  // The first field owning a widget with that object number (any generation); -1.
  int FindByRef(int widgetNum) const;
  // The field whose own dictionary has that object number (any generation); -1.
  int FindByFieldRef(int fieldNum) const;
  int FindWidgetByRef(int field, int widgetNum) const;
  int GetWidgetCount(int field) const;
  int GetWidgetPage(int field, int widget) const;
  int GetWidgetObjNum(int field, int widget) const;
  // The action of the field's AA entry for the trigger key, parsed at load; null.
  LinkAction* GetFieldAction(std::string_view trigger, int field) const;
  // Choice fields.
  int GetOptionCount(int field) const;
  std::optional<GString> GetOptionText(int field, int option) const;
  std::optional<GString> GetOptionExportValue(int field, int option) const;
  // Any widget has the Hidden or the NoView flag.
  bool IsHidden(int field) const;
  // The fields that an action's target names, in field order: a reference to a widget, to a field or to a node
  // above fields (which stands for every field below it), or the full name of a field or of such a node. Takes
  // the document lock for references to nodes above fields.
  std::vector<int> FindTargets(const Object& target) const;
  // Whether a font with the check-mark glyphs is installed, as the table's constructor wants to know.
  static bool CheckMarkFontInstalled();

  //----- reads under the document lock
  std::optional<GString> GetValue(int field) const;
  // A button widget whose appearance state exists and is not "Off".
  bool IsBoxChecked(int field, int widget) const;
  // As XFormField::getSelectedIndices; choice fields only.
  int GetSelectedIndices(int field, std::span<int> out) const;
  // The first selected index, -1 when none.
  int GetSelectedIndex(int field) const;
  // The field's own TI, -1.
  int GetTopIndex(int field) const;
  // A text field's MaxLen (inherited), 0.
  int GetMaxLen(int field) const;
  // The object numbers of the AcroForm's CO array stored as far as out reaches; the number of them all.
  int GetCalculationOrder(std::span<int> out) const;
  bool IsSigned(int field) const;
  std::optional<GString> GetSignatureFilter(int field) const;
  std::optional<GString> GetSignatureSubFilter(int field) const;
  // The object number under key in the MK dictionary of the button's first widget, 0.
  int GetButtonIconRef(int field, std::string_view key) const;
  // A copy of the key's value in the field's dictionary or up its Parent chain (formFlag above 1: then also in the
  // AcroForm dictionary), for the readers of the program's own keys; null.
  Object LookupKey(int field, std::string_view key, int formFlag) const;
  // A copy of the key's value in the dictionary of the field itself, not inherited; null.
  Object LookupOwnKey(int field, std::string_view key) const;
  // The on-state name of a button widget (its first normal appearance state other than "Off"); none.
  std::optional<GString> GetWidgetOnState(int field, int widget) const;

  //----- writes under the document lock
  // Null text removes the value. 1, or 0 when the field takes no value or the text is longer than
  // kMaxFieldValueLength (the field keeps its value).
  int SetValue(int field, const QString* text);
  // Shows text in place of the value on one widget (red when number is not 0) until the value changes; 1.
  int SetWidgetText(int field, int widget, const QString& text, int number);
  // Checks or clears a check box or radio widget; a radio widget is not switched off by itself. 1.
  int CheckBox(int field, int widget, bool on);
  int SetSelectedIndices(int field, std::span<const int> indices, int topIndex);
  // A negative index selects nothing.
  int SetSelectedIndex(int field, int index);
  // An option out of range removes every option. 0.
  int DeleteOption(int field, int option);
  // A negative or too large position appends. 0.
  int InsertOption(int field, const QString& display, const QString* exportValue, int position);
  // Replaces the options; with exportValues, option k is (export k, or display k when that is null; display k). 0.
  int SetOptions(int field, std::span<const QString> displays, const std::vector<std::optional<QString>>* exportValues);
  bool SetFieldFlags(int field, int flags);
  // The number of widgets whose flags changed.
  int SetHidden(int field, bool hide);
  // Push buttons: the image object as the widget's icon; the annotation list's answer.
  int SetButtonIcon(int field, int widget, int imageNum);
  // Push buttons: the image that the edit context's pending encoder chain (or prepared stream) under encoderId
  // produces, as a new object; it is deleted again when the annotation list refuses it.
  int SetButtonIconFromEncoder(int field, int widget, int encoderId);
  // Buttons: the image under key in the widget's MK dictionary; 1, 0 for a field that is no button.
  int SetButtonIconRef(int field, int widget, int imageNum, std::string_view key);

  //----- exchange with FDF files
  // How an import writes one value into its field: the field table's answer for it, 1 when it was set.
  using ValueWrite = std::function<int(int field, const QString& value)>;
  // Gives each field that the list names the value it carries; the number of values set. 0 without a list or a
  // tree. Each value is written by write (SetValue when none is given, which takes the document lock once per
  // value). A value longer than kMaxFieldValueLength is not set: its field keeps its value and its name goes to
  // tooLong.
  int ImportFDFValues(const FDFFieldList* list, QStringList* tooLong = nullptr, const ValueWrite& write = {});
  // Hands every field's full name and value (none when it has no value) to the writer, under the document lock;
  // the number of fields the writer took.
  int ExportToFDF(XVeltoFDFWriter& writer) const;

  //----- flattening: every visible field becomes page content
  // 1 when every page was flattened; 0 at the first page that failed, which is left as it was, or without the
  // tree, the edit context or its font writer.
  int FlattenFields();
  // Brings the listed widgets of one page up to date, detaches them from the form and draws them into the page;
  // the annotation list's answer (positive on success).
  int FlattenPage(int page, const std::vector<Annot*>& widgets);
  // Takes a widget out of its parent's Kids (or the AcroForm's Fields when it has no parent) and deletes parents
  // left empty; the number of levels changed.
  int DetachWidget(Ref widget, const Object& parent);

 private:
  // The field, or null; typed: also null when the field's type is not the one asked for.
  XFormField* field(int field) const;
  XFormField* fieldOfType(int field, std::string_view type) const;
  // The engine entry of a widget, or null. The caller holds the document lock.
  Annot* widgetEntry(int field, int widget) const;
  // The field's editable object; null without a writer.
  XEditObj* editableField(const XFormField& field) const;
  Object acroForm() const;
  // The AS of every widget brought in line with the wanted state, with change records.
  void alignStates(const XFormField& field, const std::optional<GString>& wanted);
  // A fresh appearance for every widget of a text or choice field, with change records; dropText also drops
  // each widget's display text.
  void refreshWidgets(const XFormField& field, bool dropText);
  void refreshWidget(const XFormField& field, int widget);
  // DetachWidget, but what leaves the AcroForm's Fields is only collected in topLevel, for one rewrite of
  // Fields (removeFromFields) after many widgets.
  int detachWidget(Ref widget, const Object& parent, std::unordered_set<int>& topLevel);
  // Takes the first element naming each of these objects out of the AcroForm's Fields.
  void removeFromFields(const std::unordered_set<int>& nums);
  // Rewrites a choice field's options and refreshes its widgets.
  void storeOptions(XFormField& field, const std::vector<GString>& exports, const std::vector<GString>* displays);
  // Lists the check-box and radio widgets whose appearances this program draws, by page. Document lock held.
  void listCheckMarks();
  void refreshCheckMark(const XFormField& field, int widget, const Dict* formDict);
  // The icon object for an image object number: a reference, the writer's live object, or null.
  Object imageRef(int imageNum) const;

  CPDFAnnotList* annots_;
  bool checkMarkFont_;
  PDFDoc* doc_ = nullptr;
  XDocEdit* editContext_ = nullptr;
  XVeltoWriter* writer_ = nullptr;
  std::unique_ptr<XFormFields> tree_;
  // Page number to the (field, widget) pairs whose check-mark appearances are still the file's.
  std::map<int, std::vector<std::pair<int, int>>> pendingCheckMarks_;
  std::unordered_set<int> widgetPages_;
};
