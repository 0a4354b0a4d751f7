// What velmar gang and velmar station take from their command line alike: the seats of
// --seats, and the gang burn fields loaded from the file that was checked.
#pragma once

#include "cli/ChipAccess.h"
#include "cli/Command.h"
#include "driver/ChipFacts.h"
#include "gang/GangBurnFields.h"

#include <array>

namespace velmar::cli {

// The seats of --seats: "all", or numbers 1 to 4 separated by commas.
std::array<bool, chip::kSeatCount> parseSeats(const Invocation& call);

// Loads the gang burn fields through the dialog's own loader, the command line's file
// answering its file dialog, and makes sure that they are what the file held when checked.
GangBurnFields loadGangFields(CommandContext& context, const BurnFileInput& file);

}  // namespace velmar::cli
