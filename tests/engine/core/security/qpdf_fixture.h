#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../file/scratch_folder.h"
#include "pdf_value_text.h"
#include "support/pdf_builder.h"

// A one-page document whose content stream is kContent, encrypted by qpdf with the arguments given, and what a
// reader needs of it: the encryption dictionary, the trailer's /ID and the content stream's stored bytes.
struct EncryptedFixture {
  static constexpr const char* kContent = "BT /F1 12 Tf 72 712 Td (A secret line of text) Tj ET";

  Object encryptDict;
  Object fileId;
  std::string storedContent;  // the enciphered stream data
  int contentNum = 0;
  int contentGen = 0;

  // qpdfArgs follow "--encrypt", e.g. "user owner 128 --use-aes=y". Empty when qpdf failed.
  static std::optional<EncryptedFixture> make(const std::string& qpdfArgs) {
    ScratchFolder scratch;
    PdfBuilder pdf;
    const int content = pdf.reserve();
    const int catalog =
        pdf.catalogWithPages(1, "/MediaBox [0 0 612 792] /Contents " + std::to_string(content) + " 0 R");
    pdf.stream(content, "", kContent);
    pdf.xrefTable(catalog);
    const std::string plain = scratch.path() + "/plain.pdf", encrypted = scratch.path() + "/encrypted.pdf";
    if (!pdf.writeFile(plain)) return std::nullopt;
    const std::string command = "qpdf --allow-weak-crypto --compress-streams=n --object-streams=disable --encrypt " +
                                qpdfArgs + " -- '" + plain + "' '" + encrypted + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::ifstream in(encrypted, std::ios::binary);
    return parse(std::string(std::istreambuf_iterator<char>(in), {}));
  }

 private:
  // The body of "num 0 obj" in the file.
  static std::string_view objectText(std::string_view file, int num) {
    const std::string head = "\n" + std::to_string(num) + " 0 obj";
    const auto start = file.find(head);
    if (start == std::string_view::npos) return {};
    return file.substr(start + head.size());
  }

  static std::optional<EncryptedFixture> parse(const std::string& file) {
    EncryptedFixture f;
    const auto trailerAt = file.rfind("trailer");
    if (trailerAt == std::string::npos) return std::nullopt;
    const Object trailer = PdfValueText(std::string_view(file).substr(trailerAt + 7)).read();
    f.fileId = trailer.dictLookupNF("ID");
    f.encryptDict = PdfValueText(objectText(file, trailer.dictLookupNF("Encrypt").getRefNum())).read();
    // The page names its content stream; qpdf renumbers objects.
    for (std::size_t at = file.find("/Type /Page "); at != std::string::npos; at = file.find("/Type /Page ", at + 1)) {
      const auto objAt = file.rfind(" 0 obj", at);
      const Object page = PdfValueText(std::string_view(file).substr(objAt + 6)).read();
      if (!page.dictLookupNF("Contents").isRef()) continue;
      f.contentNum = page.dictLookupNF("Contents").getRefNum();
      f.contentGen = page.dictLookupNF("Contents").getRefGen();
      const std::string_view body = objectText(file, f.contentNum);
      const Object dict = PdfValueText(body).read();
      const auto streamAt = body.find("stream");
      std::size_t dataAt = streamAt + 6;
      if (body[dataAt] == '\r') ++dataAt;
      if (body[dataAt] == '\n') ++dataAt;
      f.storedContent = std::string(body.substr(dataAt, dict.dictLookupNF("Length").getInt()));
      return f;
    }
    return std::nullopt;
  }
};
