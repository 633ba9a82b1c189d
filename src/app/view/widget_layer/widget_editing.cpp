// The widget layer's editing: opening the in-place editor that fits a field, handing its value to the book's forms
// to commit, ending the edit, and moving the focus.

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/view/editors/field_font.h"
#include "app/view/editors/tb_combo.h"
#include "app/view/editors/tb_edit.h"
#include "app/view/editors/tb_list.h"
#include "app/view/page_window/page_window.h"
#include "app/view/widget_layer/widget_layer.h"
#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_view.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/forms/edit/book_forms.h"
#include "book/forms/fields/field_value_limit.h"
#include "book/forms/fields/form_field.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/quiz/quiz_manager.h"
#include "book/forms/quiz/quiz_widget.h"
#include "book/forms/xml/form_xml_doc.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/exchange/book_exchange.h"
#include "book/layout/geometry/page_point.h"
#include "book/layout/navigation/book_navigation.h"

namespace {

// Layout sizes and font heights are held as whole tenths of a page unit, so that fractions survive
// in an int: a width of 150.5 becomes 1505, a 9.5 point font 95.
constexpr int kTenths = 10;
// A multi-line field of automatic font size is edited at 12 points.
constexpr int kAutoMultiLineTenths = 120;
// A widget closer than this to the client area's edge is scrolled into view.
constexpr int kVisibleMargin = 10;

// Each component is cut down, not rounded, and clamped first to what QColor accepts: 0.5 gives
// 127, and 1.2 gives 306 and then 255. An out-of-range value would make an invalid colour, which
// the code below reads as "no colour set".
QColor ColourOf(double r, double g, double b) {
  const auto c = [](double v) { return std::clamp(static_cast<int>(v * 255), 0, 255); };
  return QColor(c(r), c(g), c(b));
}

// A menu that is closing gives the focus back to the widget that had it before: an editor opened by a menu's
// command takes it again once the menu has gone.
void GiveFocus(QWidget& editor) {
  editor.setFocus(Qt::OtherFocusReason);
  if (!QApplication::activePopupWidget()) return;
  // The zero timer fires once control is back in the event loop. The editor is also the timer's
  // context object, so the call is dropped if the editor is destroyed first and the captured
  // reference stays valid. The visibility test covers an edit that has ended in the meantime.
  QTimer::singleShot(0, &editor, [&editor] {
    if (editor.isVisible()) editor.setFocus(Qt::OtherFocusReason);
  });
}

}  // namespace

// What an editor is set up from: the field's value and flags and the widget's look, read under the page lock.
struct CLayerWidget::EditorSetup {
  QString value;
  int flags = 0;
  // Zero or less means that the field sets no limit; openTextOrCombo then falls back to
  // kMaxFieldValueLength.
  int maxLength = 0;
  int page = 0;
  bool combo = false;
  bool list = false;
  // The size in tenths along the text's own direction, with left and top at 0; a quarter turn has
  // already swapped width and height.
  EdgeRect layout;
  QRect window;
  int borderPixels = 1;
  QColor borderColour;
  // An invalid colour stands for a transparent widget. A text editor keeps it that way, while a
  // list is given white.
  QColor background;
  QColor textColour = Qt::black;
  // The turn of the editor on the screen, from 0 to 359, made of the view's rotation and the
  // widget's own.
  int rotation = 0;
  int fontTenths = 120;
  QString fontName;
  bool fixedSize = false;
  int alignment = 0;
  // The index in the annotation list of the widget's page. It means something only while that page
  // is selected; -1 means the widget was not found.
  int entry = -1;
};

