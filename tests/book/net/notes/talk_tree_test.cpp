// The client's note tree: adding, deleting, linking, authors, and the merge of pulled and imported documents.
#include <gtest/gtest.h>

#include "notes_test_support.h"

using notes_test::FixedClock;

namespace {

// The default stamp is later than the 2015 of the fixed clock, so an incoming note counts as newer
// than a local one unless a test sets another stamp.
struct TalkFields {
  std::string id = "";
  std::string upper = "";
  std::string tstamp = "20200101000000000";
  std::string volumeId = "V1";
  std::string text = "";
};

// Writes a document in the form a pull or an import reads. Values go in unescaped, so keep markup
// characters out of them.
std::string talksDocument(const std::string& docId, const std::vector<TalkFields>& talks, const std::string& uci = "") {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Talks><Identity><docId>" + docId + "</docId><uci>" +
                    uci + "</uci></Identity>";
  for (const TalkFields& t : talks) {
    // The id "-" leaves the attribute out, while an empty id writes it with an empty value.
    xml += "<Talk" + (t.id == "-" ? std::string() : " talkId=\"" + t.id + "\"") + " upperTalkId=\"" + t.upper +
           "\" classSq=\"C1\" tstamp=\"" + t.tstamp + "\"><talker volumeId=\"" + t.volumeId +
           "\" macAddr=\"M\"><userinfo nm=\"Kim\"/></talker>";
    // An empty text leaves out the whole contents element, not just its value.
    if (!t.text.empty()) xml += "<contents><memo><![CDATA[" + t.text + "]]></memo></contents>";
    xml += "</Talk>";
  }
  return xml + "</Talks>";
}

// Keeps the order of the client's list, which the merge tests rely on: a replaced note moves
// within it.
std::vector<std::string> topIds(const CTalkClient& client) {
  std::vector<std::string> ids;
  for (int i = 0; i < client.GetTalkCount(); ++i) ids.push_back(client.GetTalk(i)->talkId.toStdString());
  return ids;
}

std::vector<std::string> replyIds(const CTalk* talk) {
  std::vector<std::string> ids;
  for (const CTalk* reply : talk->GetReplies()) ids.push_back(reply->talkId.toStdString());
  return ids;
}

class TalkTree : public ::testing::Test {
 protected:
  // A pulled document has to carry this docId, or its notes are refused. The class has the number
  // "C1", which talksDocument writes into every note.
  TalkTree() {
    client.docId = "Doc-1";
    memo = client.AddClass(notes_test::classOf(notes_test::kMemoClass));
  }
  FixedClock clock;
  CTalkClient client;
  CTalkClass* memo = nullptr;
};

}  // namespace

TEST_F(TalkTree, DeletingANoteTakesItsWholeSubtree) {
  CTalk* top = client.AddTalk(nullptr, nullptr, "T");
  EXPECT_EQ(top->GetClass(), memo) << "no class given: the first";
  CTalk* reply = client.AddTalk(memo, top, "R");
  EXPECT_EQ(reply->upperTalkId, "T");
  client.AddTalk(memo, reply, "RR");
  client.AddTalk(memo, client.FindTalk("RR"), "RRR");
  // A second top-level note outside the subtree, there to show what the deletions must leave
  // alone.
  CTalk* other = client.AddTalk(memo, nullptr, "O");
  // Filled before the deletions, so that the list holds authors belonging to notes that are about
  // to go.
  client.RebuildTalkerList();
  EXPECT_EQ(client.GetMappedCount(), 5);

  // RR takes RRR with it, so the count falls from 5 to 3.
  client.DeleteTalk(client.FindTalk("RR"));
  EXPECT_TRUE(client.PendingDeletes().isEmpty()) << "a reply queues nothing";
  EXPECT_EQ(client.GetMappedCount(), 3);
  EXPECT_TRUE(reply->GetReplies().empty());

  // T and its remaining reply R go, which leaves one note. Only the id of the top-level note is
  // queued.
  client.DeleteTalk(top);
  EXPECT_EQ(client.PendingDeletes(), QStringList{"T"}) << "once, however many replies";
  EXPECT_EQ(client.GetMappedCount(), 1);
  EXPECT_EQ(topIds(client), std::vector<std::string>{"O"});
  EXPECT_EQ(client.FindTalk("R"), nullptr);
  // The talker list held the deleted notes' authors.
  for (int i = 0; i < client.GetTalkerCount(); ++i) EXPECT_EQ(client.GetTalker(i), &*other->talker);
  // The index just past the list gives the client's own talker.
  EXPECT_EQ(client.GetTalker(client.GetTalkerCount()), &client.OwnTalker());

  client.DropTalk(other);
  EXPECT_EQ(client.PendingDeletes(), QStringList{"T"}) << "a drop queues nothing";
  client.AddTalk(memo, nullptr, "O");
  // "O" is on the client again, so only "GONE" is added. Queuing "O" would delete a note that
  // still exists here.
  client.QueueDeletesOfUnmapped({"O", "GONE"});
  EXPECT_EQ(client.PendingDeletes(), (QStringList{"T", "GONE"}));
}

