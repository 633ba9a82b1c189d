/*
 * Checks how CFormXMLDoc stores form values in an XML tree under dotted names, and how it takes in
 * XML from text, another document, a file or an HTTP address. The tests build documents with
 * SetValue or LoadText, then compare either the serialized tree through body() or single values
 * through valueOf(). Loading into an empty document and merging into a full one are exercised
 * separately, because their results differ. No test shares a document with another. The last test
 * also needs a local server and a temporary folder, and must drop its pooled connections before
 * that server goes away.
 */
#include "book/forms/xml/form_xml_doc.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "platform/net/connection_pool.h"
#include "support/http_test_server.h"

namespace {

QString q(const char* text) { return QString::fromUtf8(text); }

// The document without its declaration line.
QString body(CFormXMLDoc& xml) {
  // GetXMLText starts with the XML declaration on a line of its own. Without a line break indexOf
  // gives -1, so mid(0) would keep the whole text.
  const QString text = xml.GetXMLText();
  return text.mid(text.indexOf(u'\n') + 1).trimmed();
}

// Folds result code and value into one string: a failed read comes back as "<code>", so a failed
// comparison shows which code it was. "<unset>" appears only if GetValue reports kDone without
// writing the text.
QString valueOf(CFormXMLDoc& xml, const char* name) {
  QString text = q("<unset>");
  const int result = xml.GetValue(q(name), text);
  return result == CFormXMLDoc::kDone ? text : QStringLiteral("<%1>").arg(result);
}

TEST(FormXmlDocTest, TheFirstNameMakesTheRootAndLaterNamesGoBelowIt) {
  CFormXMLDoc xml;
  QString text = q("untouched");
  // Reading an empty document has its own result, distinct from kMissing for a name that an
  // existing document lacks.
  EXPECT_EQ(xml.GetValue(q("a.b"), text), CFormXMLDoc::kNoDocument);
  EXPECT_EQ(xml.SetValue(q("a.b"), q("1")), CFormXMLDoc::kDone);
  EXPECT_EQ(xml.GetXMLText(), q("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a><b>1</b></a>\n"));
  EXPECT_EQ(valueOf(xml, "a.b"), q("1"));
  // A first component is sought anywhere.
  EXPECT_EQ(valueOf(xml, "b"), q("1"));
  // No element x exists anywhere and an XML document has just one root, so x is added below a.
  EXPECT_EQ(xml.SetValue(q("x"), q("2")), CFormXMLDoc::kDone);
  EXPECT_EQ(body(xml), q("<a><b>1</b><x>2</x></a>"));
  EXPECT_EQ(xml.SetValue(q("a.list"), q("first")), CFormXMLDoc::kDone);
  // Indexes count from 0. With only list[0] present, writing list[2] first adds an empty list[1],
  // so that "third" really is at index 2.
  EXPECT_EQ(xml.SetValue(q("a.list[2]"), q("third")), CFormXMLDoc::kDone);
  // The backslash at the end does not become part of the element name: the tree below shows a
  // plain c. An element that already has text, here b with 1, may still gain children.
  EXPECT_EQ(xml.SetValue(q("a.b.c\\"), q("4")), CFormXMLDoc::kDone);
  // b now holds the element c, so its text can no longer be set, and the refused write leaves the
  // 1 in place.
  EXPECT_EQ(xml.SetValue(q("a.b"), q("5")), CFormXMLDoc::kNotLeaf);
  EXPECT_EQ(body(xml), q("<a><b>1<c>4</c></b><x>2</x><list>first</list><list/><list>third</list></a>"));
  EXPECT_EQ(valueOf(xml, "a.list[2]"), q("third"));
  // The filler element exists, so it reads as an empty value and not as kMissing.
  EXPECT_EQ(valueOf(xml, "a.list[1]"), q(""));
}

TEST(FormXmlDocTest, ResultsOfNamesThatCannotBeUsed) {
  CFormXMLDoc xml;
  ASSERT_EQ(xml.SetValue(q("a.b"), q("1")), CFormXMLDoc::kDone);
  ASSERT_EQ(xml.SetValue(q("a.g.h"), q("1")), CFormXMLDoc::kDone);
  ASSERT_EQ(xml.SetValue(q("a.@id"), q("7")), CFormXMLDoc::kDone);
  struct Case {
    const char* name;
    int result;
  };
  const Case reads[] = {
      {"a.b@c", CFormXMLDoc::kBadPath},   {"a.g", CFormXMLDoc::kNotLeaf},    {"a.zz", CFormXMLDoc::kMissing},
      {"a.b[-1]", CFormXMLDoc::kBadPath}, {"a.b[5]", CFormXMLDoc::kMissing}, {"a.@nope", CFormXMLDoc::kMissing},
      {"@", CFormXMLDoc::kMissing},       {"a.@b.c", CFormXMLDoc::kMissing},
  };
  for (const Case& c : reads) {
    QString text = q("untouched");
    EXPECT_EQ(xml.GetValue(q(c.name), text), c.result) << c.name;
    // A failed read must leave the caller's text alone.
    EXPECT_EQ(text, q("untouched")) << c.name;
  }
  EXPECT_EQ(valueOf(xml, "a.@id"), q("7"));
  // 2000000000 fits an int but is still refused, since filling up to it would create that many
  // elements. In a.n.m[-1] the bad index comes after n, which does not exist yet, so the whole
  // name has to be checked before anything is created. The root takes a value although it has
  // children, unlike b in the test above.
  const Case writes[] = {
      {"a.b@c", CFormXMLDoc::kBadPath},
      {"a[2000000000]", CFormXMLDoc::kBadPath},
      {"a.n[2000000000]", CFormXMLDoc::kBadPath},
      {"a.n.m[-1]", CFormXMLDoc::kBadPath},
      {"a.m[99999999999999999999]", CFormXMLDoc::kBadPath},
      {"a", CFormXMLDoc::kDone},
  };
  for (const Case& c : writes) EXPECT_EQ(xml.SetValue(q(c.name), q("v")), c.result) << c.name;
  // None of the refused names left an element behind; the root took its own text.
  EXPECT_EQ(body(xml), q("<a id=\"7\">v<b>1</b><g><h>1</h></g></a>"));
  // Nor, on an empty document, the document it would have begun.
  CFormXMLDoc empty;
  EXPECT_EQ(empty.SetValue(q("a[2000000000]"), q("v")), CFormXMLDoc::kBadPath);
  EXPECT_FALSE(empty.Document());
}

TEST(FormXmlDocTest, AttributesAreReadAndWrittenOnlyOnElementsThatExist) {
  CFormXMLDoc xml;
  ASSERT_EQ(xml.SetValue(q("form.target"), q("")), CFormXMLDoc::kDone);
  QString text;
  EXPECT_EQ(xml.GetValueAt(q("form.target"), q("page"), text), CFormXMLDoc::kMissing);
  EXPECT_EQ(xml.SetValueAt(q("form.target"), q("page"), q("3")), CFormXMLDoc::kDone);
  EXPECT_EQ(xml.GetValueAt(q("target"), q("page"), text), CFormXMLDoc::kDone);
  EXPECT_EQ(text, q("3"));
  // SetValueAt does not create the element it is pointed at, whereas SetValue creates the elements
  // of its name.
  EXPECT_EQ(xml.SetValueAt(q("form.other"), q("page"), q("1")), CFormXMLDoc::kMissing);
  EXPECT_EQ(xml.GetValueAt(q("form.target"), q("a[b"), text), CFormXMLDoc::kBadPath);
  // The first argument must name an element; one that names an attribute is malformed, not
  // missing.
  EXPECT_EQ(xml.GetValueAt(q("form.@x"), q("page"), text), CFormXMLDoc::kBadPath);
  EXPECT_EQ(body(xml), q("<form><target page=\"3\"/></form>"));
}

TEST(FormXmlDocTest, FieldNamesThatAreNoXmlNamesAreEscapedAndAFlatFormKeepsEveryValue) {
  // A character that XML does not allow at its place becomes _xHHHH_ with its hexadecimal code: a
  // space is U+0020, giving _x0020_. A digit is escaped only at the start, so 1a changes but a-1
  // does not. Korean letters are valid in names and come back as UTF-8 bytes.
  EXPECT_EQ(CFormXMLDoc::XmlNameOf(q("First Name")), "First_x0020_Name");
  EXPECT_EQ(CFormXMLDoc::XmlNameOf(q("1a")), "_x0031_a");
  EXPECT_EQ(CFormXMLDoc::XmlNameOf(q("a-1.b_c")), "a-1.b_c");
  EXPECT_EQ(CFormXMLDoc::XmlNameOf(QString::fromUtf16(u"\uC774\uB984")), "\xEC\x9D\xB4\xEB\xA6\x84");

  // Fields of a flat form, in table order: the first becomes the root and the others its children.
  const char* names[] = {"name", "city", "First Name", "1a"};
  const char* values[] = {"Kim", "Seoul", "Minji", "one"};
  CFormXMLDoc exported;
  // The raw field names are passed in, so SetValue does the escaping itself, and valueOf below
  // finds the values by the same raw names.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(exported.SetValue(q(names[i]), q(values[i])), CFormXMLDoc::kDone) << i;
  EXPECT_EQ(body(exported), q("<name>Kim<city>Seoul</city><First_x0020_Name>Minji</First_x0020_Name>"
                              "<_x0031_a>one</_x0031_a></name>"));
  CFormXMLDoc imported;
  ASSERT_TRUE(imported.LoadText(exported.GetXMLText()));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(valueOf(imported, names[i]), q(values[i])) << names[i];
  // Updating the root's value keeps the fields below it.
  ASSERT_EQ(imported.SetValue(q("name"), q("Lee")), CFormXMLDoc::kDone);
  EXPECT_EQ(valueOf(imported, "name"), q("Lee"));
  EXPECT_EQ(valueOf(imported, "city"), q("Seoul"));
  // An indented file gives the root's value without its layout, taken whole and merged alike; a value's own blanks
  // stay.
  const QString indented = q("<name>Park\n  <city>Jeju</city>\n</name>\n");
  CFormXMLDoc fresh;
  ASSERT_TRUE(fresh.LoadText(indented));
  EXPECT_EQ(valueOf(fresh, "name"), q("Park"));
  ASSERT_TRUE(imported.LoadText(indented));
  EXPECT_EQ(valueOf(imported, "name"), q("Park"));
  EXPECT_EQ(valueOf(imported, "city"), q("Jeju"));
  EXPECT_EQ(valueOf(imported, "First Name"), q("Minji"));
  ASSERT_TRUE(imported.LoadText(q("<name>Choi <city>Ulsan</city></name>")));
  EXPECT_EQ(valueOf(imported, "name"), q("Choi "));
}

TEST(FormXmlDocTest, MergingKeepsWhatTheIncomingDataLacks) {
  CFormXMLDoc target;
  ASSERT_EQ(target.SetValue(q("r"), q("")), CFormXMLDoc::kDone);
  ASSERT_TRUE(target.LoadText(q("<a x=\"9\"><b>2</b></a>")));
  // The attribute of an element the target did not have yet is not carried over.
  EXPECT_EQ(body(target), q("<r><a><b>2</b></a></r>"));
  // Now a exists in the target, so the incoming a is merged into it: its attribute arrives this
  // time, c is added and b stays.
  ASSERT_TRUE(target.LoadText(q("<a x=\"9\"><c>3</c></a>")));
  EXPECT_EQ(body(target), q("<r><a x=\"9\"><b>2</b><c>3</c></a></r>"));

  // Repeated rows stay apart; a CDATA value with text beside it arrives as one value; an empty element empties.
  CFormXMLDoc rows;
  ASSERT_TRUE(rows.LoadText(q("<t><row>old</row><note>keep</note></t>")));
  // Rows are matched by position: the first replaces "old" and the other two are added. The third
  // value joins "<3>", " & 4" and " 5", skipping the comment between them.
  ASSERT_TRUE(
      rows.LoadText(q("<t>\n  <row>1</row>\n  <row>2</row>\n  <row><![CDATA[<3>]]> &amp; 4<!-- c --> 5</row>\n</t>")));
  EXPECT_EQ(valueOf(rows, "t.row"), q("1"));
  EXPECT_EQ(valueOf(rows, "t.row[1]"), q("2"));
  EXPECT_EQ(valueOf(rows, "t.row[2]"), q("<3> & 4 5"));
  EXPECT_EQ(valueOf(rows, "t.note"), q("keep"));
  // An element that is present but empty clears the value, while the load before, which had no
  // note at all, left it alone.
  ASSERT_TRUE(rows.LoadText(q("<t><note/></t>")));
  EXPECT_EQ(valueOf(rows, "t.note"), q(""));

  // Malformed text changes nothing and says why.
  const QString before = rows.GetXMLText();
  EXPECT_FALSE(rows.LoadText(q("<t><row>9</t>")));
  EXPECT_EQ(rows.GetXMLText(), before);
  EXPECT_FALSE(rows.GetLastErrorText().isEmpty());
  CFormXMLDoc empty;
  EXPECT_FALSE(empty.LoadText(q("not xml")));
  EXPECT_FALSE(empty.Document());
}

TEST(FormXmlDocTest, TextIsReadAsGivenWhateverItsDeclarationSays) {
  const QString korean = QString::fromUtf16(u"\uC774\uB984");
  // The QString is already decoded, so converting it again by the declared encoding would garble
  // the Korean text.
  for (const char* encoding : {"EUC-KR", "UTF-16"}) {
    const QString text =
        q("<?xml version=\"1.0\" encoding=\"") + q(encoding) + q("\"?><f><a>") + korean + q("</a></f>");
    CFormXMLDoc empty;
    ASSERT_TRUE(empty.LoadText(text)) << encoding;
    EXPECT_EQ(valueOf(empty, "f.a"), korean) << encoding;
    CFormXMLDoc full;
    ASSERT_EQ(full.SetValue(q("f.b"), q("1")), CFormXMLDoc::kDone);
    ASSERT_TRUE(full.LoadText(text)) << encoding;
    EXPECT_EQ(valueOf(full, "f.a"), korean) << encoding;
    EXPECT_EQ(valueOf(full, "f.b"), q("1")) << encoding;
  }
}

TEST(FormXmlDocTest, CopyFromCopiesIntoAnEmptyTargetMergesIntoAFullOneAndEmptiesWithAnEmptySource) {
  CFormXMLDoc source;
  ASSERT_EQ(source.SetValue(q("f.a"), q("1")), CFormXMLDoc::kDone);
  CFormXMLDoc target;
  EXPECT_TRUE(target.CopyFrom(source));
  EXPECT_EQ(target.GetXMLText(), source.GetXMLText());
  ASSERT_EQ(target.SetValue(q("f.b"), q("2")), CFormXMLDoc::kDone);
  ASSERT_EQ(source.SetValue(q("f.a"), q("3")), CFormXMLDoc::kDone);
  EXPECT_TRUE(target.CopyFrom(source));
  EXPECT_EQ(body(target), q("<f><a>3</a><b>2</b></f>"));
  CXMLDoc nothing;
  // Here false does not mean unchanged: copying from an empty source clears the target, while a
  // failed LoadText keeps the old content.
  EXPECT_FALSE(target.CopyFrom(nothing));
  EXPECT_FALSE(target.Document());
}

TEST(FormXmlDocTest, FilesAndAddressesAreReadByTheProgramAndNothingAnEntityNamesIsFetched) {
  HttpTestServer server;
  QTemporaryDir folder;
  const QString secretPath = folder.filePath(q("secret.txt"));
  {
    // The inner block closes the file, so its content is written out before anything could read
    // it.
    QFile secret(secretPath);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("SECRET");
  }
  // Two entities point outside the document, at a file and at the server, and one is defined
  // inline. The same text is later fed in by address, by file and as a string, so each way of
  // reading is covered.
  const std::string doctype = "<!DOCTYPE f [<!ENTITY file SYSTEM \"file://" + secretPath.toStdString() +
                              "\"><!ENTITY web SYSTEM \"" + server.url("/entity") + "\"><!ENTITY inner \"in\">]>";
  const std::string hostile = "<?xml version=\"1.0\"?>" + doctype + "<f><a>&file;</a><b>&web;</b><c>&inner;</c></f>";
  server.answer("/data", 200, hostile, "text/xml");
  server.answer("/more", 200, "<f><d>4</d></f>", "text/xml");

  // An address into an empty document, then into a full one.
  CFormXMLDoc xml;
  ASSERT_TRUE(xml.MergeFile(QString::fromStdString(server.url("/data"))));
  ASSERT_TRUE(xml.MergeFile(QString::fromStdString(server.url("/more"))));
  EXPECT_EQ(valueOf(xml, "f.d"), q("4"));
  // A file, into the full document.
  const QString local = folder.filePath(q("data.xml"));
  {
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(hostile.c_str());
  }
  ASSERT_TRUE(xml.MergeFile(local));
  ASSERT_TRUE(xml.LoadText(QString::fromStdString(hostile)));
  // The inline entity is expanded, which shows that the missing SECRET is not just the result of
  // entities being ignored altogether.
  EXPECT_EQ(valueOf(xml, "f.c"), q("in"));
  EXPECT_FALSE(xml.GetXMLText().contains(q("SECRET")));
  EXPECT_FALSE(valueOf(xml, "f.a").contains(q("SECRET")));
  // A request for the entity would show up here even if its reply left no trace in the document.
  for (const HttpTestServer::Seen& seen : server.requests()) EXPECT_NE(seen.path, "/entity");

  // What cannot be read leaves the document as it was and says what failed.
  const QString before = xml.GetXMLText();
  EXPECT_FALSE(xml.MergeFile(QString::fromStdString(server.url("/missing"))));
  EXPECT_FALSE(xml.MergeFile(folder.filePath(q("none.xml"))));
  EXPECT_TRUE(xml.GetLastErrorText().contains(q("none.xml")));
  EXPECT_EQ(xml.GetXMLText(), before);
  // The server sees the client's idle connections close before it stops.
  velto::platform::closeIdleHttpConnections();
}

}  // namespace
