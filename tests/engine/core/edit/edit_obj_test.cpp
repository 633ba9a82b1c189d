/*
 * Checks the PDF text that XEditObj makes of values and whole objects, the order in which it
 * numbers reachable objects, and its use from two threads. The plain tests build values in memory
 * and compare the exact bytes that writeValue or write leaves in an XBuffer, parsing some of them
 * back. The SourceDocument tests attach objects to a small document opened from bytes, whose xref
 * entries carry the output numbers that references are mapped to. Deletion and reachability leave
 * marks in that table, so the fixture opens a new document for each test.
 */
#include "engine/core/edit/edit_obj.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/core/document/memory_document.h"
#include "engine/core/edit/edit_test_support.h"
#include "engine/core/edit/writer_flags.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/xref/xref.h"
#include "support/error_recorder.h"
#include "support/pdf_builder.h"

namespace {

// A space is written just where two tokens would otherwise run together: 1 and 2 need one, while
// /Name and (text) begin with their own delimiter. An operator brings its own white space on both
// sides.
TEST(XEditObjTest, ValuesUseTheCompactSyntax) {
  Object array = Object::array();
  array.arrayAdd(Object::integer(1));
  array.arrayAdd(Object::ref(2, 0));
  array.arrayAdd(Object::name("Name"));
  array.arrayAdd(Object::string(GString("text")));
  EXPECT_EQ(written(array), "[1 2 0 R/Name(text)]");

  Object page = Object::dict();
  page.dictAdd("Type", Object::name("Page"));
  page.dictAdd("Parent", Object::ref(3, 0));
  Object box = Object::array();
  for (double v : {0.0, 0.0, 612.5, 792.25}) box.arrayAdd(v == 0 ? Object::integer(0) : Object::real(v));
  page.dictAdd("MediaBox", box);
  page.dictAdd("Count", Object::integer(-3));
  page.dictAdd("Open", Object::boolean(true));
  // A null added on purpose keeps its key, unlike a reference to a deleted object, whose key is
  // left out.
  page.dictAdd("Gone", Object::null());
  EXPECT_EQ(written(page), "<</Type/Page/Parent 3 0 R/MediaBox[0 0 612.5 792.25]/Count -3/Open true/Gone null>>");
  EXPECT_EQ(written(Object::cmd("BT")), " BT\n");
  EXPECT_EQ(written(Object::error()), "null");
}

TEST(XEditObjTest, StringsEscapeWhatReadersWouldMisreadAndRoundTrip) {
  // The lengths 13 and 26 are passed because the text holds a zero byte, at which a plain C string
  // would end. Bytes 1 and 0 are written as they are, while E9 becomes the octal escape 351.
  const std::string plain("a(b)\\\n\r\t\b\f\x01\x00\xE9", 13);
  const std::string escaped("(a\\(b\\)\\\\\\n\\r\\t\\b\\f\x01\x00\\351)", 26);
  EXPECT_EQ(written(Object::string(GString(plain))), escaped);
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  const Object back = parseValue(written(Object::string(GString(all))));
  ASSERT_TRUE(back.isString());
  EXPECT_EQ(back.getString().str(), all);
  // Written raw, a space, / or % would end the name and # would start a hex escape, so the name
  // comes back whole just when the writer escapes them.
  const Object name = parseValue(written(Object::name("A B#/%\xE9")));
  ASSERT_TRUE(name.isName());
  EXPECT_EQ(name.getName(), "A B#/%\xE9");
}

// The dictionary points at target itself, so the same value is written differently once target is
// deleted. The key T goes with it, but the array keeps a null in the slot, so that 5 stays at
// index 1.
TEST(XEditObjTest, EditableReferencesFollowTheirTargetAndVanishWhenItIsDeleted) {
  XEditObj target;
  target.outNum = 7;
  target.outGen = 0;
  Object array = Object::array();
  array.arrayAdd(Object::editObj(&target));
  array.arrayAdd(Object::integer(5));
  Object dict = Object::dict();
  dict.dictAdd("T", Object::editObj(&target));
  dict.dictAdd("K", array);
  EXPECT_EQ(written(dict), "<</T 7 0 R/K[7 0 R 5]>>");
  target.markDeleted();
  EXPECT_EQ(written(dict), "<</K[null 5]>>");
  EXPECT_EQ(written(Object::editObj(nullptr)), "0 0 R");
}

TEST(XEditObjTest, WholeObjectsAndStreams) {
  XEditObj empty;
  empty.outNum = 3;
  XBuffer buffer;
  buffer.init(0);
  empty.write(&buffer);
  EXPECT_EQ(buffer.text(), "3 0 obj\nnull\nendobj\n");
  empty.write(nullptr);

  XEditObj stream;
  stream.outNum = 4;
  Object dict = Object::dict();
  dict.dictAdd("Length", Object::integer(5));
  dict.dictAdd("Filter", Object::name("AHx"));
  // Encrypt is left out of the copy, and Length comes after the other keys although it was added
  // first. The data stays in its encoded form of 5 bytes, which is why Filter must be kept.
  dict.dictAdd("Encrypt", Object::ref(9, 0));
  stream.setObject(memoryStream("41 42", dict));
  buffer.reset();
  stream.write(&buffer);
  EXPECT_EQ(buffer.text(), "4 0 obj\n<</Filter/AHx/Length 5>>\nstream\r\n41 42\r\nendstream\nendobj\n");
  // Skipping 8 characters passes the header "4 0 obj" and its line end, so the parser starts at
  // the dictionary.
  const Object back = parseValue(buffer.text().substr(8));
  ASSERT_TRUE(back.isStream());
  EXPECT_EQ(back.streamGetDict()->lookup("Length").getInt(), 5);

  XEditObj raw;
  raw.outNum = 5;
  // Raw text takes the place of a value and goes between the header and endobj unchanged.
  raw.setRaw("<</Raw true>>");
  buffer.reset();
  raw.write(&buffer);
  EXPECT_EQ(buffer.text(), "5 0 obj\n<</Raw true>>\nendobj\n");

  // An object stream of a source is never copied.
  XEditObj packed;
  packed.outNum = 6;
  Object objStm = Object::dict();
  objStm.dictAdd("Type", Object::name("ObjStm"));
  packed.setObject(memoryStream("1 0 ", objStm));
  buffer.reset();
  packed.write(&buffer);
  EXPECT_EQ(buffer.text(), "6 0 obj\nnull\nendobj\n");
}

// A sink with room for ten bytes in total. A write that does not fit gets a short count, for
// example 10 for a first write of 25 bytes and 0 for the next one, and the buffer turns that into
// kErrWrite. Calling reset gives no room back.
class TakesTen : public XBufferSink {
 public:
  std::int64_t write(std::span<const std::uint8_t> data) override {
    const auto n = std::min<std::int64_t>(room_, static_cast<std::int64_t>(data.size()));
    room_ -= n;
    return n;
  }
  void reset() override {}

