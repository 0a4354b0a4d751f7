// The menu commands that open a working dialog: each subsystem's dialog registers its
// launcher here. A command without a launcher stands in the menu, disabled.
#pragma once

#include "driver/ReaderDriver.h"

#include <map>

class QWidget;

namespace velmar {

// Constructs the dialog owned by owner, runs it modally and destroys it.
using DialogLauncher = void (*)(QWidget* owner, ReaderDriver& driver);

// Command number -> launcher.
const std::map<int, DialogLauncher>& dialogLaunchers();

}  // namespace velmar
