// Filling in a form through the book alone, as the page window's editors hand their values over: what each commit
// leaves in the document and in the file saved from it, with the document's scripts running in the real host.

#include "book/forms/edit/book_forms.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <mutex>
#include <string>
#include <vector>

#include "../script/script_fixture.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/list/annot_list_fixture.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/forms/fields/field_value_limit.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "engine/annot/action/link_actions.h"
#include "engine/annot/annotation/annot.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/object/object.h"
#include "engine/core/xref/xref.h"
#include "support/book/book_documents.h"
#include "support/pdf_builder.h"
#include "support/stream_scan.h"

namespace {

using scripttest::processEventsUntil;

// A script action that appends the mark to the "log" field: how many calculation orders ran.
std::string Log(const std::string& mark) {
  return "<< /S /JavaScript /JS (var l = getField\\(\"log\"\\); l.value = l.value + \"" + mark + "\";) >>";
}

// One page of fields, each its own widget: a name, an amount shown as a number, two numbers whose total a
// calculation works out, a check box, a radio button, a list, a read-only field, a calculated field that keeps the
// log, the log, and a push button.
std::string Form() {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  const int page = pdf.reserve();
  const int font = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  const int on = pdf.stream("/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "0 0 1 rg 0 0 20 20 re f\n");
  const int off = pdf.stream("/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "% off\n");
  const std::string looks =
      " /AP << /N << /Yes " + std::to_string(on) + " 0 R /Off " + std::to_string(off) + " 0 R >> >>";
  const std::vector<std::string> widgets = {
      "/FT /Tx /T (name) /Rect [20 260 220 280] /DA (/Helv 12 Tf 0 g)",
      "/FT /Tx /T (amount) /Rect [20 230 220 250] /DA (/Helv 12 Tf 0 g) /AA << /F << /S /JavaScript /JS "
      "(AFNumber_Format\\(2, 0, 1, 0, \"\", true\\);) >> >>",
      "/FT /Tx /T (a) /Rect [20 200 120 220] /DA (/Helv 12 Tf 0 g)",
      "/FT /Tx /T (b) /Rect [20 170 120 190] /DA (/Helv 12 Tf 0 g)",
      "/FT /Tx /T (total) /Ff 1 /Rect [20 140 120 160] /DA (/Helv 12 Tf 0 g) /AA << /C << /S /JavaScript /JS "
      "(event.value = Number\\(this.getField\\(\"a\"\\).value\\) + Number\\(this.getField\\(\"b\"\\).value\\);) >> >>",
      "/FT /Btn /T (agree) /V /Off /AS /Off /Rect [20 110 40 130] /MK << >>" + looks,
      "/FT /Btn /Ff 49152 /T (radio) /V /Off /AS /Off /Rect [60 110 80 130] /MK << >>" + looks,
      "/FT /Ch /T (fruit) /Opt [(Apple) (Banana) (Cherry)] /Rect [140 60 240 120] /DA (/Helv 12 Tf 0 g)",
      "/FT /Tx /T (fixed) /Ff 1 /V (kept) /Rect [20 80 120 100] /DA (/Helv 12 Tf 0 g)",
      "/FT /Tx /T (tally) /Rect [260 260 380 280] /DA (/Helv 12 Tf 0 g) /AA << /C " + Log("L") + " >>",
      "/FT /Tx /T (log) /Rect [20 20 380 40] /DA (/Helv 12 Tf 0 g)",
      "/FT /Btn /Ff 65536 /T (go) /Rect [260 60 300 100]",
  };
  std::string annots;
  std::vector<int> numbers;
  for (const std::string& widget : widgets) {
    numbers.push_back(
        pdf.object("<< /Type /Annot /Subtype /Widget /P " + std::to_string(page) + " 0 R /F 4 " + widget + " >>"));
    annots += std::to_string(numbers.back()) + " 0 R ";
  }
  pdf.object(page, "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 400 300] /Annots [" +
                       annots + "] >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  // The total, then the tally: each calculation order after a commit appends one mark to the log.
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R /AcroForm << /Fields [" + annots +
                          "] /DR << /Font << /Helv " + std::to_string(font) + " 0 R >> >> /DA (/Helv 12 Tf 0 g) /CO [" +
                          std::to_string(numbers[4]) + " 0 R " + std::to_string(numbers[9]) + " 0 R] >> >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

// The script of the field's calculation, empty without one.
std::string CalculationOf(CPDFFormFields& fields, int field) {
  const LinkAction* action = fields.GetFieldAction("C", field);
  if (!action || action->getKind() != LinkActionKind::JavaScript) return {};
  return PDFTextToCString(static_cast<const LinkJavaScript*>(action)->getScript()).toStdString();
}

// The same commits made step by step through the field table, as a window that drives the table itself makes
// them: the value written while its page is selected, the format's text set on the widget beside it, then each
// calculation of the order run at once.
class StepByStep {
 public:
  explicit StepByStep(scripttest::ScriptBook& book) : book_(book) {}

  void commit(const char* name, const char* text, const char* shown = nullptr) {
    CPDFFormFields& fields = book_.fields();
    const int f = book_.field(name);
    {
      const ScopedPageSelection selection(book_.book().GetAnnotList(), fields.GetWidgetPage(f, 0));
      const QString value = QString::fromUtf8(text);
      ASSERT_EQ(fields.SetValue(f, &value), 1) << name;
      // The amount's format draws a negative number without its sign, in red.
      if (shown) fields.SetWidgetText(f, 0, QString::fromUtf8(shown), 1);
    }
    calculate(name);
  }
  void check(const char* name) {
    CPDFFormFields& fields = book_.fields();
    const int f = book_.field(name);
    {
      const ScopedPageSelection selection(book_.book().GetAnnotList(), fields.GetWidgetPage(f, 0));
      ASSERT_EQ(fields.CheckBox(f, 0, true), 1);
    }
    calculate(name);
  }

 private:
  // Then the book is marked as changed, which is what a save writes.
  void calculate(const char* source) {
    book_.book().SetModified(true);
    CPDFFormFields& fields = book_.fields();
    std::vector<int> order(static_cast<std::size_t>(fields.GetCalculationOrder({})));
    fields.GetCalculationOrder(order);
    for (const int num : order) {
      const int target = fields.FindByFieldRef(num);
      const std::string script = CalculationOf(fields, target);
      const std::string name = PDFTextToCString(fields.GetFieldName(target)).toStdString();
      if (!script.empty()) book_.runEvent(script, source, name, "C");
    }
  }

  scripttest::ScriptBook& book_;
};

// The decoded normal appearance that the widget of the field shows, in the state it is in.
std::string Appearance(scripttest::ScriptBook& book, const char* name) {
  const int num = book.fields().GetWidgetObjNum(book.field(name), 0);
  XRef* xref = book.book().GetPDFDoc()->getXRef();
  std::lock_guard lock(*xref);
  const Object widget = xref->fetch(num, 0);
  Object normal = widget.dictLookup("AP").dictLookupNF("N");
  if (normal.fetch(xref).isDict()) {
    const Object state = widget.dictLookup("AS");
    normal = normal.fetch(xref).dictLookupNF(state.isName() ? state.getName() : "");
  }
  return streamText(normal, xref);
}

class BookFormsTest : public ::testing::Test {
 protected:
  scripttest::ScriptEngine engine_;
  scripttest::ScriptBook book_{Form()};
  QTemporaryDir folder_;

  CPDFBook& book() { return book_.book(); }
  BookForms& forms() { return book().Forms(); }
  int widget(const char* name) { return book_.fields().GetWidgetObjNum(book_.field(name), 0); }
  std::string value(const char* name) { return book_.value(name); }
  FieldCommit commit(const char* name, const char* text) {
    return forms().CommitValue(widget(name), QString::fromUtf8(text));
  }
  // Lets the calculations that wait for the script host run.
  bool logged(const std::string& marks) {
    return processEventsUntil([&] { return value("log") == marks; });
  }
  // The saved file, and its bytes with their streams inflated, so that the widgets' appearances can be read.
  QString save() {
    const QString path = folder_.filePath(QStringLiteral("saved.pdf"));
    EXPECT_NE(book().WriteDocumentTo(path), 0);
    return path;
  }
  // What the field's widget shows in place of its value; "<none>" without such a text.
  std::string shownText(const char* name) {
    CPDFAnnotList& list = *book().GetAnnotList();
    const ScopedPageSelection selection(&list, 1);
    const int i = list.FindByObjNum(widget(name));
    const GString* text = i >= 0 ? list.GetEntry(i)->getValueText() : nullptr;
    return text ? PDFTextToCString(text).toStdString() : "<none>";
  }
};

// The form road's steps: a name typed, a number shown in its format, two numbers whose total follows, a check box.
TEST_F(BookFormsTest, CommitsWriteTheValuesTheirFormatsAndTheCalculatedTotal) {
  EXPECT_FALSE(book().IsModified());
  EXPECT_EQ(commit("name", "Kim"), FieldCommit::kWritten);
  EXPECT_TRUE(book().IsModified());
  EXPECT_TRUE(logged("L")) << value("log");
  EXPECT_EQ(commit("amount", "-1234.5"), FieldCommit::kWritten);
  EXPECT_EQ(commit("a", "7"), FieldCommit::kWritten);
  EXPECT_TRUE(logged("LLL")) << value("log");
  EXPECT_EQ(value("total"), "7");
  EXPECT_EQ(commit("b", "35"), FieldCommit::kWritten);
  EXPECT_EQ(forms().ToggleCheckBox(widget("agree")), FieldCommit::kWritten);
  EXPECT_TRUE(logged("LLLLL")) << value("log");

  EXPECT_EQ(value("name"), "Kim");
  EXPECT_EQ(value("amount"), "-1234.5");
  EXPECT_EQ(value("total"), "42");
  EXPECT_EQ(value("agree"), "Yes");
  EXPECT_EQ(shownText("amount"), "1,234.50");

  const QString path = save();
  scripttest::ScriptBook reopened(booktest::readFile(path));
  for (const char* name : {"name", "amount", "a", "b", "total", "agree"})
    EXPECT_EQ(reopened.value(name), value(name)) << name;
  EXPECT_TRUE(reopened.fields().IsBoxChecked(reopened.field("agree"), 0));
  // Drawn as the page window showed them: the name and total as typed and worked out, the amount in its format,
  // without its sign as style 1 draws a negative number (red), never as typed.
  const std::string file = bytesWithInflatedStreams(booktest::readFile(path));
  EXPECT_NE(file.find("<4B696D>Tj"), std::string::npos);
  EXPECT_NE(file.find("<3432>Tj"), std::string::npos);
  EXPECT_NE(file.find("<312C3233342E3530>Tj"), std::string::npos);
  EXPECT_EQ(file.find("<2D313233342E35>Tj"), std::string::npos);
}

// The road's steps give, in the saved file, the values and the drawn widgets that the same steps taken through the
// field table one by one give.
TEST_F(BookFormsTest, CommitsSaveTheDocumentThatTheFieldTableStepsSave) {
  ASSERT_EQ(commit("name", "Kim"), FieldCommit::kWritten);
  ASSERT_EQ(commit("amount", "-1234.5"), FieldCommit::kWritten);
  ASSERT_EQ(commit("a", "7"), FieldCommit::kWritten);
  ASSERT_EQ(commit("b", "35"), FieldCommit::kWritten);
  ASSERT_EQ(forms().ToggleCheckBox(widget("agree")), FieldCommit::kWritten);
  ASSERT_TRUE(logged("LLLLL")) << value("log");

  scripttest::ScriptBook steps(Form());
  StepByStep by(steps);
  by.commit("name", "Kim");
  by.commit("amount", "-1234.5", "1,234.50");
  by.commit("a", "7");
  by.commit("b", "35");
  by.check("agree");
  ASSERT_EQ(steps.value("log"), "LLLLL");
  ASSERT_NE(steps.book().WriteDocumentTo(folder_.filePath(QStringLiteral("steps.pdf"))), 0);

  scripttest::ScriptBook committed(booktest::readFile(save()));
  scripttest::ScriptBook stepped(booktest::readFile(folder_.filePath(QStringLiteral("steps.pdf"))));
  for (const char* name : {"name", "amount", "a", "b", "total", "agree", "tally", "log"}) {
    EXPECT_EQ(committed.value(name), stepped.value(name)) << name;
    EXPECT_EQ(Appearance(committed, name), Appearance(stepped, name)) << name;
  }
  EXPECT_EQ(committed.value("total"), "42");
  EXPECT_NE(Appearance(committed, "amount").find("<312C3233342E3530>Tj"), std::string::npos);
}

TEST_F(BookFormsTest, ACommitThatChangesNothingRunsNoCalculation) {
  ASSERT_EQ(commit("name", "Kim"), FieldCommit::kWritten);
  ASSERT_TRUE(logged("L"));
  book().SetModified(false);
  EXPECT_EQ(commit("name", "Kim"), FieldCommit::kUnchanged);
  EXPECT_EQ(commit("fixed", "other"), FieldCommit::kUnchanged);
  EXPECT_EQ(value("fixed"), "kept");
  const std::string tooLong(kMaxFieldValueLength + 1, 'x');
  EXPECT_EQ(commit("name", tooLong.c_str()), FieldCommit::kTooLong);
  EXPECT_EQ(value("name"), "Kim");
  EXPECT_EQ(forms().CommitValue(0, QStringLiteral("x")), FieldCommit::kUnchanged);
  processEventsUntil([] { return false; }, 200);
  EXPECT_EQ(value("log"), "L");
  EXPECT_FALSE(book().IsModified());
}

TEST_F(BookFormsTest, BoxesAndListsCommitAsTheirPressesDo) {
  // A box turned off takes the empty value; a radio button that is on stays on.
  ASSERT_EQ(forms().ToggleCheckBox(widget("agree")), FieldCommit::kWritten);
  EXPECT_EQ(forms().ToggleCheckBox(widget("agree")), FieldCommit::kWritten);
  EXPECT_FALSE(book_.fields().IsBoxChecked(book_.field("agree"), 0));
  EXPECT_EQ(value("agree"), "<none>");
  EXPECT_EQ(forms().ToggleCheckBox(widget("radio")), FieldCommit::kWritten);
  EXPECT_EQ(forms().ToggleCheckBox(widget("radio")), FieldCommit::kUnchanged);
  EXPECT_EQ(value("radio"), "Yes");

  const int chosen[] = {1};
  EXPECT_EQ(forms().CommitChoices(widget("fruit"), chosen, 0), FieldCommit::kWritten);
  EXPECT_EQ(value("fruit"), "Banana");
  EXPECT_TRUE(logged("LLLL")) << value("log");
}

// What a script writes is one edit of its field: each widget it changed is repainted once, whatever steps the write
// took, and the script reads back what it wrote.
TEST_F(BookFormsTest, AScriptsWritesAreEachOneEditOfTheirField) {
  CPDFAnnotList& list = *book().GetAnnotList();
  list.ResetChanges();
  book_.run(
      "getField('name').value = 'Kim'; getField('agree').checkThisBox(0, true);"
      "getField('fruit').currentValueIndices = 2;"
      "getField('log').value = getField('name').value + getField('agree').value;");
  EXPECT_EQ(value("name"), "Kim");
  EXPECT_EQ(value("agree"), "Yes");
  EXPECT_EQ(value("fruit"), "Cherry");
  EXPECT_EQ(value("log"), "KimYes");
  EXPECT_EQ(list.GetChanges().size(), 4u);

  list.ResetChanges();
  book_.run("getField('name').fillColor = color.red;");
  EXPECT_EQ(list.GetChanges().size(), 1u);
  const ScopedPageSelection selection(&list, 1);
  double r = 0, g = 0, b = 0;
  ASSERT_TRUE(list.GetInteriorColor(list.FindByObjNum(widget("name")), r, g, b));
  EXPECT_EQ(std::vector<double>({r, g, b}), std::vector<double>({1, 0, 0}));
}

// The edits beside the commits mark the book when they change the document, and only then: the flag that hides a
// widget under its editor lives in the list alone.
TEST_F(BookFormsTest, EditsBesideTheCommitsMarkTheBookOnlyWhenTheyChangeTheDocument) {
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const int image = book().AddImageXObject(picture);
  ASSERT_GT(image, 0);
  ASSERT_EQ(commit("name", "Kim"), FieldCommit::kWritten);
  book().SetModified(false);
  const std::vector<int> name = {book_.field("name")};

  EXPECT_TRUE(forms().SetWidgetHidden(widget("name"), 1, true));
  EXPECT_TRUE(forms().SetWidgetHidden(widget("name"), 1, false));
  EXPECT_FALSE(forms().SetWidgetHidden(widget("name"), 1, false));
  EXPECT_FALSE(forms().SetButtonIcon(book_.field("agree"), 0, image));
  EXPECT_FALSE(book().IsModified());

  EXPECT_FALSE(forms().ClearValues({}, 1));
  EXPECT_FALSE(book().IsModified());

  EXPECT_TRUE(forms().ClearValues(name, 1));
  EXPECT_EQ(value("name"), "");
  EXPECT_TRUE(book().IsModified());
  book().SetModified(false);
  EXPECT_TRUE(forms().SetButtonIcon(book_.field("go"), 0, image));
  EXPECT_TRUE(book().IsModified());
}

TEST_F(BookFormsTest, AValueChangedElsewhereIsShownInItsFormatOnceReformatted) {
  book_.setValue("amount", "7");
  forms().Reformat(book_.field("amount"));
  forms().Reformat(-1);
  EXPECT_EQ(shownText("amount"), "7.00");
}

}  // namespace
