#pragma once

class QWidget;

namespace velto::toolkit {

// Whether `window` lies below `other` in the chain of parents and owners (a window counts as below itself). Both
// must exist, and be enabled and visible when asked; with `menuAware` the answer is false while a popup menu is
// tracked.
bool stat_IsChildOrOwnedBy(const QWidget* window, const QWidget* other, bool testEnabled = false,
                           bool testVisible = false, bool menuAware = true);

}  // namespace velto::toolkit
