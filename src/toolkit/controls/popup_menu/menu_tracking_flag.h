#pragma once

namespace velto::toolkit {

// Set while a tool-bar button, the menu bar or a colour button tracks its popup menu; windows that scroll with the
// mouse wheel leave the wheel alone meanwhile.
bool MenuTrackingFlag();
void SetMenuTrackingFlag(bool tracking);

}  // namespace velto::toolkit
