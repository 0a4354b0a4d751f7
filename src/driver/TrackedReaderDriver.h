// A reader driver that passes every call to another one and keeps what the calls that
// succeeded say about the reader: port open, chosen seat, chip power and the chip's type
// byte (zone byte 0x07, from any configuration read that covers it). The reader itself keeps
// this state; this copy exists so that a window can show it. A failed call changes nothing.
#pragma once

#include "driver/ForwardingReaderDriver.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace velmar {

struct ReaderState {
    bool portOpen = false;
    int seat = 0;  // 0: none chosen since the port was opened
    bool powered = false;
    std::optional<std::uint8_t> typeByte;  // of the chip in the chosen seat, when read

    bool operator==(const ReaderState&) const = default;
};

class TrackedReaderDriver : public ForwardingReaderDriver {
public:
    using Listener = std::function<void(const ReaderState&)>;

    explicit TrackedReaderDriver(std::unique_ptr<ReaderDriver> inner);

    ReaderDriver& inner() { return *m_owned; }
    const ReaderState& state() const { return m_state; }
    // Called after every call that changed the state.
    void setListener(Listener listener);

    int Open_Device() override;
    int Close_Serial_Port(int port) override;
    int SelectSeat(int seat) override;
    int Chip_Power_On() override;
    int Chip_Power_Off() override;
    int Read_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t encrypted, std::uint8_t* out) override;

private:
    // Applies change to a copy of the state when result is success, and tells the listener
    // when the state differs. Returns result.
    template <typename Change>
    int track(int result, Change change);

    std::unique_ptr<ReaderDriver> m_owned;  // the driver every call is passed to
    ReaderState m_state;
    Listener m_listener;
};

}  // namespace velmar
