#pragma once

#include <memory>

#include "engine/annot/action/link_action.h"

// The action that plays a rich-media annotation's content (its first asset the system can play): a movie, a sound
// or a zipped slide show. Null when nothing can be played, after a report when content is no dictionary.
std::unique_ptr<LinkAction> parseRichMediaContent(const Object& content, Ref annotRef);
