#include "toolkit/core/globals/toolkit_globals.h"

#include <QtGlobal>

#include "toolkit/core/command/cmd_manager.h"
#include "toolkit/core/dialog/res_dlg.h"
#include "toolkit/core/globals/glyph_cells.h"
#include "toolkit/core/globals/named_colors.h"
#include "toolkit/core/globals/registered_messages.h"
#include "toolkit/core/resource/id_names.h"
#include "toolkit/core/resource/resource_manager.h"

// The compiled-in resources live in an object of their own that nothing else refers to.
static void initCompiledResources() { Q_INIT_RESOURCE(velto_resources); }

namespace velto::toolkit {

void InitToolkitGlobals() {
  static const bool done = [] {
    initCompiledResources();
    CExtCmdManagerHolder::Get();
    CExtResourceManager::Get();
    predefinedGlyphs();
    for (const auto name : RegisteredMessages::Names()) RegisteredMessages::Id(name);
    RegisterNamedColorIds();
    IdNames::Register("IDOK", CExtResDlg::kIdOk);
    IdNames::Register("IDCANCEL", CExtResDlg::kIdCancel);
    IdNames::Register("IDC_STATIC", -1);
    return true;
  }();
  (void)done;
}

}  // namespace velto::toolkit