 private:
  std::int64_t room_ = 10;
};

TEST(XEditObjTest, AfterAFailedWriteTheSaveWritesNoMoreValues) {
  ErrorRecorder errors;
  XEditObj object;
  object.outNum = 12;
  object.setObject(parseValue("<</Kids[1 0 R 2 0 R 3 0 R]/Count 3>>"));
  XBuffer buffer;
  buffer.initSink(std::make_unique<TakesTen>());
  object.write(&buffer);
  EXPECT_EQ(buffer.error(), XBuffer::kErrWrite);
  EXPECT_EQ(buffer.pos(), 10);
  // Taken after the failed write, so whatever that write reported is included and the later
  // writeValue must add nothing.
  const auto reports = errors.reports().size();
  object.writeValue(buffer, Object::integer(1), true);
  EXPECT_EQ(errors.reports().size(), reports);
}

class SourceDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    PdfBuilder pdf;
    const int catalog = pdf.catalogWithPages(1);  // 1 catalog, 2 pages, 3 page
    pdf.object(4, "(four)");
    pdf.stream(5, "/Filter /AHx", "414243>");
    pdf.object(6, "<< /A 4 0 R /B 5 0 R /C [4 0 R 5 0 R 99 0 R] >>");
    pdf.xrefTable(catalog);
    doc = openMemoryDocument(pdf.bytes());
    ASSERT_TRUE(doc->isOk());
    xref = doc->getXRef();
    // Entries in use get ten times their own number as output number, with generation 0, in place
    // of the numbering of a real save. A reference to 5 must then come out as 50 0 R, which cannot
    // be mistaken for an unmapped one.
    for (int i = 1; i < xref->getNumObjects(); ++i) {
      if (xref->getEntry(i)->type != XRefEntryType::Free) xref->getEntry(i)->writerWords = {i * 10, 0};
    }
    catalog_ = catalog;
  }

  std::unique_ptr<PDFDoc> doc;
  XRef* xref = nullptr;
  int catalog_ = 0;
};

TEST_F(SourceDocument, SourceReferencesAreRenumberedAndDeletedOnesDropped) {
  XEditObj object;
  object.doc = doc.get();
  object.num = 6;
  object.attach(true);
  EXPECT_EQ(object.state, XEditObj::kUnchanged);
  EXPECT_EQ(object.offset, xref->getEntry(6)->offset);
  XEditObj deleted;
  deleted.doc = doc.get();
  deleted.num = 4;
  // The deletion has to reach entry 4 of the table, because object 6 holds plain references that
  // know nothing of this XEditObj. In the output the key A is dropped, while array slots stay as 0
  // 0 R, both for 4 and for 99, which has no entry.
  deleted.markDeleted();
  EXPECT_TRUE(xref->getEntry(4)->flags & writer_entry::kDeleted);
  EXPECT_EQ(written(object.currentValue(), &object), "<</B 50 0 R/C[0 0 R 50 0 R 0 0 R]>>");

  // An object of no document maps references through the table of the document being saved.
  XEditObj loose;
  XBuffer buffer;
  buffer.init(0);
  buffer.setSourceXRef(xref);
  loose.writeValue(buffer, parseValue("[5 0 R 4 0 R]"), false);
  EXPECT_EQ(buffer.text(), "[50 0 R 0 0 R]");
}

