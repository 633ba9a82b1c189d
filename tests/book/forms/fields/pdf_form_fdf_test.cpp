/*
 * Carries form values out to FDF and back in, checking both the bytes of the file and the form
 * that results. The first test exports a filled form, inspects the written text, parses it with
 * FDFDoc and imports it into a second form built without the two values under a. The second feeds
 * hand-written FDF text to the importer, with unknown names, missing values and a Kids loop. Two
 * FormBook helpers serve both: form builds the fields from PDF objects, and valueOf reads a field
 * back as UTF-8. Untouched objects are recognised by their absence from the book's writer.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <regex>
#include <string>
#include <vector>

#include "book/forms/exchange/fdf_doc.h"
#include "book/forms/exchange/fdf_writer.h"
#include "engine/core/writer/velto_writer.h"
#include "form_fixture.h"
#include "support/file_bytes.h"

namespace {

GString pathOf(const QString& path) { return GString(path.toStdString()); }

// Field a with the text fields a.b and a.c, the check box agree (on-state Yes) and the text field keep.
FormBook form(const std::string& b, const std::string& c) {
  // Builds a text field merged with its widget, a kid of object 10, 40 units wide from x. An empty
  // value leaves V out altogether instead of writing an empty string, so form("", "old") gives b
  // no value at all.
  const auto text = [](int num, const char* name, int x, const std::string& value) {
    return ListBook::Obj{num, std::string("<< /FT /Tx /T (") + name +
                                  ") /Parent 10 0 R /Type /Annot /Subtype /Widget " + "/Rect [" + std::to_string(x) +
                                  " 10 " + std::to_string(x + 40) + " 30]" +
                                  (value.empty() ? "" : " /V (" + value + ")") + " >>"};
  };
  std::vector<ListBook::Obj> objects = {
      {10, "<< /T (a) /Kids [11 0 R 12 0 R] >>"},
      text(11, "b", 10, b),
      text(12, "c", 60, c),
      {13,
       "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /Rect [110 10 130 30] /AS /Off /AP << /N << /Yes "
       "90 0 R /Off 91 0 R >> >> >>"},
      {14, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (keep) /Rect [140 10 190 30] /V (kept) >>"},
  };
  // The check box's appearance dictionary refers to objects 90 and 91, so they have to be in the
  // list before the book is built.
  for (const ListBook::Obj& look : checkLooks(90, 91)) objects.push_back(look);
  return FormBook(objects, {11, 12, 13, 14}, "10 0 R 13 0 R 14 0 R");
}

std::string valueOf(FormBook& book, const char* name) {
  const std::optional<GString> value = book.form.GetValue(book.find(name));
  return value ? QString::fromStdU16String(textStringToWide(*value)).toStdString() : "<none>";
}

TEST(FormFDF, ExportedValuesImportIntoAFreshCopy) {
  QTemporaryDir dir;
  FormBook source = form("one", "two");
  XVeltoFDFWriter writer;
  ASSERT_TRUE(writer.getDoc() && writer.getDoc()->isOk());
  // The form has five named nodes but four that own a widget: a.b, a.c, agree and keep. The parent
  // a only groups its kids.
  EXPECT_EQ(source.form.ExportToFDF(writer), 4);
  const QString path = dir.filePath("form.fdf");
  ASSERT_EQ(writer.saveToFile(pathOf(path)), 0);

  const std::string text = readAll(path);
  EXPECT_TRUE(text.starts_with("%FDF-1.4\n")) << text;
  // The written file ends with a bare trailer, with no cross-reference offset before %%EOF.
  EXPECT_EQ(text.find("startxref"), std::string::npos);
  EXPECT_TRUE(text.ends_with("trailer\n<</Root 1 0 R>>\n%%EOF\n")) << text;
  // One element a whose kids are b and c.
  EXPECT_NE(text.find("<</T(a)/Kids[<</T(b)/V(one)>><</T(c)/V(two)>>]>>"), std::string::npos) << text;
  std::smatch ids;
  // Both halves of the ID are 32 uppercase hexadecimal digits, that is 16 bytes each, and they
  // must be equal.
  ASSERT_TRUE(std::regex_search(text, ids, std::regex("/ID\\[<([0-9A-F]{32})><([0-9A-F]{32})>\\]"))) << text;
  EXPECT_EQ(ids[1], ids[2]);

  FDFDoc fdf(pathOf(path), nullptr);
  ASSERT_TRUE(fdf.isOk());
  // The parsed IDs come back in lowercase digits, so the matched text is folded before the
  // comparison. The cast to unsigned char is needed because std::tolower is undefined for negative
  // values.
  std::string lower = ids[1];
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_EQ(fdf.getID1()->str(), lower);
  EXPECT_EQ(fdf.getID2()->str(), lower);

  // The copy starts without values for a.b and a.c, so "one" and "two" can only have come from the
  // import.
  FormBook copy = form("", "");
  EXPECT_EQ(copy.form.ImportFDFValues(fdf.getFields()), 4);
  EXPECT_EQ(valueOf(copy, "a.b"), "one");
  EXPECT_EQ(valueOf(copy, "a.c"), "two");
  EXPECT_EQ(valueOf(copy, "keep"), "kept");
  // A null field list is accepted and counts as nothing imported.
  EXPECT_EQ(copy.form.ImportFDFValues(nullptr), 0);
}

TEST(FormFDF, ForeignFilesSetWhatTheyCarryAndNothingElse) {
  QTemporaryDir dir;
  const QString path = dir.filePath("foreign.fdf");
  // A name value for the check box, a node without a value for keep, an unknown field, and Kids that loop.
  writeAll(path,
           "%FDF-1.2\n1 0 obj\n<</FDF<</Fields[<</T(agree)/V/Yes>><</T(keep)>><</T(other)/V(x)>>2 0 R]>>"
           "/Type/Catalog>>\nendobj\n2 0 obj\n<</T(a)/Kids[<</T(b)/V(looped)>>2 0 R]>>\nendobj\n"
           "trailer\n<</Root 1 0 R>>\n%%EOF\n");
  FDFDoc fdf(pathOf(path), nullptr);
  ASSERT_TRUE(fdf.isOk());
  FormBook book = form("", "old");
  // The two are agree and a.b. The node for keep has no V, other matches no field, and the second
  // kid of a points back to object 2 itself, so the import has to stop there instead of descending
  // for ever.
  EXPECT_EQ(book.form.ImportFDFValues(fdf.getFields()), 2);
  EXPECT_TRUE(book.form.IsBoxChecked(book.find("agree"), 0));
  EXPECT_EQ(book.nameOf(13, "V"), "Yes");
  EXPECT_EQ(valueOf(book, "a.b"), "looped");
  // The file names a but not a.c, so a.c keeps the value it was built with.
  EXPECT_EQ(valueOf(book, "a.c"), "old");
  EXPECT_EQ(valueOf(book, "keep"), "kept");
  // The writer holds no new version of object 14: keep was not rewritten, not even with the same
  // value.
  EXPECT_EQ(book.writer().findObject(14), nullptr);

  // A state named beyond ASCII checks its box as well.
  std::vector<ListBook::Obj> objects = {
      {20,
       "<< /Type /Annot /Subtype /Widget /FT /Btn /T (ko) /Rect [10 10 30 30] /AS /Off "
       "/AP << /N << /#EC#98#88 90 0 R /Off 91 0 R >> >> >>"}};
  for (const ListBook::Obj& look : checkLooks(90, 91)) objects.push_back(look);
  FormBook korean(objects, {20}, "20 0 R");
  const QString named = dir.filePath("named.fdf");
  writeAll(named,
           "%FDF-1.2\n1 0 obj\n<</FDF<</Fields[<</T(ko)/V/#EC#98#88>>]>>/Type/Catalog>>\nendobj\n"
           "trailer\n<</Root 1 0 R>>\n%%EOF\n");
  FDFDoc state(pathOf(named), nullptr);
  ASSERT_TRUE(state.isOk());
  EXPECT_EQ(korean.form.ImportFDFValues(state.getFields()), 1);
  EXPECT_TRUE(korean.form.IsBoxChecked(korean.find("ko"), 0));
  // In a PDF name, #EC#98#88 stands for the three raw bytes EC 98 88, the UTF-8 form of one Korean
  // syllable. V must hold those bytes, not the escapes.
  EXPECT_EQ(korean.nameOf(20, "V"), "\xEC\x98\x88");

  // A file that names no field of the form changes nothing.
  const QString none = dir.filePath("none.fdf");
  writeAll(none,
           "%FDF-1.2\n1 0 obj\n<</FDF<</Fields[<</T(x)/V(1)>><</T(y)/Kids[<</T(z)/V(2)>>]>>]>>/Type/Catalog>>\nendobj\n"
           "trailer\n<</Root 1 0 R>>\n%%EOF\n");
  FDFDoc other(pathOf(none), nullptr);
  FormBook untouched = form("one", "two");
  EXPECT_EQ(untouched.form.ImportFDFValues(other.getFields()), 0);
  // Checks all the field objects, the parent included, so an import that matches nothing must not
  // even rewrite an object with its old content.
  for (int num : {10, 11, 12, 13, 14}) EXPECT_EQ(untouched.writer().findObject(num), nullptr) << num;
}

}  // namespace