// Returns nothing when the page's annotation list does not hold the widget. In that case
// openEditor opens no editor but still runs the focus action.
std::optional<CLayerWidget::EditorSetup> CLayerWidget::readSetup(int widgetNum, int field, int page) {
  CPDFFormFields& form = *fields();
  CPDFAnnotList& list = *annots();
  CPDFBook& b = *book();
  EditorSetup s;
  s.page = page;
  s.value = TakePDFTextString(form.GetValue(field));
  s.flags = form.GetFieldFlags(field);
  s.maxLength = form.GetMaxLen(field);
  // A choice field is a combo or a list by its flag. A text field leaves both false, which is how
  // openEditor and openTextOrCombo arrive at the plain text editor.
  s.combo = IsFieldType(form.GetFieldType(field), "Ch") && (s.flags & field_flags::kCombo);
  s.list = IsFieldType(form.GetFieldType(field), "Ch") && !s.combo;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, fontSize = 0, borderWidth = 0;
  int relative = 0;
  bool hasBorder = false;
  {
    // Entry indices hold only for the selected page, so everything read by index is copied out
    // inside this block. The selection ends before the coordinate work below.
    const ScopedPageSelection selection(&list, page);
    s.entry = selection ? list.FindByObjNum(widgetNum) : -1;
    if (s.entry >= 0) {
      const int i = s.entry;
      fontSize = list.GetFontSize(i);
      s.alignment = std::clamp(list.GetAlignment(i), 0, 2);
      relative = list.GetRelativeRotation(i);
      double r = 0, g = 0, bl = 0;
      hasBorder = list.GetColor(i, r, g, bl) > 0;
      if (hasBorder) s.borderColour = ColourOf(r, g, bl);
      borderWidth = list.GetBorderWidth(i);
      if (list.GetInteriorColor(i, r, g, bl) > 0) s.background = ColourOf(r, g, bl);
      if (list.GetTextColor(i, r, g, bl) > 0) s.textColour = ColourOf(r, g, bl);
      list.GetRect(i, x1, y1, x2, y2, false);
      if (std::optional<GString> name = list.GetFontName(i)) s.fontName = QString::fromStdString(name->str());
    }
  }
  if (s.entry < 0) return std::nullopt;

  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // The editor sits inside the widget's border. With a border colour and a border width of 1, a
  // field 100 wide loses 2 on each side and keeps 96; without a border colour it loses 1 on each
  // side and keeps 98.
  const double inset = hasBorder ? 2 * borderWidth : 1;
  x1 += inset, y1 += inset, x2 -= inset, y2 -= inset;
  // A field thinner than its border still gets an editor of one unit.
  int width = std::max(1, static_cast<int>(std::lround((x2 - x1) * kTenths)));
  int height = std::max(1, static_cast<int>(std::lround((y2 - y1) * kTenths)));
  const int pageRotate = b.GetPageRotation(page, 0);
  // The remainder of a negative number is negative in C++, hence the second step: page rotation 0
  // and a relative rotation of 90 give -90 and then 270. At 90 or 270 the text runs along the
  // other side of the rectangle, so width and height change places.
  const int turned = ((pageRotate - relative) % 360 + 360) % 360;
  if (turned == 90 || turned == 270) std::swap(width, height);
  s.layout = EdgeRect{0, 0, width, height};
  s.window = b.Coords().PageToWindowRect(page, x1, y1, x2, y2).normalized().adjusted(0, 0, 1, 1);
  s.borderPixels = std::max(1, static_cast<int>(b.PointsToPixels(static_cast<float>(borderWidth))));
  // The difference between the two rotations is what the view adds to the page's own. Together
  // with the widget's turn it is folded into 0 to 359: 270 and 180 make 450, which becomes 90.
  const int viewRotation = b.GetPageRotation(page, -1) - pageRotate;
  s.rotation = ((viewRotation + relative) % 360 + 360) % 360;
  const bool multiLine = (s.flags & field_flags::kMultiLine) != 0;
  s.fixedSize = fontSize > 0;
  // A font size given by the field wins, so 9.5 becomes 95. Without one, a single-line field uses
  // its own height after the swap above: a layout 200 tenths high asks for a font of 200 tenths.
  s.fontTenths =
      fontSize > 0 ? static_cast<int>(std::lround(fontSize * kTenths)) : (multiLine ? kAutoMultiLineTenths : height);
  return s;
}

// The editor is made on first use and then reused for later fields, so the font passed here
// matters for the first one only; openTextOrCombo sets the font again each time. After
// ReleaseEditors has cleared the pointer, the next call makes a new editor.
void CLayerWidget::ensureText(const EditorFont& font) {
  if (edit_) return;
  edit_ = new TB_Edit(*owner(), font, 0);
  edit_->setObjectName(QStringLiteral("TB_TextEdit"));
  edit_->hide();
  edit_->SetTabHandler([this](bool forward) { onEditorTab(forward); });
}

