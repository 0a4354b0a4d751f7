// Chooses a reader backend from its name on the command line.
#pragma once

#include "driver/ReaderDriver.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// "sim" (the simulated reader in its default state folder), "sim:DIR", either with
// "?timing=count" (the timing model counts hardware time) or "?timing=real" (it also sleeps
// for it, so the simulator runs as fast as the hardware would), "pcsc" (the first
// four PC/SC readers in name order are seats 1 to 4) or "pcsc:NAME1,NAME2,..." (up to four
// readers by name, seat 1 first). Nothing, with the cause in error, for a name no backend
// answers to.
std::unique_ptr<ReaderDriver> createReaderDriver(const std::string& spec, std::string& error);

// What the driver's backend said about its last failed Open_Device (for instance the
// process that holds the simulated reader, or the damaged seat file); empty when nothing.
std::string openFailureCause(ReaderDriver& driver);

// One host driver per seat (1 to 4, in order) over an open reader whose seats are
// independent, for seats that work in parallel, each on its own thread; the reader must
// stay open while they are used. The simulated reader's seats share its state behind a
// lock per seat; each PC/SC seat gets its own connection to the service and only its own
// reader. Empty for a reader whose seats cannot work apart.
std::vector<std::unique_ptr<ReaderDriver>> createSeatDrivers(ReaderDriver& reader);

// Whether a card is in the selected seat of a seat driver, waiting up to timeoutMs for it
// to come (present) or go; nothing for a reader that cannot watch its seats (the simulated
// one), whose cards are then found by powering them.
std::optional<bool> waitForCard(ReaderDriver& seat, bool present, int timeoutMs);

// The selected seat's count of chips put in and taken out, waiting up to timeoutMs for it to
// differ from seen (0: at once); nothing for a reader that does not count them.
std::optional<std::uint32_t> seatEvents(ReaderDriver& seat, std::uint32_t seen, int timeoutMs);

// Applies chips put in or taken out from another process while this one holds the reader
// (the simulated reader's hand requests); nothing for a reader that sees its cards itself.
void takeSeatChanges(ReaderDriver& reader);

// One reader backend: "NAME" alone, or "NAME:ARGUMENT" passes the argument to create (and
// "NAME?OPTIONS" passes "?OPTIONS", for options on the default place), which
// returns nothing (with the cause in error, or an empty error for an argument it does not
// take) when it cannot make the driver.
struct ReaderBackend {
    std::string_view name;
    std::string_view help;  // the forms it takes, for help texts
    std::unique_ptr<ReaderDriver> (*create)(const std::string* argument, std::string& error);
};

// Every backend, in the order the help lists them.
const std::vector<ReaderBackend>& readerBackends();

// The names the factory takes, for help texts: "sim[:DIR][?timing=count|real] | pcsc | pcsc:NAME1,NAME2,...".
std::string readerSpecHelp();

}  // namespace velmar
