// The user's shared-notes set-up: the file read and refused, and the book that applies it at open, taking only the
// document's identity from the document; a note stored in the document, which the open writes into no page, is drawn
// from its own record.
#include "book/net/notes/notes_set_up.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <span>

#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/icon_annots.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/drawing/draw_fixture.h"
#include "engine/core/crypto/base64.h"
#include "engine/core/custom/custom_data_dict.h"
#include "notes_server_faults.h"
#include "notes_test_support.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/fake_book_window.h"

namespace {

// The upper-case form that the client and the book report. The trailer holds lower case, so the
// comparisons with this constant check the conversion too.
constexpr char kFileId[] = "0123456789ABCDEF0123456789ABCDEF";

// Gives the file tests, which have no fixture, a short way to write text from a std::string.
bool writeText(const QString& path, const std::string& text) { return booktest::writeFile(path, text); }

// Two pages whose trailer carries the first file identifier kFileId (in lower case).
std::string identifiedDocument() { return booktest::pagesDocument(2); }

// The same without a file identifier.
std::string anonymousDocument() {
  // The cut runs from "/ID [" through the closing bracket: with the key at 500 and the bracket at
  // 570 it removes 571 - 500 = 71 bytes. It relies on the key being there, since erase throws when
  // rfind finds nothing.
  std::string pdf = booktest::pagesDocument(2);
  const std::size_t id = pdf.rfind("/ID [");
  pdf.erase(id, pdf.find(']', id) + 1 - id);
  return pdf;
}

// The span only views the bytes of the local record, which lives until the encoded copy has been
// made.
std::string appearance(int page) {
  const std::string record = notes_test::stickyRecord(page);
  return base64Encode(std::span(reinterpret_cast<const std::uint8_t*>(record.data()), record.size()));
}

// A stored "Talk" record of one note on page 2 under the identity; extra goes into the root.
std::string storedTalks(const std::string& docId, const std::string& uci, const std::string& extra = "") {
  // The arguments are pasted in without escaping, so they must already be valid XML text. An empty
  // docId still writes its element, which makes a record that exists but has no id. The extra
  // elements stand beside Identity, directly under the root.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Talks><Identity><docId>" + docId + "</docId><uci>" + uci +
         "</uci></Identity>" + extra +
         "<Talk talkId=\"STORED\" upperTalkId=\"\" classSq=\"\" tstamp=\"20200101000000000\"><appearance page=\"2\">" +
         appearance(2) + "</appearance></Talk></Talks>";
}

// Puts the block, and a marked pointer to it, in front of the last "startxref". With that word at
// byte 900 and a block of 300 bytes, the pointer reads "%%Talk:900,300". Bytes before the
// insertion keep their offsets, so the address after "startxref" still holds.
std::string withAppendedTalks(const std::string& pdf, const std::string& block) {
  const std::size_t tail = pdf.rfind("startxref");
  std::string file = pdf.substr(0, tail);
  const std::size_t at = file.size();
  // The pointer counts the block alone, without the newline that follows it, and at is taken
  // before the block is added.
  file += block + "\n" + std::string(CCustomDataDict::kBeginMarker) + "\r\n%%Talk:" + std::to_string(at) + "," +
          std::to_string(block.size()) + "\n" + std::string(CCustomDataDict::kEndMarker) + "\n" + pdf.substr(tail);
  return file;
}

// The one input defined here is the sign that a scheme was fetched, because the set-up file names
// the class without any inputs.
const std::string kSchemeNote =
    "<?xml version=\"1.0\"?><TalkClass sq=\"NOTE\" nm=\"Note\"><details>"
    "<detail sq=\"1\" elementNm=\"note\" size=\"1000\"/></details></TalkClass>";

// The defaults give one class and no login. The server text goes in unescaped, so an ampersand has
// to be written as an entity by the caller.
std::string setUpFile(const std::string& server, const std::string& classes = "<TalkClass sq=\"NOTE\" nm=\"Note\"/>",
                      const std::string& login = "<login needLogin=\"N\" loginType=\"cookie\"/>") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<notes>\n  <server>" + server + "</server>\n  " + classes +
         "\n  " + login + "\n</notes>\n";
}

