#include "book/forms/fields/form_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/annots/list/document_lock.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/edit/edit_obj.h"
#include "form_fixture.h"

namespace {

std::string bytesOf(const GString* s) { return s ? s->str() : std::string("<null>"); }

// address (city and zip, each with its own T) and choice (a radio group of three kids without T, one listed
// twice), with city also listed at the top, before and after address, although it has a Parent.
FormBook addressAndChoice() {
  std::vector<ListBook::Obj> objects = {
      {10, "<< /T (address) /FT /Tx /Kids [11 0 R 12 0 R] >>"},
      {11, "<< /Type /Annot /Subtype /Widget /Parent 10 0 R /T (city) /DV (Seoul) /Rect [10 10 90 30] >>"},
      {12, "<< /Type /Annot /Subtype /Widget /Parent 10 0 R /T (zip) /Rect [10 40 90 60] >>"},
      {20, "<< /T (choice) /FT /Btn /Ff 32768 /Kids [21 0 R 22 0 R 23 0 R 23 0 R] >>"},
  };
  for (int k = 0; k < 3; ++k) {
    const std::string state = std::string(1, static_cast<char>('p' + k));
    objects.push_back({21 + k, "<< /Type /Annot /Subtype /Widget /Parent 20 0 R /Rect [" +
                                   std::to_string(100 + 30 * k) + " 10 " + std::to_string(120 + 30 * k) +
                                   " 30] /AS /Off /AP << /N << /" + state + " 30 0 R /Off 31 0 R >> >> >>"});
  }
  for (const ListBook::Obj& look : checkLooks(30, 31)) objects.push_back(look);
  return FormBook(objects, {11, 12, 21, 22, 23}, "11 0 R 10 0 R 20 0 R 11 0 R");
}

}  // namespace

TEST(FormFields, FlattensTheTreeIntoTerminalFieldsWithFullNames) {
  FormBook book = addressAndChoice();
  CPDFFormFields& form = book.form;
  ASSERT_EQ(form.GetCount(), 3);
  EXPECT_EQ(bytesOf(form.GetFieldName(0)), std::string("\xFE\xFF\0a\0d\0d\0r\0e\0s\0s\0.\0c\0i\0t\0y", 26));
  EXPECT_EQ(bytesOf(form.GetFieldName(1)), std::string("\xFE\xFF\0a\0d\0d\0r\0e\0s\0s\0.\0z\0i\0p", 24));
  EXPECT_EQ(bytesOf(form.GetFieldName(2)), std::string("\xFE\xFF\0c\0h\0o\0i\0c\0e", 14));
  EXPECT_EQ(bytesOf(form.GetFieldType(0)), "Tx");  // inherited from address
  // The radio kids belong to their parent: one record, its reference the parent's, each widget once.
  EXPECT_EQ(form.GetWidgetCount(2), 3);
  EXPECT_EQ(form.FindByFieldRef(20), 2);
  EXPECT_EQ(form.GetWidgetObjNum(2, 1), 22);
  EXPECT_EQ(form.GetWidgetPage(2, 1), 1);
  EXPECT_EQ(form.GetFieldFlags(2), 0x8000);

  EXPECT_EQ(book.find("address.city"), 0);
  EXPECT_EQ(book.find("address.zip"), 1);
  EXPECT_EQ(book.find("address"), -1);
  EXPECT_EQ(form.FindByRef(23), 2);
  EXPECT_EQ(form.FindByRef(10), -1);
  EXPECT_EQ(form.FindWidgetByRef(2, 23), 2);
  // A field with widgets but no field between them: the node above stands for both.
  EXPECT_EQ(form.FindTargets(Object::string(GString("address"))), (std::vector<int>{0, 1}));
  EXPECT_EQ(form.FindTargets(Object::ref(10, 0)), (std::vector<int>{0, 1}));
  EXPECT_EQ(form.FindTargets(Object::ref(22, 0)), (std::vector<int>{2}));
}

