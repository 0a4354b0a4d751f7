// One command's hold on the reader: the backend chosen with --reader, its port opened, a
// seat selected and the chip powered; on the way out (also after a failure) the chip is
// powered off and the port closed.
#pragma once

#include "driver/ReaderDriver.h"

#include <memory>
#include <string>

namespace velmar::cli {

class ReaderSession {
public:
    // Creates the backend and opens its port. Throws CommandError: bad usage for a reader
    // name no backend answers to, a reader failure when the port does not open.
    explicit ReaderSession(const std::string& readerSpec);
    // Works on a driver that the caller keeps (tests); opens its port all the same.
    explicit ReaderSession(ReaderDriver& driver);
    ~ReaderSession();
    ReaderSession(const ReaderSession&) = delete;
    ReaderSession& operator=(const ReaderSession&) = delete;

    ReaderDriver& driver() { return *m_driver; }

    // SelectSeat and Chip_Power_On; throws CommandError (reader failure) naming the call
    // and its status. With allowEmptySeat, an empty seat is not a failure.
    void selectAndPower(int seat, bool allowEmptySeat = false);

private:
    void open();

    std::unique_ptr<ReaderDriver> m_owned;
    ReaderDriver* m_driver;
    bool m_powered = false;
};

}  // namespace velmar::cli
