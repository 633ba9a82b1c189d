#pragma once

#include <memory>

#include "book/core/context/book_type.h"
#include "book/core/facade/pdf_book.h"
#include "book/net/net_test_support.h"
#include "book/net/open_options.h"
#include "support/book/fake_book_prompts.h"

namespace net_test {

// A reader's book of a one-page document streamed from a loopback server. The book goes before the server, so no
// transfer outlives it.
struct StreamedBook {
  LoopbackServer server;
  FakeBookPrompts prompts;
  std::unique_ptr<CPDFBook> book = CPDFBook::Create(book_type::kReader);

  // Opens the server's document with a sorted fast open; false unless the book opened it and its download is under way.
  // An annotated document's page carries a note.
  [[nodiscard]] bool open(bool annotated = false) {
    server.serve("/doc.pdf", {.bytes = sortedFile(100000, 40000, annotated)});
    book->SetPrompts(&prompts);
    return book->OpenUrl(QString::fromStdString(server.url("/doc.pdf")), nullptr, "Opening", true,
                         FastOpenLevel::kSorted, TempDocMode::kEnciphered) == 1 &&
           book->GetHttpStreamState() == HttpStreamState::kDownloading;
  }
};

}  // namespace net_test
