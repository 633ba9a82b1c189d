#pragma once

#include "app/view/commands/view_commands.h"
#include "book/layout/navigation/book_navigation.h"

// The page-step commands of both page windows, with what says whether the book can take the step and what takes it.
struct PageStep {
  int command;
  bool (BookNavigation::*can)() const;
  void (BookNavigation::*go)();
};

inline constexpr PageStep kPageSteps[] = {
    {view_command::kPreviousPage, &BookNavigation::CanGoPrev, &BookNavigation::GoPrevPage},
    {view_command::kNextPage, &BookNavigation::CanGoNext, &BookNavigation::GoNextPage},
    {view_command::kFirstPage, &BookNavigation::CanGoFirst, &BookNavigation::GoFirstPage},
    {view_command::kLastPage, &BookNavigation::CanGoLast, &BookNavigation::GoLastPage},
};
