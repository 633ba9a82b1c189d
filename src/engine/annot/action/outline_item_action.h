#pragma once

#include <memory>

#include "engine/annot/action/link_action.h"

// The action of an outline item dictionary (ISO 32000-1, 12.3.3): a go-to action of its Dest when that is not
// null, else the action of its A; null when neither gives one.
std::unique_ptr<LinkAction> parseOutlineItemAction(const Dict& item);