TEST_F(SourceDocument, SourceObjectsAreCopiedUndecoded) {
  XEditObj stream;
  stream.doc = doc.get();
  stream.num = 5;
  stream.outNum = 50;
  // Without loading, write has to take the object from the source by itself. The 7 bytes of data
  // are the hex text with its end mark, not the three bytes it decodes to.
  stream.attach(false);
  EXPECT_FALSE(stream.hasValue());
  XBuffer buffer;
  buffer.init(0);
  stream.write(&buffer);
  EXPECT_EQ(buffer.text(), "50 0 obj\n<</Filter/AHx/Length 7>>\nstream\r\n414243>\r\nendstream\nendobj\n");
  EXPECT_EQ(buffer.error(), 0);

  XEditObj freeEntry;
  freeEntry.doc = doc.get();
  // Object 0 is the head of the free list and has no place in the file, hence no offset. Number
  // 500 lies past the end of the table, which sets kNoSource but still lets the object be
  // modified.
  freeEntry.num = 0;
  freeEntry.attach(true);
  EXPECT_EQ(freeEntry.offset, XEditObj::kNoOffset);
  XEditObj missing;
  missing.doc = doc.get();
  missing.num = 500;
  missing.attach(true);
  EXPECT_TRUE(missing.flags & XEditObj::kNoSource);
  missing.markModified();
  EXPECT_EQ(missing.state, XEditObj::kModified);
}

TEST_F(SourceDocument, ReachabilityNumbersObjectsDepthFirstInTheirOrder) {
  // 6 holds 4 and 5 (and 99, outside the table); 3 is reached from the catalog only.
  int counter = 0;
  Object root = Object::array();
  root.arrayAdd(Object::ref(6, 0));
  root.arrayAdd(Object::ref(catalog_, 0));
  XEditObj::markReachable(xref, root, &counter);
  // The walk stores an object's visit index, counted from 0, in the entry word that otherwise
  // holds the output generation.
  auto visit = [&](int num) { return xref->getEntry(num)->writerWords[writer_entry::kOutGen]; };
  EXPECT_EQ(visit(6), 0);
  EXPECT_EQ(visit(4), 1);
  EXPECT_EQ(visit(5), 2);
  EXPECT_EQ(visit(catalog_), 3);
  EXPECT_EQ(counter, 6);  // the catalog, its page tree and its page
  EXPECT_TRUE(xref->getEntry(5)->flags & writer_entry::kStream);
  EXPECT_FALSE(xref->getEntry(4)->flags & writer_entry::kStream);
}

TEST(XEditObjTest, ReachabilityFollowsLongChainsWithoutRecursion) {
  // An outline of this length would exhaust the call stack of a recursive walk.
  constexpr int kLength = 300000;
  std::vector<std::unique_ptr<XEditObj>> chain(kLength);
  for (auto& object : chain) object = std::make_unique<XEditObj>();
  for (int i = 0; i + 1 < kLength; ++i) {
    Object item = Object::dict();
    item.dictAdd("Next", Object::editObj(chain[i + 1].get()));
    // Linking an item to itself makes the walk meet objects it has already numbered, which must
    // neither be counted twice nor keep it from ending.
    item.dictAdd("Self", Object::editObj(chain[i].get()));
    chain[i]->setObject(item);
  }
  // The deletion cuts the chain at item 150000: items 0 to 149999 are numbered, the last of them
  // with 149999, and those behind the gap stay unvisited.
  chain[kLength / 2]->markDeleted();
  int counter = 0;
  XEditObj::markReachable(nullptr, Object::editObj(chain[0].get()), &counter);
  EXPECT_EQ(counter, kLength / 2);
  EXPECT_TRUE(chain[kLength / 2 - 1]->flags & XEditObj::kVisited);
  EXPECT_EQ(chain[kLength / 2 - 1]->outGen, kLength / 2 - 1);
  EXPECT_FALSE(chain[kLength / 2 + 1]->flags & XEditObj::kVisited);
}

}  // namespace

namespace {

TEST(XEditObjThreadsTest, WorkersReadTheValueWhileTheEditorReplacesIt) {
  XEditObj object;
  // Set before the thread starts, so the reader's first look already finds an integer.
  object.setObject(Object::integer(0));
  std::atomic<bool> done = false;
  std::thread reader([&] {
    while (!done) {
      const Object value = object.currentValue();
      EXPECT_TRUE(value.isInt() || value.isDict());
    }
  });
  for (int i = 0; i < 20000; ++i) {
    Object dict = Object::dict();
    dict.dictAdd("N", Object::integer(i));
    // Even steps store a dictionary and odd ones an integer, so the type changes under the reader,
    // whose own Object must stay usable after the replacement.
    object.setObject(i % 2 ? Object::integer(i) : dict);
  }
  // The reader loops until it sees this flag, so join would not return if it came first.
  done = true;
  reader.join();
}

}  // namespace
