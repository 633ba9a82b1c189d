/*
 * Takes CXMLDoc through loading, building, editing, searching and saving, with XmlNode and
 * CXMLElement as handles into its tree. Text enters through LoadXML, LoadXMLWide or LoadString, or
 * a tree grows from NewDocument, and it leaves as bytes from GetXMLString, as a QString from
 * GetXMLText or as a file from SaveFile. Locale, LANG and the file-size limit belong to the whole
 * process, so the tests that change them reset them before the next one runs.
 */
#include "book/core/xml/xml_doc.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <csignal>
#include <cstdlib>

namespace {

// CP949 bytes of the two syllables U+D55C U+AE00.
const std::string kKoreanBytes = "\xC7\xD1\xB1\xDB";
// Built from UTF-16 units, so the expected text depends on no locale or byte encoding.
const QString kKorean = QString::fromUtf16(u"\uD55C\uAE00");

// A file that cannot be opened reads as empty, just like an empty one, so absence has to be tested
// with QFile::exists.
std::string readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// Returns void because ASSERT_TRUE needs it; a failure ends this helper only, and the calling test
// goes on. The bytes are on disk once the QFile goes out of scope.
void writeAll(const QString& path, const std::string& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

TEST(XmlDocTest, KoreanDeclaredTextReadsAsKoreanWhateverTheLocale) {
  const std::string bytes = "<?xml version=\"1.0\" encoding=\"EUC-KR\"?><a>" + kKoreanBytes + "</a>";
  for (const char* locale : {"C", "C.utf8"}) {
    std::setlocale(LC_ALL, locale);
    ::setenv("LANG", "en_US.UTF-8", 1);
    CXMLDoc xml;
    const XmlNode document = xml.LoadString(bytes);
    ASSERT_TRUE(document) << locale;
    EXPECT_EQ(document.DocumentElement().Text(), kKorean) << locale;
    // A file or bytes declared so take the same road.
    CXMLDoc declared;
    ASSERT_TRUE(declared.LoadXML(bytes, true));
    EXPECT_EQ(declared.Document().DocumentElement().Text(), kKorean);
    // Saved in the declared encoding again.
    EXPECT_NE(declared.GetXMLString().find(kKoreanBytes), std::string::npos);
  }
  // "C" is the locale a program starts in.
  std::setlocale(LC_ALL, "C");
  ::unsetenv("LANG");
}

TEST(XmlDocTest, MarkupCharactersAndLineBreaksSurviveTheText) {
  CXMLDoc xml;
  const XmlNode document = xml.NewDocument("UTF-8");
  const XmlNode root = document.SetDocumentElement(document.CreateElement("root"));
  // A parser turns a raw \r\n into \n, and a raw line break in an attribute into a blank. Both
  // come back below only if they are saved as character references.
  root.SetText(QStringLiteral("a<b&c\r\nnext\x01"));
  CXMLElement(root).SetAttrString("note", QStringLiteral("one\ntwo & \"three\""));
  const std::string saved = xml.GetXMLString();
  EXPECT_TRUE(saved.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  EXPECT_EQ(saved.find('\x01'), std::string::npos);  // not an XML character

  CXMLDoc again;
  const XmlNode reread = again.LoadXML(saved, true);
  ASSERT_TRUE(reread);
  EXPECT_EQ(reread.DocumentElement().Text(), QStringLiteral("a<b&c\r\nnext"));
  EXPECT_EQ(CXMLElement(reread.DocumentElement()).GetAttrString("note"), QStringLiteral("one\ntwo & \"three\""));
  // The UTF-16 text reads the same.
  CXMLDoc wide;
  ASSERT_TRUE(wide.LoadXMLWide(xml.GetXMLText()));
  EXPECT_EQ(wide.Document().DocumentElement().Text(), QStringLiteral("a<b&c\r\nnext"));
}

TEST(XmlDocTest, NeverReadsALocalFileThatADtdOrEntityNames) {
  QTemporaryDir dir;
  const QString secret = dir.path() + "/secret.txt";
  writeAll(secret, "SECRET");
  writeAll(dir.path() + "/outside.dtd", "<!ENTITY e \"SECRET\">");
  const std::string url = "file://" + dir.path().toStdString();
  // Here the entity itself points at the file; in the next text the entity is defined only inside
  // the outside DTD, so its value shows only if that DTD is read.
  const std::string internal = "<!DOCTYPE a [<!ENTITY e SYSTEM \"" + url + "/secret.txt\">]><a>x&e;y</a>";
  const std::string external = "<!DOCTYPE a SYSTEM \"" + url + "/outside.dtd\"><a>x&e;y</a>";
  for (const std::string& text : {internal, external}) {
    CXMLDoc xml;
    const XmlNode document = xml.LoadXML(text, true);
    // Refusing the document and loading it without the entity's content both pass.
    if (document) {
      EXPECT_FALSE(document.DocumentElement().Text().contains("SECRET")) << text;
    }
    CXMLDoc stored;
    if (stored.LoadString(text)) {
      // The saved text may still name secret.txt in its DOCTYPE; contains() is case-sensitive, so
      // that lower-case name does not count.
      EXPECT_FALSE(stored.GetXMLText().contains("SECRET"));
    }
  }
}

TEST(XmlDocTest, AFailedSaveLeavesTheOldFileAsItWas) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/kept.xml";
  writeAll(path, "old");
  CXMLDoc empty;
  // With no document loaded, the save answers 0 and creates no file.
  EXPECT_EQ(empty.SaveFile(dir.path() + "/none.xml"), 0);
  EXPECT_FALSE(QFile::exists(dir.path() + "/none.xml"));

  CXMLDoc xml;
  const XmlNode document = xml.NewDocument("UTF-8");
  // 8192 characters, well over the 1024 bytes allowed below.
  document.SetDocumentElement(document.CreateElement("big")).SetText(QString(8192, u'x'));
  // A file-size limit makes the write fail whoever runs the test.
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // Writing past the limit raises SIGXFSZ, which by default kills the process; ignored, it leaves
  // the write to fail with an error.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit drops. The hard one stays, so an unprivileged process may raise the soft
  // one again.
  small.rlim_cur = 1024;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const int result = xml.SaveFile(path);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(readAll(path), "old");
  // The failed attempt leaves the document usable: the same object saves in full once the limit is
  // lifted.
  EXPECT_EQ(xml.SaveFile(path), 1);
  EXPECT_NE(readAll(path).find("<big>"), std::string::npos);
}

TEST(XmlDocTest, AttributesReadAndWriteWithoutTheLocale) {
  // German uses a decimal comma: a conversion that followed the locale would stop at the point in
  // "2.5e1x" and read 2, and would write 1,235.
  std::setlocale(LC_ALL, "de_DE.utf8");
  CXMLDoc xml;
  const XmlNode document = xml.LoadXMLWide(
      "<a yes=\"YES\" y=\"y\" one=\"1\" on=\"on\" t=\"T\" no=\"N\" num=\"12ab\" neg=\" -7\" blank=\"\" d=\"2.5e1x\"/>");
  CXMLElement a(document.DocumentElement());
  EXPECT_TRUE(a.GetAttrBool("yes"));
  EXPECT_TRUE(a.GetAttrBool("y"));
  // "1", "on" and "T" are not taken as true, and a missing attribute reads as false.
  for (const char* name : {"one", "on", "t", "no", "missing"}) EXPECT_FALSE(a.GetAttrBool(name)) << name;
  // Numbers are read as far as they go: "12ab" gives 12, a leading blank is skipped, and an empty
  // value gives 0.
  EXPECT_EQ(a.GetAttrInt("num"), 12);
  EXPECT_EQ(a.GetAttrInt("neg"), -7);
  EXPECT_EQ(a.GetAttrInt("blank"), 0);
  EXPECT_DOUBLE_EQ(a.GetAttrDouble("d"), 25.0);
  a.SetAttrDouble("x", 1.23456);
  a.SetAttrDouble("two", 2);
  a.SetAttrBool("flag", false);
  // Three decimals, rounded: 1.23456 becomes 1.235.
  EXPECT_EQ(a.GetAttrString("x"), "1.235");
  EXPECT_EQ(a.GetAttrString("two"), "2.000");
  // Written in full however large, as a printf-style format writes it.
  a.SetAttrDouble("huge", -1e70);
  // A sign, 71 digits, the point and three decimals: 1 + 71 + 1 + 3 = 76.
  EXPECT_EQ(a.GetAttrString("huge").size(), 76);
  EXPECT_DOUBLE_EQ(a.GetAttrDouble("huge"), -1e70);
  EXPECT_EQ(a.GetAttrString("flag"), "N");
  EXPECT_EQ(a.GetAttrString("missing"), "");
  std::setlocale(LC_ALL, "C");
}

// Plain XPath 1.0 would not match an unprefixed name to an element in a default namespace; these
// paths do.
TEST(XmlDocTest, PathsSelectInDocumentOrderUnderADefaultNamespace) {
  CXMLDoc xml;
  const XmlNode document = xml.LoadXMLWide(
      "<xfdf xmlns=\"http://ns.adobe.com/xfdf/\"><annots><square n=\"1\"/><text n=\"2\"><square n=\"3\"/></text>"
      "</annots><fields/></xfdf>");
  ASSERT_TRUE(document);
  // Joins each node's name with its n attribute, so one string checks both selection and order; an
  // element without n, such as xfdf, shows its name alone.
  const auto names = [](const std::vector<XmlNode>& nodes) {
    QStringList out;
    for (const XmlNode& n : nodes) out << n.Name() + CXMLElement(n).GetAttrString("n");
    return out.join(' ');
  };
  EXPECT_EQ(names(document.SelectNodes("xfdf/annots/*")), "square1 text2");
  EXPECT_EQ(names(document.SelectNodes("//square")), "square1 square3");
  EXPECT_EQ(names(document.SelectNodes("/xfdf/annots/text/square")), "square3");
  EXPECT_EQ(names(document.SelectNodes("/*")), "xfdf");
  const XmlNode annots = document.SelectSingleNode("//annots");
  // A path from annots starts at its own children, so the square nested in text is left out.
  EXPECT_EQ(names(annots.SelectNodes("./*")), "square1 text2");
  EXPECT_EQ(names(annots.SelectNodes("./text")), "text2");
  EXPECT_TRUE(document.SelectNodes("xfdf/missing/*").empty());
}

// Entities that refer to each other, and elements nested far deeper than a parser allows, as form data can bring
// them and as names written into it make them: the search of the whole document finds what it holds and ends.
TEST(XmlDocTest, SearchesOfTheWholeDocumentEndOnEntitiesAndDeepTrees) {
  CXMLDoc xml;
  const XmlNode document = xml.LoadXML(
      "<!DOCTYPE a [<!ENTITY e \"eee\"><!ENTITY f \"&e;<c n='inside'/>&e;\">]><a><b><c n='1'>&f;</c></b>&f;</a>", true);
  ASSERT_TRUE(document);
  // The c inside entity f is not counted, though f is referred to twice; only the one written in
  // the content is.
  ASSERT_EQ(document.SelectNodes("//c").size(), 1u);
  EXPECT_EQ(CXMLElement(document.SelectSingleNode("//c")).GetAttrString("n"), "1");
  // e names an entity here, not an element.
  EXPECT_TRUE(document.SelectNodes("//e").empty());

  XmlNode parent = document.DocumentElement();
  // Each new element becomes the next parent, giving a chain 200000 deep. A search that recursed
  // once per level could run out of stack.
  for (int i = 0; i < 200000; ++i) {
    const XmlNode child = document.CreateElement("d");
    parent.AppendChild(child);
    parent = child;
  }
  CXMLElement(parent).SetAttrString("n", "deepest");
  const std::vector<XmlNode> found = document.SelectNodes("//d");
  ASSERT_EQ(found.size(), 200000u);
  // In document order a parent comes before its child, so the innermost element is last.
  EXPECT_EQ(CXMLElement(found.back()).GetAttrString("n"), "deepest");
}

TEST(XmlDocTest, LoadsDropThePreviousDocumentWhileHandlesLiveOn) {
  CXMLDoc xml;
  const XmlNode first = xml.LoadXMLWide("<a><b/></a>");
  const XmlNode b = first.SelectSingleNode("a/b");
  // A failed load returns an empty handle and also drops the document held before.
  EXPECT_FALSE(xml.LoadFile("/nonexistent/file.xml"));
  EXPECT_FALSE(xml.Document());
  EXPECT_EQ(b.Name(), "b");  // the handle keeps its document
  EXPECT_FALSE(xml.LoadXMLWide("<a><b></a>"));
  xml.Close();
  EXPECT_EQ(b.Parent().Name(), "a");

  CXMLDoc blanks;
  const XmlNode stored = blanks.LoadString("<a>\n  <b/>\n</a>");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored.DocumentElement().Children().size(), 1u);  // blank text nodes dropped
  CXMLDoc kept;
  // LoadXMLWide keeps blanks by default: the line break before b, b itself and the one after make
  // three.
  EXPECT_EQ(kept.LoadXMLWide("<a>\n  <b/>\n</a>").DocumentElement().Children().size(), 3u);

  CXMLDoc declared;
  declared.NewDocument("UTF-8");
  declared.SetEncoding("EUC-KR");
  EXPECT_EQ(declared.GetXMLText().trimmed(), "<?xml version=\"1.0\" encoding=\"EUC-KR\"?>");
}

TEST(XmlDocTest, NodesTakenOutOfTheTreeOrNeverPlacedAreFreedOnce) {
  // Declared outside the block so that it outlives the CXMLDoc and the other handles.
  XmlNode removed;
  {
    CXMLDoc xml;
    const XmlNode document = xml.NewDocument("UTF-8");
    const XmlNode first = document.CreateElement("first");
    ASSERT_TRUE(document.SetDocumentElement(first));
    // A loose element holding another loose one.
    const XmlNode loose = document.CreateElement("loose");
    loose.AppendChild(document.CreateElement("inner"));
    // The root replaced, and put back again.
    ASSERT_TRUE(document.SetDocumentElement(document.CreateElement("second")));
    // Puts first back after second displaced it, so now second is the one outside the tree when
    // the block ends.
    ASSERT_TRUE(document.SetDocumentElement(first));
    // Text replacing an element child: a handle to the child still reads it.
    removed = first.AppendChild(document.CreateElement("child"));
    first.SetText(QStringLiteral("text"));
    EXPECT_EQ(first.Text(), "text");
    EXPECT_EQ(first.Children().size(), 1u);
  }
  EXPECT_EQ(removed.Name(), "child");
  // Unlinked by SetText, the child has no parent, though its name is still readable.
  EXPECT_FALSE(removed.Parent());
}

TEST(XmlDocTest, Utf16DocumentsSaveEveryByte) {
  CXMLDoc xml;
  const XmlNode document = xml.NewDocument("UTF-16");
  document.SetDocumentElement(document.CreateElement("a")).SetText(kKorean);
  const std::string bytes = xml.GetXMLString();
  // Cut at the first zero byte, the output would be three bytes long.
  ASSERT_GT(bytes.size(), 20u);
  // The length is given because the literal holds a zero: byte order mark FF FE, then "<" as a
  // little-endian unit.
  EXPECT_TRUE(bytes.starts_with(std::string_view("\xFF\xFE<\0", 4)));
  CXMLDoc again;
  ASSERT_TRUE(again.LoadString(bytes));
  EXPECT_EQ(again.Document().DocumentElement().Text(), kKorean);
}

}  // namespace
