// The book's form data as XML: built from the fields, imported from text, files and addresses, saved and posted,
// and stored in the document itself.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <memory>
#include <string>

#include "book/annots/objects/annot_manager.h"
#include "book/core/facade/pdf_book.h"
#include "book/forms/edit/book_forms.h"
#include "book/forms/fields/field_value_limit.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/xml/form_xml_doc.h"
#include "book/layout/exchange/book_exchange.h"
#include "book/net/open_options.h"
#include "platform/net/connection_pool.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/fake_book_window.h"
#include "support/http_test_server.h"
#include "support/pdf_builder.h"

namespace {

QString q(const char* text) { return QString::fromUtf8(text); }

// One page with the text fields of a flat form, holding the given values, and a square when asked.
std::string flatForm(const std::vector<std::pair<std::string, std::string>>& fields, bool withSquare = false) {
  PdfBuilder pdf;
  // The numbers of the catalog, the page tree and the page are taken in advance because the fields
  // and the page refer to them before their contents are written.
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  const int page = pdf.reserve();
  std::string refs;
  // Fields are 20 high and placed 30 apart, going down the page: the first spans 700 to 720, the
  // second 670 to 690, the third 640 to 660, so none overlaps the next.
  double y = 700;
  for (const auto& [name, value] : fields) {
    const int field =
        pdf.object("<< /FT /Tx /T (" + name + ") /V (" + value + ") /Subtype /Widget /Rect [50 " + std::to_string(y) +
                   " 250 " + std::to_string(y + 20) + "] /P " + std::to_string(page) + " 0 R >>");
    refs += std::to_string(field) + " 0 R ";
    y -= 30;
  }
  // The square is added to this copy alone. It belongs to the page's annotations but must not
  // appear among the form's /Fields, which use refs as it is.
  std::string annots = refs;
  if (withSquare)
    annots += std::to_string(pdf.object("<< /Type /Annot /Subtype /Square /Rect [300 300 350 350] /NM (sq) /P " +
                                        std::to_string(page) + " 0 R >>")) +
              " 0 R";
  pdf.object(page, "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 612 792] /Annots [" +
                       annots + "] >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R /AcroForm << /Fields [" + refs +
                          "] /DA (/Helv 10 Tf 0 g) >> >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

// The order matters: the first field becomes the root element of the XML. "First Name" contains a
// space, which an element name cannot hold, so it tests the escaping of names.
const std::vector<std::pair<std::string, std::string>> kFields = {
    {"name", "Kim"}, {"city", "Seoul"}, {"First Name", "Minji"}};

// Starts each test with an open document that holds the three fields of kFields. Fake prompts and
// a fake window record what the book reports while tests import, export or reopen.
class FormDataExchangeTest : public ::testing::Test {
 protected:
  // If an ASSERT fails here, the test's body is not run, so tests can rely on the open document.
  void SetUp() override {
    path = surroundings.path("form.pdf");
    ASSERT_TRUE(booktest::writeFile(path, flatForm(kFields)));
    book = CPDFBook::Create(nullptr);
    book->SetPrompts(&prompts);
    book->GetView()->SetWindow(&window);
    ASSERT_EQ(book->OpenFile(path), 1);
  }
  // The book goes first, since it was given the addresses of the prompts and the window.
  void TearDown() override { book.reset(); }

  QString value(const char* name) const {
    CPDFFormFields& fields = *book->GetFormFields();
    const std::optional<GString> v = fields.GetValue(fields.FindByName(q(name)));
    return v ? QString::fromStdString(v->str()) : q("<none>");
  }
  void set(const char* name, const char* text) const {
    CPDFFormFields& fields = *book->GetFormFields();
    const QString v = q(text);
    ASSERT_EQ(fields.SetValue(fields.FindByName(q(name)), &v), 1);
  }
  // Delivers what is waiting, then counts only the notifications that were posted and leaves out
  // those sent directly. The number grows over a test until the window is cleared, so compare it
  // with an earlier count where others came before.
  int fieldsChangedPosts() {
    window.deliverPosted();
    const std::vector<FakeBookWindow::Call> calls = window.calls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const FakeBookWindow::Call& call) {
      return call.code == BookNotification::kFieldsChanged && call.posted;
    }));
  }
  bool anyMessageHas(const QString& text) const {
    return std::any_of(prompts.messages.begin(), prompts.messages.end(),
                       [&](const QString& m) { return m.contains(text); });
  }

  booktest::BookSurroundings surroundings;
  FakeBookPrompts prompts;
  FakeBookWindow window;
  std::unique_ptr<CPDFBook> book;
  QString path;
};

