/*
 * Turns a reader spec into a driver and reaches the transport beneath an existing one.
 * createReaderDriver matches the spec against the backend table and hands the rest of the text to
 * that backend's creator, which wraps a transport in a HostReaderDriver. The later functions go
 * the other way: they unwrap tracking drivers down to the host driver's transport and ask it for
 * what only some transports offer, giving an empty answer or doing nothing when it is of another
 * kind.
 */
#include "driver/DriverFactory.h"

#include "driver/HostReaderDriver.h"
#include "driver/Status.h"
#include "driver/TrackedReaderDriver.h"
#include "driver/pcsc/PcscTransport.h"
#include "driver/sim/SimSeatTransport.h"
#include "driver/sim/SimulatedTransport.h"

#include <algorithm>

namespace velmar {

namespace {
// The reader names of "pcsc:NAME1,NAME2,...": one to four, none empty, none twice.
bool parseReaderNames(const std::string& list, std::vector<std::string>& names, std::string& error)
{
    names.clear();
    std::size_t start = 0;
    // Empty pieces are kept so that the check below can reject them: "A,,B" gives "A", "" and "B",
    // and an empty list gives one empty name.
    while (true) {
        const std::size_t comma = list.find(',', start);
        names.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (std::any_of(names.begin(), names.end(), [](const std::string& name) { return name.empty(); })) {
        error = "empty reader name in \"pcsc:" + list + "\"";
        return false;
    }
    if (names.size() > static_cast<std::size_t>(pcsc::kSeatCount)) {
        error = "more than " + std::to_string(pcsc::kSeatCount) + " readers in \"pcsc:" + list + "\"";
        return false;
    }
    // Each name is searched for only among those before it; searching the whole list would find
    // the name itself.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i), names[i]) !=
            names.begin() + static_cast<std::ptrdiff_t>(i)) {
            error = "reader \"" + names[i] + "\" named for two seats";
            return false;
        }
    }
    return true;
}

// Splits a trailing "?timing=count" or "?timing=real" off the place. Only an ending that
// starts with "?timing=" is taken as the option, so a folder whose name holds a '?' still
// works as before.
bool takeTiming(std::string& place, sim::TimingModel& timing, std::string& error)
{
    constexpr std::string_view kTiming = "?timing=";
    // The last mark counts, so "/data?timing=x?timing=real" leaves the folder "/data?timing=x".
    const auto mark = place.rfind(kTiming);
    if (mark == std::string::npos)
        return true;
    const std::string value = place.substr(mark + kTiming.size());
    if (value == "real") {
        timing = sim::TimingModel::realTimeModel();
    } else if (value == "count") {
        timing.enabled = true;
    } else {
        error = "unknown timing \"" + value + "\" (expected count or real)";
        return false;
    }
    // Cut only once the value is known to be good; on an error the place stays as given.
    place.erase(mark);
    return true;
}

std::unique_ptr<ReaderDriver> withTransport(std::unique_ptr<CardTransport> transport)
{
    return std::make_unique<HostReaderDriver>(std::move(transport));
}

// "sim" in the default state folder, or "sim:DIR"; "sim:" names no folder. Either may end
// in the timing option ("sim?timing=real" is the default folder).
std::unique_ptr<ReaderDriver> createSimulated(const std::string* argument, std::string& error)
{
    std::string place = argument ? *argument : std::string();
    sim::TimingModel timing;
    if (!takeTiming(place, timing, error))
        return nullptr;
    // "sim" comes without an argument and "sim?timing=real" with one that starts with '?' and
    // leaves no place; both mean the default folder. "sim:" comes as an empty argument and does
    // not.
    const bool defaultFolder = !argument || (place.empty() && argument->rfind('?', 0) == 0);
    // The error is left empty on purpose: createReaderDriver then reports the spec as unknown and
    // lists the accepted forms.
    if (!defaultFolder && place.empty())
        return nullptr;
    auto transport = std::make_unique<sim::SimulatedTransport>(defaultFolder ? sim::defaultStateFolder() : place);
    transport->setTimingModel(timing);
    return withTransport(std::move(transport));
}

// "pcsc" (the first readers in name order), or "pcsc:NAME1,NAME2,...".
std::unique_ptr<ReaderDriver> createPcsc(const std::string* list, std::string& error)
{
    // No list at all leaves the choice of readers to the transport; an empty one, from "pcsc:", is
    // refused by parseReaderNames.
    if (!list)
        return withTransport(std::make_unique<pcsc::PcscTransport>());
    std::vector<std::string> names;
    if (!parseReaderNames(*list, names, error))
        return nullptr;
    return withTransport(std::make_unique<pcsc::PcscTransport>(std::move(names)));
}
}  // namespace

// Built on the first call and kept, so the reference stays valid.
const std::vector<ReaderBackend>& readerBackends()
{
    static const std::vector<ReaderBackend> backends = {
        {"sim", "sim[:DIR][?timing=count|real]", &createSimulated},
        {"pcsc", "pcsc | pcsc:NAME1,NAME2,...", &createPcsc},
    };
    return backends;
}

