#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

class AnnotEditScope;
class BookContext;
class CPDFAnnotList;
class CPDFFormFields;

// What a commit did to its field, and so what the window draws again.
enum class FieldCommit {
  // The field holds that value already, is read-only or took nothing: nothing to draw.
  kUnchanged,
  // Written, formatted and marked: the book's changed annotations are to be drawn again. The totals that the
  // calculation order works out are drawn once its scripts have run, without the caller.
  kWritten,
  // Refused as longer than a field's value may be; nothing changed, and the user is to be told.
  kTooLong,
};

// The book's side of filling in a form: a value committed to its field with the field's display format, the
// document's calculation order run after it, the book marked as changed; and the document's own data stream that
// holds its stored form data. The window only shows and ends the editors, and draws what a commit answers.
//
// Threads: the GUI thread. It takes no lock of its own: each commit writes in one edit scope of its field's page,
// which holds the list lock and then the document lock, and runs the calculations once both are let go.
class BookForms {
 public:
  // repaintChanged draws the book's changed annotations again; the calculation order calls it once its scripts
  // have written their totals.
  BookForms(BookContext& context, std::function<void()> repaintChanged)
      : context_(context), repaintChanged_(std::move(repaintChanged)) {}
  BookForms(const BookForms&) = delete;
  BookForms& operator=(const BookForms&) = delete;

  //----- Commits, each naming its widget by object number
  // The text of a text field or combo box: written when it differs from the field's value, shown in the field's
  // number or percent format, then the calculation order is run.
  FieldCommit CommitValue(int widgetNum, const QString& value);
  // The chosen items and top row of a list box, written as they are; then the calculation order is run.
  FieldCommit CommitChoices(int widgetNum, std::span<const int> chosen, int topIndex);
  // Turns a check box or radio button over, as a press does: a radio button that is on stays on, and a box turned
  // off takes the empty value unless it is required. Then the calculation order is run.
  FieldCommit ToggleCheckBox(int widgetNum);
  // Shows the field's value in its format again, after something else changed it.
  void Reformat(int field);

  //----- Other changes of the fields, each one edit
  // Hides the widget on its page while an editor stands over it, or shows it again; whether its flag changed. The
  // flag lives in the list alone, so the book stays as it was.
  bool SetWidgetHidden(int widgetNum, int page, bool hidden);
  // Empties the text fields named, whose widgets are on the page; whether any value changed, and then the book is
  // marked as changed.
  bool ClearValues(std::span<const int> fields, int page);
  // The image object as the face of the button's widget; whether it was set, and then the book is marked as changed.
  bool SetButtonIcon(int field, int widget, int image);

  //----- Writes that the document's scripts make, each one edit; the window is told by the caller
  // Runs write, one change of the field through the field table (its value, check state, options, selection,
  // flags, visibility or icons), in one edit of the page of its first widget; what write answers, or 0 for an
  // unknown field.
  int EditField(int field, const std::function<int(CPDFFormFields&)>& write);
  // Runs change for each widget of the field, each in one edit of the widget's page, with the widget's position in
  // that page's list; a widget that its page cannot show is passed over.
  void EditWidgets(int field, const std::function<void(CPDFAnnotList&, int entry)>& change);

  //----- The document's own data stream, which holds its stored form data (under the document lock)
  // The stored bytes; empty without a bound form, without the stream or when it is empty.
  std::string ReadCustomDataStream();
  // Stores the bytes, replacing what was stored; non-zero on success, 0 without a bound form or an edit context.
  int StoreCustomDataStream(std::span<const std::uint8_t> bytes);

 private:
  // The fields of the open document, or null while none are read.
  CPDFFormFields* Fields() const;
  // The field of a writable widget; -1 for an unknown widget or a read-only field.
  int WritableField(int widgetNum) const;
  // Shows the value in the field's format on each of its widgets; the caller selects the field's page.
  void ApplyFormat(int field);
  // Queues the calculate scripts of the calculation order, with field as the source of their events.
  void RunCalculationOrder(int field);
  // The action changed the document: the annotation manager's flag now, the book's at the end of the scope.
  void MarkModified(AnnotEditScope& scope);
  QString FieldName(int field) const;

  BookContext& context_;
  std::function<void()> repaintChanged_;
};
