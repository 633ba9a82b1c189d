/*
 * Saves a document with 100 large objects in packed form, then reopens the result and compares
 * each object with what went in. The scratch folder is given to the writer before the save, since
 * the packed data spills there. The output goes to a memory buffer, so the saved bytes can be
 * searched directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "../document/memory_document.h"
#include "../file/scratch_folder.h"
#include "engine/core/edit/xbuffer.h"
#include "engine/core/object/array.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"
#include "support/pdf_builder.h"

namespace {

// An object stream whose objects take more than its temporary streams keep in memory goes through their spill
// files and reads back whole.
TEST(PackedSpillTest, ALargeBatchPacksThroughTheScratchFolder) {
  ScratchFolder scratch;
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  // The dictionary can name "2 0 R" because the two reserved numbers, catalog and page tree, come
  // first as 1 and 2.
  const int page = pdf.object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  std::string list;
  // 100 strings of 20,000 characters make about 2 MB. The letter changes with the index, so
  // swapped neighbours would show.
  for (int i = 0; i < 100; ++i) {
    const std::string text(20000, static_cast<char>('a' + i % 26));
    list += std::to_string(pdf.object("<< /Index " + std::to_string(i) + " /Text (" + text + ") >>")) + " 0 R ";
  }
  pdf.object(catalog, "<< /Type /Catalog /Pages 2 0 R /Items [" + list + "] >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.xrefTable(catalog);

  XVeltoWriter writer;
  writer.setTempDir(GString(scratch.path()));
  ASSERT_EQ(writer.attach(openMemoryDocument(pdf.bytes())), 0);
  writer.getDoc()->getXRef()->setWriter(&writer);
  writer.compact = writer.useXRefStream = writer.useObjectStreams = true;
  auto out = std::make_unique<XBuffer>();
  out->init(1 << 20);
  writer.setOutput(std::move(out));
  ASSERT_EQ(writer.write(), 0);
  writer.getDoc()->getXRef()->setWriter(nullptr);
  const std::string saved(writer.getOutput()->text());
  EXPECT_NE(saved.find("/N 100"), std::string::npos);
  // Each string repeats one letter and compresses very well; output near the input's size would
  // mean the objects were not compressed.
  EXPECT_LT(saved.size(), pdf.bytes().size() / 10);

  auto reopened = openMemoryDocument(saved);
  ASSERT_TRUE(reopened->isOk());
  XRef* xref = reopened->getXRef();
  EXPECT_FALSE(xref->wasReconstructed());
  const Object items = xref->fetch(xref->getRootNum(), xref->getRootGen()).dictLookup("Items");
  ASSERT_TRUE(items.isArray());
  for (int i = 0; i < 100; ++i) {
    const Object item = items.getArray()->get(i);
    // The index is checked before the text so that a wrong order is told apart from damaged
    // content.
    ASSERT_EQ(item.dictLookup("Index").getInt(), i);
    ASSERT_EQ(item.dictLookup("Text").getString().view(), std::string(20000, static_cast<char>('a' + i % 26)));
  }
}

}  // namespace
