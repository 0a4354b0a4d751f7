#include "driver/DriverFactory.h"

#include "driver/HostReaderDriver.h"
#include "driver/TrackedReaderDriver.h"
#include "driver/pcsc/PcscTransport.h"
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
}  // namespace

std::string openFailureCause(ReaderDriver& driver)
{
    if (auto* tracked = dynamic_cast<TrackedReaderDriver*>(&driver))
        return openFailureCause(tracked->inner());
    auto* host = dynamic_cast<HostReaderDriver*>(&driver);
    return host ? host->transport().failureCause() : std::string();
}

std::unique_ptr<ReaderDriver> createReaderDriver(const std::string& spec, std::string& error)
{
    if (spec == "sim")
        return std::make_unique<HostReaderDriver>(std::make_unique<sim::SimulatedTransport>(sim::defaultStateFolder()));
    if (spec.rfind("sim:", 0) == 0 && spec.size() > 4)
        return std::make_unique<HostReaderDriver>(std::make_unique<sim::SimulatedTransport>(spec.substr(4)));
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

}  // namespace velmar
