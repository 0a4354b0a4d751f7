// The menu commands that open a working dialog, one row each: each subsystem's dialog puts
// its launcher in the row (runModal of the dialog). A row without a launcher stands in the
// menu, disabled.
#pragma once

#include "app/ProgramState.h"
#include "driver/ReaderDriver.h"

#include <functional>
#include <span>

class QWidget;

namespace velmar {

// Constructs the dialog owned by owner, runs it modally and destroys it.
using DialogLauncher = void (*)(QWidget* owner, ReaderDriver& driver, ProgramState& state);

struct DialogCommand {
    int command;            // the menu command (app/MainMenu.h)
    DialogLauncher launch;  // nullptr: listed in the menu, disabled
};

std::span<const DialogCommand> dialogCommands();

// The row of a menu command; nullptr when the command opens no dialog.
const DialogCommand* dialogCommand(int command);

// What the configuration dialog's gang button runs: the gang programming dialog over that
// dialog, on the program's gang burn fields, as its own menu command opens it.
std::function<void(QWidget* owner)> gangDialogOpener(ReaderDriver& driver, ProgramState& state);

}  // namespace velmar
