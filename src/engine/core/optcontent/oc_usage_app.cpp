/*
 * Reduces a group's usage states to one verdict and stores it as the group's state; stateFor()
 * decides, apply() writes, and no verdict writes nothing.
 */
#include "engine/core/optcontent/oc_usage_app.h"

namespace {

// Categories that hold no ON/OFF state of their own here.
bool isIgnoredCategory(const GString& category) {
  return category == "Zoom" || category == "User" || category == "Language";
}

}  // namespace

std::optional<bool> OCUsageApp::stateFor(const OptionalContentGroup& group) const {
  std::optional<bool> result;
  for (const GString& category : categories) {
    OCUsageState state;
    if (category == "View") {
      state = group.getViewState();
    } else if (category == "Print") {
      state = group.getPrintState();
    } else if (category == "Export") {
      state = group.getExportState();
    } else if (isIgnoredCategory(category)) {
      // Skipping adds no verdict: a list of Zoom alone returns nothing.
      continue;
    } else {
      return false;
    }
    if (state == OCUsageState::Off) return false;
    // ON stays provisional: for View ON and Print OFF the loop runs on and returns false at Print.
    if (state == OCUsageState::On) result = true;
  }
  return result;
}

void OCUsageApp::apply() const {
  for (OptionalContentGroup* group : groups) {
    if (std::optional<bool> state = stateFor(*group)) group->setState(*state);
  }
}
