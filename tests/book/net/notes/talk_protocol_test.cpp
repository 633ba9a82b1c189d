// The notes client against a real notes server on loopback.
#include <gtest/gtest.h>

#include "notes_server_faults.h"
#include "notes_test_support.h"
#include "support/book/fake_book_prompts.h"

using notes_test::FixedClock;
using notes_test::kim;
using notes_test::LoopbackNotesServer;
using Fault = NotesTestServer::Fault;

namespace {

// The server's second identity beside kim(). Its volume id differs from "V-KIM", which lets
// TwoClientsShareNotes tell the author of a note from the client that pulls it.
NotesTestServer::Talker lee() { return {"V-LEE", "02-00-00-00-00-02", {{"nm", "Lee"}}}; }

std::string param(const std::multimap<std::string, std::string>& params, const std::string& name) {
  const auto found = params.find(name);
  return found == params.end() ? "<none>" : found->second;
}

// Each test gets a fresh loopback server and a client already pointed at it. No class is declared
// and no login made, since the tests differ in exactly these two steps.
class TalkProtocol : public ::testing::Test {
 protected:
  // The server knows both cookies and one account before the first request, but only the scheme of
  // "C1". A test that declares another class has to register its scheme itself.
  TalkProtocol() {
    server.setScheme("C1", notes_test::kSchemeC1);
    server.setCookie("sid=kim", kim());
    server.setCookie("sid=lee", lee());
    server.setAccount("kim", "s3cret&pw", kim());
    client.serverUrl = QString::fromStdString(server.url());
    client.docId = "DOC";
    client.SetPrompts(&prompts);
  }
  // A class without inputs yet, needing login or not.
  CTalkClass* declare(CTalkClient& c, const char* sq = "C1", bool needLogin = false) {
    // The number is set before the move, because afterwards the client owns the class and only the
    // returned pointer reaches it. The inputs stay empty until RequestTalkScheme fills them from
    // the server's reply.
    auto cls = std::make_unique<CTalkClass>(needLogin);
    cls->sq = sq;
    return c.AddClass(std::move(cls));
  }
  // Passes no class, so the note takes the client's first one: call declare() or SetUp() before
  // this. The appearance is there because a top-level note without one does not validate.
  CTalk* noteWithAppearance(CTalkClient& c, const QString& id, const QString& text) {
    CTalk* talk = c.AddTalk(nullptr, nullptr, id);
    talk->SetAppearance(1, notes_test::stickyRecord(1));
    talk->SetContent(text, "memo");
    return talk;
  }

  // Members are destroyed in reverse order. The client therefore goes first, while the prompts it
  // was given, the server and the clock still exist; keep it declared last.
  FixedClock clock;
  LoopbackNotesServer server;
  FakeBookPrompts prompts;
  CTalkClient client;
};

}  // namespace

TEST_F(TalkProtocol, AddressesAndEncodedValues) {
  // Sent raw, the "&" would end the value, and the server would read the id as "a". The test
  // checks both the encoded target and the value the server decodes from it.
  client.docId = "a&b c";
  EXPECT_EQ(client.ReceiveTalks(), 1);
  // An address that already ends in "?" must give the same target as one without it.
  client.serverUrl = QString::fromStdString(server.url() + "?");
  client.ReceiveTalks();
  const std::vector<std::string> targets = server.targetsOf("pull");
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0], "/notes?type=pull&pdfDocId=a%26b%20c");
  EXPECT_EQ(targets[1], targets[0]) << "no second \"?\"";
  EXPECT_EQ(param(server.paramsOf("pull")[0], "pdfDocId"), "a&b c");

  client.docId = "Plain-Doc_1.x~";
  client.ReceiveTalks();
  EXPECT_EQ(server.targetsOf("pull")[2], "/notes?type=pull&pdfDocId=Plain-Doc_1.x~") << "unreserved: as they are";

  // A raw "#" would start a fragment, which is not sent to a server, so the class number would
  // arrive as "x".
  declare(client, "x#1");
  client.RequestTalkScheme(true);
  ASSERT_EQ(server.paramsOf("talkScheme").size(), 1u);
  EXPECT_EQ(param(server.paramsOf("talkScheme")[0], "classSq"), "x#1");
  // RequestUrl only builds the text, so nothing has to listen at this address. It already has a
  // query and ends in "&", so the new parameter follows without another separator.
  client.serverUrl = "http://127.0.0.1:1/p?x=1&";
  EXPECT_EQ(client.RequestUrl("type=push"), "http://127.0.0.1:1/p?x=1&type=push");
}

