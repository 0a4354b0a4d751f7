/*
 * Ties menu command numbers to functions that run a dialog modally. A caller looks up a row and
 * calls its launcher with the reader and the program state, from which the launcher picks the part
 * its dialog needs. The gang dialog can be reached from its own row and from the configuration
 * dialog; both ways go through openGangProgramDialog and so work on the same state.gangFields.
 */
#include "app/DialogLaunchers.h"

#include "app/MainMenu.h"
#include "authdemo/CCryptoDemoDlg.h"
#include "config/CConfigZoneDlg.h"
#include "gang/CGangProgramDlg.h"
#include "gang/CStationDlg.h"
#include "userzone/CUserZoneDlg.h"

#include <array>

namespace velmar {

namespace {
void openGangProgramDialog(QWidget* owner, ReaderDriver& driver, ProgramState& state)
{
    runModal<CGangProgramDlg>(owner, driver, state.gangFields);
}

// Lambdas without captures convert to the plain function pointer in DialogCommand, so a launcher
// has just its three parameters to work with. Keep the array size equal to the number of rows: a
// larger one would add rows with command 0, the number menu separators use.
constexpr std::array<DialogCommand, 5> kDialogCommands{{
    {cmd::kConfigZoneDialog,
     [](QWidget* owner, ReaderDriver& driver, ProgramState& state) {
         runModal<CConfigZoneDlg>(owner, driver, state.lastWritten, gangDialogOpener(driver, state));
     }},
    {cmd::kUserZoneDialog,
     [](QWidget* owner, ReaderDriver& driver, ProgramState&) { runModal<CUserZoneDlg>(owner, driver); }},
    {cmd::kGangProgramDialog, openGangProgramDialog},
    {cmd::kStationDialog, [](QWidget* owner, ReaderDriver& driver,
                             ProgramState& state) { runModal<CStationDlg>(owner, driver, state.gangFields); }},
    {cmd::kCryptoDemoDialog, [](QWidget* owner, ReaderDriver& driver,
                                ProgramState& state) { runModal<CCryptoDemoDlg>(owner, driver, state.demo); }},
}};
}  // namespace

std::span<const DialogCommand> dialogCommands()
{
    return kDialogCommands;
}

const DialogCommand* dialogCommand(int command)
{
    for (const DialogCommand& row : kDialogCommands) {
        if (row.command == command)
            return &row;
    }
    return nullptr;
}

std::function<void(QWidget* owner)> gangDialogOpener(ReaderDriver& driver, ProgramState& state)
{
    // Captures both by reference, so the driver and the state must outlive the returned function.
    return [&driver, &state](QWidget* owner) { openGangProgramDialog(owner, driver, state); };
}

}  // namespace velmar
