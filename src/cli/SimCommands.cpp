// velmar sim ...: the simulated reader's seats, changed directly in its state folder.
// These commands need no port and no power: they stand in for a hand at the sockets.
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/SecureCode.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "common/Punctuation.h"
#include "config/ConfigZoneMap.h"
#include "driver/Status.h"
#include "driver/sim/SeatFileIo.h"
#include "driver/sim/SeatHand.h"
#include "driver/sim/SimulatedTransport.h"

#include <algorithm>

namespace velmar::cli {

namespace {
// Cuts the timing option first, so "sim:/tmp/a?timing=x" and "sim:/tmp/a" both give "/tmp/a". A
// bare "sim" means the default folder, and "sim:" with no path after it is refused like a reader
// that is not simulated.
std::string stateFolderOf(std::string readerSpec)
{
    // The timing option of the reader name does not change which folder it is.
    if (const auto mark = readerSpec.rfind("?timing="); mark != std::string::npos)
        readerSpec.erase(mark);
    if (readerSpec == "sim")
        return sim::defaultStateFolder();
    if (readerSpec.rfind("sim:", 0) == 0 && readerSpec.size() > 4)
        return readerSpec.substr(4);
    throw CommandError(exitcode::kUsage, msg::kCliNotSimulated);
}

// The simulated seats, loaded from the state folder (created with fresh chips when new),
// under the folder's lock: refused while another process has the reader open.
class SimSeats {
public:
    // Either the transport is open once this returns, or it throws and no object exists, so the
    // other members can rely on loaded seats.
    explicit SimSeats(const std::string& readerSpec) : m_transport(stateFolderOf(readerSpec))
    {
        const int opened = m_transport.open();
        if (opened == status::kReaderBusy)
            throw CommandError(exitcode::kReader, m_transport.failureCause());
        if (opened != status::kOk)
            throw CommandError(exitcode::kReader, msg::kCliSimStateFailed + m_transport.failureCause());
    }

    sim::SeatState& seat(int number) { return m_transport.seat(number); }
    sim::SimulatedTransport& transport() { return m_transport; }

