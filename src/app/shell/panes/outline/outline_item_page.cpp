/*
 * Resolves an outline entry to a page number, trying the action's explicit destination before its
 * named one.
 */
#include "app/shell/panes/outline/outline_item_page.h"

#include "book/core/context/book_pages.h"
#include "engine/annot/action/link_actions.h"
#include "engine/annot/action/link_dest.h"
#include "engine/core/edit/outline/outline.h"

namespace velto::app {

int OutlineItemPage(const BookPages& book, const OutlineItem* entry) {
  if (entry == nullptr || entry->getAction() == nullptr) return 0;
  const LinkAction* action = entry->getAction();
  if (action->getKind() != LinkActionKind::GoTo) return 0;
  // The kind test above is what makes this unchecked cast valid.
  const auto* goTo = static_cast<const LinkGoTo*>(action);
  if (const LinkDest* dest = goTo->getDest()) return book.FindPageByRef(dest);
  if (const GString* name = goTo->getNamedDest()) {
    // The lookup hands over ownership, so the destination is freed once its page is found.
    std::unique_ptr<LinkDest> named = book.FindNamedDest(*name);
    return named ? book.FindPageByRef(named.get()) : 0;
  }
  return 0;
}

}  // namespace velto::app
