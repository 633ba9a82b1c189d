#pragma once

#include "platform/command/command_router.h"

namespace velto::app {

// The tool bars and skins name the reading commands by a second, short set of ids (303 print, 304 hand tool, ...,
// 324 rotate clockwise). Each behaves exactly as the command it stands for: it exists, is enabled and is checked
// as that one is, and runs it. Placed last in a chain, so that a window that answers a short id itself comes first.
class CommandAliases : public platform::CommandTarget {
 public:
  explicit CommandAliases(platform::CommandRouter& router) : m_router(router) {}

  // The command a short id stands for, or 0.
  static int targetOf(int alias);

  bool handlesCommand(platform::CommandId id) const override;
  void runCommand(platform::CommandId id) override;
  bool updateCommand(platform::CommandUpdate& update) override;

 private:
  platform::CommandRouter& m_router;
};

}  // namespace velto::app