std::string openFailureCause(ReaderDriver& driver)
{
    // Tracking drivers may be nested, so this recurses until it meets another kind.
    if (auto* tracked = dynamic_cast<TrackedReaderDriver*>(&driver))
        return openFailureCause(tracked->inner());
    auto* host = dynamic_cast<HostReaderDriver*>(&driver);
    return host ? host->transport().failureCause() : std::string();
}

std::unique_ptr<ReaderDriver> createReaderDriver(const std::string& spec, std::string& error)
{
    error.clear();
    for (const ReaderBackend& backend : readerBackends()) {
        if (spec == backend.name)
            return backend.create(nullptr, error);
        const std::string prefix = std::string(backend.name) + ":";
        const std::string options = std::string(backend.name) + "?";
        const bool withOptions = spec.rfind(options, 0) == 0;
        if (spec.rfind(prefix, 0) == 0 || withOptions) {
            // The colon is dropped but the question mark kept: "sim:/x" passes "/x",
            // "sim?timing=real" passes "?timing=real". The creator needs that mark to recognise
            // the option.
            const std::string argument = spec.substr(backend.name.size() + (withOptions ? 0 : 1));
            // "NAME:" followed by options alone names nothing.
            if (!withOptions && argument.rfind('?', 0) == 0)
                break;
            // A creator that returns neither a driver nor an error text leads to the general
            // message below.
            if (auto driver = backend.create(&argument, error); driver || !error.empty())
                return driver;
            break;
        }
    }
    error = "unknown reader \"" + spec + "\" (expected " + readerSpecHelp() + ")";
    return nullptr;
}

namespace {
// The pointer is borrowed from the driver and must not outlive it; null when no host driver lies
// beneath.
CardTransport* transportOf(ReaderDriver& reader)
{
    if (auto* tracked = dynamic_cast<TrackedReaderDriver*>(&reader))
        return transportOf(tracked->inner());
    auto* host = dynamic_cast<HostReaderDriver*>(&reader);
    return host ? &host->transport() : nullptr;
}

sim::SimulatedTransport* simulatedTransportOf(ReaderDriver& reader)
{
    // A null transport is fine here, since dynamic_cast of a null pointer gives null.
    return dynamic_cast<sim::SimulatedTransport*>(transportOf(reader));
}

// One driver per seat, each with its own PC/SC context and only its seat's reader, opened;
// empty when a seat's driver cannot be opened.
std::vector<std::unique_ptr<ReaderDriver>> pcscSeatDrivers(pcsc::PcscTransport& reader)
{
    std::vector<std::unique_ptr<ReaderDriver>> seats;
    const auto readers = reader.seatReaders();
    for (std::size_t index = 0; index < readers.size(); ++index) {
        // The list keeps its full length with the other names empty, so the reader stays at its
        // own seat number: the second of three gives "", "B", "".
        std::vector<std::string> names(readers.size());
        names[index] = readers[index];
        auto driver = withTransport(std::make_unique<pcsc::PcscTransport>(std::move(names)));
        // A seat without a reader stays closed: its calls fail as the port's.
        if (!readers[index].empty() && driver->Open_Device() != status::kOk)
            return {};
        // Added even when left closed, so that the element at index n - 1 still belongs to seat n.
        seats.push_back(std::move(driver));
    }
    return seats;
}
}  // namespace

std::optional<bool> waitForCard(ReaderDriver& seat, bool present, int timeoutMs)
{
    // A driver without a reachable transport answers like a transport that cannot watch its seats.
    CardTransport* transport = transportOf(seat);
    return transport ? transport->waitForCard(present, timeoutMs) : std::nullopt;
}

std::optional<std::uint32_t> seatEvents(ReaderDriver& seat, std::uint32_t seen, int timeoutMs)
{
    CardTransport* transport = transportOf(seat);
    return transport ? transport->seatEvents(seen, timeoutMs) : std::nullopt;
}

void takeSeatChanges(ReaderDriver& reader)
{
    if (auto* simulated = simulatedTransportOf(reader))
        simulated->takeHandRequests();
}

std::vector<std::unique_ptr<ReaderDriver>> createSeatDrivers(ReaderDriver& reader)
{
    std::vector<std::unique_ptr<ReaderDriver>> seats;
    // PC/SC seats come back already opened, apart from those without a reader; the simulated ones
    // below are not opened here.
    if (auto* pcscReader = dynamic_cast<pcsc::PcscTransport*>(transportOf(reader)))
        return pcscSeatDrivers(*pcscReader);
    auto* simulated = simulatedTransportOf(reader);
    // An empty list tells the caller that this reader has no separate seat drivers.
    if (!simulated)
        return seats;
    for (int seat = 1; seat <= sim::kSeatCount; ++seat)
        seats.push_back(std::make_unique<HostReaderDriver>(std::make_unique<sim::SimSeatTransport>(*simulated, seat)));
    return seats;
}

std::string readerSpecHelp()
{
    std::string help;
    // The separator goes before each entry but the first, so the text follows the order of the
    // backend table.
    for (const ReaderBackend& backend : readerBackends())
        help += (help.empty() ? "" : " | ") + std::string(backend.help);
    return help;
}

}  // namespace velmar