TEST_F(TalkProtocol, PushRepliesAndDeletions) {
  declare(client);
  ASSERT_EQ(client.RequestTalkScheme(false), 1);
  EXPECT_TRUE(client.ready);
  // All three are top-level notes. Deleting a reply would queue no id, and the queue checked below
  // would stay empty.
  for (const char* id : {"id1", "id2", "id3"}) client.AddTalk(nullptr, nullptr, id);
  client.DeleteTalk(client.FindTalk("id1"));
  client.DeleteTalk(client.FindTalk("id2"));
  client.DeleteTalk(client.FindTalk("id3"));

  // A failed delete keeps its ids; with no notes the send fails with it.
  server.setFault(Fault::kStatus500, "del");
  EXPECT_EQ(client.SendTalks(), 0);
  EXPECT_EQ(client.PendingDeletes(), (QStringList{"id1", "id2", "id3"}));
  EXPECT_EQ(client.status, -1);
  EXPECT_FALSE(client.lastError.isEmpty());

  // With a note the push still runs; the ids stay for the next send.
  CTalk* note = noteWithAppearance(client, "N1", "pushed");
  // The fault is limited to "del", so one send covers both outcomes: the deletion fails and keeps
  // its three ids, while the push reaches the server and decides the result.
  EXPECT_EQ(client.SendTalks(), 1);
  EXPECT_EQ(server.notes("DOC").count("N1"), 1u);
  EXPECT_EQ(client.PendingDeletes().size(), 3);
  // The deletion of this same send had failed, but the push came after it and left its own status.
  EXPECT_EQ(client.status, 0) << "each request starts afresh";

  server.setFault(Fault::kNone, "del");
  // N1 is queued behind the three ids still waiting, so one request carries them all in the order
  // of deletion, joined by "^".
  client.DeleteTalk(note);
  EXPECT_EQ(client.SendTalks(), 1) << "no notes: as good as the deletions";
  EXPECT_TRUE(client.PendingDeletes().isEmpty());
  const auto deletes = server.paramsOf("del");
  EXPECT_EQ(param(deletes.back(), "delTalkId"), "id1^id2^id3^N1");

  // The result attribute is compared without regard to case, but only under the expected root:
  // "success" below <other> counts as a failure. The bare text "OK" is accepted although it is not
  // XML.
  const struct {
    std::string reply;
    int expected;
  } replies[] = {{"<?xml version=\"1.0\"?><dalmori-talk result=\"SUCCESS\"/>", 1},
                 {"<dalmori-talk result=\"fail\"/>", 0},
                 {"<other result=\"success\"/>", 0},
                 {"OK", 1}};
  for (const auto& r : replies) {
    server.setPushReply(r.reply);
    EXPECT_EQ(client.PushTalks(client.BuildTalksXML()), r.expected) << r.reply;
  }
}

TEST_F(TalkProtocol, LoginAndReadiness) {
  declare(client, "C1", true);
  // The scheme itself arrives, hence 1. Readiness is a separate state, which for a class with
  // needLogin also waits for a login.
  EXPECT_EQ(client.RequestTalkScheme(false), 1);
  EXPECT_EQ(client.loginMode, 1);
  EXPECT_FALSE(client.ready) << "not ready before a login";

  // The server has no talker for this cookie. The failure must leave the client not ready and show
  // exactly one message.
  EXPECT_EQ(client.Login(QString("sid=nobody")), -1);
  EXPECT_FALSE(client.ready);
  EXPECT_EQ(prompts.messages.size(), 1u) << "a failed login shows its error";

  // The scheme was read before, so the login is the last missing step and makes the client ready
  // without another scheme request.
  EXPECT_EQ(client.Login(QString("sid=kim")), 1);
  EXPECT_TRUE(client.ready);
  EXPECT_EQ(client.OwnTalker().volumeId, "V-KIM");
  EXPECT_EQ(client.OwnTalker().GetProperty("email"), "kim@example.org");

  // A second class whose scheme reply is empty: 0, not ready.
  CTalkClient two;
  two.serverUrl = client.serverUrl;
  declare(two, "C1");
  declare(two, "C2");
  server.setScheme("C2", "");
  // C1 still gets its scheme, but a single class without one is enough to turn the whole result to
  // 0 and keep the client from being ready.
  EXPECT_EQ(two.RequestTalkScheme(false), 0);
  EXPECT_FALSE(two.ready);
}

