// The notes XML document: writing, reading, the own-talker file and the annotation file round trip.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "notes_test_support.h"

using notes_test::FixedClock;

namespace {

// The caller supplies the document object, so it outlives this call together with the nodes
// returned. Text that cannot be parsed gives an empty list, which the size checks of the tests
// then catch.
std::vector<XmlNode> talksOf(CXMLDoc& doc, const std::string& xml) {
  const XmlNode document = doc.LoadXML(xml, true);
  return document ? document.SelectNodes("Talks/Talk") : std::vector<XmlNode>();
}

QString fieldText(const XmlNode& talk, const char* field) {
  const XmlNode contents = talk.ChildElement("contents");
  return contents ? contents.ChildElement(field).Text() : QString("<none>");
}

// The tree as "id(reply(reply),reply)" texts, top-level notes in list order.
std::string treeOf(const CTalkClient& client) {
  std::string out;
  std::vector<std::pair<const CTalk*, int>> stack;
  // The stack hands out the last entry first, so notes are pushed from the end of the list to come
  // out in order. The replies below are pushed backwards for the same reason.
  for (int i = client.GetTalkCount(); i-- > 0;) stack.push_back({client.GetTalk(i), 0});
  while (!stack.empty()) {
    auto [talk, depth] = stack.back();
    stack.pop_back();
    // One dot per level: the tree of the export test reads "A .A1 ..A1a B ". Two trees with the
    // same ids but other parents therefore give different texts.
    out += std::string(static_cast<std::size_t>(depth), '.') + talk->talkId.toStdString() + " ";
    for (auto it = talk->GetReplies().rbegin(); it != talk->GetReplies().rend(); ++it)
      stack.push_back({*it, depth + 1});
  }
  return out;
}

}  // namespace

TEST(TalksXml, FieldsAreCutAndEscapedAndReadBack) {
  FixedClock clock;
  CTalkClient client;
  CTalkClass* memo = client.AddClass(notes_test::classOf(notes_test::kMemoClass));
  CTalk* talk = client.AddTalk(memo, nullptr, "T1");
  const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
  // Nine digits, a pair of two units and "tail" make 15 units against a size of 10. Writing cuts
  // at 9, since a tenth unit would be half of the pair.
  talk->SetContent("123456789" + clef + "tail", "memo");
  // "]]>" would end a CDATA section too early. The written text has a blank inside it, and reading
  // does not take the blank out again.
  talk->SetContent("a]]>b " + QString(300, u'z'), "tag");

  const std::string xml = client.BuildTalksXML();
  ASSERT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << xml;
  CXMLDoc doc;
  const std::vector<XmlNode> talks = talksOf(doc, xml);
  ASSERT_EQ(talks.size(), 1u);
  EXPECT_EQ(fieldText(talks[0], "memo"), "123456789") << "cut before the pair";
  EXPECT_EQ(fieldText(talks[0], "tag"), "a]] >b " + QString(300, u'z')) << "no size, no limit";
  EXPECT_FALSE(talks[0].Attribute("classNm"));
  EXPECT_EQ(talks[0].Attribute("classSq").value_or(""), "C1");

  // Read back: "]] >" keeps its blank; no classNm in the element, none in the note.
  CTalk back(memo);
  back.ReadXML(talks[0]);
  EXPECT_EQ(back.GetContent("tag").left(5), "a]] >");
  EXPECT_EQ(back.classNm, "");
  EXPECT_EQ(back.talkId, "T1");
  // Reading takes the stamp from the element; a new one would make an unchanged note look edited.
  EXPECT_EQ(back.tstamp, talk->tstamp);

  CTalkClient bare;
  // Without a class there is no input to name an element after, so the text never reaches the
  // document.
  bare.AddTalk()->SetContent("kept in memory only");
  CXMLDoc bareDoc;
  const std::vector<XmlNode> bareTalks = talksOf(bareDoc, bare.BuildTalksXML());
  ASSERT_EQ(bareTalks.size(), 1u);
  EXPECT_FALSE(bareTalks[0].ChildElement("contents")) << "a note without class writes no contents";
}

TEST(TalksXml, RepliesFollowTheirParentsDepthFirst) {
  CTalkClient client;
  CTalk* a = client.AddTalk(nullptr, nullptr, "A");
  CTalk* a1 = client.AddTalk(nullptr, a, "A1");
  client.AddTalk(nullptr, a, "A2");
  // Added after A2, but it must be written before it, directly behind its parent A1. Order of
  // creation and order of writing differ only because of this line.
  client.AddTalk(nullptr, a1, "A1a");
  client.AddTalk(nullptr, nullptr, "B");
  CXMLDoc doc;
  std::vector<std::string> ids;
  for (const XmlNode& talk : talksOf(doc, client.BuildTalksXML()))
    ids.push_back(talk.Attribute("talkId").value_or("").toStdString());
  EXPECT_EQ(ids, (std::vector<std::string>{"A", "A1", "A1a", "A2", "B"}));
}

