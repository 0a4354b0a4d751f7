// Opens the gang programming dialog: from the main menu's "一烧四" and from the
// configuration dialog's "一次烧录四个芯片".
#pragma once

#include "driver/ReaderDriver.h"

class QWidget;

// Constructs the dialog owned by owner, runs it modally and destroys it; how it was closed
// does not matter.
void runGangProgramDialog(QWidget* owner, velmar::ReaderDriver& driver);

namespace velmar {
using ::runGangProgramDialog;
}