TEST_F(TalkProtocol, PasswordStaysHidden) {
  // The password contains "&" on purpose: without encoding the server would receive only "s3cret"
  // and refuse the login.
  EXPECT_EQ(client.LoginWithPassword("kim", "s3cret&pw"), 1);
  ASSERT_EQ(server.paramsOf("login").size(), 1u);
  EXPECT_EQ(param(server.paramsOf("login")[0], "pw"), "s3cret&pw");

  // A reply with an unexpected root gives 0, apart from the -1 of a refused login or an address
  // that cannot be used.
  server.setFault(Fault::kOtherRoot, "login");
  EXPECT_EQ(client.LoginWithPassword("kim", "s3cret&pw"), 0);
  EXPECT_FALSE(client.ready);
  server.setFault(Fault::kNone, "login");

  EXPECT_EQ(client.LoginWithPassword("kim", "wrong-s3cret"), -1);
  // This request cannot be made at all. An error text that quoted the request address would show
  // the password, so both lastError and every prompt are searched for it.
  client.serverUrl = "nowhere:/notes";
  EXPECT_EQ(client.LoginWithPassword("kim", "s3cret"), -1);
  EXPECT_FALSE(client.lastError.isEmpty());
  EXPECT_FALSE(client.lastError.contains("s3cret")) << client.lastError.toStdString();
  // Without this check the loop below would pass on an empty list and prove nothing. "s3cret" is a
  // part of all passwords used here, so one search covers them, even where "&" appears encoded.
  ASSERT_FALSE(prompts.messages.empty());
  for (const QString& message : prompts.messages) EXPECT_FALSE(message.contains("s3cret")) << message.toStdString();
}

TEST_F(TalkProtocol, ServerFaultsChangeNothing) {
  declare(client);
  ASSERT_EQ(client.RequestTalkScheme(false), 1);
  noteWithAppearance(client, "N1", "kept");
  // A marker value: a faulty reply that was partly taken over would overwrite it.
  client.uci = "U";
  // The document holds ids, stamps and texts, so comparing it as a whole catches a change to any
  // of them.
  const std::string before = client.BuildTalksXML();

  for (const notes_test::FaultCase& c : notes_test::kFaultCases) {
    server.setFault(c.fault);
    // Copied anew for each case, so the comparison below shows the effect of this case alone.
    const CTalker own = client.OwnTalker();
    const int result = notes_test::runFaultCase(client, c.op);
    const std::string label = notes_test::faultLabel(c);
    EXPECT_EQ(result, c.expected) << label;
    EXPECT_EQ(client.BuildTalksXML(), before) << label;
    EXPECT_EQ(client.uci, "U") << label;
    EXPECT_EQ(client.GetClass(0)->inputs.size(), 1u) << label;
    EXPECT_EQ(client.OwnTalker().volumeId, own.volumeId) << label;
    // The cases run on one client, so an error from an earlier case could still be around. An
    // empty reply has to produce its own message.
    if (c.fault == Fault::kEmptyBody && (c.op == notes_test::FaultOp::kLogin || c.op == notes_test::FaultOp::kPull)) {
      ASSERT_FALSE(prompts.messages.empty());
      EXPECT_EQ(prompts.messages.back(), "The notes server sent no reply.") << "not an earlier error";
    }
    // With an error status or a cut connection the request itself fails, so status and lastError
    // must say so whatever the operation was.
    if (c.fault == Fault::kStatus500 || c.fault == Fault::kCut) {
      EXPECT_EQ(client.status, -1) << label;
      EXPECT_FALSE(client.lastError.isEmpty()) << label;
    }
  }
  EXPECT_EQ(client.GetMappedCount(), 1);
}