TEST(TalksXml, TalkerUserInfoLosesTrailingBlanksOnly) {
  CXMLDoc doc;
  // The line end is given as character references, because a parser turns literal line ends inside
  // an attribute into blanks. Blank, tab and line end go at the back; the two blanks in front
  // stay.
  const XmlNode document = doc.LoadXML(
      "<talker volumeId=\"V\" macAddr=\"M\"><userinfo nm=\"  Kim \t&#13;&#10;\" email=\"k@x\"/></talker>", true);
  CTalker talker;
  // The element does not name this property, so reading must leave it alone: properties are
  // merged, not rebuilt.
  talker.SetProperty("company", "kept");
  EXPECT_EQ(talker.ReadXML(document.DocumentElement()), 1);
  EXPECT_EQ(talker.GetProperty("nm"), "  Kim");
  EXPECT_EQ(talker.GetProperty("email"), "k@x");
  EXPECT_EQ(talker.GetProperty("company"), "kept");
  EXPECT_EQ(talker.volumeId, "V");
  // An empty node is answered with 0, without an exception.
  EXPECT_EQ(talker.ReadXML({}), 0);
}

TEST(TalksXml, OwnTalkerFile) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/MySelf.xml";
  CTalker talker;
  talker.volumeId = "AB12CD34";
  talker.SetProperty("nm", "Kim");
  ASSERT_EQ(talker.SaveToFile(path), 1);
  CTalker loaded;
  EXPECT_EQ(loaded.LoadFromFile(path), 1);
  EXPECT_EQ(loaded.GetProperty("nm"), "Kim");
  EXPECT_EQ(loaded.volumeId, "AB12CD34");

  QFile other(dir.path() + "/other.xml");
  other.open(QIODevice::WriteOnly);
  other.write("<?xml version=\"1.0\"?><person volumeId=\"X\"/>");
  other.close();
  // The file is readable XML with the wrong root, hence 0; a missing file gives -1. In neither
  // case may the values loaded before be lost.
  EXPECT_EQ(loaded.LoadFromFile(other.fileName()), 0);
  EXPECT_EQ(loaded.volumeId, "AB12CD34") << "another root changes nothing";
  EXPECT_EQ(loaded.LoadFromFile(dir.path() + "/missing.xml"), -1);

  // A folder that cannot be written to, for any user: a plain file stands where the folder should be.
  QFile blocker(dir.path() + "/not-a-folder");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_EQ(talker.SaveToFile(blocker.fileName() + "/MySelf.xml"), 0) << "a failed save is no success";
  // Root may write regardless of the folder's mode, so for root this second check would fail
  // without a fault in SaveToFile. The plain file above covers that user.
  if (::geteuid() != 0) {
    const QString locked = dir.path() + "/locked";
    QDir().mkdir(locked);
    ::chmod(locked.toUtf8().constData(), 0500);
    EXPECT_EQ(talker.SaveToFile(locked + "/MySelf.xml"), 0) << "a failed save is no success";
    ::chmod(locked.toUtf8().constData(), 0700);
  }
}

TEST(TalksXml, ExportedFileImportsWithTheSameTree) {
  FixedClock clock;
  QTemporaryDir dir;
  const QString path = dir.path() + "/notes.xml";
  // Three levels and a second top-level note without contents, so the file has to carry both
  // nesting and order.
  CTalkClient source;
  source.docId = "DOC";
  source.uci = "U-1";
  CTalkClass* memo = source.AddClass(notes_test::classOf(notes_test::kMemoClass));
  CTalk* a = source.AddTalk(memo, nullptr, "A");
  a->SetAppearance(3, notes_test::stickyRecord(3));
  a->SetContent("first", "memo");
  CTalk* a1 = source.AddTalk(memo, a, "A1");
  source.AddTalk(memo, a1, "A1a");
  source.AddTalk(memo, nullptr, "B");
  ASSERT_EQ(source.SaveToXMLFile(path), 1);

  CTalkClient target;
  // The class must be there before the import, as it supplies the inputs that the contents belong
  // to. The target has no docId, and the import does not ask for one.
  target.AddClass(notes_test::classOf(notes_test::kMemoClass));
  // Mind the two scales: saving reports success with 1, loading with 0.
  EXPECT_EQ(target.LoadFromXMLFile(path), 0);
  EXPECT_EQ(treeOf(target), treeOf(source));
  EXPECT_EQ(target.uci, "U-1");
  EXPECT_EQ(target.FindTalk("A")->GetContent("memo"), "first");
  EXPECT_EQ(target.FindTalk("A")->appearance->page, 3);
  // Compared in decoded form, so the record must survive writing and reading along with its page.
  EXPECT_EQ(target.FindTalk("A")->GetAppearanceXML(), a->GetAppearanceXML());
  // Reading the same file again changes no note: nothing is to be deleted on the server.
  EXPECT_EQ(target.LoadFromXMLFile(path), 0);
  // An import replaces notes whatever their stamps, but an identical element must not count as a
  // replacement. Otherwise A and B would be queued for deletion on the server.
  EXPECT_EQ(treeOf(target), treeOf(source));
  EXPECT_TRUE(target.PendingDeletes().isEmpty());
  EXPECT_EQ(target.LoadFromXMLFile(dir.path() + "/missing.xml"), -1);
  // The missing folders are not created; the save fails and returns 0.
  EXPECT_EQ(source.SaveToXMLFile(dir.path() + "/no/such/folder/notes.xml"), 0);
}