// The program's source of the set-up for the test's time, and none again afterwards.
class SetUpSource {
 public:
  // The path is remembered here and read when a document is opened, which is why the tests may
  // write, remove or replace the file after making this object.
  SetUpSource(const QString& path, const QString& cookie) { SetNotesSetUpSource(path, cookie); }
  // Runs on an early return from a failed ASSERT too, so the path and cookie don't reach the next
  // test.
  ~SetUpSource() { SetNotesSetUpSource({}, {}); }
};

// Each test gets a new book, a server that records its requests, and a path for a set-up file that
// doesn't exist until the test writes it. A test normally makes a SetUpSource, writes the file,
// opens a document and then looks at the client, the prompts and the server's requests.
class NotesSetUpBook : public ::testing::Test {
 protected:
  void SetUp() override {
    // Opening a document asks for the class scheme, so the server must know it before the first
    // OpenFile.
    server.setScheme("NOTE", kSchemeNote);
    book = CPDFBook::Create(nullptr);
    // The book gets plain addresses of the fixture's members, which therefore have to outlive it.
    book->SetPrompts(&prompts);
    book->GetView()->SetWindow(&window);
    setUpPath = surroundings.path("notes.xml");
  }
  // The book goes first, while the window, prompts and server are still alive.
  void TearDown() override { book.reset(); }

  QString document(const std::string& bytes, const QString& name = "doc.pdf") {
    const QString path = surroundings.path(name);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_TRUE(booktest::writeFile(path, bytes));
    return path;
  }
  std::string url() const { return server.url(); }

  notes_test::LoopbackNotesServer server;
  booktest::BookSurroundings surroundings;
  FakeBookWindow window;
  FakeBookPrompts prompts;
  // Declared after the objects it uses: members are destroyed in reverse order, so it would go
  // before them even without TearDown.
  std::unique_ptr<CPDFBook> book;
  QString setUpPath;
};

}  // namespace

//----- The file

TEST(NotesSetUpFile, ReadsTheServerTheClassesAndTheLoginSettings) {
  booktest::BookSurroundings surroundings;
  const QString path = surroundings.path("notes.xml");
  // The address has blanks around it and an escaped ampersand, so the test covers trimming and
  // unescaping together. The second class has no nm, which is allowed; a missing sq is not.
  ASSERT_TRUE(writeText(path, setUpFile(" http://127.0.0.1:9/notes?x=1&amp; ",
                                        "<TalkClass sq=\"A\" nm=\"First\"/><TalkClass sq=\"B\" needLogin=\"Y\"/>",
                                        "<login needLogin=\"Y\" loginType=\"IDPW\"/>")));
  const NotesSetUp setUp = NotesSetUp::Read(path);
  ASSERT_TRUE(setUp.IsRead());
  EXPECT_FALSE(setUp.IsRefused());
  EXPECT_EQ(setUp.ServerUrl(), "http://127.0.0.1:9/notes?x=1&") << "the address trimmed";
  ASSERT_EQ(setUp.Classes().size(), 2u);
  EXPECT_EQ(setUp.Classes()[1].Attribute("sq"), "B");
  ASSERT_TRUE(setUp.LoginSettings());

  // For joins the file's settings with an identity from elsewhere, since the file itself names no
  // document. The result goes through a real client to show that the settings arrive there.
  const TalkSetUp talk = setUp.For("DOC", "UCI");
  EXPECT_EQ(talk.serverUrl, setUp.ServerUrl());
  EXPECT_EQ(talk.docId, "DOC");
  EXPECT_EQ(talk.uci, "UCI");
  CTalkClient client;
  client.SetUp(talk);
  ASSERT_EQ(client.GetClassCount(), 2);
  EXPECT_EQ(client.GetClass(0)->nm, "First");
  EXPECT_FALSE(client.GetClass(0)->needLogin);
  EXPECT_TRUE(client.GetClass(1)->needLogin);
  // Mode 2 stands for needLogin "Y" with "IDPW". The book tests below get 1 for "Y" with "cookie"
  // and 0 for needLogin "N".
  EXPECT_EQ(client.loginMode, 2) << "the login element read in the set-up order";
  EXPECT_TRUE(client.IsEnabled());
}

