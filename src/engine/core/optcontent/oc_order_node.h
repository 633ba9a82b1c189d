#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/optcontent/optional_content_group.h"

// A node of the configuration's Order tree, which the layers pane shows: a group (labelled with its name), a
// labelled heading, or an unlabelled list, each with child nodes.
struct OCOrderNode {
  std::optional<GString> label;
  OptionalContentGroup* group = nullptr;  // not owned
  std::vector<std::unique_ptr<OCOrderNode>> children;
};