TEST_F(FormDataExchangeTest, AFlatFormExportsAndImportsEveryValue) {
  const QString xml = book->Exchange().BuildFormDataXML();
  // The root element carries its own value as text and the other fields as children: Kim stands
  // directly in name, Seoul in the child city. The space in "First Name" is the character 0x20 and
  // becomes _x0020_, which the import has to turn back.
  EXPECT_EQ(xml, q("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<name>Kim<city>Seoul</city>"
                   "<First_x0020_Name>Minji</First_x0020_Name></name>\n"));
  // Into a fresh copy whose fields hold other values.
  const QString fresh = surroundings.path("fresh.pdf");
  ASSERT_TRUE(booktest::writeFile(fresh, flatForm({{"name", "a"}, {"city", "b"}, {"First Name", "c"}})));
  ASSERT_EQ(book->OpenFile(fresh), 1);
  EXPECT_FALSE(book->IsModified());
  // The result is 1 for the import as a whole and not the number of fields, which would be 3.
  EXPECT_EQ(book->Exchange().ImportFormData(xml), 1);
  EXPECT_EQ(value("name"), q("Kim"));
  EXPECT_EQ(value("city"), q("Seoul"));
  EXPECT_EQ(value("First Name"), q("Minji"));
  EXPECT_TRUE(book->IsModified());
  EXPECT_TRUE(book->GetAnnotManager()->HasUnsavedChanges());
  // Three fields change, yet only one notification is posted.
  EXPECT_EQ(fieldsChangedPosts(), 1);
  EXPECT_TRUE(prompts.messages.empty());
  // The working form data and its copy both hold what the fields hold.
  QString text;
  EXPECT_EQ(book->Exchange().FormDataCopy().GetValue(q("city"), text), 1);
  EXPECT_EQ(text, q("Seoul"));
}

TEST_F(FormDataExchangeTest, WhatCannotBeLoadedIsShownAndChangesNothing) {
  // A first import gives two fields values that differ from those in the file. A failed import
  // that fell back to the file's values would then be noticed.
  ASSERT_EQ(book->Exchange().ImportFormData(q("<name>Lee<city>Busan</city></name>")), 1);
  book->SetModified(false);
  // The first import has posted already, so its count is kept and compared at the end.
  const int posts = fieldsChangedPosts();
  const struct {
    QString source;
    QString shown;
  } failures[] = {
      {q("<name>Park<city>Jeju</name>"), q("The form data could not be loaded.")},
      {surroundings.path("missing.xml"), surroundings.path("missing.xml")},
      {q("HTTP://127.0.0.1:1/form.xml"), q("HTTP://127.0.0.1:1/form.xml")},
  };
  for (const auto& failure : failures) {
    prompts.messages.clear();
    // The result is 1 although nothing was loaded, so it does not tell a caller of the failure.
    // The message does.
    EXPECT_EQ(book->Exchange().ImportFormData(failure.source), 1);
    ASSERT_EQ(prompts.messages.size(), 1u) << failure.source.toStdString();
    EXPECT_TRUE(prompts.messages[0].contains(failure.shown)) << prompts.messages[0].toStdString();
    EXPECT_EQ(value("name"), q("Lee"));
    EXPECT_EQ(value("city"), q("Busan"));
  }
  EXPECT_FALSE(book->IsModified());
  EXPECT_EQ(fieldsChangedPosts(), posts);
}

TEST_F(FormDataExchangeTest, TheFirstImportFromAnAddressFillsTheFields) {
  HttpTestServer server;
  server.answer("/form.xml", 200, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><name>Lee<city>Busan</city></name>",
                "text/xml");
  // No working data exists before the first import, so the import has to work without an earlier
  // document to build on.
  ASSERT_FALSE(book->Exchange().WorkingFormData().Document());
  EXPECT_EQ(book->Exchange().ImportFormData(QString::fromStdString(server.url("/form.xml"))), 1);
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(value("name"), q("Lee"));
  EXPECT_EQ(value("city"), q("Busan"));
  // The answer does not mention this field. A field missing from the XML keeps its value and is
  // not emptied.
  EXPECT_EQ(value("First Name"), q("Minji"));
  // Drops the idle connections to the server before it is destroyed at the end of the test.
  velto::platform::closeIdleHttpConnections();
}

