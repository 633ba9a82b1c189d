/*
 * Builds small PDF files in memory, damages some of them on purpose, and checks which objects the
 * cross-reference code finds. The order of PdfBuilder calls is the order in the file, so a later
 * call stands for a later update. The bytes are then opened as a document, which can fall back on
 * a rebuilt table, or handed as a MemStream straight to XRef with false as second argument, to see
 * what the file's own table gives. Offsets are fixed once written, so edits either keep the length
 * or come after the objects and sections that offsets point to.
 */
#include "engine/core/xref/xref.h"

#include <gtest/gtest.h>

#include <string>

#include "../document/memory_document.h"
#include "engine/core/document/catalog/catalog.h"
#include "support/error_recorder.h"
#include "support/pdf_builder.h"

namespace {

// A value that is no string gives "?", so a wrong or missing object shows up as a failed
// comparison rather than as a getString call on the wrong type.
std::string stringOf(const Object& value) { return value.isString() ? std::string(value.getString().view()) : "?"; }

// Replaces text by a replacement of the same length, so that every offset stays right.
void patch(std::string& bytes, const std::string& text, const std::string& replacement) {
  // A failed ASSERT leaves only this helper, not the test that called it: the failure is recorded
  // and the caller goes on with unpatched bytes.
  ASSERT_EQ(text.size(), replacement.size());
  // Finds the first occurrence only, so the text must be one whose first occurrence is the one
  // meant.
  const auto at = bytes.find(text);
  ASSERT_NE(at, std::string::npos) << text;
  bytes.replace(at, text.size(), replacement);
}

TEST(XRef, NewestVersionOfEachObjectWinsAcrossUpdatesAndObjectStreams) {
  // The 300 filler bytes move the header away from the start of the data. getStart has to report
  // 300, and the fetches below must still land on the right objects.
  PdfBuilder pdf("1.4", std::string(300, 'J'));
  const int catalog = pdf.catalogWithPages(2);
  const int kept = pdf.object("(first version, never replaced)");
  const int replaced = pdf.object("(first version)");
  const int movedToStream = pdf.object("(first version)");
  pdf.xrefTable(catalog);
  // From here on the file is updated: replaced gets its second and later its third version,
  // movedToStream changes from a plain object to a packed one, and 100 exists only in packed form.
  // kept is written once, before the first table, so it has to survive both updates.
  pdf.object(replaced, "(second version)");
  pdf.objectStream({{movedToStream, "(packed version)"}, {100, "[1 2 3]"}});
  pdf.xrefStream(catalog, {}, {.compress = true, .predictor = 12});
  pdf.object(replaced, "(third version)");
  pdf.xrefTable(catalog);

  const auto doc = openMemoryDocument(pdf.bytes());
  ASSERT_TRUE(doc->isOk());
  XRef& xref = *doc->getXRef();
  EXPECT_EQ(xref.getStart(), 300);
  EXPECT_EQ(stringOf(xref.fetch(kept, 0)), "first version, never replaced");
  EXPECT_EQ(stringOf(xref.fetch(replaced, 0)), "third version");
  EXPECT_EQ(stringOf(xref.fetch(movedToStream, 0)), "packed version");
  EXPECT_EQ(xref.fetch(100, 0).arrayGetLength(), 3);
  EXPECT_EQ(doc->getNumPages(), 2);
  // Generations: another one than the entry's gives null, except inside object streams.
  EXPECT_TRUE(xref.fetch(kept, 1).isNull());
  // Objects in object streams have generation 0 by definition. A fetch with generation 7 still
  // finds the object, and makeRef turns the 7 into 0.
  EXPECT_EQ(stringOf(xref.fetch(movedToStream, 7)), "packed version");
  EXPECT_EQ(xref.makeRef(movedToStream, 7).getRefGen(), 0);
}

TEST(XRef, BrokenStartxrefOpensByReconstruction) {
  PdfBuilder pdf;
  const int catalog = pdf.catalogWithPages(3);
  const int data = pdf.stream("", "0123456789");
  pdf.xrefTable(catalog);
  std::string bytes = pdf.bytes();
  // rfind takes the last startxref, and 10 is the length of that word with its line end, so at is
  // the first digit of the offset. The new number may differ in length because no object follows
  // it.
  const auto at = bytes.rfind("startxref\n") + 10;
  bytes.replace(at, bytes.find('\n', at) - at, "999999");

  ErrorRecorder errors;
  const auto doc = openMemoryDocument(bytes);
  ASSERT_TRUE(doc->isOk());
  EXPECT_TRUE(contains(errors.messages(), "attempting to reconstruct xref table"));
  EXPECT_EQ(doc->getNumPages(), 3);
  // The scan remembers where streams end.
  const Object stream = doc->getXRef()->fetch(data, 0);
  ASSERT_TRUE(stream.isStream());
  std::uint8_t buffer[32];
  stream.getStream()->reset();
  const int n = stream.getStream()->getBlock(buffer);
  // At least 10 bytes rather than exactly 10: a rebuilt table may count the line end before
  // endstream as data.
  ASSERT_GE(n, 10);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), 10), "0123456789");
}

