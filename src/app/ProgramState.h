// What the window program keeps for its whole run, whichever dialogs come and go: the main
// window owns one and hands each dialog the part it works on. Tests make their own.
#pragma once

#include "authdemo/DemoState.h"
#include "config/ChipVerify.h"
#include "gang/GangBurnFields.h"

namespace velmar {

struct ProgramState {
    LastWrittenConfiguration lastWritten;  // what the verify command compares a chip with
    GangBurnFields gangFields;             // what the gang run programs from
    demo::DemoState demo;                  // what each demo step leaves for the next
};

}  // namespace velmar