void CLayerWidget::ensureCombo(const EditorFont& font) {
  if (combo_) return;
  combo_ = new TB_Combo(*owner(), font, 0);
  combo_->setObjectName(QStringLiteral("TB_ComboBox"));
  combo_->hide();
  combo_->SetTabHandler([this](bool forward) { onEditorTab(forward); });
}

// The list takes no font here, because openList fills in its look before every showing. It is
// enabled only while it is open: openList switches it on and EndFieldEdit switches it off again.
void CLayerWidget::ensureList() {
  if (list_) return;
  list_ = new TB_List(*owner());
  list_->setObjectName(QStringLiteral("TextList"));
  list_->setEnabled(false);
  list_->hide();
  list_->SetTabHandler([this](bool forward) { onEditorTab(forward); });
}

// The entry for a focus that is new, with its "Fo" action. An edit resumed after a relayout goes
// to openEditor directly and leaves the action out, because it has already run.
int CLayerWidget::OpenFieldEditor(int widgetNum) { return openEditor(widgetNum, true); }

// Returns 1 when an editor or a quiz control is open afterwards. A result of 0 does not mean that
// nothing happened: a button has no editor here, yet its focus action has run if it was asked for.
int CLayerWidget::openEditor(int widgetNum, bool focusAction) {
  CPDFFormFields* form = fields();
  if (!form || !owner()) return 0;
  const int field = form->FindByRef(widgetNum);
  if (field < 0) return 0;
  // A negative widget index is taken as the field's first widget, so that there is still a page to
  // look on.
  const int widget = std::max(0, form->FindWidgetByRef(field, widgetNum));
  const int page = form->GetWidgetPage(field, widget);
  int result = 0;
  CVeltoTestWidget* q = quizWidget(widgetNum);
  if (q && !q->IsQuestion()) {
    // The quiz widget's own control, such as the colouring editor, takes the place of a field editor.
    if (QuizColoringEditor* control = q->CreateControl(*this)) {
      // The kind kQuiz keeps this control out of the text and list paths: CommitFieldEdit, the
      // scroll handling and CurrentEditor pass it by. Its result is collected by EndFieldEdit or
      // by the control's own callback.
      quizControl_ = control;
      current_ = EditorKind::kQuiz;
      if (focusAction) runFocusAction(widgetNum, page);
      return 1;
    }
  }
  const GString* type = form->GetFieldType(field);
  if (IsFieldType(type, "Tx") || IsFieldType(type, "Ch")) {
    std::optional<EditorSetup> setup = readSetup(widgetNum, field, page);
    if (setup) {
      const bool opened =
          setup->list ? openList(widgetNum, field, *setup) : openTextOrCombo(widgetNum, field, page, *setup);
      // No usable font: no editor, and no focus action either.
      if (!opened) return 0;
      result = 1;
    }
  }
  if (focusAction) runFocusAction(widgetNum, page);
  return result;
}

void CLayerWidget::runFocusAction(int widgetNum, int page) {
  // Set before the action runs, so that a script which moves the focus meanwhile finds it set.
  // EndFieldEdit runs the "Bl" action only when this flag is on, which pairs each blur with a
  // focus.
  focusActive_ = true;
  runAction(widgetNum, page, "Fo", true);
  repaintChanged();
}