TEST_F(TalkProtocol, TwoClientsShareNotes) {
  // Client 1: the set-up, the scheme, a cookie login, a note with nested replies.
  CXMLDoc declared;
  // The document stays in scope for the whole test, because its nodes sit in setUp, which both
  // clients are set up from.
  const XmlNode document = declared.LoadXML(
      "<setup><TalkClass sq=\"C1\" needLogin=\"Y\"/><login needLogin=\"Y\" loginType=\"cookie\"/></setup>", true);
  TalkSetUp setUp{client.serverUrl,
                  "DOC",
                  "U-7",
                  {document.SelectSingleNode("setup/TalkClass")},
                  document.SelectSingleNode("setup/login")};
  // SetUp returns 0 although the scheme was read, as the one input checked below shows. Here 0
  // means that the login is still to come, not that the set-up failed.
  EXPECT_EQ(client.SetUp(setUp), 0) << "a class that needs login: not ready yet";
  EXPECT_EQ(client.loginMode, 1);
  ASSERT_EQ(client.GetClass(0)->inputs.size(), 1u);
  ASSERT_EQ(client.Login(QString("sid=kim")), 1);
  // Three levels, NOTE, R1 and R1a, so the push and the pull have to carry a reply to a reply and
  // not just direct answers.
  CTalk* note = noteWithAppearance(client, "NOTE", "question");
  CTalk* reply = client.AddTalk(nullptr, note, "R1");
  reply->SetContent("answer", "memo");
  client.AddTalk(nullptr, reply, "R1a")->SetContent("answer to the answer", "memo");
  ASSERT_EQ(client.ValidateTalks(), 1);
  ASSERT_EQ(client.SendTalks(), 1);
  EXPECT_EQ(server.notes("DOC").size(), 3u);

  // Client 2 pulls the tree and its authors, changes the note and pushes it.
  CTalkClient second;
  second.SetPrompts(&prompts);
  second.SetUp(setUp);
  ASSERT_EQ(second.Login(QString("sid=lee")), 1);
  ASSERT_EQ(second.ReceiveTalks(), 1);
  EXPECT_EQ(second.uci, "U-7");
  ASSERT_EQ(second.GetTalkCount(), 1);
  CTalk* pulled = second.GetTalk(0);
  ASSERT_EQ(pulled->GetReplies().size(), 1u);
  EXPECT_EQ(pulled->GetReplies()[0]->GetReplies()[0]->GetContent("memo"), "answer to the answer");
  EXPECT_EQ(pulled->talker->GetProperty("nm"), "Kim");
  EXPECT_EQ(second.GetTalker(0)->volumeId, "V-KIM");
  EXPECT_FALSE(second.IsOwnTalk(pulled));
  // The edit needs a newer stamp than the original: 20150307090503042 becomes 20150307090504042.
  // With equal stamps client 1 would ignore the pulled version.
  FixedClock::advance(1000);
  pulled->SetContent("question, edited", "memo");
  ASSERT_EQ(second.SendTalks(), 1);

  // Client 1 pulls: the note is replaced, the reply it had not sent stays under the new version.
  CTalk* unsent = client.AddTalk(nullptr, note, "UNSENT");
  unsent->SetContent("draft", "memo");
  ASSERT_EQ(client.ReceiveTalks(), 1);
  // Looked up again because the pull put another object in the place of note. The unsent reply, in
  // contrast, must still be the same object, only with a new parent.
  CTalk* replaced = client.FindTalk("NOTE");
  EXPECT_EQ(replaced->GetContent("memo"), "question, edited");
  EXPECT_EQ(client.FindTalk("UNSENT"), unsent);
  EXPECT_EQ(unsent->GetParent(), replaced);
  // R1, which the server knows, and the local UNSENT.
  EXPECT_EQ(replaced->GetReplies().size(), 2u);
  EXPECT_EQ(client.PendingDeletes(), QStringList{"NOTE"}) << "the old version goes before the new is pushed";
}
