/*
 * Saves a small document encrypted at revisions 3, 4 and 5 and lets the qpdf command check each
 * copy. The copy must open with the owner and with the user password, and must be refused with an
 * empty one. The test is skipped where qpdf cannot be run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../file/scratch_folder.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"
#include "support/pdf_builder.h"

namespace {

bool haveQpdf() { return std::system("qpdf --version >/dev/null 2>&1") == 0; }

// qpdf's exit status for a check of the file with the password (0 clean, 3 warnings, 2 errors).
int qpdfCheck(const std::string& file, const std::string& password) {
  // Single quotes carry the space in "owner secret" through the shell, so neither the password nor
  // the path may contain a single quote.
  const std::string command = "qpdf '--password=" + password + "' --check '" + file + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // Gives -1 when the command did not exit normally, which matches none of the statuses the test
  // accepts.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Encrypted copies as the program writes them, checked by another reader.
TEST(EncryptedCopyQpdfTest, CopiesOpenWithEitherPasswordAndNotWithoutOne) {
  if (!haveQpdf()) GTEST_SKIP() << "qpdf is not installed";
  ScratchFolder scratch;
  PdfBuilder pdf;
  const int content = pdf.reserve();
  const int catalog = pdf.catalogWithPages(1, "/MediaBox [0 0 612 792] /Contents " + std::to_string(content) + " 0 R");
  pdf.stream(content, "", "BT /F1 12 Tf 72 712 Td (A line) Tj ET");
  pdf.xrefTable(catalog, "/Info << /Title (Plain title) >>");
  const std::string source = scratch.path() + "/plain.pdf";
  ASSERT_TRUE(pdf.writeFile(source));
  const GString owner("owner secret"), user("user secret");
  for (const int revision : {3, 4, 5}) {
    XVeltoWriter writer;
    ASSERT_EQ(writer.attach(std::make_unique<PDFDoc>(GString(source))), 0);
    writer.getDoc()->getXRef()->setWriter(&writer);
    writer.compact = writer.useXRefStream = writer.useObjectStreams = writer.removeUnreferenced = true;
    // Revision 5 takes a 256-bit key, the two older ones 128 bits. Owner and user passwords differ
    // so that each is shown to open the copy by itself.
    ASSERT_EQ(writer.setEncryption(revision >= 5 ? 256 : 128, -4, &owner, &user, revision, false), 0);
    const std::string copy = scratch.path() + "/copy" + std::to_string(revision) + ".pdf";
    ASSERT_EQ(writer.saveToFile(GString(copy)), 0);
    writer.getDoc()->getXRef()->setWriter(nullptr);
    for (const GString* password : {&owner, &user}) {
      const int status = qpdfCheck(copy, std::string(password->view()));
      // Warnings alone still mean that the password worked and the file could be read.
      EXPECT_TRUE(status == 0 || status == 3) << "revision " << revision << ", " << password->view() << ": " << status;
    }
    EXPECT_EQ(qpdfCheck(copy, ""), 2) << "revision " << revision;
  }
}

}  // namespace
