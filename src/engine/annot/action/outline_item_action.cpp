#include "engine/annot/action/outline_item_action.h"

#include "engine/annot/action/link_actions.h"
#include "engine/core/edit/outline/outline.h"
#include "engine/core/object/dict.h"

std::unique_ptr<LinkAction> parseOutlineItemAction(const Dict& item) {
  if (const Object dest = item.lookup("Dest"); !dest.isNull()) return makeLinkGoTo(dest);
  if (const Object action = item.lookup("A"); !action.isNull()) {
    return LinkAction::parseAction(action, item.lookupNF("A"));
  }
  return nullptr;
}

void LinkActionDeleter::operator()(LinkAction* action) const { delete action; }

OwnedLinkAction OutlineItem::readAction(const Dict& item) {
  return OwnedLinkAction(parseOutlineItemAction(item).release());
}
