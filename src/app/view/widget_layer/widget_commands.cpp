// The widget layer's commands: form data in and out of files and stored in the document, the field highlight, and
// checking and clearing the quiz answers of the current page; and the script messages that choose a button's image.

#include "app/view/widget_layer/widget_commands.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <span>

#include "app/view/page_window/page_window.h"
#include "app/view/widget_layer/widget_layer.h"
#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/forms/edit/book_forms.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/quiz/quiz_manager.h"
#include "book/forms/quiz/quiz_widget.h"
#include "book/layout/exchange/book_exchange.h"
#include "book/layout/navigation/book_navigation.h"
#include "toolkit/core/resource/resource_string.h"

namespace {

using velto::toolkit::ResourceString;

// String ids of the form-data dialogs and messages, with the texts used when no string file has them.
constexpr int kExportTitle = 81;
constexpr int kImportTitle = 82;
constexpr int kNothingRead = 83;
constexpr int kNothingWritten = 84;
constexpr int kStoreFailed = 85;
constexpr int kImportFilter = 86;
constexpr int kExportFilter = 87;
constexpr int kImageTitle = 88;
constexpr int kImageFilter = 89;

// Text fields of quiz books whose values Clear Answers empties.
constexpr const char* kAnswerFieldPrefix = "DADAVUDED_";
// Ends in a newline, so the XML that follows starts on a line of its own.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// An empty string means that the dialog was cancelled or gave no file; the caller then does
// nothing.
QString AskImportPath(QWidget* parent) {
  QFileDialog dialog(parent, ResourceString(kImportTitle, "Import Form Data"), QString(),
                     ResourceString(kImportFilter, "Form Data Files (*.fdf);;Velto Form Data Files (*.xml)"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("fdf"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

QString AskExportPath(QWidget* parent) {
  QFileDialog dialog(parent, ResourceString(kExportTitle, "Export Form Data"), QString(),
                     ResourceString(kExportFilter, "FDF Files (*.fdf);;Velto Form Data Files (*.xml)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an extension becomes .fdf, which gives ExportFormDataTo a suffix to
  // choose the format by.
  dialog.setDefaultSuffix(QStringLiteral("fdf"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

QString AskImagePath(QWidget* parent) {
  QFileDialog dialog(
      parent, ResourceString(kImageTitle, "Image File"), QString(),
      ResourceString(kImageFilter, "Image Files (*.jpg *.jpeg *.png *.tif *.tiff *.bmp);;All Files (*)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("jpg"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

// The box is modal: the caller goes on only after the user has closed it.
void ShowMessage(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
}

// The form data as stored in the document: one UTF-8 declaration, then the XML without its own.
QByteArray StoredFormData(QString xml) {
  // Removes the XML's own declaration and the line breaks, tabs and spaces after it, so that the
  // result has only one: a declaration, a line break and "<a/>" leave "<a/>" to follow
  // kDeclaration. Text without a declaration is taken as it is.
  if (xml.size() > 5 && xml.startsWith(QLatin1String("<?xml"), Qt::CaseInsensitive)) {
    const qsizetype end = xml.indexOf(QLatin1String("?>"));
    // The 2 steps over the closing "?>". If that mark is absent, no XML is kept and the result is
    // the declaration alone.
    xml = end < 0 ? QString() : xml.mid(end + 2);
    qsizetype lead = 0;
    while (lead < xml.size() && QStringView(u"\r\n\t ").contains(xml[lead])) ++lead;
    xml = xml.mid(lead);
  }
  return QByteArray(kDeclaration) + xml.toUtf8();
}

}  // namespace

void CLayerWidget::registerCommands() {
  using velto::platform::CommandUpdate;
  using namespace widget_command;
  // The dialogs are held as replaceable functions, and the methods that ask for a path test theirs
  // for null before calling it.
  dialogs_ = Dialogs{AskImportPath, AskExportPath, AskImagePath, ShowMessage};
  on(kImportFormData, [this](int) { ImportFormData(); });
  onUpdate(kImportFormData, [this](CommandUpdate& u) { u.enable(hasOpenBook()); });
  on(kExportFormData, [this](int) { ExportFormData(); });
  onUpdate(kExportFormData, [this](CommandUpdate& u) { u.enable(hasOpenBook()); });
  on(kHighlightFields, [this](int) { ToggleHighlight(); });
  onUpdate(kHighlightFields, [this](CommandUpdate& u) {
    u.enable(hasOpenBook());
    u.setChecked(highlight_);
  });
  on(kCheckAnswers, [this](int) { CheckAnswers(); });
  onUpdate(kCheckAnswers, [this](CommandUpdate& u) { u.enable(hasOpenBook()); });
  on(kClearAnswers, [this](int) { ClearAnswers(); });
  onUpdate(kClearAnswers, [this](CommandUpdate& u) { u.enable(hasOpenBook()); });
  on(kStoreFormData, [this](int) { StoreFormData(); });
  // Storing needs more than an open book: the lists, a document that may be modified and at least
  // one field. hasLists() stands first because book() and fields() are dereferenced after it.
  onUpdate(kStoreFormData,
           [this](CommandUpdate& u) { u.enable(hasLists() && book()->CanModify() && fields()->GetCount() > 0); });
}

// There may be no book at all or one that is not open; the order keeps IsOpen() from being called
// on null.
bool CLayerWidget::hasOpenBook() const { return book() && book()->IsOpen(); }

void CLayerWidget::ImportFormData() {
  if (!hasOpenBook() || !dialogs_.importPath) return;
  // The dialog gets the page window as its parent, or none when the layer has no owner.
  const QString path = dialogs_.importPath(owner() ? owner()->widget() : nullptr);
  if (!path.isEmpty()) ImportFormDataFrom(path);
}

// The suffix alone chooses the reader, in upper or lower case, so "data.XML" is read as XML.
// Another suffix, or none, brings a message and false. The two importers return numbers, of which
// only those above zero count as success.
bool CLayerWidget::ImportFormDataFrom(const QString& path) {
  if (!hasOpenBook()) return false;
  const QString suffix = QFileInfo(path).suffix();
  if (suffix.compare(QLatin1String("fdf"), Qt::CaseInsensitive) == 0)
    return book()->Exchange().ImportFormDataFDF(path) > 0;
  if (suffix.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) {
    // The result is kept before the repaint, which runs also when nothing was read.
    const bool read = book()->Exchange().ImportFormData(path) > 0;
    repaintChanged();
    return read;
  }
  tellUser(
      ResourceString(kNothingRead, "%1\n\nOnly .fdf and .xml files hold form data. Nothing was imported.").arg(path));
  return false;
}

void CLayerWidget::ExportFormData() {
  if (!hasOpenBook() || !dialogs_.exportPath) return;
  const QString path = dialogs_.exportPath(owner() ? owner()->widget() : nullptr);
  if (!path.isEmpty()) ExportFormDataTo(path);
}

// Mirrors ImportFormDataFrom: the suffix chooses the format, and any other one writes nothing and
// tells the user. The XML export succeeds when its number is above zero; the result of the FDF
// export is passed on directly.
bool CLayerWidget::ExportFormDataTo(const QString& path) {
  if (!hasOpenBook()) return false;
  const QString suffix = QFileInfo(path).suffix();
  if (suffix.compare(QLatin1String("fdf"), Qt::CaseInsensitive) == 0) return book()->Exchange().ExportFormDataFDF(path);
  if (suffix.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
    return book()->Exchange().ExportFormData(path) > 0;
  tellUser(ResourceString(kNothingWritten,
                          "%1\n\nForm data is written only to .fdf and .xml files. Nothing was "
                          "written.")
               .arg(path));
  return false;
}

void CLayerWidget::ToggleHighlight() {
  // Goes through the layer's own notification handler instead of changing highlight_ here.
  if (hasOpenBook()) OnBookNotify(BookNotification::kFieldHighlight, NotifyArg(2));
}

// Goes through every widget of every field and has the quiz manager check the questions on the
// current page. Without an open book, a quiz manager or form fields it does nothing.
void CLayerWidget::CheckAnswers() {
  CVeltoTestManager* manager = quiz();
  CPDFFormFields* form = fields();
  if (!hasOpenBook() || !manager || !form) return;
  const int page = book()->Navigation().CurrentPage();
  int checked = 0;
  for (int field = 0; field < form->GetCount(); ++field) {
    for (int w = 0; w < form->GetWidgetCount(field); ++w) {
      // One field can have widgets on several pages, so the page is tested for each widget and not
      // for the field.
      if (form->GetWidgetPage(field, w) != page) continue;
      // Null for a widget that the quiz manager does not know, such as an ordinary form field.
      CVeltoTestWidget* q = manager->FindWidget(form->GetWidgetObjNum(field, w));
      if (q && q->IsQuestion()) {
        manager->CheckAnswer(*q);
        ++checked;
      }
    }
  }
  // One repaint after the loop serves all questions; a page without any causes none.
  if (checked > 0) repaintChanged();
}

// Resets the quiz questions of the current page and empties its text fields whose names begin with
// the answer prefix. It first collects both from the annotation list and changes them afterwards.
void CLayerWidget::ClearAnswers() {
  CVeltoTestManager* manager = quiz();
  CPDFFormFields* form = fields();
  CPDFAnnotList* list = annots();
  if (!hasOpenBook() || !manager || !form || !list) return;
  const int page = book()->Navigation().CurrentPage();
  // The questions and answer fields of the page are collected first; resetting a question selects pages itself.
  std::vector<CVeltoTestWidget*> questions;
  // Holds field numbers, not widgets: a field with two widgets on the page is entered twice.
  std::vector<int> answerFields;
  {
    // The inner braces end this selection before ResetQuestion runs. If the page could not be
    // selected, the loop does not start and both lists stay empty.
    const ScopedPageSelection selection(list, page);
    for (int i = 0; selection && i < selection.count(); ++i) {
      const int num = list->GetRef(i).num;
      if (CVeltoTestWidget* q = manager->FindWidget(num)) {
        if (q->IsQuestion()) questions.push_back(q);
        // A quiz widget is never taken as an answer field, even when it is not a question.
        continue;
      }
      if (!IsFieldType(list->GetSubtype(i), "Widget")) continue;
      const int field = form->FindByRef(num);
      if (field >= 0 && IsFieldType(form->GetFieldType(field), "Tx") &&
          fieldName(field).startsWith(QLatin1String(kAnswerFieldPrefix)))
        answerFields.push_back(field);
    }
  }
  bool reset = false;
  // The call stands to the left of || so that it runs for every question; with reset first, the
  // first success would skip all the others.
  for (CVeltoTestWidget* q : questions) reset = manager->ResetQuestion(*q, true) > 0 || reset;
  // Emptied answer fields mark the book themselves.
  book()->Forms().ClearValues(answerFields, page);
  if (reset) markModified();
  repaintChanged();
}

void CLayerWidget::StoreFormData() {
  if (!hasOpenBook() || !hasLists()) return;
  // What is being typed belongs to the data stored.
  EndFieldEdit(true);
  // A required field left empty stops the command before anything is stored or flattened: it gets
  // the focus and flashes. Zero means that none is empty.
  if (const int empty = FindFirstEmptyRequired(); empty != 0) {
    SetFieldFocus(empty);
    FlashWidget(empty);
    return;
  }
  const QString xml = book()->Exchange().BuildFormDataXML();
  // With no XML to store the command ends without a message, and the fields stay as they are.
  if (xml.isEmpty()) return;
  const QByteArray bytes = StoredFormData(xml);
  // The span only views the bytes, so the array has to stay alive during the call. A result of 0
  // is the failure reported below.
  const int stored = book()->Forms().StoreCustomDataStream(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size()));
  if (stored == 0) {
    tellUser(ResourceString(kStoreFailed, "The form data could not be stored in the document."));
    return;
  }
  // The stored data must reach the file: it is lost on closing unless the document counts as changed.
  markModified();
  // Has to come after the data was built and stored: flattening takes the fields out of the form,
  // and their values could no longer be collected. After a failed store this is not reached, so
  // the fields remain.
  finishFields();
  repaintChanged();
}

// With their values stored, the fields become part of the pages. Field and widget numbers held until now are stale
// then, also after a run that stopped at a page, which has taken the widgets before it out of the form: the editors
// and the focus go, and the quiz widgets are made again from the fields that are left.
void CLayerWidget::finishFields() {
  (void)fields()->FlattenFields();
  // The editors go before the quiz widgets are loaded again, so none is left holding a field or
  // widget number from before the flattening.
  ReleaseEditors();
  if (CVeltoTestManager* manager = quiz()) {
    manager->RemoveAll();
    manager->Load();
  }
  if (owner()) owner()->invalidateAll();
}

//----- Script messages

bool CLayerWidget::onScriptMessage(const QString& message) {
  // The first item names the command and the others are its arguments. Empty items are dropped, so
  // a message of semicolons alone leaves no item and returns false.
  const QStringList items = message.split(u';', Qt::SkipEmptyParts);
  if (items.isEmpty()) return false;
  if (items.front().compare(QLatin1String("SelectImage"), Qt::CaseInsensitive) == 0) {
    QString name;
    // The 6 is the length of "focus=": "SelectImage;focus=Logo" gives the name "Logo". The last
    // such item wins, and unlike the command word the prefix has to be in lower case.
    for (const QString& item : items)
      if (item.startsWith(QLatin1String("focus="))) name = item.mid(6);
    selectButtonImage(name);
    return true;
  }
  // The whole message is shown, command word included, and the result is still false, as for an
  // unknown command.
  if (items.front().compare(QLatin1String("popupwebview"), Qt::CaseInsensitive) == 0) tellUser(message);
  return false;
}

void CLayerWidget::selectButtonImage(const QString& name) {
  CPDFFormFields* form = fields();
  if (!form || !dialogs_.imagePath) return;
  const int field = form->FindByName(name);
  if (field < 0) return;
  // With no widget in focus the image goes to the field's widget number 0. A focused widget that
  // is not found in this field gives a negative number, which ends the command before the dialog
  // opens, as a quiz widget does.
  const int widget = focused_ != 0 ? form->FindWidgetByRef(field, focused_) : 0;
  if (widget < 0 || quizWidget(focused_) != nullptr) return;
  const QString path = dialogs_.imagePath(owner() ? owner()->widget() : nullptr);
  if (path.isEmpty()) return;
  // The image is first added to the book, and the icon then refers to it by the number returned.
  // Zero or less means that it could not be added, and the button keeps its icon.
  const int image = book()->AddImageXObjectFromFile(path);
  if (image <= 0) return;
  if (book()->Forms().SetButtonIcon(field, widget, image)) repaintChanged();
}