bool CLayerWidget::openTextOrCombo(int widgetNum, int field, int page, const EditorSetup& s) {
  (void)widgetNum;
  CPDFFormFields& form = *fields();
  // The font comes first: when none can be made the widget keeps its appearance.
  const std::optional<FieldFontDescription> description = EditorFontForField(s.fontName, s.fontTenths);
  if (!description) return false;
  const EditorFont font = EditorFontOf(*description);
  if (font.isNull()) return false;

  // Alignment 0 needs no flag of its own; 1 adds centring and 2 right alignment.
  std::uint32_t flags = TB_Text::kFit;
  if (s.alignment == 1) flags |= TB_Text::kCenter;
  if (s.alignment == 2) flags |= TB_Text::kRight;
  if (!(s.flags & field_flags::kMultiLine)) {
    flags |= TB_Text::kSingleLine | TB_Text::kVCenter;
    if (s.fixedSize) flags |= TB_Text::kFitWidthOnly;
  }
  // The transparent editor would show the value over the widget's own text.
  const bool hide = !s.background.isValid() && !s.value.isEmpty();
  // SetWidgetHidden reports whether it did anything, and the repaint at the end depends on that.
  // EndFieldEdit shows the widget again, recognising the case by the editor's invalid background,
  // so the background set below must stay the widget's own.
  const bool hidden = hide && book()->Forms().SetWidgetHidden(widgetNum, page, true);

  QString shown = s.value;
  TB_Edit* editor = nullptr;
  if (s.combo) {
    ensureCombo(font);
    // The combo is shared by all combo fields, so the items and the choice of the field edited
    // before must go first.
    combo_->ClearItems();
    combo_->SetSelectedIndex(-1);
    const int options = form.GetOptionCount(field);
    for (int o = 0; o < options; ++o) {
      combo_->AddItem(TakePDFTextString(form.GetOptionText(field, o)),
                      TakePDFTextString(form.GetOptionExportValue(field, o)));
    }
    // When the field stores no index, its value is looked up among the item values, and the first
    // match ends the loop. With the items "Red" of value "r" and "Blue" of value "b", the value
    // "b" chooses item 1 and the editor shows "Blue". Without a match the value itself is shown.
    int chosen = form.GetSelectedIndex(field);
    for (int o = 0; chosen < 0 && o < options; ++o)
      if (combo_->GetItemValue(o) == s.value) chosen = o;
    if (chosen >= 0 && chosen < options) {
      combo_->SelectItem(chosen);
      shown = combo_->GetItemText(chosen);
    }
    editor = combo_;
    current_ = EditorKind::kCombo;
  } else {
    ensureText(font);
    editor = edit_;
    current_ = EditorKind::kText;
  }
  // The reused editor still holds the last field's text. It is emptied before the settings change,
  // and the new text goes in only after font, flags, length limit, rectangles and rotation are in
  // place.
  editor->SetText(QString());
  editor->SetFont(font);
  editor->SetFlags(flags);
  // Tenths are rounded to whole points, with half a point going up: 95 gives 10 and 94 gives 9.
  // The result is kept at 1 or more.
  editor->SetFontPoints(std::max(1, (s.fontTenths + kTenths / 2) / kTenths));
  editor->SetBorder(s.borderColour.isValid() ? s.borderColour : QColor(Qt::black), s.borderPixels);
  editor->SetBackgroundColor(s.background);
  editor->SetTextColor(s.textColour);
  // Without MaxLen the editor takes no more than a field's value may hold.
  editor->SetMaxLength(s.maxLength > 0 ? s.maxLength : static_cast<int>(kMaxFieldValueLength));
  editor->SetPassword((s.flags & field_flags::kPassword) != 0);
  // A combo that allows no typing is read-only as an editor although its field is not.
  // CommitFieldEdit therefore looks at the field's flag and not at the editor's state, and an item
  // chosen here is still written.
  const bool readOnly = (s.flags & field_flags::kReadOnly) || (s.combo && !(s.flags & field_flags::kEditableCombo));
  editor->SetReadOnly(readOnly);
  editor->SetLayoutRect(0, 0, s.layout.right, s.layout.bottom);
  editor->SetDeviceRect(s.window);
  // The scroll position for which the device rectangle is right. OnScrollBy and followScroll
  // measure from it, so it has to be taken whenever the rectangle is set.
  editorScroll_ = owner()->scrollPosition();
  editor->SetRotation(s.rotation);
  editor->SetText(shown);
  editor->show();
  GiveFocus(*editor);
  // The page must be painted without the widget's text at once, as it shows through the
  // transparent editor.
  if (hidden) {
    repaintChanged();
    updateNow();
  }
  return true;
}