    // Changes made through seat() are in memory until this is called for that seat.
    void save(int number)
    {
        std::string error;
        if (!m_transport.save(number, &error))
            throw CommandError(exitcode::kReader, msg::kCliSimStateFailed + error);
    }

private:
    sim::SimulatedTransport m_transport;
};

std::string hexByte(std::uint8_t value)
{
    return toHex(std::span<const std::uint8_t>(&value, 1));
}

std::string seatLabel(int seat)
{
    return msg::kCliSeat + std::to_string(seat) + punct::kColon;
}

// The faults as the sim fault command names them; "none" for none.
std::string faultsText(const sim::SeatFaults& faults)
{
    std::string text;
    // Puts a space before every part but the first, giving for example "refuse-writes
    // fail-reads=3", which splits back into words that applyFaultWord accepts.
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
    if (faults.refuseWrites)
        add("refuse-writes");
    if (faults.failReadsEvery > 0)
        add("fail-reads=" + std::to_string(faults.failReadsEvery));
    if (faults.loseChipAfter > 0)
        add("lose-chip=" + std::to_string(faults.loseChipAfter));
    if (faults.holdFuses)
        add("hold-fuses");
    return text.empty() ? "none" : text;
}

// Applies one fault word of the command line to faults.
void applyFaultWord(const std::string& word, sim::SeatFaults& faults)
{
    const auto equals = word.find('=');
    const std::string name = word.substr(0, equals);
    // Without "=" there is no count, so a bare "fail-reads" ends in the usage error below, as does
    // a number that parseNumber does not accept.
    const auto count =
        equals == std::string::npos ? std::nullopt : parseNumber(word.substr(equals + 1), 1, sim::kMaxFaultCount);
    const int number = static_cast<int>(count.value_or(0));
    // Words without a count are compared whole, so "hold-fuses=1" is refused. "none" drops what
    // came before it: "none hold-fuses" leaves one fault, "hold-fuses none" leaves none.
    if (word == "none")
        faults = sim::SeatFaults{};
    else if (word == "refuse-writes")
        faults.refuseWrites = true;
    else if (name == "fail-reads" && count)
        faults.failReadsEvery = number;
    else if (name == "lose-chip" && count)
        faults.loseChipAfter = number;
    else if (word == "hold-fuses")
        faults.holdFuses = true;
    else
        throw CommandError(exitcode::kUsage, msg::kCliBadFault + word);
}

// Whether another process holds the simulated reader open (a station): then a chip is put
// in or taken out through a request that the holder applies (SeatHand.h).
bool heldElsewhere(const std::string& folder)
{
    // A local probe, gone before the caller opens SimSeats on the same folder. Should another
    // process take the folder in between, the SimSeats constructor reports it as busy.
    sim::StateFolderLock probe;
    std::string error;
    // Only Busy means held; any other failure leads the caller to SimSeats, whose own open reports
    // the cause.
    return probe.acquire(folder, &error) == sim::StateFolderLock::Result::Busy;
}

// A seat's chip as its file holds it now (the holder replaces it whole, never in part).
bool seatHoldsChip(const std::string& folder, int seat)
{
    sim::SeatState state;
    // Never opened: it serves only to name the seat's file, since the lock belongs to the other
    // process. A file that does not load counts as an empty seat.
    const sim::SimulatedTransport names(folder);
    return sim::readSeatFile(names.seatFile(seat), state, nullptr) == sim::SeatFileRead::Loaded && state.chip;
}

// error must stay a reference: callers pass the request call that fills it as the first argument
// of the same call, and a copy could be made before the text is written.
void requestOrFail(bool done, const std::string& error)
{
    if (!done)
        throw CommandError(exitcode::kReader, msg::kCliSimStateFailed + error);
}

// Builds a whole seat state, with default faults. A given code is written into the chip's
// configuration memory at the address of write password 7; without one, the chip keeps the bytes
// it was constructed with.
sim::SeatState newChip(const chip::ChipType& type, const std::optional<SecureCode>& code)
{
    sim::SeatState seat;
    seat.chip.emplace(type);
    if (code) {
        const auto address = configField(writePassword(7)).address;
        std::copy(code->begin(), code->end(), seat.chip->config().begin() + address);
    }
    return seat;
}
}  // namespace

// Reads the seats' memory directly, so listing the counter uses up no attempt. The structured
// output carries the faults of every seat, while the text line shows them only for a seat with a
// chip.
int runSimList(CommandContext& context)
{
    SimSeats seats(context.readerSpec);
    json::Value list = json::Value::array();
    for (int seat = 1; seat <= sim::kSeatCount; ++seat) {
        const auto& chip = seats.seat(seat).chip;
        json::Value entry = json::Value::object();
        entry.set("seat", seat);
        entry.set("chip", chip.has_value());
        if (!chip) {
            context.out.line(seatLabel(seat) + msg::kCliSeatEmpty);
        } else {
            const std::uint8_t counter = chip->config()[configField(writeCounter(7)).address];
            entry.set("type", chip->type().name);
            entry.set("fuses", hexByte(chip->fuses()));
            entry.set("secureCodeCounter", hexByte(counter));
            context.out.line(seatLabel(seat) + std::string(chip->type().name) + "  " + msg::kCliFuseByte +
                             hexByte(chip->fuses()) + "  " + msg::kCliSecureCodeCounter + hexByte(counter) + "  " +
                             msg::kCliFaults + faultsText(seats.seat(seat).faults));
        }
        entry.set("faults", faultsText(seats.seat(seat).faults));
        list.push(std::move(entry));
    }
    context.out.set("seats", std::move(list));
    return exitcode::kSuccess;
}

int runSimInsert(CommandContext& context)
{
    const auto typeName = context.call.value("--type");
    if (!typeName)
        throw CommandError(exitcode::kUsage, msg::kCliTypeMissing);
    const chip::ChipType* type = chip::chipTypeByName(*typeName);
    if (!type)
        throw CommandError(exitcode::kUsage, msg::kCliUnknownChipType + *typeName);
    // Resolved before the folder is touched, so a malformed code changes no seat. Passing false
    // means that this command never prompts.
    const auto code = secureCodeFor(context, false);
    const std::string folder = stateFolderOf(context.readerSpec);
    // With a holder, the new chip travels as a request and occupancy is judged from the seat file;
    // otherwise the seat is changed and saved here under the lock.
    if (heldElsewhere(folder)) {
        if (seatHoldsChip(folder, context.seat))
            throw CommandError(exitcode::kUsage, seatLabel(context.seat) + msg::kCliSeatOccupied);
        std::string error;
        requestOrFail(sim::requestInsert(folder, context.seat, newChip(*type, code), &error), error);
    } else {
        SimSeats seats(context.readerSpec);
        sim::SeatState& seat = seats.seat(context.seat);
        if (seat.chip)
            throw CommandError(exitcode::kUsage, seatLabel(context.seat) + msg::kCliSeatOccupied);
        // Replaces the whole seat, so faults set on it earlier are gone as well.
        seat = newChip(*type, code);
        seats.save(context.seat);
    }
    context.out.set("seat", context.seat);
    context.out.set("type", type->name);
    context.out.line(seatLabel(context.seat) + std::string(type->name));
    return exitcode::kSuccess;
}

// Removing from an empty seat is no error here: resetting an empty chip does nothing and the seat
// is saved again.
int runSimRemove(CommandContext& context)
{
    const std::string folder = stateFolderOf(context.readerSpec);
    if (heldElsewhere(folder)) {
        std::string error;
        requestOrFail(sim::requestRemove(folder, context.seat, &error), error);
    } else {
        SimSeats seats(context.readerSpec);
        // Only the chip goes; the seat's faults stay, unlike on an insert.
        seats.seat(context.seat).chip.reset();
        seats.save(context.seat);
    }
    context.out.set("seat", context.seat);
    context.out.line(seatLabel(context.seat) + msg::kCliSeatEmpty);
    return exitcode::kSuccess;
}

// Has no request path, so it is refused while another process holds the reader. Seats are saved
// one by one: if saving seat 3 fails, seats 1 and 2 are already reset.
int runSimReset(CommandContext& context)
{
    SimSeats seats(context.readerSpec);
    for (int seat = 1; seat <= sim::kSeatCount; ++seat) {
        // Clears the faults along with the chip, then puts in a new chip of the first listed type.
        seats.seat(seat) = sim::SeatState{};
        seats.seat(seat).chip.emplace(chip::kChipTypes[0]);
        seats.save(seat);
        context.out.line(seatLabel(seat) + std::string(chip::kChipTypes[0].name));
    }
    return exitcode::kSuccess;
}

int runSimFault(CommandContext& context)
{
    SimSeats seats(context.readerSpec);
    // A copy, so a bad word throws before the seat has changed. It starts from the current faults,
    // so new words add to them: with "refuse-writes" set, "lose-chip=5" leaves both.
    sim::SeatFaults faults = seats.seat(context.seat).faults;
    for (const std::string& word : context.operands)
        applyFaultWord(word, faults);
    std::string error;
    if (!seats.transport().setSeatFaults(context.seat, faults, &error))
        throw CommandError(exitcode::kReader, msg::kCliSimStateFailed + error);
    context.out.set("seat", context.seat);
    context.out.set("faults", faultsText(faults));
    context.out.line(seatLabel(context.seat) + msg::kCliFaults + faultsText(faults));
    return exitcode::kSuccess;
}

}  // namespace velmar::cli
