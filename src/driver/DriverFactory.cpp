#include "driver/DriverFactory.h"

#include "driver/HostReaderDriver.h"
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
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i), names[i]) !=
            names.begin() + static_cast<std::ptrdiff_t>(i)) {
            error = "reader \"" + names[i] + "\" named for two seats";
            return false;
        }
    }
    return true;
}

// The simulated reader of "sim" or "sim:DIR", with an optional "?timing=count" or
// "?timing=real" at the end. Only an ending that starts with "?timing=" is taken as the
// option, so a folder whose name holds a '?' still works as before.
std::unique_ptr<ReaderDriver> createSimulated(const std::string& spec, std::string& error)
{
    std::string place = spec;
    sim::TimingModel timing;
    constexpr std::string_view kTiming = "?timing=";
    if (const auto mark = spec.rfind(kTiming); mark != std::string::npos) {
        const std::string value = spec.substr(mark + kTiming.size());
        if (value == "real") {
            timing = sim::TimingModel::realTimeModel();
        } else if (value == "count") {
            timing.enabled = true;
        } else {
            error = "unknown timing \"" + value + "\" in \"" + spec + "\" (expected count or real)";
            return nullptr;
        }
        place = spec.substr(0, mark);
    }
    std::string folder;
    if (place == "sim") {
        folder = sim::defaultStateFolder();
    } else if (place.rfind("sim:", 0) == 0 && place.size() > 4) {
        folder = place.substr(4);
    } else {
        error = "unknown reader \"" + spec + "\" (expected " + kReaderSpecHelp + ")";
        return nullptr;
    }
    auto transport = std::make_unique<sim::SimulatedTransport>(folder);
    transport->setTimingModel(timing);
    return std::make_unique<HostReaderDriver>(std::move(transport));
}
}  // namespace

std::string openFailureCause(ReaderDriver& driver)
{
    auto* host = dynamic_cast<HostReaderDriver*>(&driver);
    return host ? host->transport().failureCause() : std::string();
}

std::unique_ptr<ReaderDriver> createReaderDriver(const std::string& spec, std::string& error)
{
    if (spec == "sim" || spec.rfind("sim:", 0) == 0 || spec.rfind("sim?", 0) == 0)
        return createSimulated(spec, error);
    if (spec == "pcsc")
        return std::make_unique<HostReaderDriver>(std::make_unique<pcsc::PcscTransport>());
    if (spec.rfind("pcsc:", 0) == 0) {
        std::vector<std::string> names;
        if (!parseReaderNames(spec.substr(5), names, error))
            return nullptr;
        return std::make_unique<HostReaderDriver>(std::make_unique<pcsc::PcscTransport>(std::move(names)));
    }
    error = "unknown reader \"" + spec + "\" (expected " + kReaderSpecHelp + ")";
    return nullptr;
}

namespace {
sim::SimulatedTransport* simulatedTransportOf(ReaderDriver& reader)
{
    auto* host = dynamic_cast<HostReaderDriver*>(&reader);
    return host ? dynamic_cast<sim::SimulatedTransport*>(&host->transport()) : nullptr;
}
}  // namespace

void takeSeatChanges(ReaderDriver& reader)
{
    if (auto* simulated = simulatedTransportOf(reader))
        simulated->takeHandRequests();
}

std::vector<std::unique_ptr<ReaderDriver>> createSeatDrivers(ReaderDriver& reader)
{
    std::vector<std::unique_ptr<ReaderDriver>> seats;
    auto* simulated = simulatedTransportOf(reader);
    if (!simulated)
        return seats;
    for (int seat = 1; seat <= sim::kSeatCount; ++seat)
        seats.push_back(std::make_unique<HostReaderDriver>(std::make_unique<sim::SimSeatTransport>(*simulated, seat)));
    return seats;
}

}  // namespace velmar