// Returns false before the list is touched when no font can be made. The widget underneath is not
// hidden here, since the list always paints a background.
bool CLayerWidget::openList(int widgetNum, int field, const EditorSetup& s) {
  (void)widgetNum;
  CPDFFormFields& form = *fields();
  const std::optional<FieldFontDescription> description = EditorFontForField(s.fontName, s.fontTenths);
  if (!description) return false;
  ensureList();
  TB_List& list = *list_;
  list.multipleSelection = (s.flags & field_flags::kMultiSelect) != 0;
  list.borderWidth = s.borderPixels;
  list.borderColor = s.borderColour.isValid() ? s.borderColour : QColor(Qt::black);
  list.textColor = s.textColour;
  list.background = s.background.isValid() ? s.background : QColor(Qt::white);
  list.font = EditorFontOf(*description);
  // The list lays its items out in whole points.
  list.font.height = std::max(1, (s.fontTenths + kTenths / 2) / kTenths);
  list.layoutRect = EdgeRect{0, 0, s.layout.right, s.layout.bottom};
  list.deviceRect = s.window;
  editorScroll_ = owner()->scrollPosition();
  list.rotation = s.rotation;
  // Items left from the field shown before are dropped before this field's options are added.
  list.ResetContent();
  const int options = form.GetOptionCount(field);
  std::vector<int> selected(static_cast<std::size_t>(std::max(1, options)));
  // The count is clamped because it sizes the vector: -1 becomes 0, and a count larger than the
  // buffer is cut to what the buffer holds. The buffer has at least one element even for a field
  // without options.
  const int count = std::clamp(form.GetSelectedIndices(field, selected), 0, static_cast<int>(selected.size()));
  selected.resize(static_cast<std::size_t>(count));
  for (int o = 0; o < options; ++o) {
    list.AddItem(TakePDFTextString(form.GetOptionText(field, o)),
                 std::find(selected.begin(), selected.end(), o) != selected.end());
  }
  // A list without TI starts at its first item.
  list.Show(std::max(0, form.GetTopIndex(field)));
  list.setEnabled(true);
  list.show();
  GiveFocus(list);
  current_ = EditorKind::kList;
  return true;
}

//----- Committing

void CLayerWidget::CommitFieldEdit() {
  CPDFFormFields* form = fields();
  // Committing leaves the editor open; ending the edit is EndFieldEdit's work. Quiz controls are
  // left out, as they hand over their result in another way.
  if (!form || focused_ == 0 || current_ == EditorKind::kNone || current_ == EditorKind::kQuiz) return;
  const int field = form->FindByRef(focused_);
  if (field < 0 || (form->GetFieldFlags(field) & field_flags::kReadOnly)) return;
  // The two outcomes handled below differ for the user: a value that is too long brings a message,
  // a written one a repaint. An unchanged value needs neither.
  const FieldCommit result = current_ == EditorKind::kList ? commitList(field) : commitText();
  if (result == FieldCommit::kTooLong) tellUser(ScriptValueTooLongMessage(fieldName(field)));
  if (result == FieldCommit::kWritten) repaintChanged();
}

// Asks the question without writing anything. A read-only field, no focus and a quiz control all
// give false.
bool CLayerWidget::HasUncommittedEdit() const {
  CPDFFormFields* form = fields();
  if (!form || focused_ == 0) return false;
  const int field = form->FindByRef(focused_);
  if (field < 0 || (form->GetFieldFlags(field) & field_flags::kReadOnly)) return false;
  if (current_ == EditorKind::kList && list_) {
    std::vector<int> chosen;
    int top = 0;
    return listDiffers(field, chosen, top);
  }
  const TB_Edit* editor = current_ == EditorKind::kCombo  ? static_cast<const TB_Edit*>(combo_.data())
                          : current_ == EditorKind::kText ? edit_.data()
                                                          : nullptr;
  return editor && editor->GetText() != TakePDFTextString(form->GetValue(field));
}

// Fills chosen and top even when it returns false, and needs an existing list_. A field with
// stored choice 2 and stored top 0 counts as unchanged while the list stays as shown. Once the
// user scrolls so that the top becomes 3, it differs although the choice is still 2.
bool CLayerWidget::listDiffers(int field, std::vector<int>& chosen, int& top) const {
  CPDFFormFields& form = *fields();
  chosen = list_->GetSelectedItems();
  top = list_->GetTopIndex();
  std::vector<int> stored(static_cast<std::size_t>(std::max(1, form.GetOptionCount(field))));
  const int count = std::clamp(form.GetSelectedIndices(field, stored), 0, static_cast<int>(stored.size()));
  stored.resize(static_cast<std::size_t>(count));
  // A list left as it was shown, its choice kept and never scrolled, is no change: not even when its top index as a
  // multiple selection reports it (from its first chosen item) differs from the field's.
  if (stored == chosen && list_->TopIndex() == list_->ShownTopIndex()) return false;
  // A field without TI shows its list from the top.
  const int storedTop = std::max(0, form.GetTopIndex(field));
  return stored != chosen || storedTop != top;
}

