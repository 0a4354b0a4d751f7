#include "cli/ReaderSession.h"

#include "cli/ExitCodes.h"
#include "common/Messages.h"
#include "driver/DriverFactory.h"
#include "driver/Status.h"

namespace velmar::cli {

namespace {
std::unique_ptr<ReaderDriver> createDriver(const std::string& readerSpec)
{
    std::string error;
    auto driver = createReaderDriver(readerSpec, error);
    if (!driver)
        throw CommandError(exitcode::kUsage, error);
    return driver;
}
}  // namespace

ReaderSession::ReaderSession(const std::string& readerSpec)
    : m_owned(createDriver(readerSpec)), m_driver(m_owned.get())
{
    open();
}

ReaderSession::ReaderSession(ReaderDriver& driver) : m_driver(&driver)
{
    open();
}

void ReaderSession::open()
{
    if (const int opened = m_driver->Open_Device(); opened != status::kOk) {
        const std::string cause = openFailureCause(*m_driver);
        throw CommandError(exitcode::kReader, failureText("Open_Device", opened) + (cause.empty() ? "" : "：" + cause));
    }
    if (const int present = m_driver->IfDevice(); present != status::kOk) {
        m_driver->Close_Serial_Port(1);
        throw CommandError(exitcode::kReader, failureText("IfDevice", present));
    }
}

ReaderSession::~ReaderSession()
{
    if (m_powered)
        m_driver->Chip_Power_Off();
    m_driver->Close_Serial_Port(1);
}

void ReaderSession::selectAndPower(int seat, bool allowEmptySeat)
{
    if (const int selected = m_driver->SelectSeat(seat); selected != status::kOk)
        throw CommandError(exitcode::kReader, failureText("SelectSeat(" + std::to_string(seat) + ")", selected));
    const int powered = m_driver->Chip_Power_On();
    // Power is switched even when the seat turns out to be empty; switch it off again at the end.
    m_powered = true;
    if (powered == status::kOk || (allowEmptySeat && powered == status::kNoChip))
        return;
    throw CommandError(exitcode::kReader,
                       msg::kCliSeat + std::to_string(seat) + "：" + failureText("Chip_Power_On", powered));
}

}  // namespace velmar::cli
