// The book's notes: the client made with the book, the notes stored in the file at open, the reset at close.
#include <gtest/gtest.h>

#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/facade/pdf_book.h"
#include "engine/core/crypto/base64.h"
#include "engine/core/custom/custom_data_dict.h"
#include "notes_server_faults.h"
#include "notes_test_support.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/fake_book_window.h"

namespace {

// The record is binary-safe in base64, so it can sit as plain text inside the appearance element
// of a stored note.
std::string appearance(int page) {
  const std::string record = notes_test::stickyRecord(page);
  return base64Encode(std::span(reinterpret_cast<const std::uint8_t*>(record.data()), record.size()));
}

// A "Talk" block with two top-level notes and a reply, for the document id "" (a book without a notes set-up).
std::string storedTalks() {
  // The empty docId matches a client whose own document id is empty, as it is for a book opened
  // without further set-up.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Talks><Identity><docId/><uci/></Identity>";
  xml += "<Talk talkId=\"FIRST\" upperTalkId=\"\" classSq=\"\" tstamp=\"20200101000000000\"><appearance page=\"1\">" +
         appearance(1) + "</appearance></Talk>";
  // The upper id ties the reply to FIRST, and it has no appearance. It therefore counts as a
  // mapped note but gets no object on a page: three notes, two objects.
  xml += "<Talk talkId=\"REPLY\" upperTalkId=\"FIRST\" classSq=\"\" tstamp=\"20200101000000000\"/>";
  xml += "<Talk talkId=\"SECOND\" upperTalkId=\"\" classSq=\"\" tstamp=\"20200101000000000\"><appearance page=\"2\">" +
         appearance(2) + "</appearance></Talk>";
  return xml + "</Talks>";
}

// Puts the block just before the last "startxref", so everything ahead of it keeps its offset and
// the cross-reference table stays valid. The marker line records where the block starts and how
// long it is: a 50-byte block inserted at offset 900 is listed as "%%Talk:900,50". The PDF must
// contain "startxref", since otherwise the second substr throws.
std::string withAppendedBlock(const std::string& pdf, const std::string& name, const std::string& block) {
  const std::size_t tail = pdf.rfind("startxref");
  std::string file = pdf.substr(0, tail);
  const std::size_t at = file.size();
  file += block + "\n" + std::string(CCustomDataDict::kBeginMarker) + "\r\n%%" + name + ":" + std::to_string(at) + "," +
          std::to_string(block.size()) + "\n" + std::string(CCustomDataDict::kEndMarker) + "\n" + pdf.substr(tail);
  return file;
}

}  // namespace

TEST(BookTalks, StoredNotesBecomeObjectsAtOpenAndGoAtClose) {
  booktest::BookSurroundings surroundings;
  // Declared before the book because locals are destroyed in reverse order: the window is handed
  // over by pointer and has to outlive the book.
  FakeBookWindow window;
  std::unique_ptr<CPDFBook> book = CPDFBook::Create(nullptr);
  CTalkClient* client = book->GetTalkClient();
  ASSERT_NE(client, nullptr);
  CVeltoAnnotManager& manager = *book->GetAnnotManager();
  EXPECT_EQ(manager.GetTalkClient(), client);
  EXPECT_EQ(manager.defaultAuthor, client->OwnTalker().GetProperty("nm"));
  ASSERT_NE(book->GetAnnotList()->GetAuthor(), nullptr);

  const QString path = surroundings.path("notes.pdf");
  ASSERT_TRUE(booktest::writeFile(path, withAppendedBlock(booktest::pagesDocument(2), "Talk", storedTalks())));
  book->GetView()->SetWindow(&window);
  ASSERT_NE(book->OpenFile(path), 0);

  // The talk count covers top-level notes only, while the mapped count includes the reply.
  EXPECT_EQ(client->GetTalkCount(), 2);
  EXPECT_EQ(client->GetMappedCount(), 3);
  ASSERT_EQ(manager.GetCount(), 2);
  EXPECT_EQ(manager.GetAt(0)->name, "FIRST");
  EXPECT_EQ(manager.GetAt(0)->page, 1);
  EXPECT_EQ(manager.GetAt(1)->name, "SECOND");
  EXPECT_EQ(manager.FindByName(client->FindTalk("REPLY")), manager.GetAt(0)) << "a reply finds its root's object";
  // Opening a file makes objects for display only. No annotation entries are written, so the book
  // must not count as modified either.
  EXPECT_EQ(book->GetAnnotList()->CountAllAnnots(), 0) << "not written into the document";
  EXPECT_FALSE(book->IsModified());

  book->CloseDocument();
  // The client belongs to the book and lives on after the document closes, so notes left in it
  // would leak into the next file opened.
  EXPECT_EQ(client->GetMappedCount(), 0);
  EXPECT_EQ(client->GetTalkCount(), 0);
  EXPECT_EQ(manager.GetCount(), 0);
}

