/*
 * Builds small PDF name trees and checks which of their entries readEmbeddedFiles lists, in what
 * order and under which names. The tree's nodes are followed through BuilderTable, while the file
 * streams themselves stay as references.
 */
#include "engine/core/names/embedded_files.h"

#include <gtest/gtest.h>

#include <string>

#include "support/builder_table.h"
#include "support/pdf_builder.h"

namespace {

std::string ref(int num) { return std::to_string(num) + " 0 R"; }

TEST(EmbeddedFiles, ListsFileSpecificationsInTreeOrder) {
  PdfBuilder pdf;
  const int data = pdf.stream("/Type /EmbeddedFile", "hello");
  const std::string ef = "/EF << /F " + ref(data) + " >>";
  // The name comes from /UF, then /F, then the tree key, and is "?" when the key is no string, as
  // with 7. The last three entries are dropped: /EF /F is no reference, /EF is absent, or the
  // value is no dictionary.
  const int leaf = pdf.object("<< /Names [(k1) << /UF (unicode.txt) /F (plain.txt) /Desc (notes) " + ef +
                              " >> (k2) << /F (plain.txt) " + ef + " >> (k3) << " + ef + " >> 7 << " + ef +
                              " >> (direct) << /F (x) /EF << /F << >> >> >> (none) << /F (y) >> (text) (z)] >>");
  const int second = pdf.object("<< /Names [(later) << /UF (later.pdf) " + ef + " >>] >>");
  // The number is reserved first because the node lists itself as its kid. Neither it nor the
  // stray string in /Kids may stop the walk before the second leaf.
  const int loop = pdf.reserve();
  pdf.object(loop, "<< /Kids [" + ref(loop) + "] >>");
  const int tree = pdf.object("<< /Kids [" + ref(leaf) + " (junk) " + ref(loop) + " " + ref(second) + "] >>");
  const int names = pdf.object("<< /EmbeddedFiles " + ref(tree) + " >>");
  BuilderTable table(pdf);

  const std::vector<EmbeddedFile> files = readEmbeddedFiles(table.fetch(names), &table);
  ASSERT_EQ(files.size(), 5u);
  const char* expected[] = {"unicode.txt", "plain.txt", "k3", "?", "later.pdf"};
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(files[i].name, expected[i]);
    EXPECT_EQ(files[i].streamRef.getRef(), (Ref{data, 0}));
  }
  ASSERT_TRUE(files[0].description.has_value());
  EXPECT_EQ(*files[0].description, "notes");
  EXPECT_FALSE(files[1].description.has_value());
}

TEST(EmbeddedFiles, NoTreeGivesNoFiles) {
  PdfBuilder pdf;
  // An array where the tree's dictionary belongs counts as no tree.
  const int names = pdf.object("<< /EmbeddedFiles [1 2] >>");
  BuilderTable table(pdf);
  EXPECT_TRUE(readEmbeddedFiles(table.fetch(names), &table).empty());
  EXPECT_TRUE(readEmbeddedFiles(Object::null(), &table).empty());
}

}  // namespace
