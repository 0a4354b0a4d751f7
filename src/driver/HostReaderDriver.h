// The host side of every reader: turns the reader's operations into the chips' own
// commands, carries them over a card transport, and computes the host's part of
// authentication and of the secure session that follows it.
//
// Choices of this side (the chips' own rules are in sim/EmulatedChip.h):
// - Reads are split into commands of at most 128 bytes, writes at 16-byte boundaries,
//   small writes at 8-byte boundaries.
// - Verify_Password: index 0..7 names a write password, 0x10 added the read password of
//   that set. Accepted and rejected alike fill the counter byte, read back from the set's
//   attempts counter; the status tells them apart (0 or status::kNotAuthorised).
// - ComputeGc derives the seed as crypto/SeedDerivation.h describes; it sends nothing.
// - Init_Auth keeps Ci (AAC and C), the seed and Q0. Authenticate_op (code = set 0..3, or
//   16 plus the set for the session key) uses its own q0 when given (else Init_Auth's),
//   sends Verify Crypto, reads AAC and C back and checks them against the new cryptogram.
//   Q1 is the answer Ch sent to the chip, Q2 the new cryptogram C' (the next Ci), Q3 the
//   session key S'.
// - A secure session is kept per seat from a successful Authenticate_op until power off or
//   on, Open_Device, Close_Serial_Port, Reset_Crypto, a failing Verify Crypto or a rejected
//   checksum. In it every transfer runs the cipher (crypto/SecureTransfer.h), whatever the
//   encrypted flag says, and every write is followed by its checksum. The encrypted flag 1
//   asks for an encrypted transfer: without encrypted authentication on the seat it is
//   refused with status::kNoSecureSession before anything is sent.
// - Reset_Crypto reads the chip's checksum (Read Checksum), which ends the chip's session
//   when its DCR says so (bit 6 set, as shipped); its out byte is 1 when a session ended and
//   0 when none was open. A chip whose DCR keeps the session gives status::kNotSupported.
#pragma once

#include "driver/CardTransport.h"
#include "driver/ChipFacts.h"
#include "driver/ReaderDriver.h"
#include "driver/crypto/SecureTransfer.h"
#include "driver/crypto/SessionCipher.h"

#include <array>
#include <memory>
#include <optional>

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
    int Read_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t encrypted, std::uint8_t* out) override;
    int Write_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t zero1, std::uint8_t zero2,
                          const std::uint8_t* data) override;
    int Select_Zone(std::uint8_t zero, std::uint8_t zone) override;
    int Read_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted, std::uint8_t* out) override;
    int Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted, std::uint8_t zero,
                        const std::uint8_t* data) override;
    int Small_Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t zero1, std::uint8_t zero2,
                              const std::uint8_t* data) override;
    int Read_Fuse(std::uint8_t* out) override;
    int Write_Fuse(std::uint8_t code) override;
    int Verify_Password(std::uint8_t index, std::uint8_t encrypted, const std::uint8_t* password,
                        std::uint8_t* counterOut) override;
    int ComputeGc(std::uint8_t key, const std::uint8_t* nc, std::uint8_t* gcOut) override;
    int Init_Auth(const std::uint8_t* ci, const std::uint8_t* g, const std::uint8_t* q0) override;
    int Authenticate_op(std::uint8_t code, const std::uint8_t* q0, std::uint8_t* q1, std::uint8_t* q2,
                        std::uint8_t* q3) override;
    int Reset_Crypto(std::uint8_t* out) override;

    // Whether the selected seat's chip is in a secure session, and whether it encrypts.
    bool inSecureSession() const { return m_sessions[chip::seatIndex(m_seat)].has_value(); }
    bool encrypting() const;

private:
    struct Session {
        cipher::SessionCipher cipher;
        int set = 0;
        bool encryption = false;
    };
    struct AuthenticationInput {
        cipher::Block8 ci{};
        cipher::Block8 seed{};
        cipher::Block8 challenge{};
    };

    // Sends a command and turns a transport failure or the card's status word into a status.
    int exchange(const Apdu& command, CardAnswer& answer);
    // The status for the chip's status word; a refusal in a session ends the session.
    int answered(std::uint16_t sw);
    // Sends a write whose data are plain: sealed and followed by its checksum in a session.
    int write(cipher::TransferZone zone, Apdu command, int address);
    int sendChecksum();
    int writeUserZoneInChunks(std::uint16_t address, std::uint16_t length, const std::uint8_t* data, int chunkSize);
    std::optional<Session>& session() { return m_sessions[chip::seatIndex(m_seat)]; }
    void endAllSessions();

    std::unique_ptr<CardTransport> m_transport;
    int m_seat = 1;
    std::array<std::optional<Session>, chip::kSeatCount> m_sessions;
    std::optional<AuthenticationInput> m_authInput;
};

// The status for a card's status word.
int statusForStatusWord(std::uint16_t sw);

}  // namespace velmar
