#pragma once

#include <memory>

#include "annot_list_fixture.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/notify/book_view.h"
#include "support/book/fake_book_window.h"
#include "support/book/small_book_context.h"

// A small book context over a ListBook's list and document, with annotation objects of its own and a window that
// records what the book tells it.
class ListBookContext : public SmallBookContext {
 public:
  explicit ListBookContext(ListBook& book) : book_(book) { view().SetWindow(&window); }
  ~ListBookContext() override { view().SetWindow(nullptr); }
  CPDFAnnotList* AnnotList() const override { return &book_.list; }
  PDFDoc* PdfDoc() const override { return &book_.doc(); }
  bool IsOpen() const override { return true; }
  CVeltoAnnotManager* AnnotManager() const override { return manager_.get(); }

  FakeBookWindow window;

 private:
  ListBook& book_;
  std::unique_ptr<CVeltoAnnotManager> manager_ = std::make_unique<CVeltoAnnotManager>();
};
