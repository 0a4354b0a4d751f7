#include "app/DialogLaunchers.h"

#include "app/MainMenu.h"
#include "authdemo/CCryptoDemoDlg.h"
#include "config/CConfigZoneDlg.h"
#include "gang/GangProgramLauncher.h"
#include "userzone/CUserZoneDlg.h"

#include <array>

namespace velmar {

namespace {
constexpr std::array<DialogCommand, 4> kDialogCommands{{
    {cmd::kConfigZoneDialog, &runConfigZoneDialog},
    {cmd::kUserZoneDialog, &launchUserZoneDialog},
    {cmd::kGangProgramDialog, &runGangProgramDialog},
    {cmd::kCryptoDemoDialog, &launchCryptoDemoDialog},
}};
}  // namespace

std::span<const DialogCommand> dialogCommands() { return kDialogCommands; }

const DialogCommand* dialogCommand(int command)
{
    for (const DialogCommand& row : kDialogCommands) {
        if (row.command == command)
            return &row;
    }
    return nullptr;
}

}  // namespace velmar
