#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../../engine/compose/context/book_fixture.h"
#include "book/editing/session/doc_edit_session.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/graphics/text/text_output_dev.h"
#include "engine/graphics/text/text_page.h"
#include "engine/graphics/text/text_word.h"
#include "support/outside_tools.h"
#include "support/pdf_builder.h"

namespace areastest {

// Glyphs 500 units wide: at 10 points each is 5 points wide.
inline std::string font() {
  std::string widths;
  for (int i = 32; i <= 126; ++i) widths += "500 ";
  return "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 126 /Widths [" + widths +
         "] /Encoding /WinAnsiEncoding >>";
}

// Text in F1 at 10 points on the baseline y.
inline std::string word(const std::string& text, int x, int y = 100) {
  return "BT /F1 10 Tf " + std::to_string(x) + " " + std::to_string(y) + " Td (" + text + ") Tj ET\n";
}

// A fresh folder for the files of one test, removed with it.
class Folder {
 public:
  Folder() {
    char pattern[] = "/tmp/velto-areas-test-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  GString folder() const { return GString(path_); }
  // Whether a file whose name holds the text is in the folder.
  bool holds(const std::string& text) const {
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      if (entry.path().filename().string().find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  std::string path_;
};

// The words of a page as the engine's text extraction reads them, separated by blanks.
inline std::string wordsOf(PDFDoc& doc, int page) {
  TextOutputDev device;
  doc.getCatalog()->getPage(page)->display(&device, 0, false, true, 1, -1, nullptr, 72, 72);
  const std::unique_ptr<TextPage> words = device.takeText();
  std::string text;
  for (const TextWord* w = words->firstWord(); w; w = w->next) {
    if (!text.empty()) text += ' ';
    for (const char32_t c : w->text) text += static_cast<char>(c);
  }
  return text;
}

inline bool haveTools() { return outsidetools::have("mutool") && outsidetools::have("qpdf"); }

inline std::string quoted(const std::string& path) { return "'" + path + "'"; }

// The file's text as the outside renderer reads it.
inline std::string outsideText(const std::string& path) {
  return outsidetools::run("mutool draw -q -F txt -o - " + quoted(path)).first;
}

// The file's bytes with every stream decoded by the outside cleaner.
inline std::string decodedBytes(const std::string& path, const std::string& scratch) {
  outsidetools::run("mutool clean -d " + quoted(path) + " " + quoted(scratch));
  return fileBytes(scratch);
}

// The page rendered at 72 dpi in grey by the outside renderer: width, height and one byte a pixel.
struct Gray {
  int width = 0, height = 0;
  std::string pixels;
  unsigned char at(int x, int y) const { return static_cast<unsigned char>(pixels[y * width + x]); }
};

inline Gray render(const std::string& path, const std::string& scratch) {
  outsidetools::run("mutool draw -q -r 72 -c gray -o " + quoted(scratch) + " " + quoted(path) + " 1");
  const std::string bytes = fileBytes(scratch);
  Gray out;
  int maxValue = 0;
  int consumed = 0;
  if (std::sscanf(bytes.c_str(), "P5 %d %d %d%n", &out.width, &out.height, &maxValue, &consumed) != 3) return out;
  out.pixels = bytes.substr(static_cast<std::size_t>(consumed) + 1);
  if (out.pixels.size() < static_cast<std::size_t>(out.width) * out.height) out = Gray{};
  return out;
}

// A document opened for editing as the book opens it, with a page-edit record on it.
class Edited {
 public:
  // scratch: the folder of the edit context's scratch files, the test's folder when empty.
  Edited(const Folder& folder, const std::string& bytes, const std::string& name = "book.pdf",
         const std::string& scratch = {})
      : path_(folder.file(name)) {
    writeBytes(path_, bytes);
    book_ = std::make_unique<OpenBook>(path_, scratch.empty() ? folder.folder() : GString(scratch));
    session_.init(&book_->edit(), false);
  }
  ~Edited() { session_.release(); }

  bool ok() const { return book_->ok(); }
  XDocEditSession& session() { return session_; }
  PDFDoc& doc() { return *book_->writer().getDoc(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::unique_ptr<OpenBook> book_;
  XDocEditSession session_;
};

}  // namespace areastest