FieldCommit CLayerWidget::commitList(int field) {
  std::vector<int> chosen;
  int top = 0;
  if (!listDiffers(field, chosen, top)) return FieldCommit::kUnchanged;
  return book()->Forms().CommitChoices(focused_, chosen, top);
}

// Whether the text is a change at all is left to CommitValue to report. Without an editor there is
// nothing to write.
FieldCommit CLayerWidget::commitText() {
  TB_Edit* editor = current_ == EditorKind::kCombo ? static_cast<TB_Edit*>(combo_) : edit_.data();
  if (!editor) return FieldCommit::kUnchanged;
  return book()->Forms().CommitValue(focused_, editor->GetText());
}

//----- Ending an edit

void CLayerWidget::EndFieldEdit(bool commit) {
  // Hiding the editor or running a script below can lead back here. The flag makes such a nested
  // call return at once, so an edit is neither committed nor blurred twice.
  if (ending_) return;
  ending_ = true;
  if (current_ != EditorKind::kNone && focused_ != 0) {
    // The commit has to come first, because it reads current_ and the editor's content, and both
    // are given up below.
    if (commit) CommitFieldEdit();
    int field = -1, widget = -1, page = 0;
    // The result is not tested, since page stays 0 when the field is gone, and the test for page >
    // 0 below then skips the widget.
    locate(focused_, field, widget, page);
    if (current_ == EditorKind::kText || current_ == EditorKind::kCombo) {
      TB_Edit* editor = current_ == EditorKind::kCombo ? static_cast<TB_Edit*>(combo_) : edit_.data();
      if (editor && !editor->BackgroundColor().isValid() && page > 0 &&
          book()->Forms().SetWidgetHidden(focused_, page, false))
        repaintChanged();
      if (combo_ && current_ == EditorKind::kCombo) combo_->HideDropDown();
    } else if (current_ == EditorKind::kQuiz && quizControl_) {
      if (CVeltoTestWidget* q = quizWidget(focused_); q && q->OnControlNotify(*quizControl_) > 0) {
        markModified();
        repaintChanged();
      }
    }
    if (QWidget* editor = CurrentEditor()) {
      // The focus goes back to the page window before the editor is hidden; otherwise Qt would
      // choose the next widget for it.
      if (editor->hasFocus() && owner()) owner()->giveFocus();
      if (auto* text = dynamic_cast<TB_Edit*>(editor)) text->InvalidateAround(nullptr, 0, 0);
      editor->hide();
      if (editor == list_.data()) list_->setEnabled(false);
    }
    // Cleared before the blur action, so that a script run by it finds no edit open.
    current_ = EditorKind::kNone;
    quizControl_ = nullptr;
    InvalidateWidget(focused_);
  }
  // This part also runs without an editor, as for a button that got its "Fo" action. The flag is
  // cleared first, so the blur runs once. focused_ itself is kept: the callers decide whether the
  // focus moves or ends.
  if (focused_ != 0 && focusActive_) {
    focusActive_ = false;
    int field = -1, widget = -1, page = 0;
    if (locate(focused_, field, widget, page)) {
      runAction(focused_, page, "Bl", true);
      repaintChanged();
    }
  }
  ending_ = false;
}

void CLayerWidget::onEditorClosed(const NotifyArg& arg) {
  // Hiding the editor in EndFieldEdit takes its focus; that closing notice is the same edit's.
  if (ending_ || current_ == EditorKind::kNone || current_ == EditorKind::kQuiz) return;
  bool cancelled = false;
  if (TB_Edit* const* sender = arg.object<TB_Edit*>()) {
    // A notice from an editor that is no longer the current one belongs to an earlier edit and
    // must not end this one. A notice that carries no editor ends the edit with a commit.
    if (*sender != CurrentEditor()) return;
    // Only Escape drops the edit: a combo that allows no typing is read-only all along, and its item is the user's.
    cancelled = (*sender)->WasCancelled();
  }
  EndFieldEdit(!cancelled);
}

//----- Moving the focus

