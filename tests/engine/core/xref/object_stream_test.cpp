#include "engine/core/xref/object_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "../document/memory_document.h"
#include "../file/scratch_folder.h"
#include "engine/core/xref/xref.h"
#include "support/error_recorder.h"
#include "support/pdf_builder.h"

namespace {

constexpr int kStreams = 41;
constexpr int kObjectsPerStream = 5;

// The number of object i of stream s. Each stream takes the number after the highest one written so far, so the
// streams pack numbers below the first one's.
int numberOf(int s, int i) { return 10000 - kObjectsPerStream * s + i; }
int numberOf(int k) { return numberOf(k / kObjectsPerStream, k % kObjectsPerStream); }
std::string expectedText(int num) { return "[" + std::to_string(num) + " (text " + std::to_string(num) + ")]"; }

// A document whose objects live in 41 object streams; object n is the array [n (text n)].
std::string manyObjectStreams() {
  PdfBuilder pdf;
  const int catalog = pdf.catalogWithPages(1);
  for (int s = 0; s < kStreams; ++s) {
    std::vector<std::pair<int, std::string>> objects;
    for (int i = 0; i < kObjectsPerStream; ++i) {
      const int num = numberOf(s, i);
      objects.emplace_back(num, "[" + std::to_string(num) + " (text " + std::to_string(num) + ")]");
    }
    pdf.objectStream(objects);
  }
  pdf.xrefStream(catalog);
  return pdf.bytes();
}

std::string describe(const Object& value) {
  std::string text;
  value.print(text);
  return text;
}

TEST(ObjectStream, PackedObjectsReadTheSameFromMemoryAndFromTheBlockFile) {
  ScratchFolder scratch;
  const GString blockDir(scratch.path());
  for (const GString* cacheDir : {static_cast<const GString*>(nullptr), &blockDir}) {
    const auto doc = openMemoryDocument(manyObjectStreams(), nullptr, cacheDir);
    ASSERT_TRUE(doc->isOk());
    XRef& xref = *doc->getXRef();
    for (int k = 0; k < kStreams * kObjectsPerStream; ++k)
      EXPECT_EQ(describe(xref.fetch(numberOf(k), 0)), expectedText(numberOf(k)));
    // Only the 40 most recently used stay parsed; the evicted one is built again when asked for.
    EXPECT_EQ(xref.getCachedObjectStreamCount(), ObjectStreamCache::kMaxStreams);
    EXPECT_EQ(xref.fetch(numberOf(0), 0).arrayGet(0).getInt(), numberOf(0));
  }
}

TEST(ObjectStreamThreads, EightThreadsFetchEqualValues) {
  const auto doc = openMemoryDocument(manyObjectStreams());
  ASSERT_TRUE(doc->isOk());
  XRef& xref = *doc->getXRef();
  constexpr int kObjects = kStreams * kObjectsPerStream;
  std::vector<std::vector<std::string>> seen(8, std::vector<std::string>(kObjects));
  // Steps prime to the object count, so that every thread visits every object.
  constexpr int kSteps[8] = {1, 2, 3, 4, 6, 7, 8, 9};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      // Each thread walks the objects in its own order, so that streams are evicted and rebuilt under it.
      for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < kObjects; ++k) {
          const int i = (k * kSteps[t] + round * 17) % kObjects;
          seen[t][i] = describe(xref.fetch(numberOf(i), 0));
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kObjects; ++i) {
    for (int t = 0; t < 8; ++t) EXPECT_EQ(seen[t][i], expectedText(numberOf(i))) << "thread " << t;
  }
}