TEST_F(TalkTree, ANoteAddedUnderItsOwnAnswerClosesNoCycle) {
  // Annotations named alike: X, Y answering X, then another X answering Y.
  client.AddTalk(memo, nullptr, "X");
  CTalk* y = client.AddTalk(memo, client.FindTalk("X"), "Y");
  // The new X takes the id of the old one, which gives way, and Y comes under the new X. Linking X
  // below Y as asked would close a circle, so X becomes top-level and keeps the wish only in
  // upperTalkId.
  CTalk* x = client.AddTalk(memo, y, "X");
  EXPECT_EQ(y->GetParent(), x) << "the answers of the note that gave way follow the new one";
  EXPECT_EQ(x->GetParent(), nullptr);
  EXPECT_EQ(x->upperTalkId, "Y");
  EXPECT_EQ(topIds(client), std::vector<std::string>{"X"});
  EXPECT_EQ(client.GetMappedCount(), 2);
  // X still names Y as its question. Linking everything again must not follow that name into the
  // circle, or no top-level note would be left to list.
  client.LinkReplies();
  EXPECT_EQ(topIds(client).size(), 1u);
  // Deleting X takes Y along and comes to an end, which a closed circle would prevent.
  client.DeleteTalk(client.GetTalk(0));
  EXPECT_EQ(client.GetMappedCount(), 0);
}

TEST_F(TalkTree, NotesWithoutClassesAndOwnership) {
  CTalkClient bare;
  // A client without classes can still add notes. They have no class, a generated id of 32
  // characters and the client's own talker.
  CTalk* talk = bare.AddTalk();
  EXPECT_EQ(talk->GetClass(), nullptr);
  EXPECT_EQ(talk->talkId.size(), 32);
  EXPECT_EQ(talk->talker->GetProperty("nm"), bare.OwnTalker().GetProperty("nm"));

  CTalk foreign;
  foreign.talker.emplace();
  foreign.talker->volumeId = "OTHER";
  // The same name as the own talker, so that only the volume id sets the two apart. Once logins
  // count, the name must not be enough.
  foreign.talker->SetProperty("nm", bare.OwnTalker().GetProperty("nm"));
  EXPECT_TRUE(bare.IsOwnTalk(&foreign)) << "without login every note is own";
  bare.loginMode = 1;
  EXPECT_FALSE(bare.IsOwnTalk(&foreign));
  // In lower case, because the ids are compared without regard to case.
  foreign.talker->volumeId = bare.OwnTalker().volumeId.toLower();
  EXPECT_TRUE(bare.IsOwnTalk(&foreign));
  // With logins in use, a note without an author belongs to nobody.
  foreign.talker.reset();
  EXPECT_FALSE(bare.IsOwnTalk(&foreign));
}