void CLayerWidget::SetFieldFocus(int widgetNum) {
  if (!hasLists() || !owner()) return;
  // A value typed into the field that loses the focus is kept.
  EndFieldEdit(true);
  // EndFieldEdit repaints the widget only when an editor was open; for a button the old focus
  // frame is removed here.
  if (focused_ != 0) InvalidateWidget(focused_);
  focused_ = widgetNum;
  focusActive_ = false;
  int field = -1, widget = -1, page = 0;
  if (!locate(widgetNum, field, widget, page)) return;
  CPDFBook& b = *book();
  const QRect rect = widgetWindowRect(widgetNum, page);
  const QRect client(QPoint(0, 0), owner()->clientSize());
  // The margin has to fit as well: a widget whose left edge is at 5 has its outer rectangle start
  // at -5, outside the client area, and so causes a scroll.
  const QRect around = rect.adjusted(-kVisibleMargin, -kVisibleMargin, kVisibleMargin, kVisibleMargin);
  if (!b.Navigation().IsPageVisible(page) || !client.contains(around.topLeft()) ||
      !client.contains(around.bottomRight())) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    {
      // The selection ends with this block, before the scroll, which repaints at once and makes
      // the drawing code select pages of its own.
      const ScopedPageSelection selection(annots(), page);
      const int i = annots()->FindByObjNum(widgetNum);
      if (i >= 0) annots()->GetRect(i, x1, y1, x2, y2, false);
    }
    ScrollPageRectIntoView(x1, y1, x2, y2, page);
  }
  InvalidateFieldWidgets(field);
  CVeltoTestWidget* q = quizWidget(widgetNum);
  // A widget of this kind takes the focus without an editor and without a focus action.
  if (q && q->Kind() == QuizKind::kLine) return;
  // The editor is opened after the scroll because its device rectangle is worked out from where
  // the page stands now.
  OpenFieldEditor(widgetNum);
  TB_Edit* editor = current_ == EditorKind::kText    ? edit_.data()
                    : current_ == EditorKind::kCombo ? combo_.data()
                                                     : nullptr;
  if (editor) {
    // With everything selected, typing replaces the value of a single-line field. A multi-line or
    // read-only editor loses the selection again, so a key press does not wipe a long text.
    editor->RunCommand(TB_Edit::kSelectAll);
    if ((fields()->GetFieldFlags(field) & field_flags::kMultiLine) || editor->IsReadOnly())
      editor->RunCommand(TB_Edit::kClearSelection);
  }
}