TEST(ObjectStream, AdjacentObjectsEndAtTheNextOffset) {
  PdfBuilder pdf;
  const int catalog = pdf.catalogWithPages(1);
  pdf.objectStream({{20, "12"}, {21, "34"}});
  pdf.xrefStream(catalog, {}, {.compress = false, .predictor = 1});
  std::string bytes = pdf.bytes();
  // The two numbers are written without anything between them.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"21 3 ", "21 2 "}, {"12\n34\n", "1234\n\n"}}) {
    const auto at = bytes.find(from);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, from.size(), to);
  }
  ScratchFolder scratch;
  const GString blockDir(scratch.path());
  for (const GString* cacheDir : {static_cast<const GString*>(nullptr), &blockDir}) {
    const auto doc = openMemoryDocument(bytes, nullptr, cacheDir);
    ASSERT_TRUE(doc->isOk());
    EXPECT_EQ(doc->getXRef()->fetch(20, 0).getInt(), 12);
    EXPECT_EQ(doc->getXRef()->fetch(21, 0).getInt(), 34);
  }
}

TEST(ObjectStream, DamagedStreamsGiveNull) {
  struct Case {
    const char* name;
    std::string from, to;
    const char* message;
  };
  PdfBuilder pdf;
  const int catalog = pdf.catalogWithPages(1);
  const int stream = pdf.objectStream({{20, "2"}, {21, "(packed)"}});
  pdf.xrefStream(catalog, {}, {.compress = false, .predictor = 1});
  const std::string good = pdf.bytes();
  const std::string header = "/Type /ObjStm /N 2";
  for (const Case& c : {
           // N is a packed object of the stream itself: building it would need it built.
           Case{"N inside itself", header, "/N 20 0 R         ", nullptr},
           Case{"too many objects", header, "/N 1000001        ", "Too many objects in an object stream"},
           Case{"decreasing offsets", "20 0 21 2 ", "20 5 21 2 ", nullptr},
       }) {
    std::string bytes = good;
    const auto at = bytes.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.name;
    bytes.replace(at, c.from.size(), c.to);
    ErrorRecorder errors;
    const auto doc = openMemoryDocument(bytes);
    ASSERT_TRUE(doc->isOk()) << c.name;
    EXPECT_TRUE(doc->getXRef()->fetch(21, 0).isNull()) << c.name;
    if (c.message) {
      EXPECT_TRUE(contains(errors.messages(), c.message)) << c.name;
    }
  }
  // A packed object whose stream's own entry is free.
  std::string bytes = good;
  const auto doc = openMemoryDocument(bytes);
  doc->getXRef()->getEntry(stream)->type = XRefEntryType::Free;
  ErrorRecorder errors;
  EXPECT_TRUE(doc->getXRef()->fetch(21, 0).isNull());
  EXPECT_TRUE(contains(errors.messages(), "Invalid object stream"));
}

// The index is read as tokens: pairs wrapped across lines, padded, or with comments between them still count.
TEST(ObjectStream, IndexWrappedAcrossLinesWithCommentsIsRead) {
  PdfBuilder pdf;
  const int catalog = pdf.catalogWithPages(1);
  pdf.objectStream({{20, "2"}, {21, "(packed)"}});
  pdf.xrefStream(catalog, {}, {.compress = false, .predictor = 1});
  std::string bytes = pdf.bytes();
  const auto at = bytes.find("20 0 21 2 ");
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 10, "20\n0%\n21 2");
  const auto doc = openMemoryDocument(bytes);
  ASSERT_TRUE(doc->isOk());
  EXPECT_EQ(doc->getXRef()->fetch(20, 0).getInt(), 2);
  EXPECT_EQ(describe(doc->getXRef()->fetch(21, 0)), "(packed)");
}

}  // namespace