TEST(FormFields, SkipsWhatDoesNotBelongAndEndsOnLoops) {
  // 40 and 41 list each other as kids; 50 has no type anywhere; 60 is not a dictionary; 70 names a wrong parent.
  FormBook book({{40, "<< /T (A) /FT /Tx /Kids [41 0 R] >>"},
                 {41, "<< /T (B) /Parent 40 0 R /Kids [40 0 R 42 0 R] >>"},
                 {42, "<< /Type /Annot /Subtype /Widget /Parent 41 0 R /T (C) /Rect [0 0 10 10] >>"},
                 {50, "<< /Type /Annot /Subtype /Widget /T (misc) /V (kept) /Rect [20 0 30 10] >>"},
                 {60, "[1 2 3]"},
                 {70, "<< /T (stray) /Parent 40 0 R /Subtype /Widget /Rect [0 0 5 5] >>"}},
                {42, 50}, "40 0 R 50 0 R 60 0 R 70 0 R 40 0 R");
  CPDFFormFields& form = book.form;
  ASSERT_EQ(form.GetCount(), 2);
  EXPECT_EQ(book.find("A.B.C"), 0);
  const int misc = book.find("misc");
  ASSERT_EQ(misc, 1);
  EXPECT_EQ(bytesOf(form.GetFieldType(misc)), "UNKNOWN");
  EXPECT_FALSE(form.GetValue(misc));
  const QString text = QStringLiteral("new");
  EXPECT_EQ(form.SetValue(misc, &text), 0);
  EXPECT_EQ(form.SetSelectedIndex(misc, 0), 0);
  EXPECT_EQ(form.CheckBox(misc, 0, true), 0);
  EXPECT_EQ(book.textOf(50, "V"), "kept");
}

TEST(FormFields, FindsTheWidgetsPagesFromTheirArraysWithoutBuildingTheAnnotations) {
  // No widget names its page, so the pages' arrays are searched; 12 has no rectangle, which no page list takes.
  FormBook book({{10, "<< /FT /Tx /T (name) /Subtype /Widget /Rect [0 0 80 20] >>"},
                 {11, "<< /Type /Annot /Subtype /Square /Rect [0 30 10 40] >>"},
                 {12, "<< /FT /Tx /T (broken) /Subtype /Widget >>"}},
                {10, 11, 12}, "10 0 R 12 0 R");
  ASSERT_EQ(book.find("name"), 0);
  EXPECT_EQ(book.form.GetWidgetCount(0), 1);
  EXPECT_EQ(book.form.GetWidgetPage(0, 0), 1);
  ASSERT_GE(book.find("broken"), 0);
  EXPECT_EQ(book.form.GetWidgetCount(book.find("broken")), 0);
  // A large form would otherwise build every page's annotations, and their looks, before its first page shows.
  Page* page = book.doc().getCatalog()->getPage(1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getAnnots(false), nullptr);
}

TEST(FormFields, ADocumentWithoutAFormHasNoFields) {
  ListBook book({{10, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (x) /Rect [0 0 10 10] >>"}}, {10});
  CPDFFormFields form(&book.list, true);
  form.Init(&book.doc(), &book.edit());
  EXPECT_EQ(form.GetCount(), 0);
  EXPECT_EQ(form.FindByName(QStringLiteral("x")), -1);
  EXPECT_EQ(form.FindByRef(10), -1);
  EXPECT_EQ(form.GetFieldName(0), nullptr);
  EXPECT_EQ(form.FlattenFields(), 1);
}

// Without the check-mark font a check box's looks are this program's, made for each page as it is first drawn, and
// for all that remain before the document is written: opening the form leaves them to the pages.
TEST(FormFields, CheckMarksGetThisProgramsLooksPageByPage) {
  const std::string box = "/Type /Annot /Subtype /Widget /FT /Btn /V /Yes /AS /Yes /Rect [10 10 30 30] ";
  std::vector<ListBook::Obj> objects = {
      {10, "<< " + box + "/T (first) /AP << /N << /Yes 30 0 R /Off 31 0 R >> >> >>"},
      {20, "<< " + box + "/T (second) /AP << /N << /Yes 32 0 R /Off 33 0 R >> >> >>"},
  };
  for (const ListBook::Obj& look : checkLooks(30, 31)) objects.push_back(look);
  for (const ListBook::Obj& look : checkLooks(32, 33)) objects.push_back(look);
  const std::vector<int> page2 = {20};
  FormBook book(objects, {10}, "10 0 R 20 0 R", &page2, {}, false);
  const auto remade = [&](int look) {
    const XEditObj* object = book.writer().findObject(look);
    return object && object->state == XEditObj::kModified;
  };
  EXPECT_FALSE(remade(30));
  EXPECT_FALSE(remade(32));
  book.form.RefreshCheckMarksOf(1);
  EXPECT_TRUE(remade(30));
  EXPECT_FALSE(remade(32));
  book.form.RefreshAllCheckMarks();
  EXPECT_TRUE(remade(32));

  // Flattening takes the first page's field away before the second page is drawn into its content: the second
  // check box still gets this program's look, not whatever field now has its old number.
  FormBook flattened(objects, {10}, "10 0 R 20 0 R", &page2, {}, false);
  ASSERT_EQ(flattened.form.FlattenFields(), 1);
  const XEditObj* second = flattened.writer().findObject(32);
  EXPECT_TRUE(second && second->state == XEditObj::kModified);
}