// The corners may come in either order. The page is made current first, and the view is then told
// to show the rectangle on it. The focus goes to the page window before anything moves, so it does
// not stay in an editor.
void CLayerWidget::ScrollPageRectIntoView(double x1, double y1, double x2, double y2, int page) {
  CPDFBook& b = *book();
  if (owner()) owner()->giveFocus();
  if (page != b.Navigation().CurrentPage()) b.Navigation().GoToPage(page, true);
  const PageRect rect{page, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  if (bookView()) bookView()->SendNotify(BookNotification::kShowPageRect, NotifyArg::object(rect));
  if (owner()) owner()->invalidateAll();
  updateNow();
}

// The target is tried in a fixed order: an empty one gives the focus to the page, then a field of
// that name is focused, and then a place is looked up in the working form data. If that holds no
// page above 0, nothing moves.
void CLayerWidget::GoToNamedTarget(const QString& target) {
  if (!book() || !owner()) return;
  if (target.isEmpty()) {
    owner()->giveFocus();
    return;
  }
  if (const int widget = FindWidgetByFieldName(target); widget != 0) {
    SetFieldFocus(widget);
    return;
  }
  CFormXMLDoc& formData = book()->Exchange().WorkingFormData();
  // Missing text, or text that is not a whole number, reads as 0.
  const auto read = [&](const char* key) {
    QString text;
    formData.GetValueAt(target, QString::fromLatin1(key), text);
    return text.trimmed().toInt();
  };
  const int page = read("page");
  if (page > 0) ScrollPageRectIntoView(read("left"), read("top"), read("right"), read("bottom"), page);
}

// A field with several widgets is represented by its first one. The result 0 means no such field,
// or a field without widgets.
int CLayerWidget::FindWidgetByFieldName(const QString& name) const {
  CPDFFormFields* form = fields();
  const int field = form ? form->FindByName(name) : -1;
  return field >= 0 && form->GetWidgetCount(field) > 0 ? form->GetWidgetObjNum(field, 0) : 0;
}

//----- Tab order

namespace {

// Whether entry i of the selected page can take the focus: a visible widget of a field, and not a read-only button.
bool Focusable(CPDFAnnotList& list, CPDFFormFields& form, int i) {
  if (!list.IsVisible(i) || !IsFieldType(list.GetSubtype(i), "Widget")) return false;
  const int field = form.FindByRef(list.GetRef(i).num);
  if (field < 0) return false;
  // A read-only text or choice field can still be reached by Tab; CommitFieldEdit then refuses to
  // write it.
  return !((form.GetFieldFlags(field) & field_flags::kReadOnly) && IsFieldType(form.GetFieldType(field), "Btn"));
}

// Scans one page from the entry after (or before) the start entry, or from its end when start is -1.
int ScanPage(CPDFAnnotList& list, CPDFFormFields& form, int page, int startNum, bool forward) {
  const ScopedPageSelection selection(&list, page);
  int found = 0;
  if (selection && selection.count() > 0) {
    // A start widget that is not on this page gives a negative index, like no start at all. With 5
    // entries and start 2, a forward scan visits 3 and 4 and a backward scan 1 and 0; with start
    // -1 they run from 0 up or from 4 down.
    const int start = startNum != 0 ? list.FindByObjNum(startNum) : -1;
    if (forward) {
      for (int i = start + 1; i < selection.count() && found == 0; ++i)
        if (Focusable(list, form, i)) found = list.GetRef(i).num;
    } else {
      for (int i = (start < 0 ? selection.count() : start) - 1; i >= 0 && found == 0; --i)
        if (Focusable(list, form, i)) found = list.GetRef(i).num;
    }
  }
  return found;
}

}  // namespace

int CLayerWidget::FindNextFocusable(int widgetNum, bool rescan) { return findFocusable(widgetNum, true, rescan); }

int CLayerWidget::FindPrevFocusable(int widgetNum) { return findFocusable(widgetNum, false, true); }

// From the widget's page (the current page without one) through the other pages, wrapping round; the start page
// is scanned once more from its end when the search began at a widget on it and rescan is set.
int CLayerWidget::findFocusable(int widgetNum, bool forward, bool rescan) {
  if (!hasLists()) return 0;
  CPDFFormFields& form = *fields();
  CPDFAnnotList& list = *annots();
  const int pages = book()->GetPageCount();
  int field = -1, widget = -1, startPage = 0;
  const bool located = locate(widgetNum, field, widget, startPage) && startPage > 0;
  if (!located) startPage = std::max(1, book()->Navigation().CurrentPage());
  if (const int found = ScanPage(list, form, startPage, located ? widgetNum : 0, forward)) return found;
  for (int step = 1; step < pages; ++step) {
    // Turns the step into a page number from 1 to pages, also when going back: with 5 pages, one
    // step back from page 1 gives -1, then 4, then page 5.
    const int page = ((startPage - 1 + (forward ? step : -step)) % pages + pages) % pages + 1;
    if (const int found = ScanPage(list, form, page, 0, forward)) return found;
  }
  // This last scan covers the fields on the far side of the start widget and can return that
  // widget itself. A caller has to compare the result with the widget it came from.
  return rescan && located ? ScanPage(list, form, startPage, 0, forward) : 0;
}

// Goes by page and then by the order of the annotation list, and returns the first hit's widget
// number, or 0 when no visible required field is empty. Hidden widgets are passed over, since the
// user could not fill them in.
int CLayerWidget::FindFirstEmptyRequired() {
  if (!hasLists()) return 0;
  CPDFFormFields& form = *fields();
  CPDFAnnotList& list = *annots();
  for (int page = 1; page <= book()->GetPageCount(); ++page) {
    int found = 0;
    const ScopedPageSelection selection(&list, page);
    for (int i = 0; selection && i < selection.count() && found == 0; ++i) {
      if (!list.IsVisible(i) || !IsFieldType(list.GetSubtype(i), "Widget")) continue;
      const int field = form.FindByRef(list.GetRef(i).num);
      if (field < 0 || !(form.GetFieldFlags(field) & field_flags::kRequired)) continue;
      if (TakePDFTextString(form.GetValue(field)).isEmpty()) found = list.GetRef(i).num;
    }
    if (found != 0) return found;
  }
  return 0;
}
