#include "app/DialogLaunchers.h"

#include "app/MainMenu.h"
#include "config/CConfigZoneDlg.h"

namespace velmar {

const std::map<int, DialogLauncher>& dialogLaunchers()
{
    static const std::map<int, DialogLauncher> launchers = {
        {cmd::kConfigZoneDialog, &runConfigZoneDialog},
    };
    return launchers;
}

}  // namespace velmar
