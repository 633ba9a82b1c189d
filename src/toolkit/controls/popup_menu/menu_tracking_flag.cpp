#include "toolkit/controls/popup_menu/menu_tracking_flag.h"

namespace velto::toolkit {

namespace {
bool g_tracking = false;
}

bool MenuTrackingFlag() { return g_tracking; }
void SetMenuTrackingFlag(bool tracking) { g_tracking = tracking; }

}  // namespace velto::toolkit
