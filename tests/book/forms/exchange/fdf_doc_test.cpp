/*
 * Builds small FDF files in memory, reads them through FDFDoc and checks what comes out: version,
 * file name, identifiers, fields and annotations. Tests pass entries to fdfFile, hand the bytes to
 * readFDFBytes and look at the getters, with fieldsOf flattening the field list for comparison.
 * Where messages matter, an ErrorRecorder is declared before the read so that hasMessage can
 * search what was reported. Odd entries cost only the part concerned, while a missing or
 * unrecognizable file leaves the document not ok.
 */
#include "book/forms/exchange/fdf_doc.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fdf_fixture.h"
#include "support/error_recorder.h"

namespace {

// A null field list gives an empty result, so callers cannot tell a missing /Fields from one
// without usable values.
std::vector<std::pair<std::string, std::string>> fieldsOf(const FDFDoc& doc) {
  std::vector<std::pair<std::string, std::string>> result;
  if (!doc.getFields()) return result;
  for (const FDFField& field : doc.getFields()->fields()) result.emplace_back(field.name.str(), field.value.str());
  return result;
}

bool hasMessage(const ErrorRecorder& errors, const std::string& message) {
  const auto messages = errors.messages();
  return std::find(messages.begin(), messages.end(), message) != messages.end();
}

constexpr const char* kNotFdf = "May not be a FDF file (continuing anyway)";

TEST(FDFDocTest, HeaderIsFoundWithinItsWindowAndOnlyWarns) {
  struct Case {
    const char* what;
    std::string head;  // bytes before the header
    std::string version;
    double expectVersion;
    std::string expectWarning;  // empty: none
  };
  const std::vector<Case> cases = {
      {"plain", "", "1.2", 1.2, ""},
      {"five junk bytes", "junk!", "1.2", 1.2, ""},
      {"at offset 1019", std::string(1019, ' '), "1.2", 0, kNotFdf},
      {"version 1.8", "", "1.8", 1.8, "FDF version 1.8 -- vezo supports version 1.7 (continuing anyway)"},
      {"letter version", "", "x1", 0, "FDF version x1 -- vezo supports version 1.7 (continuing anyway)"},
  };
  for (const Case& c : cases) {
    ErrorRecorder errors;
    std::string text = fdfFile("/Fields[<</T(a)/V(1)>>]");
    // The first "1.2" in the text is the one in the %FDF- header, and head goes in front only
    // afterwards. "x1" makes the text one byte shorter, which does not matter because the file has
    // no xref table whose offsets could shift.
    text.replace(text.find("1.2"), 3, c.version);
    auto doc = readFDFBytes(c.head + text);
    ASSERT_TRUE(doc->isOk()) << c.what;
    // A version of 0 means that none could be read: either the header lies too far in, or its
    // text, such as x1, is not a number.
    EXPECT_DOUBLE_EQ(doc->getVersion(), c.expectVersion) << c.what;
    if (c.expectWarning.empty()) {
      EXPECT_TRUE(errors.empty()) << c.what;
    } else {
      EXPECT_TRUE(hasMessage(errors, c.expectWarning)) << c.what;
    }
    // Reading goes on in every case.
    EXPECT_EQ(fieldsOf(*doc), (std::vector<std::pair<std::string, std::string>>{{fdfFullName(u"a"), "1"}})) << c.what;
  }
}

TEST(FDFDocTest, FileNameAndIdentifiers) {
  struct Case {
    std::string entries;
    std::optional<std::string> spec, id1, id2;
  };
  // UF wins over F, and an F that is a dictionary gives no name. ID counts only with exactly two
  // elements, so one or three give nothing, while [<01>/N] keeps the first and drops the name.
  // Identifier bytes come back as lower-case hex: <0AFF> reads as 0aff.
  const std::vector<Case> cases = {
      {"/F(form.pdf)/ID[<0AFF><00>]", "form.pdf", "0aff", "00"},
      {"/F(old.pdf)/UF(new.pdf)", "new.pdf", {}, {}},
      {"/F<</F(x.pdf)>>/ID[<0AFF>]", {}, {}, {}},
      {"/ID[<01><02><03>]", {}, {}, {}},
      {"/ID[<01>/N]", {}, "01", {}},
  };
  for (const Case& c : cases) {
    auto doc = readFDFBytes(fdfFile(c.entries));
    ASSERT_TRUE(doc->isOk()) << c.entries;
    auto text = [](const std::optional<GString>& s) { return s ? std::optional(s->str()) : std::nullopt; };
    EXPECT_EQ(text(doc->getFileSpec()), c.spec) << c.entries;
    EXPECT_EQ(text(doc->getID1()), c.id1) << c.entries;
    EXPECT_EQ(text(doc->getID2()), c.id2) << c.entries;
    // Without /Fields and /Annots the getters give null, not an empty list.
    EXPECT_EQ(doc->getFields(), nullptr) << c.entries;
    EXPECT_EQ(doc->getAnnots(), nullptr) << c.entries;
  }
}

TEST(FDFDocTest, FieldTreeGivesTerminalFieldsWithTheirValues) {
  const std::string fields =
      "/Fields[<</T(a)/Kids[<</T(b)/V(1)>><</V(kid)>><</T(box)/V/Yes>>]>>"
      "<</T(c)/Kids[<</T(d)/V(x)>>]/V(ignored)>>"
      "<</T(untouched)>><</T(list)/V[(p)(q)]>><</T<FEFF00E9>/V<FEFF00E9>>><</T(ko)/V/#EC#98#88>>]";
  auto doc = readFDFBytes(fdfFile(fields));
  // The pairs stand in the order of a depth-first walk. The node untouched has no V and list has
  // an array, so both are missing. The bytes EC 98 88 are UTF-8 for U+C608, so that value becomes
  // FE FF C6 08, while plain ASCII such as Yes stays as it is.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {fdfFullName(u"a.b"), "1"},
      // A kid without T carries its parent's name.
      {fdfFullName(u"a"), "kid"},
      // A name value reads as its text, so check boxes import.
      {fdfFullName(u"a.box"), "Yes"},
      // A node with Kids contributes only its kids.
      {fdfFullName(u"c.d"), "x"},
      // Nodes without a usable V are not listed, so their fields stay as they are.
      {fdfFullName(u"\u00e9"), fdfFullName(u"\u00e9")},
      // A name beyond ASCII is UTF-8, and reads as the text it spells.
      {fdfFullName(u"ko"), fdfFullName(u"\uc608")},
  };
  EXPECT_EQ(fieldsOf(*doc), expected);
}