namespace {

// Counts the objects parsed while it is the tables' listener.
class ParseCount : public XRefParseListener {
 public:
  ParseCount() { XRef::setParseListener(this); }
  ~ParseCount() override { XRef::setParseListener(nullptr); }
  ParseCount(const ParseCount&) = delete;
  ParseCount& operator=(const ParseCount&) = delete;
  void parsed(int) override { ++count; }
  int count = 0;
};

// One object stream of the catalog, the page tree and the objects 4 on, whose cross-reference stream gives every
// packed object the slot after its own: the catalog cannot be read until the table is rebuilt. With cutBefore, the
// stream's Length ends its data just before that text, where the token "endstream" follows.
std::string slotsOffByOne(const std::vector<std::string>& more, std::string_view cutBefore = {}) {
  std::vector<std::pair<int, std::string>> objects = {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                                      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                                                      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>"}};
  for (const std::string& body : more) objects.emplace_back(4 + static_cast<int>(objects.size()) - 3, body);
  std::string header, bodies;
  for (const auto& [num, body] : objects) {
    header += std::to_string(num) + " " + std::to_string(bodies.size()) + " ";
    bodies += body + "\n";
  }
  const int stream = 4 + static_cast<int>(more.size()), xref = stream + 1;
  PdfBuilder pdf("1.5");
  const std::string data = header + bodies;
  const std::size_t length = cutBefore.empty() ? data.size() : data.find(cutBefore);
  pdf.stream(stream,
             "/Type /ObjStm /N " + std::to_string(objects.size()) + " /First " + std::to_string(header.size()) +
                 " /Length " + std::to_string(length),
             data, false);
  auto put = [](std::string& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  };
  std::string rows;
  put(rows, 0, 1), put(rows, 0, 4), put(rows, 65535, 2);
  for (std::size_t slot = 0; slot < objects.size(); ++slot)
    put(rows, 2, 1), put(rows, stream, 4), put(rows, slot + 1, 2);
  put(rows, 1, 1), put(rows, static_cast<std::uint64_t>(pdf.offsetOf(stream)), 4), put(rows, 0, 2);
  const auto xrefAt = static_cast<std::uint64_t>(pdf.bytes().size());
  put(rows, 1, 1), put(rows, xrefAt, 4), put(rows, 0, 2);
  pdf.stream(xref, "/Type /XRef /Size " + std::to_string(xref + 1) + " /W [1 4 2] /Root 1 0 R", rows);
  pdf.raw("startxref\n" + std::to_string(xrefAt) + "\n%%EOF\n");
  return pdf.bytes();
}

}  // namespace

TEST(ObjectStream, RebuiltTableTakesOverTheStreamAndParsesOnlyWhatIsFetched) {
  ErrorRecorder errors;
  ParseCount parses;
  std::vector<std::string> more;
  for (int i = 0; i < 2000; ++i) more.push_back("[" + std::to_string(4 + i) + "]");
  const auto doc = openMemoryDocument(slotsOffByOne(more));
  ASSERT_TRUE(doc->isOk());
  EXPECT_EQ(doc->getNumPages(), 1);
  XRef* xref = doc->getXRef();
  EXPECT_TRUE(xref->wasReconstructed());
  // The stream the failed table decoded serves the rebuilt one.
  EXPECT_EQ(xref->getCachedObjectStreamCount(), 1u);
  // Opening parsed the objects it fetched, not the 2,000 others.
  EXPECT_LT(parses.count, 50);
  const Object last = xref->fetch(2003, 0);
  ASSERT_TRUE(last.isArray());
  EXPECT_EQ(last.arrayGet(0).getInt(), 2003);
}

// A Length that ends the data early, where a packed string holds " endstream": the failed table read the stream cut
// there, the rebuilt one reads it to its "endstream" line and decodes it again.
TEST(ObjectStream, RebuiltTableDecodesAgainAStreamItsLengthCut) {
  ErrorRecorder errors;
  const auto doc = openMemoryDocument(slotsOffByOne({"(cut endstream here)", "[5]"}, " endstream here"));
  ASSERT_TRUE(doc->isOk());
  XRef* xref = doc->getXRef();
  EXPECT_TRUE(xref->wasReconstructed());
  EXPECT_EQ(describe(xref->fetch(4, 0)), "(cut endstream here)");
  const Object last = xref->fetch(5, 0);
  ASSERT_TRUE(last.isArray());
  EXPECT_EQ(last.arrayGet(0).getInt(), 5);
}
