#pragma once

namespace booktest {

// Makes the process's QGuiApplication on the offscreen platform unless one exists: the clipboard and the printer
// need one, and the offscreen clipboard stays inside the process, so tests running side by side do not share it.
void ensureGuiApplication();

}  // namespace booktest