TEST(NotesSetUpFile, WithoutLoginElementOrClassesIsStillASetUp) {
  booktest::BookSurroundings surroundings;
  const QString path = surroundings.path("notes.xml");
  // The server element is the one required part of the file.
  ASSERT_TRUE(writeText(path, "<notes><server>https://notes.example/talk</server></notes>"));
  const NotesSetUp setUp = NotesSetUp::Read(path);
  ASSERT_TRUE(setUp.IsRead());
  EXPECT_TRUE(setUp.Classes().empty());
  EXPECT_FALSE(setUp.LoginSettings());
}

TEST(NotesSetUpFile, AMissingFileIsNoSetUpAndNoRefusal) {
  booktest::BookSurroundings surroundings;
  // There are three outcomes: read, refused, and neither. A missing file is the third, so a user
  // without a set-up is not told of an error; an empty path is likewise not read.
  const NotesSetUp setUp = NotesSetUp::Read(surroundings.path("nothing.xml"));
  EXPECT_FALSE(setUp.IsRead());
  EXPECT_FALSE(setUp.IsRefused());
  EXPECT_FALSE(NotesSetUp::Read({}).IsRead());
}

TEST(NotesSetUpFile, RefusesAMalformedFileNamingItsLine) {
  struct Case {
    std::string text;
    // Counted from 1, and expected both in ErrorLine and in the message for the user.
    int line;
    // A part of the reason, not the whole text, so the wording around it may change.
    QString reasonHas;
  };
  const std::vector<Case> cases = {
      // The parser's own line: where it found the document cut short.
      {"<notes>\n  <server>http://127.0.0.1:1/n</server>\n  <TalkClass sq=\"A\">\n</notes>\n", 5, "XML"},
      {"<notes>\n  <server>http://a/?a=1&b=2</server>\n</notes>\n", 2, "XML"},
      {"", 1, "XML"},
      {"<notes>\n  <TalkClass sq=\"A\"/>\n</notes>", 1, "no notes server"},
      {"<notes>\n\n  <server> </server>\n</notes>", 3, "no notes server"},
      {"<notes>\n  <server>http://a/</server>\n  <server>http://b/</server>\n</notes>", 3, "more than one server"},
      {"<notes>\n  <server>file:///etc/passwd</server>\n</notes>", 2, "file:///etc/passwd"},
      {"<notes>\n  <server>notes.example</server>\n</notes>", 2, "not an http or https address"},
      {"<notes>\n  <server>http://a/</server>\n  <TalkClass nm=\"no sq\"/>\n</notes>", 3, "no sq"},
      {"<notes>\n  <server>http://a/</server>\n  <login/>\n  <login/>\n</notes>", 4, "more than one login"},
      {"<notes>\n  <server>http://a/</server>\n  <sever>http://b/</sever>\n</notes>", 3, "sever"},
  };
  booktest::BookSurroundings surroundings;
  // The path is the user's own text: the placeholders in it stay as they are and take neither the line nor the
  // reason.
  const QString path = surroundings.path("notes %2 %3.xml");
  // Every case overwrites the same file, so Read must take the text afresh each time.
  for (const Case& c : cases) {
    ASSERT_TRUE(writeText(path, c.text));
    const NotesSetUp setUp = NotesSetUp::Read(path);
    EXPECT_FALSE(setUp.IsRead()) << c.text;
    ASSERT_TRUE(setUp.IsRefused()) << c.text;
    EXPECT_EQ(setUp.ErrorLine(), c.line) << c.text;
    EXPECT_TRUE(setUp.Reason().contains(c.reasonHas)) << c.text << " gives " << setUp.Reason().toStdString();
    // A refusal is complete: even where a valid server or class stood before the fault, as with
    // the doubled server, none of it is handed out.
    EXPECT_TRUE(setUp.ServerUrl().isEmpty()) << c.text;
    EXPECT_TRUE(setUp.Classes().empty()) << c.text;
    const QString message = setUp.RefusalMessage();
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("line %1").arg(c.line))) << message.toStdString();
  }
}

TEST(NotesSetUpFile, AnUnreadableFileIsRefused) {
  // The superuser isn't held back by permission bits, so the file could still be read and the test
  // would fail for no good reason.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  booktest::BookSurroundings surroundings;
  const QString path = surroundings.path("notes.xml");
  ASSERT_TRUE(writeText(path, setUpFile("http://a/")));
  QFile::setPermissions(path, QFileDevice::WriteOwner);
  const NotesSetUp setUp = NotesSetUp::Read(path);
  EXPECT_TRUE(setUp.IsRefused());
  EXPECT_EQ(setUp.ErrorLine(), 1);
}

