/*
 * Checks the free functions that turn a book's title into a save path, clean a file name, and
 * split and search the filter lists of a file dialog.
 */
#include "app/shell/save/save_dialogs.h"

#include <gtest/gtest.h>

#include "book/core/facade/pdf_book.h"

TEST(SaveDialogsTest, ProposedNameComesFromTheTitle) {
  auto book = CPDFBook::Create(nullptr);
  book->SetTitle("reports/2024: Q1.pdf");
  // Only the part after the last slash, the matching extension dropped and added again, colons made "_".
  EXPECT_EQ(makeDefaultSavePath(*book, ".pdf"), "2024_ Q1.pdf");
  // The title ends in .pdf, which does not match .tif, so nothing is dropped and the new extension
  // follows the old one.
  EXPECT_EQ(makeDefaultSavePath(*book, ".tif"), "2024_ Q1.pdf.tif");
}

TEST(SaveDialogsTest, SafeFileNames) {
  const struct {
    const char* name;
    const char* safe;
  } cases[] = {
      {"a/b/report.final.pdf", "report"},
      {".hidden", ".hidden"},
      {"what?*.pdf", "what__"},
      {"plain", "plain"},
      {"x/<y>|z", "_y__z"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeSafeFileName(c.name), c.safe) << c.name;
}

TEST(SaveDialogsTest, FilterListsAndThePreselectedEntry) {
  QStringList entries;
  // The empty field after the second pair ends the list, so the pair behind it is not counted.
  EXPECT_EQ(splitFilterList(entries, "All Files(*.*)|*.*|PDF Files(*.pdf)|*.pdf||ignored|*.x|"), 2);
  EXPECT_EQ(entries, QStringList({"All Files(*.*)|*.*|", "PDF Files(*.pdf)|*.pdf|"}));
  EXPECT_EQ(findFilterIndex(entries, ".pdf"), 2);
  EXPECT_EQ(findFilterIndex(entries, " *.PDF|"), 2);
  // Results count from 1, and an extension that no entry names gives the first.
  EXPECT_EQ(findFilterIndex(entries, ".doc"), 1);
  EXPECT_EQ(splitFilterList(entries, "Open PDF"), 0);
  EXPECT_EQ(toDialogFilters({"PDF Files (*.pdf)|*.pdf|", "All|*.*|"}), QStringList({"PDF Files (*.pdf)", "All (*)"}));
}
