/*
 * Exercises PDFDoc on real files: opening, the header version, whole and incremental saves,
 * patching a file in place and rebinding a document to another file. Most tests write a generated
 * two-page PDF into a scratch folder, act on it and compare the file byte for byte with what is
 * expected. Object 40 is the probe: it reads "marker" in the original and "updated" once an update
 * is appended. Counting the folder's entries at the end shows that no temporary file is left
 * behind.
 */
#include "engine/core/document/pdf_doc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "../file/scratch_folder.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/core/xref/xref.h"
#include "memory_document.h"
#include "support/error_recorder.h"
#include "support/pdf_builder.h"

namespace {

// Reads in binary mode so that bytes compare exactly. A file that cannot be opened reads as an
// empty string, which no expected content here equals.
std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A stream over bytes, which outlive it.
std::unique_ptr<MemStream> streamOver(const std::string& bytes) {
  return std::make_unique<MemStream>(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0,
                                     static_cast<std::int64_t>(bytes.size()), Object());
}

// Junk goes before the header and shifts the whole file, while offsets inside the PDF still count
// from the header.
std::string twoPageFile(std::string_view junk = {}) {
  PdfBuilder pdf("1.4", junk);
  const int catalog = pdf.catalogWithPages(2);
  pdf.object(40, "(marker)");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

TEST(PDFDoc, HeaderVersionAndItsWarnings) {
  struct Case {
    std::string version, junk;
    double expected;
    const char* warning;
  };
  // With 300 bytes of junk the header still lies within the first 1024 bytes and the version is
  // read. With 2000 it does not, so the version is 0 and a warning appears, yet the document
  // opens.
  for (const Case& c : {Case{"1.4", std::string(300, 'x'), 1.4, nullptr},
                        Case{"2.0", "", 2.0, "PDF version 2.0 -- tarn supports version 1.7 (continuing anyway)"},
                        Case{"1.4", std::string(2000, ' '), 0, "May not be a PDF file (continuing anyway)"}}) {
    PdfBuilder pdf(c.version, c.junk);
    const int catalog = pdf.catalogWithPages(1);
    pdf.xrefTable(catalog);
    ErrorRecorder errors;
    const auto doc = openMemoryDocument(pdf.bytes());
    EXPECT_DOUBLE_EQ(doc->getPDFVersion(), c.expected) << c.version;
    if (c.warning) {
      EXPECT_TRUE(contains(errors.messages(), c.warning)) << c.version;
    } else {
      // The streamed message is evaluated only when the expectation fails, and then the list is
      // not empty, so front() is valid.
      EXPECT_TRUE(errors.empty()) << errors.messages().front();
    }
    // Offsets count from the header, wherever it is: found there, or by the scan past the first 1024 bytes.
    EXPECT_TRUE(doc->isOk());
    EXPECT_EQ(doc->getNumPages(), 1);
  }
}

TEST(PDFDoc, MissingFileGivesOpenError) {
  ErrorRecorder errors;
  PDFDoc doc(GString("/nonexistent/folder/file.pdf"));
  EXPECT_FALSE(doc.isOk());
  EXPECT_EQ(doc.getErrorCode(), PDFDoc::kErrOpenFile);
  EXPECT_TRUE(contains(errors.messages(), "Couldn't open file '/nonexistent/folder/file.pdf'"));
}

TEST(PDFDoc, SaveAsCopiesFromByteZeroAndOnlyTheLengthAsked) {
  ScratchFolder scratch;
  const std::string source = scratch.path() + "/source.pdf", copy = scratch.path() + "/copy.pdf";
  // The 300 bytes of junk would be missing from the copy if saving began at the header instead of
  // byte zero.
  const std::string bytes = twoPageFile(std::string(300, 'J'));
  // The stream is a temporary that is flushed and closed at the end of the check, so the bytes are
  // on disk before the document opens the file.
  ASSERT_TRUE(std::ofstream(source, std::ios::binary) << bytes);
  PDFDoc doc{GString(source)};
  ASSERT_TRUE(doc.isOk());

  ASSERT_TRUE(doc.saveAs(GString(copy)));
  EXPECT_EQ(readFile(copy), bytes);
  ASSERT_TRUE(doc.saveAs(GString(copy), 1000));
  EXPECT_EQ(readFile(copy), bytes.substr(0, 1000));
  // More than the document holds is a failed save, and the earlier file stays.
  ErrorRecorder errors;
  EXPECT_FALSE(doc.saveAs(GString(copy), static_cast<std::int64_t>(bytes.size()) + 10));
  EXPECT_EQ(readFile(copy), bytes.substr(0, 1000));
  EXPECT_TRUE(contains(errors.messages(), "Couldn't read document stream"));
  // Only source.pdf and copy.pdf may remain: the failed save must remove whatever it had begun.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 2);
}

TEST(PDFDoc, SaveAsOntoItsOwnFileKeepsTheDocument) {
  ScratchFolder scratch;
  const std::string source = scratch.path() + "/source.pdf";
  const std::string bytes = twoPageFile();
  ASSERT_TRUE(std::ofstream(source, std::ios::binary) << bytes);
  PDFDoc doc{GString(source)};
  // Source and target are the same file, so the save must not destroy bytes it has yet to read,
  // and the open document must still read afterwards.
  ASSERT_TRUE(doc.saveAs(GString(source)));
  EXPECT_EQ(readFile(source), bytes);
  EXPECT_EQ(doc.getXRef()->fetch(40, 0).getString(), "marker");
}

// An update that replaces object 40, written after the original bytes.
std::string updateFor(const std::string& original) {
  // Offsets count from the start of the original, so it must begin with its header (no junk) and
  // have its catalog as object 1. These 26 bytes put the new table 26 after the original's end:
  // for an original of 1000 bytes the object is at 1000 and the table at 1026.
  const std::string head = "40 0 obj\n(updated)\nendobj\n";
  const std::int64_t objectAt = static_cast<std::int64_t>(original.size());
  const std::int64_t xrefAt = objectAt + static_cast<std::int64_t>(head.size());
  // The leading line break keeps "startxref" from matching; adding 1 steps over it to the table
  // itself.
  const auto prev = original.rfind("\nxref\n") + 1;
  // A cross-reference entry is exactly 20 bytes: ten digits, space, five digits, space, n and a
  // two-byte line end. One more holds the terminating zero.
  char entry[21];
  std::snprintf(entry, sizeof(entry), "%010lld 00000 n\r\n", static_cast<long long>(objectAt));
  // The table lists object 40 alone; other objects are found through Prev, and Size is the highest
  // number plus one.
  return head + "xref\n40 1\n" + entry + "trailer\n<< /Size 41 /Root 1 0 R /Prev " + std::to_string(prev) +
         " >>\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
}

TEST(PDFDoc, SaveUpdateIntoTheOpenFileIsSeenByLaterReads) {
  ScratchFolder scratch;
  const std::string source = scratch.path() + "/source.pdf";
  const std::string bytes = twoPageFile();
  ASSERT_TRUE(std::ofstream(source, std::ios::binary) << bytes);
  PDFDoc doc{GString(source)};
  ASSERT_TRUE(doc.isOk());
  const std::string update = updateFor(bytes);
  const std::unique_ptr<MemStream> updateStream = streamOver(update);
  // The offset equals the file's length, so the update is appended and nothing before it is cut
  // off.
  ASSERT_EQ(doc.saveUpdate(static_cast<std::int64_t>(bytes.size()), *updateStream, nullptr), 0);
  EXPECT_EQ(readFile(source), bytes + update);
  // The document reads the new bytes; a fresh open sees the update.
  EXPECT_EQ(doc.getXRef()->fetchAtOffset(static_cast<std::int64_t>(bytes.size())).getString(), "updated");
  PDFDoc reopened{GString(source)};
  EXPECT_EQ(reopened.getXRef()->fetch(40, 0).getString(), "updated");
}

// The bytes kept aside at the first change stay kept across an incremental save, with the update appended: the file
// written over in place afterwards, the document still reads, and saves whole, what it and the update hold.
TEST(PDFDoc, AnIncrementalSaveKeepsThePrivateCopyWithTheUpdate) {
  ScratchFolder scratch;
  const std::string source = scratch.path() + "/source.pdf", copy = scratch.path() + "/copy.pdf";
  const std::string bytes = twoPageFile();
  ASSERT_TRUE(std::ofstream(source, std::ios::binary) << bytes);
  const GString cacheDir(scratch.path());
  PDFDoc doc{GString(source), nullptr, &cacheDir};
  ASSERT_TRUE(doc.isOk());
  // The bytes have to be set aside before the save and the overwriting below, while the file still
  // holds them.
  ASSERT_TRUE(doc.keepStoredBytes());
  const std::string update = updateFor(bytes);
  const std::unique_ptr<MemStream> updateStream = streamOver(update);
  ASSERT_EQ(doc.saveUpdate(static_cast<std::int64_t>(bytes.size()), *updateStream, nullptr), 0);
  ASSERT_EQ(readFile(source), bytes + update);

  // The 9000 bytes of junk move the content away from the old offsets, so a read that still went
  // to the file would not find the expected objects.
  ASSERT_TRUE(std::ofstream(source, std::ios::binary | std::ios::trunc) << twoPageFile(std::string(9000, 'J')));
  EXPECT_FALSE(doc.fileStillHoldsStoredBytes());
  EXPECT_TRUE(doc.storedBytesStillReadable());
  EXPECT_TRUE(doc.keepStoredBytes());
  EXPECT_EQ(doc.getXRef()->fetchAtOffset(static_cast<std::int64_t>(bytes.size())).getString(), "updated");
  ASSERT_TRUE(doc.saveAs(GString(copy)));
  // The file on disk now holds a different document, so this content can only come from what the
  // document kept.
  EXPECT_EQ(readFile(copy), bytes + update);
}

TEST(PDFDoc, PatchFileReplacesThroughLinksKeepsModeAndFailsWhole) {
  ScratchFolder scratch;
  const std::string target = scratch.path() + "/target.pdf", link = scratch.path() + "/link.pdf";
  const std::string bytes = twoPageFile();
  // The tail after the original shows that patching ends the file where the update ends and leaves
  // no old bytes behind it. No mark is passed, so the extra length is accepted.
  ASSERT_TRUE(std::ofstream(target, std::ios::binary) << bytes << "trailing bytes of an older, longer file");
  ::chmod(target.c_str(), 0640);
  std::filesystem::create_symlink(target, link);
  const std::string update = updateFor(bytes);
  const std::unique_ptr<MemStream> updateStream = streamOver(update);

  ASSERT_EQ(PDFDoc::patchFile(updateStream.get(), GString(link), static_cast<std::int64_t>(bytes.size())), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(readFile(target), bytes + update);
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  // An offset past the end fails, and the file stays as it was.
  ErrorRecorder errors;
  EXPECT_EQ(PDFDoc::patchFile(updateStream.get(), GString(target), 1 << 20), PDFDoc::kErrWrite);
  EXPECT_EQ(readFile(target), bytes + update);
  // Even with offset 0 a missing target is an error and is not created; the count below would
  // otherwise be 3.
  EXPECT_EQ(PDFDoc::patchFile(updateStream.get(), GString(scratch.path() + "/missing.pdf"), 0), PDFDoc::kErrOpenFile);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 2);
}

TEST(PDFDoc, PatchFileRefusesAFileThatNoLongerHoldsTheMarkedBytes) {
  ScratchFolder scratch;
  const std::string target = scratch.path() + "/target.pdf";
  const std::string bytes = twoPageFile();
  ASSERT_TRUE(std::ofstream(target, std::ios::binary) << bytes);
  // The mark must be taken while the file holds the expected bytes, since later calls compare the
  // file with it.
  const StoredFileMark mark = StoredFileMark::ofFile(GString(target));
  const std::string update = updateFor(bytes);
  const std::unique_ptr<MemStream> updateStream = streamOver(update);
  const auto offset = static_cast<std::int64_t>(bytes.size());

  // Rewritten in place with another document of the same length, and with a longer one: nothing is written.
  std::string other = bytes;
  // The replacement has the same nine characters in capitals, so the length does not change and
  // only the content gives the rewrite away.
  other.replace(other.rfind("startxref"), 9, "STARTXREF");
  // The second rewrite still begins with the marked bytes; it has to be refused because of the
  // 5000 bytes after them.
  for (const std::string& rewrite : {other, bytes + std::string(5000, '\0')}) {
    ASSERT_TRUE(std::ofstream(target, std::ios::binary | std::ios::trunc) << rewrite);
    ErrorRecorder errors;
    EXPECT_EQ(PDFDoc::patchFile(updateStream.get(), GString(target), offset, &mark), PDFDoc::kErrChanged);
    EXPECT_EQ(readFile(target), rewrite);
  }
  // The same bytes again, at a later time, take the update.
  ASSERT_TRUE(std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes);
  // The refused calls must leave updateStream usable, as the same stream is written here in full.
  ASSERT_EQ(PDFDoc::patchFile(updateStream.get(), GString(target), offset, &mark), 0);
  EXPECT_EQ(readFile(target), bytes + update);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1);
}

TEST(PDFDoc, RebindReadsTheSavedFileAndComparesNamesExactly) {
  ScratchFolder scratch;
  // The two names differ only in case, so this test needs a file system that tells them apart.
  const std::string source = scratch.path() + "/source.pdf", saved = scratch.path() + "/Source.pdf";
  const std::string bytes = twoPageFile(std::string(100, 'J'));
  ASSERT_TRUE(std::ofstream(source, std::ios::binary) << bytes);
  // A downloaded document has no file: rebinding gives it one, and offsets still count from the same header.
  auto download = std::make_unique<CachedBlockStream>(Object(), 0, std::nullopt, 0, 0, 0);
  ASSERT_EQ(download->writeBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())),
            static_cast<std::int64_t>(bytes.size()));
  const auto doc = std::make_unique<PDFDoc>(std::move(download));
  ASSERT_TRUE(doc->isOk());
  // The header stands after 100 bytes of junk. saveAs copies the junk too, so the header is at 100
  // in the saved file and offsets already known stay valid after rebinding.
  EXPECT_EQ(doc->getXRef()->getStart(), 100);
  ASSERT_TRUE(doc->saveAs(GString(saved)));
  const GString savedName(saved);
  EXPECT_EQ(doc->rebindToFile(&savedName), 0);
  EXPECT_EQ(*doc->getFileName(), saved);
  EXPECT_EQ(doc->getXRef()->fetch(40, 0).getString(), "marker");
  // A name differing only in letter case is another file.
  PDFDoc fromFile{GString(source)};
  const GString other(scratch.path() + "/SOURCE.pdf");
  // No SOURCE.pdf exists. A comparison that ignored case would take it for the document's own file
  // and report success.
  EXPECT_EQ(fromFile.rebindToFile(&other), PDFDoc::kErrOpenFile);
  // A failed rebind must leave the document able to rebind to a file that does exist.
  EXPECT_EQ(fromFile.rebindToFile(&savedName), 0);
  EXPECT_EQ(fromFile.getXRef()->fetch(40, 0).getString(), "marker");
}

}  // namespace