TEST_F(TalkTree, MergeReplacesOnlyNewerNotesAndKeepsLocalReplies) {
  ASSERT_EQ(client.ParseTalksXML(talksDocument("Doc-1", {{.id = "A", .text = "one"}, {.id = "B", .text = "b"}})), 1);
  // Exists only on this client. The second merge replaces its parent, and it must survive that.
  CTalk* unsent = client.AddTalk(memo, client.FindTalk("A"), "LOCAL");
  unsent->SetContent("not sent yet", "memo");

  // Same or older stamp: the element is ignored.
  EXPECT_EQ(client.ParseTalksXML(talksDocument("Doc-1", {{.id = "A", .tstamp = "20200101000000000", .text = "x"},
                                                         {.id = "B", .tstamp = "20190101000000000", .text = "y"}})),
            1);
  EXPECT_EQ(client.FindTalk("A")->GetContent("memo"), "one");
  EXPECT_EQ(client.FindTalk("B")->GetContent("memo"), "b");
  EXPECT_TRUE(client.PendingDeletes().isEmpty());

  // Newer: replaced; the local reply stays, under the new version, and the old id is deleted before the push.
  EXPECT_EQ(client.ParseTalksXML(
                talksDocument("doc-1", {{.id = "A", .tstamp = "20210101000000000", .text = "two"},
                                        {.id = "A2", .upper = "A", .tstamp = "20210101000000000", .text = "answer"}})),
            1)
      << "a docId that differs only in case merges";
  CTalk* a = client.FindTalk("A");
  EXPECT_EQ(a->GetContent("memo"), "two");
  // The same object as before, moved and not copied, so pointers to it stay good.
  EXPECT_EQ(client.FindTalk("LOCAL"), unsent);
  EXPECT_EQ(unsent->GetParent(), a);
  // The kept reply is attached first, the pulled answer after it.
  EXPECT_EQ(replyIds(a), (std::vector<std::string>{"LOCAL", "A2"}));
  EXPECT_EQ(client.PendingDeletes(), QStringList{"A"});
  // A stood before B. The new version is added at the end of the list, so the order turns round.
  EXPECT_EQ(topIds(client), (std::vector<std::string>{"B", "A"}));
}

TEST_F(TalkTree, MergeOddCases) {
  client.uci = "mine";
  client.AddTalk(memo, nullptr, "KEEP");
  // Another document: with notes refused whole, without notes accepted.
  EXPECT_EQ(client.ParseTalksXML(talksDocument("Doc-2", {{.id = "X"}}, "theirs")), 0);
  EXPECT_EQ(client.ParseTalksXML(talksDocument("Doc-2", {}, "theirs")), 1);
  EXPECT_EQ(client.uci, "mine");
  EXPECT_EQ(client.GetMappedCount(), 1);
  // Unclosed elements make the text unreadable: -1, and the notes stay as they were.
  EXPECT_EQ(client.ParseTalksXML("<Talks><Identity>"), -1);
  EXPECT_EQ(client.GetMappedCount(), 1);

  // Missing ids: mapped under the empty id, the last one stays. An unknown question: listed top-level.
  EXPECT_EQ(
      client.ParseTalksXML(talksDocument(
          "Doc-1", {{.id = "-", .text = "first"}, {.id = "-", .text = "last"}, {.id = "Q", .upper = "MISSING"}}, "u2")),
      1);
  // This document matches, so its uci is taken. KEEP, one note under the empty id and Q make
  // three.
  EXPECT_EQ(client.uci, "u2");
  EXPECT_EQ(client.GetMappedCount(), 3);
  EXPECT_EQ(topIds(client), (std::vector<std::string>{"KEEP", "", "Q"}));
  EXPECT_EQ(client.GetTalk(1)->GetContent("memo"), "last");
  // The unknown id is kept although Q is listed as top-level.
  EXPECT_EQ(client.FindTalk("Q")->upperTalkId, "MISSING");

  // Answers that form cycles stay listed, and every walk ends.
  EXPECT_EQ(client.ParseTalksXML(talksDocument(
                "Doc-1", {{.id = "CA", .upper = "CB"}, {.id = "CB", .upper = "CA"}, {.id = "SELF", .upper = "SELF"}})),
            1);
  // Each of the two answers the other, so going up from parent to parent would never end without a
  // stop. The lower-case id shows that this search ignores case.
  EXPECT_NE(client.FindTopTalk("cb"), nullptr);
  EXPECT_EQ(client.FindTalk("CA")->GetParent(), client.FindTalk("CB"));
  EXPECT_NE(client.FindTopTalk("SELF"), nullptr);
  EXPECT_FALSE(client.BuildTalksXML().empty());
  // KEEP has the client's own talker, all merged notes carry the volume id "V1": two authors,
  // however many notes.
  EXPECT_EQ(client.GetTalkerCount(), 2) << "authors by machine: the own one and V1";
  // CA hangs below CB and goes with it. CB is in turn an answer to CA, so the walk down has to
  // stop there.
  client.DeleteTalk(client.FindTalk("CB"));
  EXPECT_EQ(client.FindTalk("CA"), nullptr);
}