TEST(XRef, ReconstructionKeepsTheLastTrailerAndFindsIndentedHeaders) {
  // With no table and no startxref, the objects can be found only by scanning. The scan must
  // accept the indented header of object 1, pass over number 0 and the 30-digit number, and let
  // the second trailer replace the first, whose Root 9 does not exist.
  const std::string bytes =
      "%PDF-1.4\n"
      "   1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
      "3 0 obj << /Type /Page /Parent 2 0 R >> endobj\n"
      "0 0 obj (object zero is never an object) endobj\n"
      "123456789012345678901234567890 0 obj (a number too long to be one) endobj\n"
      "trailer << /Root 9 0 R >>\n"
      "trailer << /Root 1 0 R /Size 4 >>\n";
  const auto doc = openMemoryDocument(bytes);
  ASSERT_TRUE(doc->isOk());
  EXPECT_EQ(doc->getNumPages(), 1);
  EXPECT_EQ(doc->getXRef()->getRootNum(), 1);
  EXPECT_EQ(doc->getXRef()->getEntry(0)->type, XRefEntryType::Free);
}

TEST(XRef, PrevCycleOfTwoSectionsEnds) {
  PdfBuilder pdf;
  const int catalog = pdf.catalogWithPages(1);
  // The offset of the second section is not known yet, so the first trailer gets a dummy key of 14
  // characters to be overwritten later.
  pdf.xrefTable(catalog, "/XX 0000000000");
  const std::int64_t firstSection = pdf.lastXRefOffset();
  pdf.object(catalog, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.xrefTable(catalog);
  std::string bytes = pdf.bytes();
  std::string prev = std::to_string(pdf.lastXRefOffset());
  // Pads the offset to 8 digits: "/Prev " and 8 digits make 14 characters, just as "/XX " and 10
  // digits do. The first section now points forward to the second, which closes the cycle.
  prev = "/Prev " + std::string(8 - prev.size(), '0') + prev;
  patch(bytes, "/XX 0000000000", prev);
  ASSERT_GT(pdf.lastXRefOffset(), firstSection);

  ErrorRecorder errors;
  const auto doc = openMemoryDocument(bytes);
  ASSERT_TRUE(doc->isOk());
  // The error must be reported, but the document still opens: a loop ends the walk along the
  // sections without making the file unusable.
  EXPECT_TRUE(contains(errors.messages(), "Infinite loop in xref table"));
}

TEST(XRef, TrailerWhoseXRefStmLeadsBackToItsOwnTableEnds) {
  PdfBuilder pdf;
  const int catalog = pdf.catalogWithPages(2);
  pdf.xrefTable(catalog, "/XRefStm 0000000000");
  std::string bytes = pdf.bytes();
  std::string own = std::to_string(pdf.lastXRefOffset());
  // The trailer now names its own table as the place of its cross-reference stream. Zero padding
  // to 10 digits keeps the length that patch demands.
  patch(bytes, "/XRefStm 0000000000", "/XRefStm " + std::string(10 - own.size(), '0') + own);

  ErrorRecorder errors;
  const auto doc = openMemoryDocument(bytes);
  ASSERT_TRUE(doc->isOk());
  EXPECT_EQ(doc->getNumPages(), 2);
  EXPECT_TRUE(contains(errors.messages(), "Infinite loop in xref table"));
}

TEST(XRef, SelfReferringLengthEnds) {
  PdfBuilder pdf;
  const int catalog = pdf.catalogWithPages(1);
  // To know the length of stream 5 the reader has to fetch object 5, which is the stream being
  // read. The fetch must come back with a stream instead of recursing without end.
  pdf.stream(5, "/Length 5 0 R", "stream data", false);
  pdf.xrefTable(catalog);
  const auto doc = openMemoryDocument(pdf.bytes());
  ASSERT_TRUE(doc->isOk());
  EXPECT_TRUE(doc->getXRef()->fetch(5, 0).isStream());
}

TEST(XRef, DamagedSectionsFailAndDamagedFilesStillOpen) {
  struct Case {
    const char* name;
    // Both texts must be equally long, since patch refuses anything else.
    std::string from, to;
    bool opens;  // by reconstruction
  };
  PdfBuilder pdf;
  const int catalog = pdf.catalogWithPages(2);
  pdf.xrefTable(catalog);
  const std::string good = pdf.bytes();
  // The first two cases leave the objects and the trailer dictionary intact, so a scan can rebuild
  // the table. The third destroys the one dictionary that names the catalog, so the rebuilt table
  // has no root and opening fails too.
  for (const Case& c :
       {Case{"entry type letter", " 00000 n", " 00000 x", true}, Case{"no startxref", "startxref", "startxrfe", true},
        Case{"no trailer dictionary", "trailer\n<<", "trailer\n[[", false}}) {
    std::string bytes = good;
    patch(bytes, c.from, c.to);
    auto data = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    MemStream stream(data, 0, static_cast<std::int64_t>(data->size()), Object());
    // Here the damage must come back as kErrDamaged, while the same bytes opened as a document
    // below may be repaired. The stream is declared first and so outlives the XRef that was given
    // its address.
    const XRef direct(&stream, false);
    EXPECT_FALSE(direct.isOk()) << c.name;
    EXPECT_EQ(direct.getErrorCode(), XRef::kErrDamaged) << c.name;
    const auto doc = openMemoryDocument(bytes);
    EXPECT_EQ(doc->isOk(), c.opens) << c.name;
    EXPECT_EQ(doc->getErrorCode(), c.opens ? PDFDoc::kErrNone : PDFDoc::kErrDamaged) << c.name;
    if (c.opens) {
      EXPECT_EQ(doc->getNumPages(), 2) << c.name;
    }
  }
}

TEST(XRef, SubsectionNumberedFromOneStartsAtZero) {
  PdfBuilder pdf;
  const int catalog = pdf.catalogWithPages(1);
  pdf.xrefTable(catalog);
  std::string bytes = pdf.bytes();
  // The header now claims that the entries start at object 1, although the first one is still the
  // free entry of object 0. Taken literally, each object would get its predecessor's offset; the
  // checks below show that the numbering is moved back to 0.
  patch(bytes, "xref\n0 ", "xref\n1 ");
  auto data = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  MemStream stream(data, 0, static_cast<std::int64_t>(data->size()), Object());
  XRef xref(&stream, false);
  ASSERT_TRUE(xref.isOk());
  EXPECT_EQ(xref.getEntry(0)->gen, 65535);
  EXPECT_TRUE(xref.fetch(catalog, 0).isDict());
}

TEST(XRef, CrossReferenceStreamWidthsAreChecked) {
  PdfBuilder pdf;
  const int catalog = pdf.catalogWithPages(1);
  pdf.xrefStream(catalog, {}, {.compress = false, .predictor = 1});
  const std::string good = pdf.bytes();
  std::string bytes = good;
  // The middle field would be 9 bytes wide, more than a 64-bit integer holds, so the section must
  // be refused before its rows are read with such a width.
  patch(bytes, "/W [1 4 2]", "/W [1 9 2]");
  auto data = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  MemStream stream(data, 0, static_cast<std::int64_t>(data->size()), Object());
  EXPECT_FALSE(XRef(&stream, false).isOk());
}

TEST(XRef, HugeCountsFromTheFileAreRefusedNotAllocated) {
  PdfBuilder pdf;
  const int catalog = pdf.catalogWithPages(1);
  pdf.xrefTable(catalog);
  std::string bytes = pdf.bytes();
  // The 5 skips "xref" and its line end, so the subsection's first number and count are replaced.
  // The table's own offset lies before the change and stays right.
  const auto at = bytes.rfind("xref\n0 ") + 5;
  bytes.replace(at, bytes.find('\n', at) - at, "2000000000 5");
  auto data = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  MemStream stream(data, 0, static_cast<std::int64_t>(data->size()), Object());
  const XRef xref(&stream, false);
  EXPECT_FALSE(xref.isOk());
  // The limit is 16777216, far below the claimed 2000000000, so a table grown to fit the claim
  // would fail here.
  EXPECT_LT(xref.getNumObjects(), 1 << 24);
}

// The table holds what the file lists, not what its numbers or its Size would make room for.
TEST(XRef, HighObjectNumbersAndHugeSizesCostOnlyWhatIsListed) {
  PdfBuilder pdf;
  const int catalog = pdf.catalogWithPages(1);
  pdf.xrefTable(catalog);
  pdf.object(900000, "(far away)");
  pdf.xrefTable(catalog);
  // The size bound proves that the file itself is tiny although its highest object number is
  // 900000.
  ASSERT_LT(pdf.bytes().size(), 2048u);
  const auto far = openMemoryDocument(pdf.bytes());
  ASSERT_TRUE(far->isOk());
  // Without this check a scan of the file could hide a refused section, since it would find the
  // object as well.
  EXPECT_FALSE(far->getXRef()->wasReconstructed());
  EXPECT_EQ(stringOf(far->getXRef()->fetch(900000, 0)), "far away");

  PdfBuilder packed;
  const int root = packed.catalogWithPages(1);
  packed.xrefStream(root);
  packed.objectStream({{700000, "(packed far away)"}});
  packed.xrefStream(root);
  ASSERT_LT(packed.bytes().size(), 2048u);
  const auto stream = openMemoryDocument(packed.bytes());
  ASSERT_TRUE(stream->isOk());
  EXPECT_FALSE(stream->getXRef()->wasReconstructed());
  EXPECT_EQ(stringOf(stream->getXRef()->fetch(700000, 0)), "packed far away");

  for (const bool xrefStream : {false, true}) {
    PdfBuilder sized;
    const int top = sized.catalogWithPages(2);
    // Both kinds of section carry a Size, in the trailer or in the stream's own dictionary, and
    // both must treat it as a claim and not as an amount to allocate.
    xrefStream ? sized.xrefStream(top, {}, {.compress = false, .predictor = 1}) : sized.xrefTable(top);
    std::string bytes = sized.bytes();
    const auto at = bytes.rfind("/Size ") + 6;
    // The number ends at a space, a slash or a closing bracket. The replacement is the largest
    // 32-bit signed integer, so computing Size + 1 in an int would overflow.
    bytes.replace(at, bytes.find_first_of(" />", at) - at, "2147483647");
    const auto doc = openMemoryDocument(bytes);
    ASSERT_TRUE(doc->isOk()) << xrefStream;
    EXPECT_FALSE(doc->getXRef()->wasReconstructed()) << xrefStream;
    EXPECT_EQ(doc->getNumPages(), 2) << xrefStream;
    EXPECT_LT(doc->getXRef()->getNumObjects(), 64) << xrefStream;
  }
}

// Repair reads what cross-reference and object streams hold: the trailer of a file that has no trailer keyword,
// and the objects packed in object streams, the definition latest in the file winning.
TEST(XRef, RepairReadsCrossReferenceAndObjectStreams) {
  PdfBuilder pdf;
  const int catalog = pdf.catalogWithPages(2);
  const int early = pdf.object("(uncompressed, replaced by a packed version)");
  // Reserves the number so that the object stream can hold a version of it before the plain one is
  // written.
  const int late = pdf.reserve();
  // The two objects test opposite orders: early is plain first and packed later, late is packed
  // first and plain later. A repair that always preferred one kind would get one of them wrong.
  pdf.objectStream({{early, "(packed, newest)"}, {late, "(packed, replaced later)"}, {50, "(packed only)"}});
  pdf.xrefStream(catalog);
  pdf.object(late, "(uncompressed, newest)");
  pdf.xrefStream(catalog);
  std::string bytes = pdf.bytes();
  const auto at = bytes.rfind("startxref\n") + 10;
  bytes.replace(at, bytes.find('\n', at) - at, "999999");
  // Makes sure that the builder wrote no trailer keyword, so that the root can come only from a
  // cross-reference stream.
  ASSERT_EQ(bytes.find("trailer"), std::string::npos);

  const auto doc = openMemoryDocument(bytes);
  ASSERT_TRUE(doc->isOk());
  XRef& xref = *doc->getXRef();
  EXPECT_TRUE(xref.wasReconstructed());
  EXPECT_TRUE(xref.isTrailerFromStream());
  EXPECT_EQ(doc->getNumPages(), 2);
  EXPECT_EQ(stringOf(xref.fetch(early, 0)), "packed, newest");
  EXPECT_EQ(stringOf(xref.fetch(late, 0)), "uncompressed, newest");
  EXPECT_EQ(stringOf(xref.fetch(50, 0)), "packed only");
}

std::string streamData(XRef& xref, int num) {
  Object stream = xref.fetch(num, 0);
  if (!stream.isStream()) return "?";
  std::string data;
  stream.getStream()->reset();
  // c is an int so that a data byte of 255 stays distinct from EOF.
  for (int c; (c = stream.getStream()->getChar()) != EOF;) data.push_back(static_cast<char>(c));
  return data;
}

// A stream whose Length is wrong or missing ends at its own endstream, never at the next object's: with the table
// of the file and with a rebuilt one, also when its data has no line end before endstream.
TEST(XRef, StreamsWithoutTheirLengthEndAtTheirOwnEnd) {
  PdfBuilder pdf;
  const int catalog = pdf.catalogWithPages(1);
  const int cut = pdf.reserve();
  const int binary = pdf.reserve();
  const int next = pdf.reserve();
  // Written raw to get the damage in: this Length reaches into the objects that follow, and there
  // is no endstream, so the data has to end at endobj.
  pdf.raw(std::to_string(cut) + " 0 obj\n<< /Length 999 >>\nstream\nAAAA\nendobj\n");
  // Has no Length at all, and endstream follows the last x directly, so a search for the word at
  // the start of a line would miss it and run on into the next object.
  pdf.raw(std::to_string(binary) + " 0 obj\n<< >>\nstream\n" + std::string(120, 'x') + "endstream\nendobj\n");
  pdf.stream(next, "", "BBBB");
  pdf.xrefTable(catalog);
  std::string bytes = pdf.bytes();
  const auto at = bytes.rfind("startxref\n") + 10;
  bytes.replace(at, bytes.find('\n', at) - at, "999999");

  const auto doc = openMemoryDocument(bytes);
  ASSERT_TRUE(doc->isOk());
  XRef& xref = *doc->getXRef();
  ASSERT_TRUE(xref.wasReconstructed());
  EXPECT_EQ(streamData(xref, cut), "AAAA\n");
  EXPECT_EQ(streamData(xref, binary), std::string(120, 'x'));
  EXPECT_EQ(streamData(xref, next), "BBBB\n");  // a rebuilt table ends a stream where its endstream line starts
}

}  // namespace
