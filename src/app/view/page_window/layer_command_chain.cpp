/*
 * Routes commands and their state queries through an ordered list of targets, rebuilt on each call
 * so that a change of book, layers or tool takes effect at once. Running a command and claiming it
 * share one search, so both settle on the same receiver.
 */
#include "app/view/page_window/layer_command_chain.h"

#include "app/view/page_window/page_window_base.h"

void LayerCommandChain::runCommand(velto::platform::CommandId id) {
  if (velto::platform::CommandTarget* target = receiver(id)) target->runCommand(id);
}

bool LayerCommandChain::updateCommand(velto::platform::CommandUpdate& update) {
  // The answer decides here, not handlesCommand: a false passes the update on.
  for (velto::platform::CommandTarget* target : targets())
    if (target->updateCommand(update)) return true;
  return false;
}

std::vector<velto::platform::CommandTarget*> LayerCommandChain::targets() const {
  std::vector<velto::platform::CommandTarget*> chain;
  if (window_.book()) {
    for (auto it = window_.layers().rbegin(); it != window_.layers().rend(); ++it) chain.push_back(it->get());
    if (offersTool_ && window_.tool()) chain.push_back(window_.tool());
  }
  chain.insert(chain.end(), tables_.begin(), tables_.end());
  return chain;
}

velto::platform::CommandTarget* LayerCommandChain::receiver(velto::platform::CommandId id) const {
  for (velto::platform::CommandTarget* target : targets())
    if (target->handlesCommand(id)) return target;
  return nullptr;
}