//----- The identity

TEST(NotesIdentityRules, TheStoredRecordsIdentityElseTheFileIdentifier) {
  // The document id and uci are chosen as a pair, either both from the record or both from the
  // file identifier.
  const NotesIdentity stored = ChooseNotesIdentity(storedTalks("STORED-ID", "U-9"), "FILEID");
  EXPECT_EQ(stored.docId, "STORED-ID");
  EXPECT_EQ(stored.uci, "U-9");
  EXPECT_FALSE(stored.storedWithoutId);

  const NotesIdentity none = ChooseNotesIdentity({}, "FILEID");
  EXPECT_EQ(none.docId, "FILEID");
  EXPECT_EQ(none.uci, "FILEID");
  EXPECT_FALSE(none.storedWithoutId);

  // The stored "U-1" is dropped along with the empty id, so the two never come from different
  // sources. The flag tells this case from the one above, where no record exists at all.
  const NotesIdentity empty = ChooseNotesIdentity(storedTalks("", "U-1"), "FILEID");
  EXPECT_EQ(empty.docId, "FILEID");
  EXPECT_EQ(empty.uci, "FILEID");
  EXPECT_TRUE(empty.storedWithoutId);

  // An id counts only under the expected root, and text that can't be parsed falls back in the
  // same way instead of failing.
  EXPECT_EQ(ChooseNotesIdentity("<Other><Identity><docId>X</docId></Identity></Other>", "F").docId, "F");
  EXPECT_EQ(ChooseNotesIdentity("not xml", "F").docId, "F");
}

//----- The book

