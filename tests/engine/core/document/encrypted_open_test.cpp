/*
 * Encrypts a small generated PDF with the qpdf command line tool and opens the result with right,
 * wrong and missing passwords. The encrypted file lives in a scratch folder, so the folder has to
 * outlive the document opened from it. Passwords reach the document in two ways, as a constructor
 * argument and through the prompt callback, which is set by a free function and not per document.
 * The callback must therefore be installed before the PDFDoc is constructed, since the constructor
 * does the opening. The tests skip when no encrypted file could be made.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../file/scratch_folder.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/security/book_services.h"
#include "engine/core/stream/stream.h"
#include "engine/core/xref/xref.h"
#include "memory_document.h"
#include "support/error_recorder.h"
#include "support/pdf_builder.h"

namespace {

constexpr const char* kContent = "BT /F1 12 Tf 72 712 Td (A secret line) Tj ET";

// A one-page document encrypted by qpdf with the arguments that follow "--encrypt"; empty when qpdf is missing.
std::string encryptWithQpdf(const ScratchFolder& scratch, const std::string& args, bool objectStreams = false) {
  PdfBuilder pdf;
  // The number is reserved first because the page dictionary names the content stream before that
  // stream is written.
  const int content = pdf.reserve();
  const int catalog = pdf.catalogWithPages(1, "/MediaBox [0 0 612 792] /Contents " + std::to_string(content) + " 0 R");
  pdf.stream(content, "", kContent);
  pdf.object("(a plain string)");
  pdf.xrefTable(catalog);
  const std::string plain = scratch.path() + "/plain.pdf", encrypted = scratch.path() + "/encrypted.pdf";
  if (!pdf.writeFile(plain)) return {};
  // args goes in unquoted so that the shell splits it into words; that is also how '' arrives at
  // qpdf as an empty password. The paths are quoted to survive spaces.
  const std::string command = std::string("qpdf --allow-weak-crypto --object-streams=") +
                              (objectStreams ? "generate" : "disable") + " --encrypt " + args + " -- '" + plain +
                              "' '" + encrypted + "' >/dev/null 2>&1";
  // Any non-zero exit status gives the empty result, so a qpdf that rejects args leads to a skip
  // as well.
  if (std::system(command.c_str()) != 0) return {};
  return encrypted;
}

// Returns the decoded, and so decrypted, bytes of page 1, or an empty string when the contents are
// no stream.
std::string pageContent(PDFDoc& doc) {
  const Object contents = doc.getCatalog()->getPage(1)->getContents().fetch(doc.getXRef());
  if (!contents.isStream()) return {};
  Stream& stream = *contents.getStream();
  stream.reset();
  std::string text;
  for (int c; (c = stream.getChar()) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

// Counts the prompts and answers them from a list.
struct PromptScript {
  explicit PromptScript(std::vector<std::string> answers) {
    auto state = std::make_shared<std::pair<std::vector<std::string>, int>>(std::move(answers), 0);
    state_ = state;
    previous_ = setPasswordPrompt([state]() -> std::optional<std::string> {
      // The count rises even when the answers have run out, so asked() includes refused prompts:
      // one answer and two prompts give 2.
      const int asked = state->second++;
      if (asked >= static_cast<int>(state->first.size())) return std::nullopt;
      return state->first[static_cast<std::size_t>(asked)];
    });
  }
  // Puts back the callback found at construction, so the script does not leak into the next test
  // or loop pass.
  ~PromptScript() { setPasswordPrompt(std::move(previous_)); }
  int asked() const { return state_->second; }

  // Answers first, number of prompts so far second. The callback shares ownership, so its state
  // lives as long as the callback does.
  std::shared_ptr<std::pair<std::vector<std::string>, int>> state_;
  PasswordPrompt previous_;
};

TEST(EncryptedDocument, QpdfEncryptionsOpenWithEitherPassword) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"RC4-40", "user owner 40"},
      {"RC4-128", "user owner 128 --use-aes=n"},
      {"AES-128", "user owner 128 --use-aes=y"},
      {"AES-256 revision 5", "user owner 256 --force-R5"},
      {"AES-256 revision 6", "user owner 256"},
      {"AES-128 with object streams", "user owner 128 --use-aes=y"},
  };
  for (const auto& [name, args] : cases) {
    ScratchFolder scratch;
    // Object streams are chosen by the word "object" in the case name, so renaming that case
    // changes what it tests.
    const std::string file = encryptWithQpdf(scratch, args, std::string(name).find("object") != std::string::npos);
    if (file.empty()) GTEST_SKIP() << "qpdf is not installed";
    for (const char* password : {"user", "owner"}) {
      // The password is tried as the owner's; the user's comes through the prompt, as the program asks.
      PromptScript prompt({password});
      const GString given(password);
      PDFDoc doc(GString(file), &given);
      ASSERT_TRUE(doc.isOk()) << name << " " << password;
      EXPECT_TRUE(doc.isEncrypted()) << name;
      EXPECT_EQ(doc.isOwnerPasswordOk(), std::string(password) == "owner") << name;
      EXPECT_EQ(pageContent(doc), kContent) << name << " " << password;
    }
  }
}

TEST(EncryptedDocument, ThreeWrongPromptsGiveIncorrectPassword) {
  ScratchFolder scratch;
  const std::string file = encryptWithQpdf(scratch, "user owner 128 --use-aes=y");
  if (file.empty()) GTEST_SKIP() << "qpdf is not installed";
  // The fourth answer is right on purpose: opening has to give up after three prompts and never
  // reach it. The password passed to the constructor is not counted as a prompt.
  PromptScript prompt({"wrong", "also wrong", "still wrong", "user"});
  ErrorRecorder errors;
  const GString wrong("nope");
  PDFDoc doc(GString(file), &wrong);
  EXPECT_FALSE(doc.isOk());
  EXPECT_EQ(doc.getErrorCode(), PDFDoc::kErrEncrypted);
  EXPECT_EQ(prompt.asked(), 3);
  EXPECT_TRUE(contains(errors.messages(), "Incorrect password"));
}

TEST(EncryptedDocument, EmptyUserPasswordNeverPrompts) {
  ScratchFolder scratch;
  const std::string file = encryptWithQpdf(scratch, "'' owner 128 --use-aes=y");
  if (file.empty()) GTEST_SKIP() << "qpdf is not installed";
  PromptScript prompt({});
  // Braces are needed: with parentheses this line would declare a function taking a GString named
  // file.
  PDFDoc doc{GString(file)};
  ASSERT_TRUE(doc.isOk());
  EXPECT_EQ(prompt.asked(), 0);
  EXPECT_EQ(pageContent(doc), kContent);
}

}  // namespace