TEST_F(FormDataExchangeTest, EntitiesNamingFilesOrAddressesAreNeverRead) {
  HttpTestServer server;
  const QString secret = surroundings.path("secret.txt");
  ASSERT_TRUE(booktest::writeFile(secret, "SECRET"));
  // The document type declares two external entities: f names a local file and w an address on the
  // test server. They are used as the values of name and city, so content that was read would end
  // up in the fields.
  const std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE name [<!ENTITY f SYSTEM \"file://" + secret.toStdString() +
                          "\"><!ENTITY w SYSTEM \"" + server.url("/entity") + "\">]><name>&f;<city>&w;</city></name>";
  const QString file = surroundings.path("hostile.xml");
  ASSERT_TRUE(booktest::writeFile(file, xml));
  // The same XML goes in once as a file and once as text, since both ways have to leave the
  // entities alone. The results are 1 either way, so the fields, the rebuilt XML and the server's
  // record are what decide.
  EXPECT_EQ(book->Exchange().ImportFormData(file), 1);
  EXPECT_EQ(book->Exchange().ImportFormData(QString::fromStdString(xml)), 1);
  EXPECT_FALSE(value("name").contains(q("SECRET")));
  EXPECT_FALSE(value("city").contains(q("SECRET")));
  EXPECT_FALSE(book->Exchange().BuildFormDataXML().contains(q("SECRET")));
  // An empty record shows that the address was not even asked for, which the field values alone
  // could not prove.
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(FormDataExchangeTest, ExportSavesBesideTheTargetAndAFailedSaveLeavesWhatWasThere) {
  const QString target = surroundings.path("data.xml");
  EXPECT_EQ(book->Exchange().ExportFormData(target), 1);
  EXPECT_EQ(booktest::readFile(target),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<name>Kim<city>Seoul</city>"
            "<First_x0020_Name>Minji</First_x0020_Name></name>\n");
  EXPECT_TRUE(prompts.messages.empty());
  // A folder in the target's place cannot be replaced: the save fails, says so and leaves it whole.
  const QString folder = surroundings.path("taken.xml");
  // A subfolder is placed inside so that the check below can tell an untouched folder from one
  // that was emptied or created again.
  ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
  EXPECT_EQ(book->Exchange().ExportFormData(folder), 0);
  // The lower function reports the failure as false where ExportFormData gives 0. Each call shows
  // its own message, hence the two below.
  EXPECT_FALSE(book->Exchange().SaveOrPostFormXML(folder));
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_TRUE(prompts.messages[0].contains(folder));
  EXPECT_TRUE(QFileInfo(folder + "/inside").isDir());
}

TEST_F(FormDataExchangeTest, PostsGoAsXmlAndTheCookieOnlyToTheDocumentsHost) {
  HttpTestServer server;
  server.serve("/form.pdf", {.bytes = flatForm(kFields)});
  server.answer("/f", 200, "thanks");
  server.answer("/g", 200, "thanks");
  const QString cookie = q("session=42");
  // The cookie is given along with the address of the document and belongs to that document's
  // host, 127.0.0.1.
  ASSERT_EQ(book->OpenUrl(QString::fromStdString(server.url("/form.pdf")), &cookie, q("Opening"), false,
                          FastOpenLevel::kNone),
            1);
  const QString port = QString::number(server.port());
  // The scheme in capitals must still be seen as an address to post to and not as the name of a
  // file.
  EXPECT_EQ(book->Exchange().ExportFormData(q("HTTP://127.0.0.1:") + port + q("/f")), 1);
  EXPECT_EQ(book->Exchange().ExportFormData(q("http://localhost:") + port + q("/g")), 1);
  EXPECT_TRUE(prompts.messages.empty());
  const std::vector<HttpTestServer::Seen> seen = server.requests();
  // The loop passes over requests to other paths, such as the one for the document. Without these
  // two flags, a post that never arrived would leave its checks unrun and the test would pass.
  bool sawF = false, sawG = false;
  for (const HttpTestServer::Seen& request : seen) {
    if (request.path == "/f") {
      sawF = true;
      EXPECT_EQ(request.method, "POST");
      EXPECT_EQ(request.header("Content-Type"), "text/xml;charset=UTF-8");
      EXPECT_EQ(request.header("Cookie"), "session=42");
      EXPECT_NE(request.body.find("<city>Seoul</city>"), std::string::npos) << request.body;
    }
    if (request.path == "/g") {
      sawG = true;
      EXPECT_FALSE(request.has("Cookie"));
    }
  }
  EXPECT_TRUE(sawF);
  EXPECT_TRUE(sawG);
  // A post that fails says so, to the user and to the caller.
  EXPECT_EQ(book->Exchange().ExportFormData(q("http://127.0.0.1:1/none")), 0);
  // The posts before this one left no message, so the single one here comes from the failed post.
  EXPECT_EQ(prompts.messages.size(), 1u);
  // The document was loaded from the local server, so it and the idle connections are closed
  // before the server goes.
  book->CloseDocument();
  velto::platform::closeIdleHttpConnections();
}

TEST_F(FormDataExchangeTest, StoredFormDataIsSetAtOpenAndABrokenOneIsShownWhileTheOpenGoesOn) {
  // The annotations are read first, then the stored values set.
  ASSERT_TRUE(booktest::writeFile(path, flatForm(kFields, true)));
  ASSERT_EQ(book->OpenFile(path), 1);
  // First Name is left out on purpose of the check below: it has to keep the value from its field
  // while name and city take the stored ones.
  const std::string stored = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><name>Lee<city>Busan</city></name>";
  ASSERT_NE(book->Forms().StoreCustomDataStream(
                std::span(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size())),
            0);
  EXPECT_EQ(book->Forms().ReadCustomDataStream(), stored);
  book->SetModified(true);
  ASSERT_EQ(book->SaveAs(path), 1);
  book->CloseDocument();
  // Closing the document empties the working data and its copy, so neither can carry values over
  // into the next document.
  EXPECT_FALSE(book->Exchange().WorkingFormData().Document());
  EXPECT_FALSE(book->Exchange().FormDataCopy().Document());

  // Removes the record of the earlier opening, so the order checked below is that of this opening
  // alone.
  window.clear();
  ASSERT_EQ(book->OpenFile(path), 1);
  std::vector<BookNotification> posted;
  // The callback runs for each notification as it is delivered, which keeps their order. Other
  // kinds are passed over because only the order of these two matters.
  window.deliverPosted([&](const FakeBookWindow::Call& call) {
    if (call.code == BookNotification::kAnnotsChanged || call.code == BookNotification::kFieldsChanged)
      posted.push_back(call.code);
  });
  EXPECT_EQ(posted, (std::vector{BookNotification::kAnnotsChanged, BookNotification::kFieldsChanged}));
  EXPECT_EQ(value("name"), q("Lee"));
  EXPECT_EQ(value("city"), q("Busan"));
  EXPECT_EQ(value("First Name"), q("Minji"));
  // Setting the stored values while opening is not an edit, so neither flag may be up. Otherwise a
  // document that was only looked at would count as changed.
  EXPECT_FALSE(book->IsModified());
  EXPECT_FALSE(book->GetAnnotManager()->HasUnsavedChanges());
  EXPECT_TRUE(prompts.messages.empty());
  QString text;
  // The working data also covers a field that the stored XML lacks, here with the value found in
  // the field.
  EXPECT_EQ(book->Exchange().WorkingFormData().GetValue(q("First Name"), text), 1);
  EXPECT_EQ(text, q("Minji"));

  // Both elements are left open, so the text cannot be parsed. It replaces the stored data from
  // before, and the value Park must not reach the field.
  const std::string broken = "<name>Park<city>";
  ASSERT_NE(book->Forms().StoreCustomDataStream(
                std::span(reinterpret_cast<const std::uint8_t*>(broken.data()), broken.size())),
            0);
  book->SetModified(true);
  ASSERT_EQ(book->SaveAs(path), 1);
  ASSERT_EQ(book->OpenFile(path), 1);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].contains(q("The form data could not be loaded.")))
      << prompts.messages[0].toStdString();
  // Lee and Busan now come from the fields themselves, which were saved with the values set at the
  // previous opening. The working data holds them as well, although the stored XML was of no use.
  EXPECT_EQ(value("name"), q("Lee"));
  EXPECT_EQ(book->GetPageCount(), 1);
  EXPECT_EQ(book->Exchange().WorkingFormData().GetValue(q("city"), text), 1);
  EXPECT_EQ(text, q("Busan"));
}

}  // namespace

// A value longer than a field takes is not imported: the field keeps its value, the others take theirs, and the
// message names the file and the field.
TEST_F(FormDataExchangeTest, AnXmlValueLongerThanAFieldTakesIsRefusedByName) {
  // The value of city is one character above the limit, while name carries a short one that has to
  // get through in the same import.
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<name>Lee<city>" +
                          std::string(kMaxFieldValueLength + 1, 'x') + "</city></name>\n";
  const QString file = surroundings.path("long.xml");
  ASSERT_TRUE(booktest::writeFile(file, xml));
  // The import gives 1 although one value was refused, so the refusal shows only in the message
  // and in the field.
  EXPECT_EQ(book->Exchange().ImportFormData(file), 1);
  EXPECT_EQ(value("name"), q("Lee"));
  // Seoul is the value the document was opened with, so the refused text was neither cut to fit
  // nor used to empty the field.
  EXPECT_EQ(value("city"), q("Seoul"));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].contains(file));
  EXPECT_TRUE(prompts.messages[0].contains(q("\"city\""))) << prompts.messages[0].toStdString();
}
