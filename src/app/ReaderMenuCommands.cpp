/*
 * Carries out the reader commands of the menu, each with one operation on the driver it is given.
 * Results go to the operator as messages where a command has something to report; the port closing
 * and power commands drop theirs.
 */
#include "app/ReaderMenuCommands.h"

#include "common/Messages.h"
#include "driver/CheckedReader.h"
#include "driver/DriverFactory.h"
#include "driver/Status.h"

#include <cstdint>
#include <cstdio>

namespace velmar {

std::string formatOpenDeviceResult(int result)
{
    // 02 is a minimum width, so a negative result takes all eight digits: -4 becomes "fffffffc",
    // nine bytes with the terminator, which fits.
    char text[16];
    std::snprintf(text, sizeof text, "%02x", static_cast<unsigned>(static_cast<std::uint32_t>(result)));
    return text;
}

void openPortCommand(ReaderDriver& driver, Operator& op)
{
    const int opened = driver.Open_Device();
    // The cause is asked for right after the failed open; a successful one passes an empty string
    // instead.
    op.message(formatOpenDeviceResult(opened), opened == status::kOk ? std::string() : openFailureCause(driver));
}

void closePortCommand(ReaderDriver& driver)
{
    driver.Close_Serial_Port(1);
}

void selectSeatCommand(ReaderDriver& driver, Operator& op, int seat)
{
    // The same CheckedReader must make the call and be asked for lastFailure(), since the failure
    // text comes from that object.
    CheckedReader reader(driver);
    if (reader.naming(std::to_string(seat)).SelectSeat(seat) == status::kOk)
        op.message(std::to_string(seat));
    else
        op.message(msg::kSelectSeatFailed, reader.lastFailure());
}

void powerOnCommand(ReaderDriver& driver)
{
    driver.Chip_Power_On();
}

void powerOffCommand(ReaderDriver& driver)
{
    driver.Chip_Power_Off();
}

void testReaderCommand(ReaderDriver& driver, Operator& op)
{
    const int result = driver.IfDevice();
    if (result == 0)
        op.message(msg::kDeviceOk);
    else if (result == status::kNoReader)
        op.message(msg::kNoDevice);
}

}  // namespace velmar
