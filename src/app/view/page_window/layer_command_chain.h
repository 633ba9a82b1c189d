#pragma once

#include <vector>

#include "platform/command/command_router.h"

class PageWindowBase;

// A page window's command chain: while a book is bound, its layers from the last to the first and, where the window
// lets it, its current tool; then the window's own tables in the order given. The first that carries a command out
// takes it.
class LayerCommandChain : public velto::platform::CommandTarget {
 public:
  LayerCommandChain(PageWindowBase& window, bool offersTool, std::vector<velto::platform::CommandTarget*> tables)
      : window_(window), offersTool_(offersTool), tables_(std::move(tables)) {}

  bool handlesCommand(velto::platform::CommandId id) const override { return receiver(id) != nullptr; }
  void runCommand(velto::platform::CommandId id) override;
  bool updateCommand(velto::platform::CommandUpdate& update) override;

 private:
  std::vector<velto::platform::CommandTarget*> targets() const;
  velto::platform::CommandTarget* receiver(velto::platform::CommandId id) const;

  PageWindowBase& window_;
  bool offersTool_;
  std::vector<velto::platform::CommandTarget*> tables_;
};
