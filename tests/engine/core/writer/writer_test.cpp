/*
 * Checks full and incremental saves by writing documents to memory, reopening the result and
 * comparing values, with searches of the raw bytes where the layout itself matters. PdfBuilder
 * makes a source, attached opens it and ties it to a writer, edit changes objects, and save
 * collects the output and the result code. Reopened files are mostly also checked for
 * wasReconstructed, because a bad cross-reference table could otherwise be repaired on opening and
 * go unnoticed. Further groups cover encryption, short and cancelled writes, saving over the
 * source file, and a comparison with qpdf where it is installed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../document/memory_document.h"
#include "engine/core/crypto/md5.h"
#include "engine/core/crypto/rc4.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/security/decrypt.h"
#include "engine/core/security/write/xencrypt.h"
#include "engine/core/writer/incremental_writer.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"
#include "support/pdf_builder.h"

namespace {

// What one save produced: the code returned by write, which stays -1 until write has run, and the
// bytes that reached the sink.
struct Saved {
  int result = -1;
  std::string bytes;
};

// Sends everything to a string; stops taking bytes after limit of them when limit is set.
class StringSink : public XBufferSink {
 public:
  StringSink(std::string& out, std::int64_t limit) : out_(out), limit_(limit) {}
  std::int64_t write(std::span<const std::uint8_t> data) override {
    std::int64_t n = static_cast<std::int64_t>(data.size());
    // Takes only what still fits: with a limit of 10, 7 bytes held and 5 offered, 3 are taken. A
    // full sink returns 0. The short count is how the writer learns that the output failed.
    if (limit_ >= 0) n = std::min<std::int64_t>(n, limit_ - static_cast<std::int64_t>(out_.size()));
    if (n <= 0) return 0;
    out_.append(reinterpret_cast<const char*>(data.data()), static_cast<std::size_t>(n));
    return n;
  }
  // Clearing the string also restarts the limit, which is measured against the string's length.
  void reset() override { out_.clear(); }

 private:
  std::string& out_;
  std::int64_t limit_;
};

// Gives the writer a new buffer and sink on every call, so one writer can be saved again and again
// and each result holds only its own output.
Saved save(XVeltoWriter& writer, std::int64_t limit = -1) {
  Saved saved;
  auto buffer = std::make_unique<XBuffer>();
  buffer->initSink(std::make_unique<StringSink>(saved.bytes, limit));
  writer.setOutput(std::move(buffer));
  saved.result = writer.write();
  return saved;
}

// Uses EXPECT and not ASSERT because a fatal GoogleTest assertion can only stand in a function
// returning void. Tests that want opening to fail call openMemoryDocument themselves.
std::unique_ptr<PDFDoc> open(const std::string& bytes, const GString* password = nullptr) {
  auto doc = openMemoryDocument(bytes, password);
  EXPECT_TRUE(doc->isOk());
  return doc;
}

template <typename W>
std::unique_ptr<W> attached(const std::string& bytes, const GString* password = nullptr) {
  auto writer = std::make_unique<W>();
  auto doc = open(bytes, password);
  // Taken before the document is moved into the writer, since doc is null afterwards. The table
  // stays valid because the writer now owns the document.
  XRef* xref = doc->getXRef();
  EXPECT_EQ(writer->attach(std::move(doc)), 0);
  xref->setWriter(writer.get());
  return writer;
}

// Sets key to value in object num through the writer.
void edit(XVeltoWriter& writer, int num, const std::string& key, Object value) {
  // The ASSERT below leaves only this helper, not the calling test, so a missing object is
  // reported but the test runs on.
  XEditObj* object = writer.getObject(num, 0);
  ASSERT_NE(object, nullptr) << num;
  // A new dictionary is filled with the old entries and then the new one, so the current value is
  // not changed in place. An object that is not a dictionary ends up with the new entry alone.
  Object dict = Object::dict(writer.getDoc()->getXRef());
  if (const Object old = object->currentValue(); old.isDict()) {
    for (int i = 0; i < old.getDict()->getLength(); ++i)
      dict.dictAdd(old.getDict()->getKey(i), old.getDict()->valueAt(i));
  }
  dict.dictAdd(key, std::move(value));
  object->setObject(std::move(dict));
  object->markModified();
}

// Both writers end a file with "startxref", the last section's offset and the six bytes "%%EOF\n".
void expectEndMarker(const std::string& bytes) {
  static const std::regex tail("startxref\n[0-9]+\n%%EOF\n$");
  // Only the last 64 bytes are searched, enough for the three lines of the marker. The min keeps
  // the start from wrapping round when the output is shorter than that.
  EXPECT_TRUE(std::regex_search(bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 64)), tail))
      << bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 64));
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  // Moves on by one character after each match, so overlapping matches would be counted
  // separately.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A catalog with one page and small objects 4 to 8 hanging off it.
std::string smallFile(bool stream, std::string_view junk = {}) {
  // Numbers are given out in order: catalog 1, page tree 2, page 3, then the items. Object 4 holds
  // Item 0 and object 8 holds Item 4, which the tests below rely on when they use bare numbers.
  PdfBuilder pdf("1.4", junk);
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  const int page = pdf.object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  std::string list;
  for (int i = 0; i < 5; ++i) list += std::to_string(pdf.object("<< /Item " + std::to_string(i) + " >>")) + " 0 R ";
  pdf.object(catalog, "<< /Type /Catalog /Pages 2 0 R /Items [" + list + "] >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  if (stream) {
    pdf.xrefStream(catalog);
  } else {
    pdf.xrefTable(catalog);
  }
  return pdf.bytes();
}

// Gives -1 when the entry is missing or is no integer, which cannot be mistaken for a real item
// because those run from 0 to 4.
int itemOf(PDFDoc& doc, int num) {
  const Object item = doc.getXRef()->fetch(num, 0).dictLookup("Item");
  return item.isInt() ? item.getInt() : -1;
}

TEST(FullWriterTest, RenumbersDenselyAndKeepsValuesInEveryLayout) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  // The page is number 5 while 3 and 4 stay unused, so dense numbering has a gap to close: three
  // objects must end up with numbers up to 3.
  pdf.object(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Nums [1 2 3 0.000488281 -7] >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(pages, "<< /Type /Pages /Kids [5 0 R] /Count 1 >>");
  pdf.xrefTable(catalog, "/ID [<0102> <0304>]");
  const struct {
    bool stream, packed, remove;
  } layouts[] = {{false, false, false}, {true, false, false}, {true, true, true}};
  for (const auto& layout : layouts) {
    auto writer = attached<XVeltoWriter>(pdf.bytes());
    writer->compact = true;
    writer->useXRefStream = layout.stream;
    writer->useObjectStreams = layout.packed;
    writer->removeUnreferenced = layout.remove;
    const Saved saved = save(*writer);
    ASSERT_EQ(saved.result, 0);
    // Cross-reference streams came with PDF 1.5, so the header is raised for those layouts and
    // stays at 1.4 for the plain table.
    EXPECT_EQ(saved.bytes.rfind(layout.stream ? "%PDF-1.5\n" : "%PDF-1.4\n", 0), 0u);
    // The first half of the identifier is carried over from the source. The second half is not
    // compared, only its opening bracket.
    EXPECT_NE(saved.bytes.find("/ID[<0102><"), std::string::npos);
    expectEndMarker(saved.bytes);
    auto reopened = open(saved.bytes);
    EXPECT_FALSE(reopened->getXRef()->wasReconstructed());
    ASSERT_EQ(reopened->getNumPages(), 1);
    const Ref page = reopened->getCatalog()->getPageRef(1);
    EXPECT_LE(page.num, 3);
    const Object nums = reopened->getXRef()->fetch(page.num, page.gen).dictLookup("Nums");
    ASSERT_TRUE(nums.isArray());
    ASSERT_EQ(nums.getArray()->getLength(), 5);
    EXPECT_EQ(nums.getArray()->get(2).getInt(), 3);
    EXPECT_DOUBLE_EQ(nums.getArray()->get(3).getReal(), 0.000488281);
    EXPECT_EQ(nums.getArray()->get(4).getInt(), -7);
  }
}

// A save reads no page that was not loaded before it, full or incremental: a document read over the network would
// fetch every page for it.
TEST(FullWriterTest, SavingLoadsNoPageThatWasNotLoaded) {
  constexpr int kPages = 40;
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (int i = 0; i < kPages; ++i) {
    kids += std::to_string(3 + i) + " 0 R ";
    pdf.object(3 + i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 99 99] >>");
  }
  pdf.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>");
  pdf.xrefTable(1);
  for (const bool incremental : {false, true}) {
    SCOPED_TRACE(incremental);
    std::unique_ptr<XVeltoWriter> writer =
        incremental ? attached<XVeltoIncrementalWriter>(pdf.bytes()) : attached<XVeltoWriter>(pdf.bytes());
    Catalog* catalog = writer->getDoc()->getCatalog();
    // Loads one page on purpose, so the comparison covers loaded and unloaded pages. Any others
    // that opening or this call loaded are recorded in before as well.
    ASSERT_NE(catalog->getPage(5), nullptr);
    std::vector<bool> before;
    for (int i = 1; i <= kPages; ++i) before.push_back(catalog->isPageLoaded(i));
    ASSERT_EQ(save(*writer).result, 0);
    // Pages count from 1 and the vector from 0, hence i - 1.
    for (int i = 1; i <= kPages; ++i) EXPECT_EQ(catalog->isPageLoaded(i), before[i - 1]) << i;
  }
}

// A content stream written into the page dictionary is saved as an object of its own that the page names, by
// both writers, and the page draws the same content after reopening: on the page read at the opening and on one
// that nothing has read before the save.
TEST(FullWriterTest, APagesDirectContentStreamBecomesAnObjectOfItsOwn) {
  PdfBuilder pdf;
  // The stream data "0 0 9 9 re f" is exactly the 12 bytes that /Length states.
  const std::string direct = " /MediaBox [0 0 99 99] /Contents << /Length 12 >>\nstream\n0 0 9 9 re f\nendstream >>";
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R" + direct);
  pdf.object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 99 99] >>");
  pdf.object(5, "<< /Type /Page /Parent 2 0 R" + direct);
  pdf.xrefTable(1);
  const struct {
    bool incremental, stream, packed;
  } layouts[] = {{false, false, false}, {false, true, true}, {true, false, false}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(testing::Message() << layout.incremental << layout.stream << layout.packed);
    std::unique_ptr<XVeltoWriter> writer;
    if (layout.incremental) {
      writer = attached<XVeltoIncrementalWriter>(pdf.bytes());
    } else {
      writer = attached<XVeltoWriter>(pdf.bytes());
      writer->compact = true;
      writer->useXRefStream = layout.stream;
      writer->useObjectStreams = layout.packed;
    }
    const Saved saved = save(*writer);
    ASSERT_EQ(saved.result, 0);
    auto reopened = open(saved.bytes);
    EXPECT_FALSE(reopened->getXRef()->wasReconstructed());
    // Pages 1 and 3 carry a direct stream; page 2 between them has no content at all.
    for (const int number : {1, 3}) {
      SCOPED_TRACE(number);
      const Ref page = reopened->getCatalog()->getPageRef(number);
      // dictLookupNF returns the entry without following a reference. dictLookup would fetch the
      // stream and hide whether the page names an object or holds the stream itself.
      const Object contents = reopened->getXRef()->fetch(page.num, page.gen).dictLookupNF("Contents");
      ASSERT_TRUE(contents.isRef());
      const Object data = contents.fetch(reopened->getXRef());
      ASSERT_TRUE(data.isStream());
      data.getStream()->reset();
      std::string text;
      for (int c; (c = data.getStream()->getChar()) != EOF;) text.push_back(static_cast<char>(c));
      EXPECT_EQ(text, "0 0 9 9 re f");
    }
  }
}

TEST(FullWriterTest, PacksSmallObjectsInHundredsAndDropsUnreferenced) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  const int page = pdf.object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  std::string list;
  for (int i = 0; i < 249; ++i) list += std::to_string(pdf.object("<< /Item " + std::to_string(i) + " >>")) + " 0 R ";
  // Nothing refers to this object, so removeUnreferenced must leave it out of the copy. The count
  // of objects and the search for "Orphan" below both check that.
  const int orphan = pdf.object("<< /Orphan true >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages 2 0 R /Items [" + list + "] >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.xrefTable(catalog);
  auto writer = attached<XVeltoWriter>(pdf.bytes());
  writer->compact = writer->useXRefStream = writer->useObjectStreams = writer->removeUnreferenced = true;
  for (int round = 0; round < 2; ++round) {  // a second save numbers and packs the same way
    const Saved saved = save(*writer);
    ASSERT_EQ(saved.result, 0);
    // 249 items and the page tree's root; the catalog and the page stay outside.
    EXPECT_EQ(count(saved.bytes, "/N 100"), 2);
    EXPECT_EQ(count(saved.bytes, "/N 50"), 1);
    EXPECT_EQ(count(saved.bytes, "/ObjStm"), 3);
    auto reopened = open(saved.bytes);
    EXPECT_FALSE(reopened->getXRef()->wasReconstructed());
    // Entry 0, then 252 kept objects (catalog, page tree, page and 249 items), three object
    // streams and the cross-reference stream: 257 in all. The orphan would have made it 258.
    EXPECT_EQ(reopened->getXRef()->getNumObjects(), 1 + 252 + 3 + 1);
    const Object items = reopened->getCatalog()
                             ? reopened->getXRef()->fetch(reopened->getXRef()->getRootNum(), 0).dictLookup("Items")
                             : Object();
    ASSERT_TRUE(items.isArray());
    for (int i = 0; i < 249; ++i) ASSERT_EQ(items.getArray()->get(i).dictLookup("Item").getInt(), i);
    EXPECT_EQ(saved.bytes.find("Orphan"), std::string::npos);
  }
  (void)orphan;
}

TEST(FullWriterTest, RegisteredTrailerKeyReplacesTheSourceOnesAndIsKept) {
  auto writer = attached<XVeltoWriter>(smallFile(false));
  writer->compact = writer->useXRefStream = writer->useObjectStreams = writer->removeUnreferenced = true;
  // Registered first and then replaced under the same key. The trailer may name only the later
  // object, and that object must survive removeUnreferenced although nothing but the trailer
  // refers to it.
  writer->setTrailerEntry("Info", writer->newObject(Object::string(GString("first"))));
  Object info = Object::dict();
  info.dictAdd("Title", Object::string(GString("kept")));
  writer->setTrailerEntry("Info", writer->newObject(std::move(info)));
  const Saved saved = save(*writer);
  ASSERT_EQ(saved.result, 0);
  EXPECT_EQ(count(saved.bytes, "/Info "), 1);
  auto reopened = open(saved.bytes);
  EXPECT_EQ(reopened->getXRef()->getTrailerDict().dictLookup("Info").dictLookup("Title").getString().view(), "kept");
}

TEST(FullWriterTest, EncryptsAtEachRevisionAndUpdatesOpenWithThePassword) {
  const GString password("secret");
  for (const int revision : {3, 4, 5}) {
    auto writer = attached<XVeltoWriter>(smallFile(false));
    writer->compact = writer->useXRefStream = writer->useObjectStreams = true;
    // Set before the edit and the save, so the edited string is ciphered like everything else. The
    // text must therefore not appear in the saved bytes.
    ASSERT_EQ(writer->setEncryption(128, -4, &password, &password, revision, false), 0);
    edit(*writer, 4, "Note", Object::string(GString("kept (1)")));
    const Saved saved = save(*writer);
    ASSERT_EQ(saved.result, 0);
    EXPECT_EQ(saved.bytes.find("kept (1)"), std::string::npos);
    auto wrong = openMemoryDocument(saved.bytes);
    EXPECT_FALSE(wrong->isOk()) << revision;

    // An update of the encrypted copy, and a full copy that carries its encryption over.
    auto update = attached<XVeltoIncrementalWriter>(saved.bytes, &password);
    {
      XRef* xref = update->getDoc()->getXRef();
      // The full save renumbered the objects, so the first item need not be number 4 any more. Its
      // number is read from the catalog's Items array, unresolved, because the reference itself is
      // wanted.
      const Object first =
          xref->fetch(xref->getRootNum(), xref->getRootGen()).dictLookupNF("Items").getArray()->getNF(0);
      ASSERT_TRUE(first.isRef());
      XEditObj* object = update->getObject(first.getRefNum(), first.getRefGen());
      ASSERT_NE(object, nullptr);
      Object value = object->currentValue();
      value.dictAdd("Second", Object::integer(2));
      object->setObject(std::move(value));
    }
    const Saved appended = save(*update);
    ASSERT_EQ(appended.result, 0);
    // setEncryption is not called on this writer. The copy must still be encrypted, with the
    // settings taken over from its source.
    auto plainCopy = attached<XVeltoWriter>(appended.bytes, &password);
    const Saved copy = save(*plainCopy);
    ASSERT_EQ(copy.result, 0);
    // Both files must hold the note from the first save and the second entry from the update, so
    // nothing was lost when strings were deciphered and ciphered again.
    for (const std::string* bytes : {&appended.bytes, &copy.bytes}) {
      auto reopened = open(*bytes, &password);
      ASSERT_TRUE(reopened->isOk()) << revision;
      EXPECT_FALSE(reopened->getXRef()->wasReconstructed());
      EXPECT_TRUE(reopened->isEncrypted());
      XRef* xref = reopened->getXRef();
      const Object items = xref->fetch(xref->getRootNum(), xref->getRootGen()).dictLookup("Items");
      ASSERT_TRUE(items.isArray());
      EXPECT_EQ(items.getArray()->get(0).dictLookup("Note").getString().view(), "kept (1)");
      EXPECT_EQ(items.getArray()->get(0).dictLookup("Second").getInt(), 2);
    }
  }
}

TEST(IncrementalWriterTest, AppendsOneSubsectionPerRunAndLeavesTheOldBytes) {
  const std::string source = smallFile(false);
  auto writer = attached<XVeltoIncrementalWriter>(source);
  // Objects 3 and 4 are neighbours and 7 stands alone, so the table needs two subsections for
  // them: "3 2" for a run of two starting at 3, and "7 1".
  for (const int num : {3, 4, 7}) edit(*writer, num, "Changed", Object::boolean(true));
  const Saved saved = save(*writer);
  ASSERT_EQ(saved.result, 0);
  // An update may only append: the whole source must come back unchanged as the start of the
  // output.
  ASSERT_EQ(saved.bytes.compare(0, source.size(), source), 0);
  const std::string update = saved.bytes.substr(source.size());
  // The update's table opens with entry 0, the head of the free list with generation 65535. The
  // run starting at 3 follows it directly.
  EXPECT_NE(update.find("xref\n0 1 \n0000000000 65535 f\r\n3 2 \n"), std::string::npos);
  EXPECT_NE(update.find("7 1 \n"), std::string::npos);
  EXPECT_NE(update.find("/Prev "), std::string::npos);
  auto reopened = open(saved.bytes);
  EXPECT_FALSE(reopened->getXRef()->wasReconstructed());
  EXPECT_TRUE(reopened->getXRef()->fetch(7, 0).dictLookup("Changed").isBool());
  EXPECT_EQ(itemOf(*reopened, 7), 3);
}

TEST(IncrementalWriterTest, StreamSourcesGetAStreamAndEmptySavesAPlaceholder) {
  for (const bool stream : {false, true}) {
    const std::string source = smallFile(stream);
    auto writer = attached<XVeltoIncrementalWriter>(source);
    // Nothing was edited, yet the save must still append a section that opens. Its kind follows
    // the source: a table after a table, a stream after a stream.
    const Saved saved = save(*writer);
    ASSERT_EQ(saved.result, 0);
    const std::string update = saved.bytes.substr(source.size());
    // The newline before "xref" keeps the search from matching the end of "startxref".
    EXPECT_EQ(update.find("\nxref\n") != std::string::npos, !stream);
    EXPECT_EQ(update.find("/Type/XRef") != std::string::npos, stream);
    expectEndMarker(saved.bytes);
    auto reopened = open(saved.bytes);
    EXPECT_FALSE(reopened->getXRef()->wasReconstructed());
    EXPECT_EQ(reopened->getNumPages(), 1);
  }
}

TEST(IncrementalWriterTest, UpdatesReopenAfterLeadingJunkAndARebuiltTable) {
  std::string junk = smallFile(false, "garbage before the header\n");
  std::string rebuilt = smallFile(false);
  // "startxref" and its newline are 10 characters, so this overwrites the first digit of the
  // offset: 612, say, would become 912.
  rebuilt.replace(rebuilt.rfind("startxref\n") + 10, 1, "9");  // points nowhere: the table is rebuilt
  for (const std::string* source : {&junk, &rebuilt}) {
    auto writer = attached<XVeltoIncrementalWriter>(*source);
    edit(*writer, 4, "Changed", Object::integer(9));
    // The new object has no number yet. It is placed into object 5 as an edit-object value, which
    // the save must write so that a lookup reaches 77.
    XEditObj* added = writer->newObject(Object::integer(77));
    added->markModified();  // a new object marked modified is still numbered as new
    edit(*writer, 5, "Added", Object::editObj(added));
    const Saved saved = save(*writer);
    ASSERT_EQ(saved.result, 0);
    auto reopened = open(saved.bytes);
    EXPECT_FALSE(reopened->getXRef()->wasReconstructed());
    EXPECT_EQ(reopened->getXRef()->fetch(4, 0).dictLookup("Changed").getInt(), 9);
    EXPECT_EQ(reopened->getXRef()->fetch(5, 0).dictLookup("Added").getInt(), 77);
    // Object 8 was not touched, so its old value shows that the update still links back to the
    // source's objects.
    EXPECT_EQ(itemOf(*reopened, 8), 4);
  }
}

TEST(IncrementalWriterTest, TwentySavesInARowLoseNothing) {
  for (const bool reopen : {false, true}) {
    std::string bytes = smallFile(false);
    auto writer = attached<XVeltoIncrementalWriter>(bytes);
    for (int round = 0; round < 20; ++round) {
      // Without this line the same writer appends to its own earlier saves. With it, each save
      // starts from a file that already holds all the updates before it. Both ways must keep every
      // round.
      if (reopen) writer = attached<XVeltoIncrementalWriter>(bytes);
      // The rounds cycle through objects 4 to 8, so each one is edited four times: object 4 in
      // rounds 0, 5, 10 and 15. A save that dropped earlier edits of an object would lose one of
      // its keys.
      edit(*writer, 4 + round % 5, "Round" + std::to_string(round), Object::integer(round));
      const Saved saved = save(*writer);
      ASSERT_EQ(saved.result, 0);
      bytes = saved.bytes;
    }
    auto reopened = open(bytes);
    EXPECT_FALSE(reopened->getXRef()->wasReconstructed());
    for (int round = 0; round < 20; ++round) {
      const Object value = reopened->getXRef()->fetch(4 + round % 5, 0).dictLookup("Round" + std::to_string(round));
      EXPECT_TRUE(value.isInt() && value.getInt() == round) << reopen << " " << round;
    }
  }
}

TEST(IncrementalWriterTest, StreamUpdatesKeepGenerationsAboveAByte) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  // Generation 300 is 0x12C and does not fit the 255 of a single byte, so the stream's generation
  // column must be two bytes wide.
  pdf.object(4, "<< /Item 1 >>", 300);
  pdf.object(catalog, "<< /Type /Catalog /Pages 2 0 R /Item 4 300 R >>");
  pdf.object(pages, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.xrefStream(catalog);
  auto writer = attached<XVeltoIncrementalWriter>(pdf.bytes());
  XEditObj* object = writer->getObject(4, 300);
  ASSERT_NE(object, nullptr);
  Object dict = Object::dict(writer->getDoc()->getXRef());
  dict.dictAdd("Item", Object::integer(2));
  object->setObject(std::move(dict));
  object->markModified();
  const Saved saved = save(*writer);
  ASSERT_EQ(saved.result, 0);
  // The search starts where the source ends, so the source's own widths cannot satisfy it. The
  // columns are 1 byte for the type, 4 for the offset and 2 for the generation.
  EXPECT_NE(saved.bytes.find("/W[1 4 2]", pdf.bytes().size()), std::string::npos);
  auto reopened = open(saved.bytes);
  EXPECT_FALSE(reopened->getXRef()->wasReconstructed());
  EXPECT_EQ(reopened->getXRef()->fetch(4, 300).dictLookup("Item").getInt(), 2);
}

TEST(IncrementalWriterTest, DeletedObjectsGetAFreeLine) {
  auto writer = attached<XVeltoIncrementalWriter>(smallFile(false));
  ASSERT_EQ(writer->deleteObject(5, 0), 1);
  // The object is already deleted, so the second call changes nothing and returns 0.
  EXPECT_EQ(writer->deleteObject(5, 0), 0);
  const Saved saved = save(*writer);
  ASSERT_EQ(saved.result, 0);
  // The free entry carries generation 1, one more than the deleted object had, so an old reference
  // "5 0 R" no longer matches and reads as null.
  EXPECT_NE(saved.bytes.find("5 1 \n0000000000 00001 f\r\n"), std::string::npos);
  auto reopened = open(saved.bytes);
  EXPECT_TRUE(reopened->getXRef()->fetch(5, 0).isNull());
}

TEST(WriterFaultTest, CancelAndShortWritesFailTheSave) {
  auto writer = attached<XVeltoWriter>(smallFile(false));
  auto buffer = std::make_unique<XBuffer>();
  buffer->init(0);
  // Returning 0 from the progress callback asks the writer to stop. The save must then end before
  // any cross-reference section reaches the buffer.
  buffer->setProgress([](int, int) { return 0; });
  writer->setOutput(std::move(buffer));
  EXPECT_EQ(writer->write(), XVeltoWriter::kCancelled);
  EXPECT_EQ(std::string(writer->getOutput()->text()).find("xref"), std::string::npos);

  auto full = attached<XVeltoWriter>(smallFile(false));
  // A complete save gives the length to cut against. Every limit below it loses some output,
  // including the last bytes, and each must be reported as a write error.
  const std::size_t whole = save(*full).bytes.size();
  auto update = attached<XVeltoIncrementalWriter>(smallFile(false));
  edit(*update, 4, "Changed", Object::integer(1));
  const std::size_t wholeUpdate = save(*update).bytes.size();
  // Steps of 7 move the cut through the header, objects, table and trailer without trying every
  // single length. The same writer is used throughout, so it must also cope with a save after one
  // that failed.
  for (std::size_t limit = 0; limit < whole; limit += 7) {
    EXPECT_EQ(save(*full, static_cast<std::int64_t>(limit)).result, XVeltoWriter::kErrWrite) << limit;
  }
  for (std::size_t limit = 0; limit < wholeUpdate; limit += 7) {
    EXPECT_EQ(save(*update, static_cast<std::int64_t>(limit)).result, XVeltoWriter::kErrWrite) << limit;
  }
}

TEST(WriterFaultTest, SavingOntoTheSourcePathAndFailingToCreateKeepTheFile) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  const auto dir = std::filesystem::temp_directory_path() / ("writer_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "doc.pdf";
  { std::ofstream(path, std::ios::binary) << smallFile(false); }
  for (int round = 0; round < 3; ++round) {
    auto writer = std::make_unique<XVeltoIncrementalWriter>();
    // Opened from the path, not from memory, because the save below replaces the very file that
    // this document reads from.
    auto doc = std::make_unique<PDFDoc>(GString(path.string()));
    ASSERT_TRUE(doc->isOk());
    XRef* xref = doc->getXRef();
    ASSERT_EQ(writer->attach(std::move(doc)), 0);
    xref->setWriter(writer.get());
    edit(*writer, 4, "Round" + std::to_string(round), Object::integer(round));
    ASSERT_EQ(writer->saveToFile(GString(path.string())), 0);
  }
  PDFDoc reopened{GString(path.string())};
  ASSERT_TRUE(reopened.isOk());
  // Each round opened the result of the one before, so all three keys are present only if no save
  // damaged or dropped what was already in the file.
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(reopened.getXRef()->fetch(4, 0).dictLookup("Round" + std::to_string(round)).isInt());
  }
  auto writer = attached<XVeltoWriter>(smallFile(false));
  // The parent folder does not exist, so the output cannot be created, and the caller gets a code
  // of its own for that and not the write error.
  EXPECT_EQ(writer->saveToFile(GString((dir / "missing" / "out.pdf").string())), XVeltoWriter::kErrCreate);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Writes each byte as two digits, high half first: 0x4E becomes "4E". The results go between angle
// brackets as PDF hex strings.
std::string hexOf(std::span<const std::uint8_t> bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (const std::uint8_t b : bytes) out += {digits[b >> 4], digits[b & 15]};
  return out;
}

TEST(IncrementalWriterTest, DirectEncryptWithoutIdReopensAfterAnUpdate) {
  XEncrypt context;
  // The context is used only to compute the key entries. They are written by hand into the trailer
  // below, so the Encrypt dictionary is direct and has no object number.
  ASSERT_TRUE(context.setup("user", "user", 256, -4, cryptAES256, false));
  const std::string encrypt =
      "/Encrypt << /Filter /Standard /V 5 /R " + std::to_string(context.revision()) +
      " /Length 256 /P -4 /CF << /StdCF << /AuthEvent /DocOpen /CFM /AESV3 /Length 32 >> >> /StmF /StdCF /StrF "
      "/StdCF /O <" +
      hexOf(context.ownerKey()) + "> /U <" + hexOf(context.userKey()) + "> /OE <" + hexOf(context.ownerEncryption()) +
      "> /UE <" + hexOf(context.userEncryption()) + "> /Perms <" + hexOf(context.perms()) + "> >>";
  PdfBuilder pdf;
  const int catalog = pdf.catalogWithPages(1);
  pdf.xrefTable(catalog, encrypt);
  const GString password("user");
  std::string bytes = pdf.bytes();
  // The second round updates the output of the first, so it starts from a file that now has an /ID
  // while the original had none.
  for (int round = 0; round < 2; ++round) {
    auto writer = attached<XVeltoIncrementalWriter>(bytes, &password);
    edit(*writer, catalog, "Note" + std::to_string(round), Object::string(GString("hidden text")));
    const Saved saved = save(*writer);
    ASSERT_EQ(saved.result, 0);
    EXPECT_EQ(saved.bytes.find("hidden text"), std::string::npos);
    // The source has no identifier, so the first half is written empty and only the second half
    // gets a value.
    EXPECT_NE(saved.bytes.find("/ID[<><"), std::string::npos);
    bytes = saved.bytes;
  }
  auto reopened = open(bytes, &password);
  ASSERT_TRUE(reopened->isOk());
  EXPECT_FALSE(reopened->getXRef()->wasReconstructed());
  for (const char* key : {"Note0", "Note1"}) {
    EXPECT_EQ(reopened->getXRef()->fetch(catalog, 0).dictLookup(key).getString().view(), "hidden text");
  }
}

}  // namespace

namespace {

// The standard security handler's password pad (ISO 32000-1, 7.6.3.3).
constexpr std::uint8_t kPad[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                   0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                   0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

// An Encrypt dictionary of revision 3 (RC4, 128 bits) for the empty user password and a file without /ID, whose
// key is therefore made from an empty identifier.
std::string revision3WithoutId() {
  XEncrypt owner;
  // Only the /O entry of this setup is used. It is needed first, because it goes into the file key
  // that is computed next.
  EXPECT_TRUE(owner.setup("owner", "", 128, -4, cryptRC4, false));
  const GString ownerKey(std::string_view(reinterpret_cast<const char*>(owner.ownerKey().data()), 32));
  std::uint8_t key[16] = {};
  // Called for the file key it leaves in key. Its verdict on the password is not used, since /U is
  // only worked out below.
  Decrypt::checkUserPassword(std::string_view(), 3, 16, ownerKey, GString(std::string(32, '\0')), -4, GString(), key,
                             true);
  // For revision 3, /U starts as the MD5 of the pad followed by the file identifier. The
  // identifier is empty here, so the pad alone is hashed.
  Md5Digest user = md5(std::span<const std::uint8_t>(kPad));
  for (int pass = 0; pass < 20; ++pass) {
    std::uint8_t passKey[16];
    // Each of the 20 RC4 passes uses the file key with every byte combined with the pass number;
    // pass 0 is the key itself.
    for (int i = 0; i < 16; ++i) passKey[i] = static_cast<std::uint8_t>(key[i] ^ pass);
    Rc4(passKey).processInPlace(user);
  }
  // The digest is 16 bytes but /U must be 32, so 32 hex zeros add the other 16.
  return "/Encrypt << /Filter /Standard /V 2 /R 3 /Length 128 /P -4 /O <" + hexOf(owner.ownerKey()) + "> /U <" +
         hexOf(user) + std::string(32, '0') + "> >>";
}

// qpdf's verdict on a file: its exit status and what it printed.
std::pair<int, std::string> qpdfCheck(const std::string& path, const std::string& password) {
  const std::string report = path + ".check";
  // std::system returns only a status, so both output streams go to a file beside the PDF, which
  // is then read back. The quoting requires a path and password without single quotes.
  const std::string command = "qpdf '--password=" + password + "' --check '" + path + "' >'" + report + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(report);
  std::stringstream text;
  text << in.rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

// Updates of awkward sources: leading bytes before the header, a table that had to be rebuilt, a direct Encrypt
// dictionary, encryption without /ID. Each reopens without reconstruction here and in qpdf.
TEST(IncrementalWriterTest, UpdatesOfAwkwardSourcesReopenCleanlyHereAndInQpdf) {
  struct Case {
    const char* name;
    std::string source;
  };
  std::vector<Case> cases;
  cases.push_back({"leading junk", smallFile(false, "garbage before the header\n")});
  std::string rebuilt = smallFile(false);
  rebuilt.replace(rebuilt.rfind("startxref\n") + 10, 1, "9");
  cases.push_back({"rebuilt table", rebuilt});
  for (const bool direct : {true, false}) {
    PdfBuilder pdf;
    const int catalog = pdf.catalogWithPages(1);
    const std::string encrypt = revision3WithoutId();
    if (direct) {
      pdf.xrefTable(catalog, encrypt);
    } else {
      // Drops the "/Encrypt " prefix so that the bare dictionary becomes an object of its own,
      // which the trailer then refers to.
      const int dict = pdf.object(encrypt.substr(std::string("/Encrypt ").size()));
      pdf.xrefTable(catalog, "/Encrypt " + std::to_string(dict) + " 0 R");
    }
    cases.push_back({direct ? "direct Encrypt" : "encryption without ID", pdf.bytes()});
  }
  const bool qpdf = std::system("qpdf --version >/dev/null 2>&1") == 0;
  const auto dir = std::filesystem::temp_directory_path() / ("awkward_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    std::string bytes = c.source;
    for (int round = 0; round < 2; ++round) {
      // No password is passed, even for the encrypted sources: their user password is empty.
      auto writer = attached<XVeltoIncrementalWriter>(bytes);
      const int root = writer->getDoc()->getXRef()->getRootNum();
      edit(*writer, root, "Note" + std::to_string(round), Object::string(GString("kept text")));
      const Saved saved = save(*writer);
      ASSERT_EQ(saved.result, 0) << c.name;
      bytes = saved.bytes;
    }
    auto reopened = open(bytes);
    ASSERT_TRUE(reopened->isOk()) << c.name;
    EXPECT_FALSE(reopened->getXRef()->wasReconstructed()) << c.name;
    const Object catalog = reopened->getXRef()->fetch(reopened->getXRef()->getRootNum(), 0);
    for (const char* key : {"Note0", "Note1"}) {
      const Object note = catalog.dictLookup(key);
      EXPECT_TRUE(note.isString() && note.getString().view() == "kept text") << c.name << " " << key;
    }
    EXPECT_EQ(reopened->getNumPages(), 1) << c.name;
    // Everything above has been checked by the program's own reader already; only the comparison
    // with qpdf depends on the tool.
    if (!qpdf) continue;
    const auto path = dir / (std::string(c.name) + ".pdf");
    { std::ofstream(path, std::ios::binary) << bytes; }
    const auto [status, report] = qpdfCheck(path.string(), "");
    EXPECT_EQ(status, 0) << c.name << ":\n" << report;
    // The report is searched too, so a table that qpdf had to rebuild is caught by its message and
    // not by the exit status alone.
    EXPECT_EQ(report.find("reconstruct"), std::string::npos) << c.name << ":\n" << report;
  }
  // Setting KEEP_AWKWARD leaves the files and the qpdf reports in the temporary folder for
  // inspection.
  if (!std::getenv("KEEP_AWKWARD")) std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// An object taken into the table in place of the writer's own for that number leaves the values that named the
// old one usable: they still name the number.
TEST(IncrementalWriterTest, AnAdoptedObjectLeavesValuesNamingTheOldOneIntact) {
  auto writer = attached<XVeltoIncrementalWriter>(smallFile(false));
  // Brings object 6 into the writer's table first, so that the adoption further down really
  // replaces an entry and does not just fill a free place.
  ASSERT_NE(writer->getObject(6, 0), nullptr);
  const Object old = writer->getRef({6, 0});
  ASSERT_TRUE(old.isEditObj());
  auto replacement = std::make_unique<XEditObj>();
  replacement->setObject(Object::integer(66));
  // Ownership of the replacement passes to the writer; placed is a plain pointer for comparing
  // with what the table now holds under 6.
  XEditObj* placed = writer->adoptObject(std::move(replacement), Ref{6, 0});
  EXPECT_EQ(writer->findObject(6), placed);
  // Stores the value taken before the replacement. On saving it must be written as a reference to
  // 6, which then leads to the adopted 66.
  edit(*writer, 4, "Old", old);
  const Saved saved = save(*writer);
  ASSERT_EQ(saved.result, 0);
  auto reopened = open(saved.bytes);
  EXPECT_EQ(reopened->getXRef()->fetch(4, 0).dictLookupNF("Old").getRefNum(), 6);
  EXPECT_EQ(reopened->getXRef()->fetch(6, 0).getInt(), 66);
}

}  // namespace

namespace {

// The sections before an update keep their ciphering, so an update that claimed a new encryption would leave
// every older object unreadable: the writer refuses, and the save fails rather than write such a file.
TEST(IncrementalWriterTest, AnUpdateRefusesToChangeTheEncryption) {
  const GString password("secret");
  auto writer = attached<XVeltoIncrementalWriter>(smallFile(false));
  EXPECT_EQ(writer->setEncryption(128, -4, &password, &password, 4, false), XVeltoWriter::kErrPermission);
  // The refusal is remembered: the save returns the same code even though nothing else was asked
  // of the writer, so ignoring the first result cannot produce a file.
  EXPECT_EQ(save(*writer).result, XVeltoWriter::kErrPermission);
}

}  // namespace
