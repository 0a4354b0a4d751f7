// The host side of every reader: turns the reader's operations into the chips' own
// commands and carries them over a card transport.
#pragma once

#include "driver/CardTransport.h"
#include "driver/ReaderDriver.h"

#include <memory>

namespace velmar {

class HostReaderDriver : public ReaderDriver {
public:
    explicit HostReaderDriver(std::unique_ptr<CardTransport> transport);

    CardTransport& transport() { return *m_transport; }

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
    // Sends a command and turns a transport failure or the card's status word into a status.
    int exchange(const Apdu& command, CardAnswer& answer);
    int writeUserZoneInChunks(std::uint16_t address, std::uint16_t length, const std::uint8_t* data,
                              int chunkSize);

    std::unique_ptr<CardTransport> m_transport;
};

// The status for a card's status word.
int statusForStatusWord(std::uint16_t sw);

}  // namespace velmar
