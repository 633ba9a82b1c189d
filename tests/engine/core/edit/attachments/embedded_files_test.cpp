/*
 * Adds, removes and reads back file attachments through EmbeddedFiles, then saves and checks that
 * a freshly opened document agrees. The document starts as text from source, an EditSession opens
 * it with a writer, and Attachments ties the attachment list to that session. Changes go to the
 * session's writer and reach the bytes only through save(), so the results are checked on a second
 * document opened from them. The round-trip tests run once per save mode, incremental and full.
 */
#include "engine/core/edit/attachments/embedded_files.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../edit_session.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/core/text/text_string.h"
#include "support/pdf_builder.h"

namespace {

// Narrows each UTF-16 unit to one char, so it is meant for plain ASCII names and dates.
std::string text(const GString& string) {
  std::string out;
  for (const char16_t c : textStringToWide(string)) out.push_back(static_cast<char>(c));
  return out;
}

std::string readAll(const Object& stream) {
  std::string out;
  if (!stream.isStream()) return out;
  Stream* data = stream.getStream();
  data->reset();
  std::uint8_t block[8192];
  // getBlock may return fewer bytes than the block holds, so only n bytes are appended, and
  // reading ends at zero.
  for (int n; (n = data->getBlock(block)) > 0;) out.append(reinterpret_cast<const char*>(block), n);
  data->close();
  return out;
}

// The fixed seed gives the same bytes on each run, so a failure can be repeated. Such data hardly
// compresses, and at 300000 bytes it takes readAll at least 37 blocks of 8192.
std::string randomBytes(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

// A one-page document whose catalog has names as its Names entry (nothing when empty).
std::string source(const std::string& names, const std::vector<std::pair<int, std::string>>& objects = {},
                   const std::vector<std::pair<int, std::string>>& streams = {}) {
  PdfBuilder pdf;
  // names is pasted in as a PDF value, so it can be a direct dictionary or a reference such as "6
  // 0 R".
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R" + (names.empty() ? "" : " /Names " + names) + " >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  for (const auto& [num, body] : objects) pdf.object(num, body);
  // The data is declared as FlateDecode but written as given, so callers must pass it already
  // deflated.
  for (const auto& [num, data] : streams) pdf.stream(num, "/Type /EmbeddedFile /Filter /FlateDecode", data);
  pdf.xrefTable(1);
  return pdf.bytes();
}

// The session's attachment list with an edit context bound to its writer.
struct Attachments {
  // files is built with the address of edit, which gets its writer only in the body; nothing may
  // be attached before that.
  explicit Attachments(EditSession& session) : files(&session.doc(), &edit, &session.writer()) {
    edit.attachWriter(&session.writer(), &session.doc(), 0);
  }

  // Takes the path a caller has to follow: ask for an encoder chain, put the bytes in, then hand
  // the chain to add, which takes ownership. One date serves as both creation and modification
  // date. Returns 0 when no chain could be made, otherwise what add returns.
  int attach(const std::u16string* name, const std::string& fileName, const std::string& bytes,
             const GString* date = nullptr) {
    std::unique_ptr<CEncoder> chain = files.newFileStream(static_cast<std::int64_t>(bytes.size()), date, date);
    if (!chain) return 0;
    EXPECT_EQ(chain->put(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())),
              static_cast<std::int64_t>(bytes.size()));
    const GString file(fileName);
    return files.add(std::move(chain), name, &file, nullptr);
  }

  // Joins the names in list order with single spaces, so one comparison checks content, count and
  // order.
  std::string keys() {
    std::string out;
    for (int i = 0; i < files.getCount(); ++i) out += (i ? " " : "") + text(*files.getName(i));
    return out;
  }

  // edit must stay declared before files: members are built in this order and destroyed in
  // reverse, so edit exists for as long as files points to it.
  XDocEdit edit;
  EmbeddedFiles files;
};

class AttachmentRoundTrip : public ::testing::TestWithParam<SaveMode> {};

TEST_P(AttachmentRoundTrip, FilesAddedToADirectTreeReadBackByteForByte) {
  const std::string existing = "already there";
  EditSession session(source("<< /EmbeddedFiles << /Names [(m.txt) << /Type /Filespec /F (m.txt) /EF << /F 7 0 R "
                             ">> >>] >> >>",
                             {}, {{7, PdfBuilder::deflate(existing)}}),
                      GetParam());
  Attachments attachments(session);
  const std::string big = randomBytes(300000), small = "small\r\n\0file";
  const std::u16string zed = u"z.bin", alpha = u"a.txt";
  const GString date("D:20240102030405Z");
  // z.bin goes in before a.txt, on either side of the existing m.txt, so the expected order shows
  // that names are inserted sorted and not appended.
  ASSERT_EQ(attachments.attach(&zed, "z.bin", big, &date), 1);
  ASSERT_EQ(attachments.attach(&alpha, "a.txt", small), 1);
  EXPECT_EQ(attachments.keys(), "a.txt m.txt z.bin");

  EditSession reopened(session.save(), SaveMode::kIncremental);
  // The verdict is optional; when there is none, the check is passed over and the test goes on.
  if (auto verdict = qpdfAccepts(session.lastPath())) {
    EXPECT_TRUE(*verdict);
  }
  Attachments saved(reopened);
  ASSERT_EQ(saved.keys(), "a.txt m.txt z.bin");
  EXPECT_EQ(readAll(saved.files.getFileStream(0)), small);
  EXPECT_EQ(readAll(saved.files.getFileStream(1)), existing);
  EXPECT_EQ(readAll(saved.files.getFileStream(2)), big);
  EXPECT_EQ(saved.files.getSize(2), static_cast<std::int64_t>(big.size()));
  EXPECT_EQ(saved.files.getSize(1), static_cast<std::int64_t>(existing.size()));  // no Size: the bytes counted
  EXPECT_EQ(text(*saved.files.getModDate(2)), "D:20240102030405Z");
  // a.txt was attached without a date, so none may be made up for it.
  EXPECT_FALSE(saved.files.getCreationDate(0));
  const Object stream = saved.files.getFileStream(2);
  EXPECT_TRUE(stream.getStream()->getDict()->lookup("Subtype").isName("EmbeddedFile"));
  // The catalog's own list reads the saved file too.
  ASSERT_EQ(reopened.doc().getCatalog()->getNumEmbeddedFiles(), 3);
  EXPECT_EQ(text(reopened.doc().getCatalog()->getEmbeddedFile(0)->name), "a.txt");
}

TEST_P(AttachmentRoundTrip, RemovingAnEntryDeletesItsFileSpecificationAndStream) {
  EditSession session(source("6 0 R",
                             {{6, "<< /EmbeddedFiles 8 0 R >>"},
                              {8, "<< /Names [(a) 9 0 R (b) 10 0 R] >>"},
                              {9, "<< /Type /Filespec /F (a) /EF << /F 11 0 R >> /Thumb 12 0 R >>"},
                              {10, "<< /Type /Filespec /F (b) /EF << /F 13 0 R >> >>"},
                              {12, "<< /Thumbnail true >>"}},
                             {{11, PdfBuilder::deflate("A")}, {13, PdfBuilder::deflate("B")}}),
                      GetParam());
  Attachments attachments(session);
  // With two entries, index 2 is one past the end: remove reports 0 and changes nothing.
  EXPECT_EQ(attachments.files.remove(2), 0);
  EXPECT_EQ(attachments.files.remove(0), 1);
  EXPECT_EQ(attachments.keys(), "b");
  auto doc = openMemoryDocument(session.save());
  ASSERT_TRUE(doc->isOk());
  XRef* xref = doc->getXRef();
  // An incremental save keeps the old object numbers, so the file specification 9, its stream 11
  // and its thumbnail 12 can be looked up and must be gone. For a full save only the remaining
  // attachment is checked.
  if (GetParam() == SaveMode::kIncremental) {
    for (const int gone : {9, 11, 12}) EXPECT_TRUE(xref->fetch(gone, 0).isNull()) << gone;
  }
  ASSERT_EQ(doc->getCatalog()->getNumEmbeddedFiles(), 1);
  // Reading B shows that removing its neighbour did not touch the entry that stays.
  EXPECT_EQ(readAll(doc->getCatalog()->getEmbeddedFile(0)->streamRef.fetch(xref)), "B");
}

INSTANTIATE_TEST_SUITE_P(BothWriters, AttachmentRoundTrip, ::testing::Values(SaveMode::kIncremental, SaveMode::kFull),
                         [](const auto& info) { return std::string(saveModeName(info.param)); });

TEST(EmbeddedFilesTest, AFirstAttachmentMakesNamesAndTheTreeAndUnnamedFilesAreNumbered) {
  EditSession session(source(""), SaveMode::kIncremental);
  Attachments attachments(session);
  EXPECT_EQ(attachments.files.getCount(), 0);
  ASSERT_EQ(attachments.attach(nullptr, "first.txt", "1"), 1);
  ASSERT_EQ(attachments.attach(nullptr, "second.txt", "2"), 1);
  // An empty name is treated like no name at all, so it takes the next number, 3.
  const std::u16string empty;
  ASSERT_EQ(attachments.attach(&empty, "third.txt", "3"), 1);
  EXPECT_EQ(attachments.keys(), "Untitled 1 Untitled 2 Untitled 3");
  const Object catalog = session.writer().findObject(1)->currentValue();
  const Object names = catalog.dictLookupNF("Names");
  // Both the Names dictionary and the tree under it have to be editable objects, as the file had
  // neither and they were made during this session.
  ASSERT_TRUE(names.isEditObj());
  EXPECT_TRUE(names.fetch(nullptr).dictLookupNF("EmbeddedFiles").isEditObj());

  // Without a file name, or without a chain, nothing is added.
  EXPECT_EQ(attachments.files.add(attachments.files.newFileStream(1, nullptr, nullptr), nullptr, nullptr, nullptr), 0);
  const GString file("x");
  EXPECT_EQ(attachments.files.add(nullptr, nullptr, &file, nullptr), 0);
  EXPECT_EQ(attachments.files.getCount(), 3);

  EditSession reopened(session.save(), SaveMode::kIncremental);
  Attachments saved(reopened);
  EXPECT_EQ(saved.keys(), "Untitled 1 Untitled 2 Untitled 3");
  EXPECT_EQ(readAll(saved.files.getFileStream(1)), "2");
  NameTreeEntry entry;
  ASSERT_TRUE(saved.files.findByName(u"Untitled 3", entry));
  // The key in the tree and the file name are separate: the entry called "Untitled 3" still
  // carries third.txt as F.
  EXPECT_EQ(text(fetchCurrent(reopened.writer(), entry.value).dictLookup("F").getString()), "third.txt");
}

TEST(EmbeddedFilesTest, NothingIsReadOrChangedWithoutAWriter) {
  auto doc = openMemoryDocument(source("<< /EmbeddedFiles << /Names [(a) 1] >> >>"));
  // The document does have an entry in its tree, so the count of 0 comes from the missing writer
  // and not from an empty list.
  EmbeddedFiles files(doc.get(), nullptr, nullptr);
  EXPECT_EQ(files.getCount(), 0);
  EXPECT_FALSE(files.getName(0));
  EXPECT_FALSE(files.getRoot());
}

}  // namespace