// Runs each fault case against one open book and checks that a failed request changes neither the
// client's notes nor the book. The client and its notes are shared by all cases, so damage done by
// one case would also show in those after it.
TEST(BookTalks, ServerFaultsLeaveTheOpenBooksNotesAlone) {
  notes_test::LoopbackNotesServer server;
  server.setScheme("C1", notes_test::kSchemeC1);
  server.setCookie("sid=kim", notes_test::kim());
  server.setAccount("kim", "s3cret&pw", notes_test::kim());
  booktest::BookSurroundings surroundings;
  FakeBookWindow window;
  FakeBookPrompts prompts;
  std::unique_ptr<CPDFBook> book = CPDFBook::Create(nullptr);
  book->SetPrompts(&prompts);
  const QString path = surroundings.path("notes.pdf");
  ASSERT_TRUE(booktest::writeFile(path, withAppendedBlock(booktest::pagesDocument(2), "Talk", storedTalks())));
  book->GetView()->SetWindow(&window);
  ASSERT_NE(book->OpenFile(path), 0);

  // The stored notes' document id is the client's (empty); the server is the loopback one.
  CTalkClient& client = *book->GetTalkClient();
  client.serverUrl = QString::fromStdString(server.url());
  auto cls = std::make_unique<CTalkClass>();
  cls->sq = "C1";
  client.AddClass(std::move(cls));
  // This request has to succeed before any fault is set. It gives the class the single input that
  // the loop later expects to find unchanged.
  ASSERT_EQ(client.RequestTalkScheme(false), 1);
  client.uci = "U";
  // Taken after the scheme and the uci are in place, so a later difference can only come from a
  // fault case.
  const std::string before = client.BuildTalksXML();
  const CVeltoAnnotManager& manager = *book->GetAnnotManager();
  ASSERT_EQ(manager.GetCount(), 2);

  for (const notes_test::FaultCase& c : notes_test::kFaultCases) {
    server.setFault(c.fault);
    const std::string label = notes_test::faultLabel(c);
    // The return value alone is not enough: a request could report its failure and still have
    // cleared or half replaced the notes, which the checks after it would catch.
    EXPECT_EQ(notes_test::runFaultCase(client, c.op), c.expected) << label;
    EXPECT_EQ(client.BuildTalksXML(), before) << label;
    EXPECT_EQ(client.uci, "U") << label;
    EXPECT_EQ(client.GetTalkCount(), 2) << label;
    EXPECT_EQ(client.GetMappedCount(), 3) << label;
    EXPECT_EQ(client.GetClass(0)->inputs.size(), 1u) << label;
    EXPECT_EQ(manager.GetCount(), 2) << label;
    EXPECT_FALSE(book->IsModified()) << label;
  }
  EXPECT_EQ(book->GetAnnotList()->CountAllAnnots(), 0);
}

// The same note has two possible authors, the name stored in the annotation and the name of its
// talker. The login mode decides which one the filter compares.
TEST(BookTalks, AuthorFilterSeesTheTalkerOfLoggedInNotes) {
  CVeltoAnnotManager manager;
  CTalkClient client;
  manager.SetTalkClient(&client);
  client.serverUrl = "http://127.0.0.1:1/notes";
  client.docId = "DOC";
  CTalk* talk = client.AddTalk(nullptr, nullptr, "N1");
  talk->talker->volumeId = "V-OTHER";
  talk->talker->SetProperty("nm", "Kim at the server");
  auto annotation = CVeltoAnnotManager::CreateFromXMLBytes(notes_test::stickyRecord(1));
  ASSERT_NE(annotation, nullptr);
  // The name equals the talk's id, and this is what links the annotation to its talker.
  annotation->SetName("N1");
  annotation->author = "Someone";
  // Kept before the move, since the unique pointer is empty afterwards while the checks still need
  // the annotation.
  const CVeltoAnnotation* shown = annotation.get();
  manager.Add(std::move(annotation));
  manager.ResetAuthorFilter(false);
  manager.ShowAuthor("Someone");
  EXPECT_TRUE(manager.IsShown(shown, -1)) << "without login the author's name counts";
  // From here the talker's name counts. Only "Someone" has been let through so far, so the note
  // disappears although nothing about it changed.
  client.loginMode = 1;
  EXPECT_FALSE(manager.IsShown(shown, -1));
  // The volume id identifies the talker but is not what the filter compares, so allowing it shows
  // nothing.
  manager.ShowAuthor("V-OTHER");
  EXPECT_FALSE(manager.IsShown(shown, -1)) << "the author menu lists talkers by name";
  manager.ShowAuthor("Kim at the server");
  EXPECT_TRUE(manager.IsShown(shown, -1));
}

