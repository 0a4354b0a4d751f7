#include "app/DialogLaunchers.h"

#include "app/MainMenu.h"
#include "authdemo/CCryptoDemoDlg.h"
#include "config/CConfigZoneDlg.h"
#include "userzone/CUserZoneDlg.h"

namespace velmar {

const std::map<int, DialogLauncher>& dialogLaunchers()
{
    static const std::map<int, DialogLauncher> launchers = {
        {cmd::kUserZoneDialog, &launchUserZoneDialog},
        {cmd::kCryptoDemoDialog, &launchCryptoDemoDialog},
        {cmd::kConfigZoneDialog, &runConfigZoneDialog},
    };
    return launchers;
}

}  // namespace velmar
