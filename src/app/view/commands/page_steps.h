#pragma once

#include "app/view/commands/view_commands.h"
#include "book/core/facade/pdf_book.h"

// The page-step commands of both page windows, with what says whether the book can take the step and what takes it.
struct PageStep {
  int command;
  bool (CPDFBook::*can)() const;
  void (CPDFBook::*go)();
};

inline constexpr PageStep kPageSteps[] = {
    {view_command::kPreviousPage, &CPDFBook::CanGoPrev, &CPDFBook::GoPrevPage},
    {view_command::kNextPage, &CPDFBook::CanGoNext, &CPDFBook::GoNextPage},
    {view_command::kFirstPage, &CPDFBook::CanGoFirst, &CPDFBook::GoFirstPage},
    {view_command::kLastPage, &CPDFBook::CanGoLast, &CPDFBook::GoLastPage},
};
