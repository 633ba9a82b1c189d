#pragma once

#include <optional>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/optcontent/optional_content_group.h"

// A usage application of the default configuration (ISO 32000-1, 8.11.4.4): for an event (View, Print, Export),
// the groups whose usage states decide their ON/OFF state, read through the listed categories.
struct OCUsageApp {
  GString event;
  std::vector<GString> categories;
  std::vector<OptionalContentGroup*> groups;  // not owned

  // Sets each group's state from its usage states. A group that none of the categories has a state for keeps the
  // state it has, so that applying "View" at every open does not undo the configuration's OFF array.
  void apply() const;

  // What the categories say of group: OFF as soon as one says OFF (or is unknown), ON when one says ON and none OFF,
  // nothing when none has a state.
  std::optional<bool> stateFor(const OptionalContentGroup& group) const;
};
