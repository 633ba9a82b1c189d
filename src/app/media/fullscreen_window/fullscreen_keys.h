#pragma once

#include <QKeySequence>
#include <optional>
#include <vector>

#include "toolkit/core/resource/resource_types.h"

// The keys of full screen, for its frame and its page window alike: the main frame's keys but Escape (the page
// window's own key there), and Shift+F5 for the slide show.
std::vector<velto::toolkit::Accelerator> FullScreenKeyTable();

// The command of a key of that table; none for a key it does not hold.
std::optional<int> FullScreenKeyCommand(const QKeySequence& keys);
