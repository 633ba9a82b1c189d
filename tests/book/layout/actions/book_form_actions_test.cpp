/*
 * Builds small PDF forms in memory, opens them in a book and runs their Hide and ResetForm actions
 * by object number. The checks then fetch the field objects again through the document's
 * cross-reference table, so they see what an action wrote into the document. Each test has a book
 * of its own, so one test's hidden or reset fields do not reach another. The last test follows the
 * book's field list through a page insertion and the closing of the document.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "book/annots/list/annot_list.h"
#include "book/forms/fields/field_value_limit.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/drawing/draw_fixture.h"
#include "book/layout/edit/book_page_edits.h"
#include "engine/annot/action/link_action.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/text/text_string.h"
#include "engine/core/xref/xref.h"

using drawtest::DrawnBook;

namespace {

// One page with the fields address.city (default Seoul) and address.zip, both filled, two fields both named note,
// and the actions that the tests run: 20 hides address, 21 shows it, 22 resets address, 23 resets everything but
// address.city, 24 everything but the fields named as object 13 is, 25 everything but address.
std::string formDocument() {
  PdfBuilder pdf;
  pdf.object(1,
             "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R 13 0 R 14 0 R] /DA (/Helv 10 Tf 0 g) >> >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Annots [11 0 R 12 0 R 13 0 R 14 0 R] >>");
  pdf.object(10, "<< /T (address) /FT /Tx /Kids [11 0 R 12 0 R] >>");
  // /F 4 is the Print flag alone, so hiding the widget adds the Hidden bit 2 and gives 6.
  pdf.object(11,
             "<< /Type /Annot /Subtype /Widget /F 4 /Parent 10 0 R /T (city) /V (Busan) /DV (Seoul) "
             "/Rect [10 10 90 30] >>");
  pdf.object(12, "<< /Type /Annot /Subtype /Widget /F 4 /Parent 10 0 R /T (zip) /V (04524) /Rect [10 40 90 60] >>");
  pdf.object(13, "<< /Type /Annot /Subtype /Widget /F 4 /FT /Tx /T (note) /V (kept) /Rect [10 70 90 90] >>");
  pdf.object(14, "<< /Type /Annot /Subtype /Widget /F 4 /FT /Tx /T (note) /V (also) /Rect [10 100 90 120] >>");
  pdf.object(20, "<< /S /Hide /T (address) >>");
  // Names the parent by its title and leaves out /H, which then counts as true; action 21 names it
  // by reference and sets /H to false.
  pdf.object(21, "<< /S /Hide /T [10 0 R] /H false >>");
  pdf.object(22, "<< /S /ResetForm /Fields [(address)] >>");
  pdf.object(23, "<< /S /ResetForm /Fields [11 0 R] /Flags 1 >>");
  // Flag bit 1 turns /Fields from the fields to reset into the fields to spare.
  pdf.object(24, "<< /S /ResetForm /Fields [13 0 R] /Flags 1 >>");
  pdf.object(25, "<< /S /ResetForm /Fields [10 0 R] /Flags 1 >>");
  pdf.xrefTable(1);
  return pdf.bytes();
}

// The fields long, whose default is longer than a field takes, and short, and action 20 resetting both.
std::string longDefaultDocument() {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R 11 0 R] /DA (/Helv 10 Tf 0 g) >> >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Annots [10 0 R 11 0 R] >>");
  pdf.object(10, "<< /Type /Annot /Subtype /Widget /F 4 /FT /Tx /T (long) /V (typed) /DV (" +
                     std::string(kMaxFieldValueLength + 1, 'x') + ") /Rect [10 10 90 30] >>");
  pdf.object(11,
             "<< /Type /Annot /Subtype /Widget /F 4 /FT /Tx /T (short) /V (typed) /DV (default) "
             "/Rect [10 40 90 60] >>");
  // With no /Fields the action covers every field of the form.
  pdf.object(20, "<< /S /ResetForm >>");
  pdf.xrefTable(1);
  return pdf.bytes();
}

class FormActionBook {
 public:
  explicit FormActionBook(const std::string& document = formDocument()) : drawn_(document, 1, 100) {}
  FakeBookPrompts& prompts() { return drawn_.prompts(); }
  CPDFBook& book() { return drawn_.book(); }
  // The fatal assertion needs a void function, and it ends only this one: after a failed parse the
  // calling test goes on to its own checks.
  void run(int number) {
    const Object ref = Object::ref(number, 0);
    auto action = LinkAction::parseAction(ref.fetch(book().GetPDFDoc()->getXRef()), ref);
    ASSERT_TRUE(action);
    book().Actions().ExecuteAction(action.get(), nullptr);
  }
  Object fetch(int num) { return book().GetPDFDoc()->getXRef()->fetch(num, 0); }
  int flags(int num) { return fetch(num).dictLookup("F").getInt(); }
  std::string text(int num) {
    const Object v = fetch(num).dictLookup("V");
    // The marker tells a missing /V from an empty one, so an expected "" shows that a reset stored
    // an empty string.
    return v.isString() ? QString::fromStdU16String(textStringToWide(v.getString())).toStdString() : "<none>";
  }
  int formNotices() {
    int count = 0;
    for (const auto& call : drawn_.window().calls()) count += call.code == BookNotification::kFormActionDone;
    return count;
  }

 private:
  DrawnBook drawn_;
};

}  // namespace

TEST(BookFormActions, HideNamesAParentForAllItsFields) {
  FormActionBook form;
  // The parent address is not counted: the four are city, zip and the two notes.
  ASSERT_EQ(form.book().GetFormFields()->GetCount(), 4);
  form.run(20);
  EXPECT_EQ(form.flags(11), 6);
  EXPECT_EQ(form.flags(12), 6);
  EXPECT_EQ(form.flags(13), 4);
  EXPECT_TRUE(form.book().IsModified());
  form.run(21);
  EXPECT_EQ(form.flags(11), 4);
  EXPECT_EQ(form.flags(12), 4);
}

TEST(BookFormActions, ResetFormGivesFieldsTheirDefaults) {
  FormActionBook form;
  form.run(22);
  EXPECT_EQ(form.text(11), "Seoul");
  EXPECT_EQ(form.text(12), "");
  EXPECT_EQ(form.text(13), "kept");
  // Two fields were reset, yet the window hears of it once for the whole action.
  EXPECT_EQ(form.formNotices(), 1);
  EXPECT_TRUE(form.book().IsModified());
}

TEST(BookFormActions, ADefaultTooLongToTakeLeavesItsFieldAndSaysSo) {
  FormActionBook form(longDefaultDocument());
  form.run(20);
  EXPECT_EQ(form.text(10), "typed");
  EXPECT_EQ(form.text(11), "default");
  // One message for the one refused field; short is still reset, so a refusal does not stop the
  // action.
  ASSERT_EQ(form.prompts().messages.size(), 1u);
  EXPECT_TRUE(form.prompts().messages.front().contains(QStringLiteral("\"long\"")))
      << form.prompts().messages.front().toStdString();
}

TEST(BookFormActions, ResetFormResetsOrSparesTheFieldsItNames) {
  // The texts of city, zip and the two notes after each action.
  const struct {
    int action;
    std::vector<std::string> texts;
  } cases[] = {
      {22, {"Seoul", "", "kept", "also"}},  // address and all below it
      {23, {"Busan", "", "", ""}},          // all but address.city
      {24, {"Seoul", "", "kept", "also"}},  // all but the name note, whichever field carries it
      {25, {"Busan", "04524", "", ""}},     // all but the fields below address
  };
  for (const auto& c : cases) {
    // A fresh book per case, since each reset would otherwise start from the texts the last one
    // left.
    FormActionBook form;
    form.run(c.action);
    EXPECT_EQ((std::vector<std::string>{form.text(11), form.text(12), form.text(13), form.text(14)}), c.texts)
        << "action " << c.action;
  }
}

TEST(BookFormFields, FollowThePagesAndGoWithTheDocument) {
  FormActionBook form;
  CPDFFormFields& fields = *form.book().GetFormFields();
  EXPECT_EQ(fields.GetWidgetPage(fields.FindByRef(12), 0), 1);
  ASSERT_GT(form.book().PageEdits().InsertBlankPage(0), 0);  // in front of page 1
  ASSERT_EQ(form.book().GetPageCount(), 2);
  // Looked up again so that the check does not depend on the index surviving the page edit.
  const int zip = fields.FindByRef(12);
  ASSERT_GE(zip, 0);
  EXPECT_EQ(fields.GetWidgetPage(zip, 0), 2);
  form.book().CloseDocument();
  // The reference stays usable because the list belongs to the book and is emptied, not destroyed,
  // when the document closes.
  EXPECT_EQ(fields.GetCount(), 0);
  EXPECT_EQ(fields.GetDocument(), nullptr);
}