TEST_F(NotesSetUpBook, WithoutASetUpFileNothingChanges) {
  // The source names a path at which this test never writes a file.
  const SetUpSource source(setUpPath, "abc");
  // The record has neither id nor uci, and the client's id stays empty as well; the stored note
  // must be merged all the same.
  ASSERT_NE(book->OpenFile(document(withAppendedTalks(identifiedDocument(), storedTalks("", "")))), 0);
  CTalkClient& client = *book->GetTalkClient();
  EXPECT_FALSE(client.IsEnabled());
  EXPECT_TRUE(client.serverUrl.isEmpty());
  EXPECT_TRUE(client.docId.isEmpty());
  EXPECT_EQ(book->GetDocumentName(), kFileId) << "the painting store's key, as before";
  EXPECT_EQ(client.GetTalkCount(), 1) << "the stored note is merged as before";
  EXPECT_EQ(book->GetAnnotManager()->GetCount(), 1);
  EXPECT_TRUE(book->GetNotesLoginCookie().isEmpty()) << "the login cookie has no server to go to";
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(NotesSetUpBook, WithoutASourceTheClientIsLeftAlone) {
  // A valid file lies at the path, but no SetUpSource names it, so its presence alone must have no
  // effect.
  ASSERT_TRUE(writeText(setUpPath, setUpFile(url())));
  ASSERT_NE(book->OpenFile(document(identifiedDocument())), 0);
  EXPECT_FALSE(book->GetTalkClient()->IsEnabled()) << "tests and tools name no set-up file";
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(NotesSetUpBook, ASetUpFileGivesTheServerClassesAndTheFileIdentifier) {
  const SetUpSource source(setUpPath, "abc");
  // Written after the source was made: the file is looked up at open.
  ASSERT_TRUE(writeText(setUpPath, setUpFile(url())));
  ASSERT_NE(book->OpenFile(document(identifiedDocument())), 0);
  CTalkClient& client = *book->GetTalkClient();
  EXPECT_TRUE(client.IsEnabled());
  EXPECT_EQ(client.serverUrl, QString::fromStdString(url()));
  EXPECT_EQ(client.docId, kFileId);
  EXPECT_EQ(client.uci, kFileId);
  ASSERT_EQ(client.GetClassCount(), 1);
  EXPECT_EQ(client.GetClass(0)->sq, "NOTE");
  EXPECT_EQ(client.GetClass(0)->inputs.size(), 1u) << "the class scheme was asked for at open";
  EXPECT_TRUE(client.ready) << "no login needed";
  EXPECT_EQ(server.paramsOf("talkScheme").size(), 1u);
  EXPECT_EQ(book->GetDocumentName(), kFileId);
  EXPECT_EQ(book->GetNotesLoginCookie(), "abc") << "kept for the login at the set-up's server";
  EXPECT_TRUE(book->GetCookie().isEmpty()) << "a local document has no cookie of its own";
  EXPECT_TRUE(prompts.messages.empty());

  // A second copy of the same document meets the same notes on the server.
  client.AddTalk(nullptr, nullptr, "SENT")->SetAppearance(1, notes_test::stickyRecord(1));
  // The result is the number of notes sent, here the one just added.
  ASSERT_EQ(client.SendTalks(), 1);
  // This book borrows the fixture's prompts and, as a local, is destroyed before them.
  std::unique_ptr<CPDFBook> second = CPDFBook::Create(nullptr);
  second->SetPrompts(&prompts);
  // The same bytes under another name carry the same file identifier, hence the same docId, and
  // that is what makes the server hand over the first book's note.
  ASSERT_NE(second->OpenFile(document(identifiedDocument(), "copy.pdf")), 0);
  ASSERT_EQ(second->GetTalkClient()->ReceiveTalks(), 1);
  EXPECT_NE(second->GetTalkClient()->FindTalk("SENT"), nullptr);
}

TEST_F(NotesSetUpBook, TheStoredRecordGivesOnlyTheIdentity) {
  // A second live server rather than a dead address: a request that went to it by mistake would be
  // recorded and could be checked.
  notes_test::LoopbackNotesServer decoy;
  // The class is known here so that a client which wrongly took it from the document would find
  // its scheme.
  decoy.setScheme("EVIL", kSchemeNote);
  const SetUpSource source(setUpPath, "abc");
  ASSERT_TRUE(writeText(setUpPath, setUpFile(url())));
  // These are the elements that a set-up is made of, placed in the stored record under two
  // spellings of the server. Had they been taken, the class would be "EVIL" and the login mode 1.
  const std::string extra = "<server>" + decoy.url() + "</server><serverUrl>" + decoy.url() +
                            "</serverUrl><TalkClass sq=\"EVIL\" needLogin=\"Y\"/>"
                            "<login needLogin=\"Y\" loginType=\"cookie\"/>";
  ASSERT_NE(book->OpenFile(document(withAppendedTalks(identifiedDocument(), storedTalks("STORED-ID", "U-9", extra)))),
            0);
  CTalkClient& client = *book->GetTalkClient();
  EXPECT_EQ(client.serverUrl, QString::fromStdString(url()));
  ASSERT_EQ(client.GetClassCount(), 1);
  EXPECT_EQ(client.GetClass(0)->sq, "NOTE");
  EXPECT_EQ(client.loginMode, 0);
  EXPECT_EQ(client.docId, "STORED-ID");
  EXPECT_EQ(client.uci, "U-9");
  EXPECT_EQ(book->GetDocumentName(), "STORED-ID") << "the notes client's id first";
  EXPECT_EQ(client.GetTalkCount(), 1) << "the stored note still shows";
  EXPECT_EQ(book->GetAnnotManager()->GetCount(), 1);
  // The login is refused, but its request has been recorded by then, which is all that the cookie
  // check below needs.
  ASSERT_EQ(client.Login(book->GetNotesLoginCookie()), -1) << "the loopback server knows no cookie here";
  EXPECT_TRUE(decoy.requests().empty()) << "nothing, and no cookie, goes to the document's address";
  // Calling back on an empty list is undefined, so the test has to stop here if there was no
  // request.
  ASSERT_FALSE(server.requests().empty());
  const std::string cookie = server.requests().back().header("Cookie");
  EXPECT_NE(cookie.find("abc="), std::string::npos) << "the cookie table's form of a bare name: " << cookie;
}

TEST_F(NotesSetUpBook, ARecordStoredWithoutIdStillShowsItsNotes) {
  const SetUpSource source(setUpPath, {});
  ASSERT_TRUE(writeText(setUpPath, setUpFile(url())));
  // The record's uci "old" differs from the identity that the client ends up with, and its note
  // must not be dropped for that.
  ASSERT_NE(book->OpenFile(document(withAppendedTalks(identifiedDocument(), storedTalks("", "old")))), 0);
  CTalkClient& client = *book->GetTalkClient();
  EXPECT_EQ(client.docId, kFileId);
  EXPECT_EQ(client.uci, kFileId);
  ASSERT_EQ(client.GetTalkCount(), 1);
  EXPECT_EQ(client.GetTalk(0)->talkId, "STORED");
  ASSERT_EQ(book->GetAnnotManager()->GetCount(), 1);
  // The page comes from the stored record, which places its note on page 2.
  EXPECT_EQ(book->GetAnnotManager()->GetAt(0)->page, 2);
  EXPECT_TRUE(book->GetNotesLoginCookie().isEmpty());
}

TEST_F(NotesSetUpBook, AStoredRecordOfAnotherIdIsTheDocumentsIdentity) {
  const SetUpSource source(setUpPath, {});
  ASSERT_TRUE(writeText(setUpPath, setUpFile(url())));
  // The record has an id but an empty uci, and the id alone is enough to make it the identity.
  ASSERT_NE(book->OpenFile(document(withAppendedTalks(anonymousDocument(), storedTalks("ELSEWHERE", "")))), 0);
  EXPECT_EQ(book->GetTalkClient()->docId, "ELSEWHERE") << "a document without file identifier keeps its stored id";
  EXPECT_EQ(book->GetTalkClient()->GetTalkCount(), 1);
}

TEST_F(NotesSetUpBook, ADocumentWithoutIdentityStaysOff) {
  const SetUpSource source(setUpPath, "abc");
  ASSERT_TRUE(writeText(setUpPath, setUpFile(url())));
  // A server and a class are set up here, so the missing document id is what keeps the client off.
  ASSERT_NE(book->OpenFile(document(anonymousDocument())), 0);
  EXPECT_FALSE(book->GetTalkClient()->IsEnabled()) << "no stored id and no file identifier: no document id";
  EXPECT_TRUE(book->GetDocumentName().isEmpty());
}

TEST_F(NotesSetUpBook, ARefusedSetUpIsToldAndLeavesTheCommandsOff) {
  const SetUpSource source(setUpPath, "abc");
  ASSERT_TRUE(writeText(setUpPath, "<notes>\n  <server>" + url() + "</server>\n  <TalkClass/>\n</notes>\n"));
  ASSERT_NE(book->OpenFile(document(withAppendedTalks(identifiedDocument(), storedTalks("", "")))), 0);
  CTalkClient& client = *book->GetTalkClient();
  EXPECT_FALSE(client.IsEnabled());
  EXPECT_EQ(client.GetClassCount(), 0);
  EXPECT_EQ(book->GetDocumentName(), kFileId);
  EXPECT_TRUE(book->GetNotesLoginCookie().isEmpty());
  EXPECT_EQ(client.GetTalkCount(), 1) << "the stored note is merged as without a set-up";
  // Opening tells the user once, and the ASSERT guards the index used below.
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].contains(setUpPath));
  EXPECT_TRUE(prompts.messages[0].contains("line 3"));
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(NotesSetUpBook, TheNextDocumentIsSetUpAfreshOrNotAtAll) {
  const SetUpSource source(setUpPath, "abc");
  // The first set-up asks for a login so that a mode left over from it would show after the next
  // open.
  ASSERT_TRUE(writeText(setUpPath,
                        setUpFile(url(), "<TalkClass sq=\"NOTE\"/>", "<login needLogin=\"Y\" loginType=\"cookie\"/>")));
  ASSERT_NE(book->OpenFile(document(identifiedDocument())), 0);
  EXPECT_EQ(book->GetTalkClient()->loginMode, 1);
  ASSERT_TRUE(QFile::remove(setUpPath));
  // The same book opens the next document without CloseDocument in between, so the open itself
  // must clear the old server, login mode and cookie.
  ASSERT_NE(book->OpenFile(document(identifiedDocument(), "next.pdf")), 0);
  CTalkClient& client = *book->GetTalkClient();
  EXPECT_FALSE(client.IsEnabled());
  EXPECT_EQ(client.loginMode, 0);
  EXPECT_TRUE(client.serverUrl.isEmpty());
  EXPECT_TRUE(book->GetNotesLoginCookie().isEmpty());
  EXPECT_EQ(book->GetDocumentName(), kFileId);

  // The default login element says "N", so a 1 here could only come from the first set-up.
  ASSERT_TRUE(writeText(setUpPath, setUpFile(url())));
  ASSERT_NE(book->OpenFile(document(identifiedDocument(), "third.pdf")), 0);
  EXPECT_EQ(book->GetTalkClient()->loginMode, 0) << "the login settings of this set-up alone";
  // Closing switches the client off although the set-up file is still there.
  book->CloseDocument();
  EXPECT_FALSE(book->GetTalkClient()->IsEnabled());
}

//----- A stored note without an entry, drawn from its own record

namespace {

// A yellow sticky note's record, as the program writes it, whose icon hangs from (400, 700) on page 1.
std::string yellowNoteRecord() {
  // The box is left, bottom, right, top with y pointing up: the 24 by 24 icon hangs from 700 down
  // to 676 and reaches from 400 to 424.
  return "<Annotation type=\"2\" version=\"3\" page=\"1\" bbox=\"400,676,424,700\" color=\"255,255,0\" "
         "opacity=\"100\"><Author>Stored Author</Author><StickyNote x=\"400\" y=\"700\">"
         "<Icon sq=\"0\" hotspotX=\"0\" hotspotY=\"0\" w=\"24\" h=\"24\"/></StickyNote></Annotation>";
}

// Differs from storedTalks in that the caller gives the annotation record itself, so a test
// decides the colour, the box and the icon. The note is on page 1 and has a class.
std::string storedNote(const std::string& record) {
  const std::string encoded =
      base64Encode(std::span(reinterpret_cast<const std::uint8_t*>(record.data()), record.size()));
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Talks><Identity><docId>STORED-ID</docId><uci>U</uci>"
         "</Identity><Talk talkId=\"STORED-NOTE\" upperTalkId=\"\" classSq=\"NOTE\" tstamp=\"20200101000000000\">"
         "<appearance page=\"1\">" +
         encoded + "</appearance></Talk></Talks>";
}

// The book's paint of its pages with the objects drawn over them, as the annotation layer draws them.
QImage paintWithObjects(drawtest::DrawnBook& drawn) {
  // Paint gives the pages alone; the notes are then drawn onto that same image, so a difference
  // between the two comes from the objects.
  CPDFBook& book = drawn.book();
  QImage shown = drawn.Paint();
  CVeltoAnnotManager& manager = *book.GetAnnotManager();
  QPainter painter(&shown);
  manager.DrawShown(book.GetAnnotationContext(), manager.ShownOnPages(1, book.GetPageCount()), painter);
  return shown;
}

// How many pixels inside the box are near the colour.
int pixelsLike(const QImage& image, const QRect& box, QColor colour) {
  // The box is clipped to the image, because pixelColor must not be given a point outside it; a
  // box wholly outside counts 0. QRect's bottom and right are the last pixels inside, hence the <=
  // in both loops.
  int count = 0;
  for (int y = std::max(box.top(), 0); y <= std::min(box.bottom(), image.height() - 1); ++y) {
    for (int x = std::max(box.left(), 0); x <= std::min(box.right(), image.width() - 1); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Each channel must be less than 40 off, which lets softened edges count: for yellow, (230,
      // 220, 30) matches and (215, 255, 0) does not.
      if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
          std::abs(c.blue() - colour.blue()) < 40) {
        ++count;
      }
    }
  }
  return count;
}

}  // namespace

TEST_F(NotesSetUpBook, AStoredNoteWithoutEntryIsDrawnAtItsPlaceFromItsRecord) {
  const SetUpSource source(setUpPath, {});
  ASSERT_TRUE(writeText(setUpPath, setUpFile(url())));
  const std::string pages = drawtest::MarkedPages(drawtest::Uniform(2, 612, 792));
  // DrawnBook has a book of its own, and the fixture's stays unopened. The set-up still reaches
  // it, because SetNotesSetUpSource isn't tied to one book.
  drawtest::DrawnBook drawn(withAppendedTalks(pages, storedNote(yellowNoteRecord())), 1, 100);
  CPDFBook& b = drawn.book();
  ASSERT_EQ(b.GetTalkClient()->docId, "STORED-ID");
  CVeltoAnnotManager& manager = *b.GetAnnotManager();
  ASSERT_EQ(manager.GetCount(), 1);
  CVeltoAnnotation& note = *manager.GetAt(0);
  EXPECT_EQ(note.objectNumber, 0u) << "opening writes no entry of its own";
  EXPECT_FALSE(b.IsModified());

  // The place is in window pixels, the same coordinates as the painted image, so it can serve as
  // the box to count in.
  const QRect place = note.WindowRect(b.GetAnnotationContext());
  ASSERT_FALSE(place.isEmpty());
  // The count before the objects are drawn must be 0, or the yellow found later would prove
  // nothing.
  const QImage bare = drawn.Paint();
  EXPECT_EQ(pixelsLike(bare, place, QColor(255, 255, 0)), 0) << "the page itself holds no note";
  const QImage shown = paintWithObjects(drawn);
  // An eighth of the area is asked for, as the icon needn't fill its box: a place of 24 by 24
  // needs more than 576 / 8 = 72 pixels.
  const int yellow = pixelsLike(shown, place, QColor(255, 255, 0));
  EXPECT_GT(yellow, place.width() * place.height() / 8) << "the note's icon, in its colour, at its place";
  EXPECT_EQ(pixelsLike(shown, place.translated(0, place.height() * 3), QColor(255, 255, 0)), 0) << "and nowhere else";

  // A change of the object shows at the next paint: the appearance follows the object, not a cached image.
  note.color = 0xFF0000;  // blue, red in the low byte
  // No release comes before this paint, so the new colour has to show without one.
  const QImage changed = paintWithObjects(drawn);
  EXPECT_EQ(pixelsLike(changed, place, QColor(255, 255, 0)), 0);
  EXPECT_GT(pixelsLike(changed, place, QColor(0, 0, 255)), place.width() * place.height() / 8);
  // Frees what the note holds for drawing; the next paint has to build it again from the object,
  // still in blue.
  note.ReleaseAppearance(&b.GetAnnotationContext());
  EXPECT_GT(pixelsLike(paintWithObjects(drawn), place, QColor(0, 0, 255)), 0) << "drawn afresh after a release";

  // Nothing of this went into the document: its pages still have no annotations, and a save writes none.
  EXPECT_FALSE(b.IsModified());
  // The save goes to a new file whose raw bytes are searched for the subtype that PDF gives to
  // sticky notes.
  const QString copy = drawn.surroundings().path("copy.pdf");
  ASSERT_NE(b.SaveAs(copy), 0);
  EXPECT_EQ(booktest::readFile(copy).find("/Subtype /Text"), std::string::npos) << "no entry written for the note";
}

TEST_F(NotesSetUpBook, AStoredNoteRecordWithoutItsNoteElementStandsAtItsBox) {
  const SetUpSource source(setUpPath, {});
  ASSERT_TRUE(writeText(setUpPath, setUpFile(url())));
  // Without a StickyNote element there is no anchor and no icon size, so both come from the box
  // 400,700,420,720: the anchor is its left and top, (400, 720), and the icon is 420 - 400 = 20
  // wide and 720 - 700 = 20 high.
  const std::string record =
      "<Annotation type=\"2\" version=\"3\" page=\"1\" bbox=\"400,700,420,720\" color=\"255,0,0\" "
      "opacity=\"100\"><Author>Stored Author</Author></Annotation>";
  const std::string pages = drawtest::MarkedPages(drawtest::Uniform(2, 612, 792));
  drawtest::DrawnBook drawn(withAppendedTalks(pages, storedNote(record)), 1, 100);
  CVeltoAnnotManager& manager = *drawn.book().GetAnnotManager();
  ASSERT_EQ(manager.GetCount(), 1);
  // The cast isn't checked at run time and relies on type "2" in the record giving a sticky note.
  const auto& note = static_cast<const CVeltoStickyNoteAnnot&>(*manager.GetAt(0));
  EXPECT_EQ(note.anchorX, 400);
  EXPECT_EQ(note.anchorY, 720);
  EXPECT_EQ(note.iconWidth, 20);
  EXPECT_EQ(note.iconHeight, 20);
  const QRect place = manager.GetAt(0)->WindowRect(drawn.book().GetAnnotationContext());
  // The values taken from the box must also be enough to draw the icon, in the record's red.
  EXPECT_GT(pixelsLike(paintWithObjects(drawn), place, QColor(255, 0, 0)), place.width() * place.height() / 8);
}
