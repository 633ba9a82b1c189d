#include "app/media/fullscreen_window/fullscreen_keys.h"

#include <algorithm>

#include "app/view/commands/view_commands.h"
#include "toolkit/core/resource/resource_manager.h"

namespace {

// The main frame's key table, which full screen takes over.
constexpr int kFrameKeys = 128;

}  // namespace

std::vector<velto::toolkit::Accelerator> FullScreenKeyTable() {
  using velto::toolkit::Accelerator;
  using velto::toolkit::CExtResourceManager;
  std::vector<Accelerator> table = CExtResourceManager::Get()
                                       .LoadAccelerators(CExtResourceManager::ResourceName(kFrameKeys))
                                       .value_or(std::vector<Accelerator>{});
  const QKeySequence escape(Qt::Key_Escape);
  std::erase_if(table, [&escape](const Accelerator& a) { return a.keys == escape; });
  table.push_back({view_command::kSlideShow, QKeySequence(Qt::SHIFT | Qt::Key_F5)});
  return table;
}

std::optional<int> FullScreenKeyCommand(const QKeySequence& keys) {
  // Read each time: the keys are few and the language in force may have changed.
  const std::vector<velto::toolkit::Accelerator> table = FullScreenKeyTable();
  const auto found = std::find_if(table.begin(), table.end(),
                                  [&keys](const velto::toolkit::Accelerator& a) { return a.keys == keys; });
  if (found == table.end()) return std::nullopt;
  return found->id;
}
