// Chooses a reader backend from its name on the command line.
#pragma once

#include "driver/ReaderDriver.h"

#include <memory>
#include <string>

namespace velmar {

// "sim" (the simulated reader in its default state folder), "sim:DIR", "pcsc" (the first
// four PC/SC readers in name order are seats 1 to 4) or "pcsc:NAME1,NAME2,..." (up to four
// readers by name, seat 1 first). Nothing, with the cause in error, for a name no backend
// answers to.
std::unique_ptr<ReaderDriver> createReaderDriver(const std::string& spec, std::string& error);

// What the driver's backend said about its last failed Open_Device (for instance the
// process that holds the simulated reader, or the damaged seat file); empty when nothing.
std::string openFailureCause(ReaderDriver& driver);

// The names the factory takes, for help texts.
inline constexpr char kReaderSpecHelp[] = "sim | sim:DIR | pcsc | pcsc:NAME1,NAME2,...";

}  // namespace velmar