// Walks one book through a series of imports whose counts build on each other: 3 entries from the
// stored notes, 4 after a new note, and still 4 after a note without a page and an unreadable
// file. The order of the steps matters.
TEST(BookTalks, ImportWritesEveryNoteIntoTheDocumentOnceWithItsReplies) {
  booktest::BookSurroundings surroundings;
  FakeBookWindow window;
  FakeBookPrompts prompts;
  std::unique_ptr<CPDFBook> book = CPDFBook::Create(nullptr);
  book->SetPrompts(&prompts);
  EXPECT_EQ(book->Annotations().ImportAnnotationsXML(nullptr), 0) << "no document";
  const QString path = surroundings.path("notes.pdf");
  ASSERT_TRUE(booktest::writeFile(path, withAppendedBlock(booktest::pagesDocument(2), "Talk", storedTalks())));
  book->GetView()->SetWindow(&window);
  ASSERT_NE(book->OpenFile(path), 0);
  CVeltoAnnotManager& manager = *book->GetAnnotManager();
  CTalkClient& client = *book->GetTalkClient();
  ASSERT_EQ(manager.GetCount(), 2);

  // The objects made from the stored notes get their entries, and the reply its comment.
  EXPECT_EQ(book->Annotations().ImportAnnotationsXML(nullptr), 3);
  EXPECT_EQ(book->GetAnnotList()->CountAllAnnots(), 3);
  // The reply gets an entry in the document but no object of its own, so the manager still holds
  // two.
  EXPECT_EQ(manager.GetCount(), 2);
  for (const char* id : {"FIRST", "SECOND", "REPLY"}) EXPECT_GT(client.FindTalk(id)->objectNumber, 0) << id;
  // Object and note must refer to the same entry, or later changes to one would miss the other.
  EXPECT_EQ(manager.GetAt(0)->objectNumber, static_cast<std::uint32_t>(client.FindTalk("FIRST")->objectNumber));
  EXPECT_TRUE(manager.HasUnsavedChanges());
  EXPECT_TRUE(book->IsModified());

  // Nothing is written twice.
  EXPECT_EQ(book->Annotations().ImportAnnotationsXML(nullptr), 0);
  EXPECT_EQ(book->GetAnnotList()->CountAllAnnots(), 3);

  // A notes file brings a note the book has not seen: a new object on its page, with its entry.
  const std::string file =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Talks><Identity><docId/><uci/></Identity>"
      "<Talk talkId=\"THIRD\" upperTalkId=\"\" classSq=\"\" tstamp=\"20200101000000000\">"
      "<appearance page=\"2\">" +
      appearance(2) + "</appearance></Talk></Talks>";
  const QString notes = surroundings.path("notes.xml");
  ASSERT_TRUE(booktest::writeFile(notes, file));
  EXPECT_EQ(book->Annotations().ImportAnnotationsXML(&notes), 1);
  ASSERT_EQ(manager.GetCount(), 3);
  // The new object is added behind the two existing ones, hence index 2.
  EXPECT_EQ(manager.GetAt(2)->name, "THIRD");
  EXPECT_EQ(manager.GetAt(2)->page, 2);
  EXPECT_GT(manager.GetAt(2)->objectNumber, 0u);
  EXPECT_EQ(book->GetAnnotList()->CountAllAnnots(), 4);

  // A note for a page the document lacks gets no entry, so no object stays behind for it.
  const std::string astray =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Talks><Identity><docId/><uci/></Identity>"
      "<Talk talkId=\"FOURTH\" upperTalkId=\"\" classSq=\"\" tstamp=\"20200101000000000\">"
      "<appearance page=\"9\">" +
      appearance(9) + "</appearance></Talk></Talks>";
  ASSERT_TRUE(booktest::writeFile(notes, astray));
  // The document has two pages and the note asks for page 9. The import returns 0 and the object
  // count stays at 3.
  EXPECT_EQ(book->Annotations().ImportAnnotationsXML(&notes), 0);
  EXPECT_EQ(manager.GetCount(), 3);
  EXPECT_EQ(book->GetAnnotList()->CountAllAnnots(), 4);
  // A note without a page is skipped silently. This also makes sure that the single message
  // expected below comes from the broken file.
  EXPECT_TRUE(prompts.messages.empty());

  // A file that is no notes file is told, with its path, and changes nothing.
  const QString broken = surroundings.path("broken.xml");
  // The text stops inside an open tag, so it cannot be parsed as XML even though it begins like a
  // notes file.
  ASSERT_TRUE(booktest::writeFile(broken, "<Talks><Talk talkId=\"FIFTH\""));
  EXPECT_EQ(book->Annotations().ImportAnnotationsXML(&broken), 0);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].contains(broken)) << prompts.messages[0].toStdString();
  EXPECT_TRUE(prompts.messages[0].contains(QStringLiteral("could not be read"))) << prompts.messages[0].toStdString();
  EXPECT_EQ(manager.GetCount(), 3);
  // The id could be read before the text breaks off, yet no partial note may reach the client.
  EXPECT_EQ(client.FindTalk("FIFTH"), nullptr);
}
