/*
 * Builds a group from its dictionary: the name is required, while the usage states for viewing,
 * printing and export are optional. They are only recorded, and the group's current state stays ON
 * until something sets it.
 */
#include "engine/core/optcontent/optional_content_group.h"

#include <string_view>

#include "engine/core/base/error.h"

namespace {

// The usage dictionary's entry category (View), its state key (ViewState): ON, OFF or unset.
OCUsageState usageState(const Object& usage, std::string_view category, std::string_view key) {
  Object entry = usage.dictLookup(category);
  if (!entry.isDict()) return OCUsageState::Unset;
  Object state = entry.dictLookup(key);
  if (!state.isName()) return OCUsageState::Unset;
  // A name other than ON counts as OFF; a value that is no name was already Unset above.
  return state.isName("ON") ? OCUsageState::On : OCUsageState::Off;
}

}  // namespace

std::unique_ptr<OptionalContentGroup> OptionalContentGroup::parse(const Object& dict, Ref ref) {
  // A value that is no dictionary ends like a missing Name, with a report and null.
  Object name = dict.isDict() ? dict.dictLookup("Name") : Object::null();
  if (!name.isString()) {
    error(errSyntaxError, -1, "Missing or invalid Name in OCG");
    return nullptr;
  }
  auto group = std::make_unique<OptionalContentGroup>(ref, name.getString());
  if (Object usage = dict.dictLookup("Usage"); usage.isDict()) {
    group->viewState_ = usageState(usage, "View", "ViewState");
    group->printState_ = usageState(usage, "Print", "PrintState");
    group->exportState_ = usageState(usage, "Export", "ExportState");
  }
  return group;
}
