/*
 * Saves books by appending an update and checks the record that such a save keeps under PieceInfo
 * in the catalog: where the update lies, how long it is, and how it links to the one before. Most
 * tests change an object through OpenBook, call writeUpdateInfo, and open the result with a
 * separate PDFDoc, so they judge the file and not the state in memory. The second argument of
 * writeUpdateInfo decides whether the record is kept up to date. Full copies, saving under another
 * name, large streams and the form dictionary are covered with the same helpers.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "../../core/file/scratch_folder.h"
#include "book_fixture.h"
#include "engine/compose/context/custom_data_stream.h"
#include "engine/compose/context/private_update_record.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/object/array.h"
#include "engine/core/stream/stream.h"

namespace {

// A new fixture, and with it a new folder, is made for each test, so a test may rewrite the book
// at path freely.
class PrivateUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = GString(scratch.path());
    path = scratch.path() + "/book.pdf";
  }

  ScratchFolder scratch;
  GString folder;
  std::string path;
};

// Empty elements mean that no usable record was found, and ref is then not meaningful. Tests that
// read single numbers check for nine elements first.
struct Record {
  Ref ref;
  std::vector<Object> elements;
};

// The update record a document holds, or an empty one.
Record recordOf(PDFDoc& doc) {
  XRef* xref = doc.getXRef();
  const Object catalog = xref->fetch(xref->getRootNum(), xref->getRootGen());
  const Object data = catalog.dictLookup("PieceInfo").dictLookup("VeltoReader_Update");
  // The entry is looked up twice: unresolved to learn which object holds the record, and resolved
  // to read the array. A record stored directly in the dictionary has no reference and counts as
  // absent.
  const Object ref = data.dictLookupNF("Private");
  const Object array = data.dictLookup("Private");
  Record record;
  if (!ref.isRef() || !array.isArray()) return record;
  record.ref = ref.getRef();
  for (int i = 0; i < array.getArray()->getLength(); ++i) record.elements.push_back(array.getArray()->get(i));
  return record;
}

std::int64_t lastStartXRef(const std::string& bytes) {
  const std::size_t at = bytes.rfind("startxref");
  // The search from the end finds the newest of several appended sections. The 10 skips the nine
  // letters of the keyword and the line break, and stoll stops at the first character that is not
  // a digit. The text must contain the keyword.
  return std::stoll(bytes.substr(at + 10));
}

// at throws for an index outside the record, so a short record cannot be read past its end.
int intAt(const Record& record, int index) { return record.elements.at(static_cast<std::size_t>(index)).getInt(); }

TEST_F(PrivateUpdateTest, FirstSaveRecordsTheUpdateItAppends) {
  const std::string source = bookSource();
  writeBytes(path, source);
  {
    OpenBook book(path, folder);
    ASSERT_TRUE(book.ok());
    book.set(4, "Changed", Object::integer(1));
    ASSERT_EQ(book.edit().writeUpdateInfo(nullptr, true), 1);
  }
  const std::string saved = fileBytes(path);
  // An update only appends: the original bytes must still be the beginning of the saved file,
  // unchanged.
  ASSERT_EQ(saved.compare(0, source.size(), source), 0);
  PDFDoc doc{GString(path)};
  ASSERT_TRUE(doc.isOk());
  EXPECT_FALSE(doc.getXRef()->wasReconstructed());
  EXPECT_EQ(doc.getXRef()->fetch(4, 0).dictLookup("Changed").getInt(), 1);
  const Record record = recordOf(doc);
  ASSERT_EQ(record.elements.size(), 9u);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(record.elements[static_cast<std::size_t>(i)].isInt()) << i;
  EXPECT_TRUE(record.elements[8].isString());
  // Elements 2 and 3 give the start and the length of the update. For a source of 1,000 bytes
  // saved as 1,800 they would be 1000 and 800, which together reach the end of the file.
  EXPECT_EQ(intAt(record, 2), static_cast<int>(source.size()));
  EXPECT_EQ(intAt(record, 3), static_cast<int>(saved.size() - source.size()));
  // Element 4 repeats the last startxref offset and element 5 the Size of the trailer, so the
  // record can be held against the file's own newest section.
  EXPECT_EQ(intAt(record, 4), lastStartXRef(saved));
  EXPECT_EQ(intAt(record, 5), doc.getXRef()->getTrailerDict().dictLookup("Size").getInt());
  // A first record has no predecessor, so the link in element 6 is 0 and the count in element 7 is
  // 1.
  EXPECT_EQ(intAt(record, 6), 0);
  EXPECT_EQ(intAt(record, 7), 1);
  // The numbers are written ten digits wide, so that they can be put in place after the update is written.
  EXPECT_TRUE(std::regex_search(saved, std::regex("\\[\\d{10} \\d{10} \\d{10} \\d{10} \\d{10} \\d{10} \\d{10} "
                                                  "0000000001 \\(D:")));
  // The source's Info had no part in the change, yet a save must leave a modification date there.
  EXPECT_FALSE(doc.getXRef()->getTrailerDict().dictLookup("Info").dictLookup("ModDate").isNone());
}

TEST_F(PrivateUpdateTest, TheChainGrowsAcrossOpeningsAndRestartsAfterAnotherProgram) {
  writeBytes(path, bookSource());
  Record first;
  std::int64_t firstOffset = 0;
  {
    OpenBook book(path, folder);
    book.set(4, "Round", Object::integer(0));
    ASSERT_EQ(book.edit().writeUpdateInfo(nullptr, true), 1);
    PDFDoc doc{GString(path)};
    first = recordOf(doc);
    // The byte offset of the first record is kept because the next session's record has to point
    // back to it.
    firstOffset = doc.getXRef()->getEntry(first.ref.num)->offset;
  }
  {
    OpenBook book(path, folder);
    for (int round = 1; round <= 2; ++round) {  // two saves without reopening: one record, the count kept
      // Rounds 1 and 2 change objects 5 and 6, so each save has something new to write and the
      // earlier marks can be checked separately.
      book.set(4 + round, "Round", Object::integer(round));
      ASSERT_EQ(book.edit().writeUpdateInfo(nullptr, true), 1);
      PDFDoc doc{GString(path)};
      ASSERT_TRUE(doc.isOk());
      EXPECT_FALSE(doc.getXRef()->wasReconstructed());
      const Record record = recordOf(doc);
      ASSERT_EQ(record.elements.size(), 9u);
      EXPECT_EQ(record.ref.num, first.ref.num);
      // The count goes up once per opening, not once per save: it is 2 after both rounds, and the
      // link still leads to the record of the first opening.
      EXPECT_EQ(intAt(record, 7), 2);
      EXPECT_EQ(intAt(record, 6), firstOffset);
      // Objects 4, 5 and 6 must hold 0, 1 and 2 as the rounds go on; a later save may not lose an
      // earlier one.
      for (int kept = 0; kept <= round; ++kept) {
        EXPECT_EQ(doc.getXRef()->fetch(4 + kept, 0).dictLookup("Round").getInt(), kept) << round;
      }
    }
  }
  {
    // Another program's update: the record no longer describes the end of the file.
    OpenBook other(path, folder);
    other.set(8, "Other", Object::boolean(true));
    // With false the save appends its update and leaves the record alone, which is how the test
    // plays a program that knows nothing of it.
    ASSERT_EQ(other.edit().writeUpdateInfo(nullptr, false), 1);
  }
  {
    OpenBook book(path, folder);
    book.set(4, "Again", Object::boolean(true));
    ASSERT_EQ(book.edit().writeUpdateInfo(nullptr, true), 1);
    PDFDoc doc{GString(path)};
    const Record record = recordOf(doc);
    ASSERT_EQ(record.elements.size(), 9u);
    // The old record ends before the end of the file now, so the chain starts over with count 1
    // and no link, while the other program's change to object 8 is kept.
    EXPECT_EQ(intAt(record, 7), 1);
    EXPECT_EQ(intAt(record, 6), 0);
    EXPECT_TRUE(doc.getXRef()->fetch(8, 0).dictLookup("Other").isBool());
  }
}

TEST_F(PrivateUpdateTest, ASaveWithoutChangesLeavesTheFileAndBytesBeforeTheHeaderKeepTheChain) {
  // Puts 65 bytes, 64 signs and a line break, before the header, so offsets counted from the
  // header and from the start of the file differ by 65.
  const std::string source = bookSource({}, {}, std::string(64, '#') + "\n");
  writeBytes(path, source);
  {
    OpenBook book(path, folder);
    // With nothing changed the save still answers 1, but it adds no byte. A result of 1 is
    // therefore no proof that the file grew.
    ASSERT_EQ(book.edit().writeUpdateInfo(nullptr, true), 1);
    EXPECT_EQ(fileBytes(path), source);
  }
  for (int session = 1; session <= 2; ++session) {
    OpenBook book(path, folder);
    book.set(4, "Session" + std::to_string(session), Object::integer(session));
    ASSERT_EQ(book.edit().writeUpdateInfo(nullptr, true), 1);
  }
  PDFDoc doc{GString(path)};
  ASSERT_TRUE(doc.isOk());
  EXPECT_FALSE(doc.getXRef()->wasReconstructed());
  EXPECT_EQ(doc.getXRef()->fetch(4, 0).dictLookup("Session1").getInt(), 1);
  const Record record = recordOf(doc);
  ASSERT_EQ(record.elements.size(), 9u);
  // A count of 2 shows that the second session recognised the first one's record in spite of the
  // leading bytes; otherwise it would have started again at 1.
  EXPECT_EQ(intAt(record, 7), 2);
}

TEST_F(PrivateUpdateTest, AFullCopyKeepsOnlyOtherPieceInfoData) {
  writeBytes(path, bookSource("/PieceInfo 9 0 R",
                              "<< /Other << /Private << /Kept true >> >> "
                              "/DorodOdiziz << /Private << /QA.CheckOnClick true >> >> >>"));
  OpenBook book(path, folder);
  ASSERT_TRUE(book.ok());
  // The value comes from the Private dictionary that the source places under PieceInfo. A key that
  // is not there gives a null object.
  EXPECT_TRUE(book.edit().getPrivateValue("QA.CheckOnClick").getBool());
  EXPECT_TRUE(book.edit().getPrivateValue("Missing").isNull());
  book.set(4, "Saved", Object::boolean(true));
  // This save adds the update record to PieceInfo, which gives the full copy something to leave
  // out.
  ASSERT_EQ(book.edit().writeUpdateInfo(nullptr, true), 1);
  // Not saved: not part of the copy.
  book.set(5, "Unsaved", Object::boolean(true));
  const GString copy(scratch.path() + "/copy.pdf");
  ASSERT_EQ(book.edit().writeFullCopy(nullptr, &copy), 1);

  PDFDoc doc{copy};
  ASSERT_TRUE(doc.isOk());
  EXPECT_FALSE(doc.getXRef()->wasReconstructed());
  XRef* xref = doc.getXRef();
  const Object catalog = xref->fetch(xref->getRootNum(), xref->getRootGen());
  const Object pieceInfo = catalog.dictLookup("PieceInfo");
  ASSERT_TRUE(pieceInfo.isDict());
  // No key with the record's prefix may survive in the copy: its offsets describe the appended
  // file and would be wrong in one written anew. The entries of others stay.
  for (const auto& [key, value] : *pieceInfo.getDict()) EXPECT_EQ(key.find("VeltoReader_"), std::string::npos);
  EXPECT_TRUE(pieceInfo.dictLookup("Other").dictLookup("Private").dictLookup("Kept").getBool());
  EXPECT_TRUE(pieceInfo.dictLookup("DorodOdiziz").isDict());
  const Object items = catalog.dictLookup("Items");
  ASSERT_TRUE(items.isArray());
  // The first two Items are the objects 4 and 5 changed above. The saved mark is in the copy, the
  // pending one is not.
  EXPECT_TRUE(items.getArray()->get(0).dictLookup("Saved").getBool());
  EXPECT_TRUE(items.getArray()->get(1).dictLookup("Unsaved").isNone() ||
              items.getArray()->get(1).dictLookup("Unsaved").isNull());

  // Without a target the copy lands in a registered stream that holds the whole file.
  const int id = book.edit().writeFullCopy(nullptr, nullptr);
  ASSERT_GE(id, XDocEdit::kFirstId);
  std::unique_ptr<Stream> stream(std::get<Stream*>(book.edit().takeEncoder(id)));
  stream->reset();
  char head[5] = {};
  for (char& c : head) c = static_cast<char>(stream->getChar());
  EXPECT_EQ(std::string(head, 5), "%PDF-");
}

TEST_F(PrivateUpdateTest, SavingAsAnotherSpellingCopiesTheBase) {
  const std::string source = bookSource();
  writeBytes(path, source);
  const std::string upper = scratch.path() + "/BOOK.pdf";
  // The two names differ only in case and must be separate files, so this test needs a file system
  // that tells case apart; elsewhere this write would replace the book itself.
  writeBytes(upper, "not a pdf");
  const std::string link = scratch.path() + "/linked.pdf";
  // A hard link is a second name for the same file, so isSameFile must say yes although the paths
  // differ.
  ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
  OpenBook book(path, folder);
  const GString linkName(link), upperName(upper), ownName(path);
  EXPECT_TRUE(book.edit().isSameFile(&linkName));
  EXPECT_TRUE(book.edit().isSameFile(&ownName));
  EXPECT_FALSE(book.edit().isSameFile(&upperName));
  EXPECT_FALSE(book.edit().isSameFile(nullptr));
  book.set(4, "Changed", Object::integer(5));
  // The target held other content, so an update alone would not open there. The result has to be
  // the book's own bytes followed by the update, and the book at path stays untouched.
  ASSERT_EQ(book.edit().writeUpdateInfo(&upperName, true), 1);
  PDFDoc saved{upperName};
  ASSERT_TRUE(saved.isOk());
  EXPECT_FALSE(saved.getXRef()->wasReconstructed());
  EXPECT_EQ(saved.getXRef()->fetch(4, 0).dictLookup("Changed").getInt(), 5);
  EXPECT_EQ(fileBytes(path), source);
}

TEST_F(PrivateUpdateTest, InfoEntriesAndAFiveMebibyteStreamAreSaved) {
  writeBytes(path, bookSource());
  std::string data(5 << 20, '\0');
  std::mt19937 random(5);
  // Three bytes of four take one of seven values and the fourth follows its index, which gives
  // data that compresses well without being uniform. The fixed seed keeps runs alike.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 4 ? random() % 7 : i);
  {
    OpenBook book(path, folder);
    ASSERT_EQ(book.edit().setInfoEntry("Title", GString("A title")), 1);
    std::unique_ptr<CEncoder> chain = book.edit().createCacheWriter(std::nullopt, true);
    ASSERT_NE(chain, nullptr);
    for (std::size_t at = 0; at < data.size(); at += 65536) {
      const auto piece = std::span(reinterpret_cast<const std::uint8_t*>(data.data() + at),
                                   std::min<std::size_t>(65536, data.size() - at));
      ASSERT_EQ(chain->put(piece), static_cast<std::int64_t>(piece.size()));
    }
    std::unique_ptr<Stream> stream = CEncoder::finishChain(std::move(chain), &book.edit());
    ASSERT_NE(stream, nullptr);
    // Makes sure the data really left memory, so that the save below has to fetch the stream from
    // the spill file.
    ASSERT_TRUE(book.edit().getSpillCache()->getSpillFileName().has_value());
    // The stream becomes an object of its own, and object 4 names it through the edit object. Both
    // are written by the same save.
    XEditObj* object = book.writer().newObject(Object::stream(std::move(stream)));
    book.set(4, "Data", Object::editObj(object));
    ASSERT_EQ(book.edit().writeUpdateInfo(nullptr, true), 1);
  }
  PDFDoc doc{GString(path)};
  ASSERT_TRUE(doc.isOk());
  EXPECT_EQ(doc.getXRef()->getTrailerDict().dictLookup("Info").dictLookup("Title").getString().view(), "A title");
  const Object stream = doc.getXRef()->fetch(4, 0).dictLookup("Data");
  ASSERT_TRUE(stream.isStream());
  stream.getStream()->reset();
  std::string back;
  std::uint8_t block[65536];
  for (int n; (n = stream.getStream()->getBlock(block)) > 0;) back.append(reinterpret_cast<const char*>(block), n);
  // Compared inside EXPECT_TRUE so that a failure prints the length read and not two strings of 5
  // MiB.
  EXPECT_TRUE(back == data) << back.size();
}

}  // namespace

namespace {

// The form dictionary is opened where the catalog keeps it indirectly, and otherwise made and named by the catalog:
// from a direct dictionary, or empty; asking again gives the same object, and the save keeps it.
TEST_F(PrivateUpdateTest, TheFormDictionaryIsOpenedOrMadeOnceAndSaved) {
  struct Case {
    std::string catalog, object9;
    // True when the catalog already refers to object 9; the form that is opened must then be that
    // very object.
    bool indirect;
    int fields;  // fields the dictionary lists
  };
  const std::vector<Case> cases = {
      {"/AcroForm 9 0 R", "<< /Fields [4 0 R] /NeedAppearances true >>", true, 1},
      {"/AcroForm << /Fields [4 0 R 5 0 R] /DA (/Helv 0 Tf 0 g) >>", "", false, 2},
      {"", "", false, 0},
  };
  for (const Case& c : cases) {
    writeBytes(path, bookSource(c.catalog, c.object9));
    {
      OpenBook book(path, folder);
      XEditObj* form = book.edit().getAcroForm();
      ASSERT_NE(form, nullptr) << c.catalog;
      // A second call has to return the same pointer, or two callers could edit separate forms and
      // one set of changes would be lost.
      EXPECT_EQ(book.edit().getAcroForm(), form) << c.catalog;
      EXPECT_EQ(form->num == 9, c.indirect) << c.catalog;
      const Object value = form->currentValue();
      ASSERT_TRUE(value.dictLookup("Fields").isArray()) << c.catalog;
      // With no form in the source the count is 0, but the Fields array must exist all the same,
      // so callers can add to it.
      EXPECT_EQ(value.dictLookup("Fields").arrayGetLength(), c.fields) << c.catalog;
      Object changed = Object::dict(book.xref());
      // setObject replaces the whole value, so the present entries are copied over before SigFlags
      // is added; what is not copied here would vanish from the saved form.
      for (const auto& [key, entry] : *value.getDict()) changed.dictAdd(key, entry.copy());
      changed.dictAdd("SigFlags", Object::integer(3));
      form->setObject(std::move(changed));
      ASSERT_EQ(book.edit().writeUpdateInfo(nullptr, false), 1);
    }
    PDFDoc doc{GString(path)};
    ASSERT_TRUE(doc.isOk());
    const Object catalog = doc.getXRef()->fetch(doc.getXRef()->getRootNum(), 0);
    // After the save the catalog refers to the form in all three cases, also where the source held
    // it as a direct dictionary.
    EXPECT_TRUE(catalog.dictLookupNF("AcroForm").isRef()) << c.catalog;
    const Object form = catalog.dictLookup("AcroForm");
    EXPECT_EQ(form.dictLookup("SigFlags").getInt(), 3) << c.catalog;
    EXPECT_EQ(form.dictLookup("Fields").arrayGetLength(), c.fields) << c.catalog;
    // Only the second case passes this test. Its DA entry shows that moving a direct dictionary
    // into an object of its own carries over more than the field list.
    if (!c.indirect && c.fields > 0) {
      EXPECT_TRUE(form.dictLookup("DA").isString()) << c.catalog;
    }
  }
}

}  // namespace
