/*
 * Fills XVeltoFDFWriter with field values, identifiers and annotations, then checks the exact text
 * it writes, taken from memory through written or from disk after saveToFile. Two tests also read
 * the saved file back with FDFDoc, so writer and reader are held to the same format. The catalog
 * is object 1, and annotations take the numbers after it in the order they were added. The last
 * test covers what becomes of the target file when a save fails.
 */
#include "book/forms/exchange/fdf_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <regex>
#include <string>

#include "book/forms/exchange/fdf_doc.h"
#include "engine/core/edit/xbuffer.h"
#include "engine/core/object/dict.h"
#include "fdf_fixture.h"
#include "support/file_bytes.h"

namespace {

// EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
// returns a string. A failed write is reported, and the test goes on.
std::string written(XVeltoFDFWriter& writer) {
  XBuffer buffer;
  buffer.init(XBuffer::kDefaultStep);
  EXPECT_EQ(writer.write(buffer), 0);
  return std::string(buffer.text());
}

TEST(FDFWriterTest, FieldValuesNestByNameAndReadBack) {
  QTemporaryDir dir;
  XVeltoFDFWriter writer;
  ASSERT_NE(writer.getDoc(), nullptr);
  ASSERT_TRUE(writer.getDoc()->isOk());
  EXPECT_EQ(writer.objectCount(), 1);
  EXPECT_DOUBLE_EQ(writer.version(), 1.4);
  writer.setFile(u"form.pdf");
  ASSERT_TRUE(writer.setFieldValue(u"a.b", u"1"));
  ASSERT_TRUE(writer.setFieldValue(u"a.c", u"2"));
  ASSERT_TRUE(writer.setFieldValue(u"a.c", u"3"));
  // U+D55C is outside ASCII, so the value is written as FE FF D5 5C. The last byte is a backslash,
  // which must be escaped in a PDF string, so it appears doubled in the text; reading back removes
  // the escape.
  ASSERT_TRUE(writer.setFieldValue(u"flat", u"\uD55C"));

  const QString path = dir.filePath("out.fdf");
  ASSERT_EQ(writer.saveToFile(GString(path.toStdString())), 0);
  const std::string text = readAll(path);
  EXPECT_TRUE(text.starts_with("%FDF-1.4\n%\xE2\xE3\xCF\xD3\r\n1 0 obj\n")) << text;
  EXPECT_TRUE(text.ends_with(">>\nendobj\ntrailer\n<</Root 1 0 R>>\n%%EOF\n")) << text;
  EXPECT_EQ(text.find("xref"), std::string::npos);
  // One element a, its kids b and c; the later value of a.c replaced the first.
  EXPECT_NE(text.find("/Fields[<</T(a)/Kids[<</T(b)/V(1)>><</T(c)/V(3)>>]>><</T(flat)/V(\\376\\377\\325\\\\)>>]"),
            std::string::npos)
      << text;

  // Both identifiers are the same 32 upper-case hex digits.
  std::smatch match;
  // The match holds iterators into text, so text must stay alive and unchanged while the match is
  // used.
  ASSERT_TRUE(std::regex_search(text, match, std::regex("/ID\\[<([0-9A-F]{32})><([0-9A-F]{32})>\\]>>/Type/Catalog")))
      << text;
  EXPECT_EQ(match[1], match[2]);

  FDFDoc back(GString(path.toStdString()), nullptr);
  ASSERT_TRUE(back.isOk());
  EXPECT_EQ(back.getFileSpec()->str(), "form.pdf");
  // The reader gives identifiers in lower-case hex while the writer puts them out in upper case.
  // The cast below is needed because tolower is undefined for negative char values.
  std::string lower = match[1];
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(back.getID1()->str(), lower);
  EXPECT_EQ(back.getID2()->str(), lower);
  ASSERT_NE(back.getFields(), nullptr);
  // Element a has no value of its own, so only a.b, a.c and flat are listed.
  ASSERT_EQ(back.getFields()->getLength(), 3);
  EXPECT_EQ(back.getFields()->get(0).name.str(), fdfFullName(u"a.b"));
  EXPECT_EQ(back.getFields()->get(1).name.str(), fdfFullName(u"a.c"));
  EXPECT_EQ(back.getFields()->get(1).value.str(), "3");
  EXPECT_EQ(back.getFields()->get(2).value.str(), "\xFE\xFF\xD5\x5C");
}

TEST(FDFWriterTest, ParentValueKeepsKidsAndOddNames) {
  XVeltoFDFWriter writer;
  writer.setFieldValue(u"a.b", u"1");
  // The parent gets its value after its kid exists, so the node must be found again and keep its
  // Kids. FDFDoc takes only the kids from such a node and would pass over V(top), so the written
  // text itself is checked.
  writer.setFieldValue(u"a", u"top");
  writer.setFieldValue(u"", u"e");
  const std::string text = written(writer);
  EXPECT_NE(text.find("/Fields[<</T(a)/Kids[<</T(b)/V(1)>>]/V(top)>><</T()/V(e)>>]"), std::string::npos) << text;
}

TEST(FDFWriterTest, IdentifiersAsSetOrMadeAtRandom) {
  {
    XVeltoFDFWriter writer;
    const std::string text = written(writer);
    // Nothing added: only the identifiers in the FDF dictionary.
    EXPECT_TRUE(std::regex_search(text, std::regex("1 0 obj\n<</FDF<</ID\\[<[0-9A-F]{32}><[0-9A-F]{32}>\\]>>"
                                                   "/Type/Catalog>>\nendobj\ntrailer")))
        << text;
  }
  {
    XVeltoFDFWriter writer;
    // Setting one identifier leaves the other to be made at random; the given digits are written
    // unchanged between the angle brackets.
    writer.setPermanentID("AB01");
    const std::string text = written(writer);
    EXPECT_TRUE(std::regex_search(text, std::regex("/ID\\[<AB01><[0-9A-F]{32}>\\]"))) << text;
  }
  {
    XVeltoFDFWriter writer;
    writer.setPermanentID("AB01");
    writer.setChangingID("CD02");
    const std::string text = written(writer);
    EXPECT_NE(text.find("/ID[<AB01><CD02>]"), std::string::npos) << text;
  }
}

TEST(FDFWriterTest, AnnotationsBecomeNumberedObjectsThatReferToEachOther) {
  QTemporaryDir dir;
  XVeltoFDFWriter writer;
  Object note = Object::dict();
  note.getDict()->set("Subtype", Object::name("Text"));
  Object rect = Object::array();
  for (const double v : {10.0, 20.0, 30.5, 40.0}) rect.getArray()->add(Object::real(v));
  note.getDict()->set("Rect", rect);
  note.getDict()->set("Page", Object::integer(0));
  note.getDict()->set("NM", Object::string("n1"));
  XEditObj* noteObj = writer.addAnnot(note);
  ASSERT_NE(noteObj, nullptr);

  Object popup = Object::dict();
  popup.getDict()->set("Subtype", Object::name("Popup"));
  popup.getDict()->set("Rect", rect);
  // The two dictionaries refer to each other, so the links are set in steps: Parent needs the
  // note's object, and Popup can be set only once the popup has one too.
  popup.getDict()->set("Parent", Object::editObj(noteObj));
  XEditObj* popupObj = writer.addAnnot(popup);
  ASSERT_NE(popupObj, nullptr);
  // The note is changed after addAnnot, yet the entry is expected in object 2, so the writer must
  // share this dictionary and not hold a copy.
  note.getDict()->set("Popup", Object::editObj(popupObj));
  writer.setFile(u"dir.pdf");

  const QString path = dir.filePath("annots.fdf");
  ASSERT_EQ(writer.saveToFile(GString(path.toStdString())), 0);
  const std::string text = readAll(path);
  EXPECT_NE(text.find("1 0 obj\n<</FDF<</Annots[2 0 R 3 0 R]/F(dir.pdf)/ID["), std::string::npos) << text;
  EXPECT_NE(text.find("2 0 obj\n<</Subtype/Text/Rect[10.0 20.0 30.5 40.0]/Page 0/NM(n1)/Popup 3 0 R>>\nendobj\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("3 0 obj\n<</Subtype/Popup/Rect[10.0 20.0 30.5 40.0]/Parent 2 0 R>>\nendobj\n"),
            std::string::npos)
      << text;

  FDFDoc back(GString(path.toStdString()), nullptr);
  ASSERT_NE(back.getAnnots(), nullptr);
  ASSERT_EQ(back.getAnnots()->getLength(), 2);
  EXPECT_EQ(back.getAnnots()->get(0).num, 2);
  EXPECT_EQ(back.getAnnots()->get(0).page, 1);
  EXPECT_EQ(back.getAnnots()->get(1).num, 3);
  EXPECT_EQ(back.getAnnots()->findByName("n1"), &back.getAnnots()->get(0));

  // A second save writes the same objects with the same numbers.
  EXPECT_EQ(writer.saveToFile(GString(path.toStdString())), 0);
  // Equal texts also mean that the random identifiers are made once and kept between saves.
  EXPECT_EQ(readAll(path), text);
}

TEST(FDFWriterTest, FailedSavesLeaveTheOldFile) {
  QTemporaryDir dir;
  XVeltoFDFWriter writer;
  writer.setFieldValue(u"a", u"1");
  EXPECT_EQ(writer.saveToFile(GString(dir.filePath("missing/out.fdf").toStdString())), XVeltoFDFWriter::kErrCreate);
  EXPECT_FALSE(QFile::exists(dir.filePath("missing/out.fdf")));

  // A read-only target is never replaced.
  const QString path = dir.filePath("kept.fdf");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
  }
  // On POSIX systems, replacing a file by renaming depends on the rights of the directory, not of
  // the file, so mode 0444 alone would not prevent it.
  ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0444), 0);
  EXPECT_NE(writer.saveToFile(GString(path.toStdString())), 0);
  EXPECT_EQ(readAll(path), "old");
  // The one file is kept.fdf itself; the failed saves leave no temporary file behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

  // A writable one is replaced whole.
  ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0644), 0);
  EXPECT_EQ(writer.saveToFile(GString(path.toStdString())), 0);
  EXPECT_TRUE(readAll(path).starts_with("%FDF-1.4\n"));
}

}  // namespace
