#include "driver/DriverFactory.h"

#include "driver/HostReaderDriver.h"
#include "driver/sim/SimulatedTransport.h"

namespace velmar {

std::unique_ptr<ReaderDriver> createReaderDriver(const std::string& spec, std::string& error)
{
    if (spec == "sim")
        return std::make_unique<HostReaderDriver>(std::make_unique<sim::SimulatedTransport>(sim::defaultStateFolder()));
    if (spec.rfind("sim:", 0) == 0 && spec.size() > 4)
        return std::make_unique<HostReaderDriver>(std::make_unique<sim::SimulatedTransport>(spec.substr(4)));
    error = "unknown reader \"" + spec + "\" (expected " + kReaderSpecHelp + ")";
    return nullptr;
}

}  // namespace velmar
