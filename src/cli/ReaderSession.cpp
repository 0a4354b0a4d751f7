/*
 * Opens a reader, checks that it answers, and powers one seat's chip for as long as the object
 * lives. The driver is either created and owned here or borrowed from the caller, and the rest of
 * the code reaches it through m_driver alone. selectAndPower comes after construction; the
 * destructor powers off first, while the port is still open, and then closes it.
 */
#include "cli/ReaderSession.h"

#include "cli/ExitCodes.h"
#include "common/Messages.h"
#include "common/Punctuation.h"
#include "driver/CheckedReader.h"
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

ReaderSession::ReaderSession(const std::string& readerSpec) : m_owned(createDriver(readerSpec)), m_driver(m_owned.get())
{
    open();
}

ReaderSession::ReaderSession(ReaderDriver& driver) : m_driver(&driver)
{
    open();
}

void ReaderSession::open()
{
    CheckedReader reader(*m_driver);
    if (reader.Open_Device() != status::kOk) {
        const std::string cause = openFailureCause(*m_driver);
        throw CommandError(exitcode::kReader,
                           reader.lastFailure() + (cause.empty() ? "" : punct::kColon.str() + cause));
    }
    if (reader.IfDevice() != status::kOk) {
        // A constructor that throws never reaches the destructor, so the port opened above has to
        // be closed here.
        m_driver->Close_Serial_Port(1);
        throw CommandError(exitcode::kReader, reader.lastFailure());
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
    CheckedReader reader(*m_driver);
    // The seat's number is attached to the call so that a failure can name it.
    if (reader.naming(std::to_string(seat)).SelectSeat(seat) != status::kOk)
        throw CommandError(exitcode::kReader, reader.lastFailure());
    const int powered = reader.Chip_Power_On();
    // Power is switched even when the seat turns out to be empty; switch it off again at the end.
    m_powered = true;
    if (powered == status::kOk || (allowEmptySeat && powered == status::kNoChip))
        return;
    throw CommandError(exitcode::kReader, msg::kCliSeat + std::to_string(seat) + punct::kColon + reader.lastFailure());
}

}  // namespace velmar::cli