TEST_F(TalkTree, ImportReplacesWhateverTheStamps) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/import.xml";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The docId is not the client's and both stamps are older than that of the local note. A merge
  // after a pull would refuse this document; an import must take it.
  file.write(talksDocument("another",
                           {{.id = "A", .tstamp = "20000101000000000", .text = "old"},
                            {.id = "A", .tstamp = "19990101000000000", .text = "older"}},
                           "file-uci")
                 .c_str());
  // Closing writes out what is still buffered, so the client reads a complete file.
  file.close();
  client.AddTalk(memo, nullptr, "A")->SetContent("local", "memo");
  // An import returns 0 on success, where ParseTalksXML returns 1.
  EXPECT_EQ(client.LoadFromXMLFile(path), 0);
  EXPECT_EQ(client.FindTalk("A")->GetContent("memo"), "older") << "the last element wins";
  EXPECT_EQ(client.uci, "file-uci");
  EXPECT_EQ(client.GetMappedCount(), 1);
  // A was replaced twice, once per element, but its id is queued once.
  EXPECT_EQ(client.PendingDeletes(), QStringList{"A"}) << "the server's old version goes before the new is pushed";
}

TEST(TalkClientState, LoginSettingsAndReset) {
  // The login type counts only with needLogin, and its case does not matter. An unknown type falls
  // back to mode 1. In the last row a mode of 2 is not lowered by a cookie setting.
  const struct {
    const char* element;
    int modeBefore;
    int modeAfter;
  } cases[] = {
      {"<s needLogin=\"Y\" loginType=\"cookie\"/>", 0, 1},
      {"<s needLogin=\"Y\" loginType=\"IDPW\"/>", 0, 2},
      {"<s needLogin=\"yes\" loginType=\"other\"/>", 0, 1},
      {"<s needLogin=\"N\" loginType=\"idpw\"/>", 0, 0},
      {"<s loginType=\"idpw\"/>", 0, 0},
      {"<s needLogin=\"Y\" loginType=\"cookie\"/>", 2, 2},
  };
  for (const auto& c : cases) {
    CTalkClient client;
    client.loginMode = c.modeBefore;
    CXMLDoc doc;
    EXPECT_EQ(client.ReadLoginSettings(doc.LoadXML(c.element, true).DocumentElement()), c.modeAfter != 0);
    EXPECT_EQ(client.loginMode, c.modeAfter) << c.element;
  }

  CTalkClient client;
  client.serverUrl = "http://127.0.0.1:1/notes";
  // An address alone is not enough; the client also needs a docId.
  EXPECT_FALSE(client.IsEnabled());
  client.docId = "DOC";
  EXPECT_TRUE(client.IsEnabled());
  client.uci = "U";
  client.cookie = "sid=1";
  client.loginMode = 1;
  client.flags = 0;
  client.ready = true;
  client.status = -1;
  client.lastError = "old";
  client.AddClass(std::make_unique<CTalkClass>());
  // A deleted top-level note leaves its id in the queue, so Reset has something to clear there.
  client.DeleteTalk(client.AddTalk(nullptr, nullptr, "GONE"));
  client.AddTalk(nullptr, nullptr, "KEPT");
  client.RebuildTalkerList();
  EXPECT_EQ(client.Reset(), 1);
  EXPECT_EQ(client.GetMappedCount(), 0);
  EXPECT_EQ(client.GetTalkCount(), 0);
  EXPECT_EQ(client.GetTalkerCount(), 0);
  EXPECT_EQ(client.GetClassCount(), 0);
  EXPECT_TRUE(client.PendingDeletes().isEmpty());
  // Flags return to the value 3, not to 0.
  EXPECT_EQ(client.flags, 3);
  EXPECT_FALSE(client.ready);
  EXPECT_EQ(client.status, 0);
  EXPECT_TRUE(client.lastError.isEmpty());
  // Reset clears the notes, classes and the state of the last request, but keeps the address, uci,
  // cookie and login mode.
  EXPECT_EQ(client.serverUrl, "http://127.0.0.1:1/notes");
  EXPECT_EQ(client.uci, "U");
  EXPECT_EQ(client.cookie, "sid=1");
  EXPECT_EQ(client.loginMode, 1);
}
