// A reader driver that passes every call to another one and keeps what the calls that
// succeeded say about the reader: port open, chosen seat, chip power and the chip's type
// byte (zone byte 0x07, from any configuration read that covers it). The reader itself keeps
// this state; this copy exists so that a window can show it. A failed call changes nothing.
#pragma once

#include "driver/ReaderDriver.h"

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

class TrackedReaderDriver : public ReaderDriver {
public:
    using Listener = std::function<void(const ReaderState&)>;

    explicit TrackedReaderDriver(std::unique_ptr<ReaderDriver> inner);

    ReaderDriver& inner() { return *m_inner; }
    const ReaderState& state() const { return m_state; }
    // Called after every call that changed the state.
    void setListener(Listener listener);

    int Open_Device() override;
    int Close_Serial_Port(int port) override;
    int SelectSeat(int seat) override;
    int Chip_Power_On() override;
    int Chip_Power_Off() override;
    int IfDevice() override;
    int Read_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t encrypted,
                         std::uint8_t* out) override;
    int Write_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t zero1, std::uint8_t zero2,
                          const std::uint8_t* data) override;
    int Select_Zone(std::uint8_t zero, std::uint8_t zone) override;
    int Read_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted,
                       std::uint8_t* out) override;
    int Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted, std::uint8_t zero,
                        const std::uint8_t* data) override;
    int Small_Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t zero1,
                              std::uint8_t zero2, const std::uint8_t* data) override;
    int Read_Fuse(std::uint8_t* out) override;
    int Write_Fuse(std::uint8_t code) override;
    int Verify_Password(std::uint8_t index, std::uint8_t encrypted, const std::uint8_t* password,
                        std::uint8_t* counterOut) override;
    int ComputeGc(std::uint8_t key, const std::uint8_t* nc, std::uint8_t* gcOut) override;
    int Init_Auth(const std::uint8_t* ci, const std::uint8_t* g, const std::uint8_t* q0) override;
    int Authenticate_op(std::uint8_t code, const std::uint8_t* q0, std::uint8_t* q1, std::uint8_t* q2,
                        std::uint8_t* q3) override;
    int Reset_Crypto(std::uint8_t* out) override;

private:
    // Applies change to a copy of the state when result is success, and tells the listener
    // when the state differs. Returns result.
    template <typename Change>
    int track(int result, Change change);

    std::unique_ptr<ReaderDriver> m_inner;
    ReaderState m_state;
    Listener m_listener;
};

}  // namespace velmar
