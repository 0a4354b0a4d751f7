#include "app/DialogLaunchers.h"

#include "app/MainMenu.h"
#include "authdemo/CCryptoDemoDlg.h"
#include "config/CConfigZoneDlg.h"
#include "gang/GangProgramLauncher.h"
#include "userzone/CUserZoneDlg.h"

namespace velmar {

const std::map<int, DialogLauncher>& dialogLaunchers()
{
    static const std::map<int, DialogLauncher> launchers = {
        {cmd::kConfigZoneDialog, &runConfigZoneDialog},
        {cmd::kUserZoneDialog, &launchUserZoneDialog},
        {cmd::kGangProgramDialog, &runGangProgramDialog},
        {cmd::kCryptoDemoDialog, &launchCryptoDemoDialog},
    };
    return launchers;
}

}  // namespace velmar
