#pragma once

#include <QString>
#include <memory>
#include <string>

#include "book/core/facade/pdf_book.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/fake_book_window.h"

// A book opened on a document that a benchmark wrote, with a window and prompts of the tests' own.
class OpenedBook {
 public:
  OpenedBook(const QString& name, const std::string& bytes) : book_(CPDFBook::Create(nullptr)) {
    book_->SetPrompts(&prompts_);
    book_->GetView()->SetWindow(&window_);
    const QString path = surroundings_.path(name);
    ok_ = booktest::writeFile(path, bytes) && book_->OpenFile(path) != 0;
  }
  ~OpenedBook() { book_->StopBackgroundWork(); }
  OpenedBook(const OpenedBook&) = delete;
  OpenedBook& operator=(const OpenedBook&) = delete;

  bool ok() const { return ok_; }
  CPDFBook& book() { return *book_; }

 private:
  booktest::BookSurroundings surroundings_;
  FakeBookWindow window_;
  FakeBookPrompts prompts_;
  std::unique_ptr<CPDFBook> book_;
  bool ok_ = false;
};
