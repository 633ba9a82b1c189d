#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "book/core/facade/pdf_book.h"
#include "book/layout/selection/text_selection.h"
#include "book/layout/text/pdf_text_engine.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/fake_book_window.h"

class PdfBuilder;

namespace texttest {

// One run of text drawn at (x, y) in page space: font F1 is Helvetica, F2 Helvetica-Bold, F3 a font whose code "A"
// stands for the character in toUnicode.
struct Run {
  double x, y, size;
  std::string text;
  std::string font = "F1";
  double angle = 0;  // degrees, counter-clockwise
};

struct PageSpec {
  std::vector<Run> runs;
  int width = 612, height = 792;
  std::string extraEntries = {};  // into the page dictionary: /Rotate, /B
};

// What F3's one-byte codes stand for: the code and the hexadecimal UTF-16 of its text.
using UnicodeMap = std::vector<std::pair<char, std::string>>;

// A document of the pages; catalogEntries go into the catalog.
std::string textDocument(const std::vector<PageSpec>& pages, const std::string& catalogEntries = {},
                         const UnicodeMap& f3 = {{'A', "0041"}});

// The pieces textDocument is made of, for documents with more objects (beads, threads).
std::string pageContent(const PageSpec& page);
// The /Resources entry with the three fonts, written into pdf.
std::string fontResources(PdfBuilder& pdf, const UnicodeMap& f3 = {{'A', "0041"}});

// Lines of a paragraph set downwards from (x, y) with the leading.
std::vector<Run> lines(double x, double y, double size, double leading, const std::vector<std::string>& texts,
                       const std::string& font = "F1");

std::string utf8(const std::u16string& text);

// A book opened on a document, with its text engine.
class TextBook {
 public:
  explicit TextBook(const std::string& document);
  ~TextBook();

  CPDFBook& book() { return *book_; }
  CPDFTextEngine& engine() { return *engine_; }
  // The page's text as a whole-page selection copies it, in UTF-8.
  std::string copy(int page);
  std::unique_ptr<CTextSelection> selectAll(int page, bool text = true);

 private:
  booktest::BookSurroundings surroundings_;
  FakeBookWindow window_;
  FakeBookPrompts prompts_;
  std::unique_ptr<CPDFBook> book_;
  CPDFTextEngine* engine_ = nullptr;
};

}  // namespace texttest