TEST(FDFDocTest, LoopingAndDeepKidsEnd) {
  // Object 2 lists itself among its kids, and object 4 is reached twice.
  const std::string looping = fdfFile("/Fields[2 0 R 4 0 R]",
                                      "2 0 obj\n<</T(a)/Kids[2 0 R 3 0 R 4 0 R]>>\nendobj\n"
                                      "3 0 obj\n<</T(b)/V(1)>>\nendobj\n"
                                      "4 0 obj\n<</T(c)/V(2)>>\nendobj\n");
  auto doc = readFDFBytes(looping);
  // Object 4 is listed once, as a.c; its second reference, from /Fields, would otherwise have
  // added c.
  EXPECT_EQ(fieldsOf(*doc),
            (std::vector<std::pair<std::string, std::string>>{{fdfFullName(u"a.b"), "1"}, {fdfFullName(u"a.c"), "2"}}));

  // A chain of 200 distinct objects, each the only kid of the one before.
  std::string chain;
  // Objects 2 to 201 each point to the next number, so the leaf, 202, lies below 200 named levels.
  // No object repeats, so a check for visited objects cannot end this walk; it takes a limit on
  // depth.
  for (int i = 2; i < 202; ++i) {
    chain += std::to_string(i) + " 0 obj\n<</T(n)/Kids[" + std::to_string(i + 1) + " 0 R]>>\nendobj\n";
  }
  chain += "202 0 obj\n<</T(leaf)/V(deep)>>\nendobj\n";
  auto deep = readFDFBytes(fdfFile("/Fields[2 0 R]", chain));
  ASSERT_TRUE(deep->isOk());
  EXPECT_TRUE(fieldsOf(*deep).empty());
}

