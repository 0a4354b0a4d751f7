#include "app/DialogLaunchers.h"

#include "app/MainMenu.h"
#include "gang/GangProgramLauncher.h"

namespace velmar {

const std::map<int, DialogLauncher>& dialogLaunchers()
{
    static const std::map<int, DialogLauncher> launchers = {
        {cmd::kGangProgramDialog, &runGangProgramDialog},
    };
    return launchers;
}

}  // namespace velmar