TEST(FDFDocTest, AnnotationRecords) {
  ErrorRecorder errors;
  // Of the six elements three survive: object 2, the direct dictionary and object 5. Object 3
  // lacks a Subtype, object 4 has only three numbers in its Rect, and the last element is a
  // string.
  const std::string annots =
      fdfFile("/Annots[2 0 R<</Subtype/Square/Rect[1 2 3 4]>>3 0 R 4 0 R 5 0 R(text)]",
              "2 0 obj\n<</Subtype/Text/Rect[30 40 10 20.5]/Page 0/NM(one)/IRT(zero)/F 4>>\nendobj\n"
              "3 0 obj\n<</Rect[0 0 1 1]/NM(nosubtype)>>\nendobj\n"
              "4 0 obj\n<</Subtype/Text/Rect[0 0 1]/NM(badrect)>>\nendobj\n"
              "5 0 obj\n<</Subtype/Text/Rect[0 (x) 1 1]/Page 2/NM(one)>>\nendobj\n");
  auto doc = readFDFBytes(annots);
  ASSERT_NE(doc->getAnnots(), nullptr);
  const FDFAnnotList& list = *doc->getAnnots();
  ASSERT_EQ(list.getLength(), 3);
  EXPECT_EQ(list.getXRef(), doc->getXRef());

  const FDFAnnot& note = list.get(0);
  EXPECT_EQ(note.num, 2);
  EXPECT_EQ(note.gen, 0);
  EXPECT_EQ(note.subtype, "Text");
  // The corners are sorted, so Rect [30 40 10 20.5] reads as 10, 20.5, 30, 40.
  EXPECT_EQ(std::vector<double>({note.x1, note.y1, note.x2, note.y2}), std::vector<double>({10, 20.5, 30, 40}));
  // Page counts from 0 in the file and from 1 here, which leaves 0 for a record without Page.
  EXPECT_EQ(note.page, 1);
  EXPECT_EQ(note.flags, 4);
  EXPECT_EQ(note.nm->str(), "one");
  EXPECT_EQ(note.irt->str(), "zero");

  const FDFAnnot& direct = list.get(1);
  // A dictionary written straight into the array has no object number, shown as -1.
  EXPECT_EQ(direct.num, -1);
  EXPECT_EQ(direct.gen, -1);
  EXPECT_EQ(direct.page, 0);
  EXPECT_FALSE(direct.nm);
  EXPECT_FALSE(direct.irt);

  // A Rect element that is not a number reads as 0.
  const FDFAnnot& third = list.get(2);
  EXPECT_EQ(std::vector<double>({third.x1, third.y1, third.x2, third.y2}), std::vector<double>({0, 0, 1, 1}));
  EXPECT_EQ(third.page, 3);

  EXPECT_TRUE(hasMessage(errors, "Bad bounding box for annotation"));
  // The first of two records with one name; a record without NM never matches.
  EXPECT_EQ(list.findByName("one"), &note);
  EXPECT_EQ(list.findByName("nosubtype"), nullptr);
  EXPECT_EQ(list.findByName(""), nullptr);
}

TEST(FDFDocTest, FilesThatCannotBeRead) {
  ErrorRecorder errors;
  FDFDoc missing(GString("/nonexistent/dir/data.fdf"), nullptr);
  EXPECT_FALSE(missing.isOk());
  EXPECT_EQ(missing.getErrorCode(), FDFDoc::kErrOpenFile);
  EXPECT_TRUE(hasMessage(errors, "Couldn't open file '/nonexistent/dir/data.fdf'"));

  auto garbage = readFDFBytes(std::string(3000, 'z'));
  EXPECT_FALSE(garbage->isOk());
  EXPECT_NE(garbage->getErrorCode(), 0);
  EXPECT_EQ(garbage->getFields(), nullptr);
  EXPECT_EQ(garbage->getAnnots(), nullptr);

  // A file on disk reads like a stream and keeps its path.
  QTemporaryDir dir;
  const QString path = dir.filePath("data.fdf");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray::fromStdString(fdfFile("/Fields[<</T(a)/V(1)>>]")));
  // Closing writes out the buffered bytes; without it the reader could find an empty or partial
  // file.
  file.close();
  FDFDoc onDisk(GString(path.toStdString()), nullptr);
  ASSERT_TRUE(onDisk.isOk());
  EXPECT_EQ(onDisk.getPath()->str(), path.toStdString());
  EXPECT_EQ(fieldsOf(onDisk).size(), 1u);
}

}  // namespace
