// The reader's 19 operations, under the names the reader gives them. Every operation returns
// an int status: 0 success, a negative value from Status.h for failure. IfDevice keeps its
// own meaning: 0 a reader is present, -4 no reader. Buffers belong to the caller; an
// operation that fails leaves its out-buffers untouched. In a secure session, a command the
// chip refuses ends the session and returns status::kSessionEnded: authenticate again.
#pragma once

#include <cstdint>

namespace velmar {

class ReaderDriver {
public:
    virtual ~ReaderDriver() = default;

    virtual int Open_Device() = 0;
    virtual int Close_Serial_Port(int port) = 0;
    virtual int SelectSeat(int seat) = 0;
    virtual int Chip_Power_On() = 0;
    virtual int Chip_Power_Off() = 0;
    virtual int IfDevice() = 0;

    virtual int Read_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t encrypted,
                                 std::uint8_t* out) = 0;
    virtual int Write_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t zero1, std::uint8_t zero2,
                                  const std::uint8_t* data) = 0;

    virtual int Select_Zone(std::uint8_t zero, std::uint8_t zone) = 0;
    virtual int Read_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted,
                               std::uint8_t* out) = 0;
    virtual int Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted, std::uint8_t zero,
                                const std::uint8_t* data) = 0;
    virtual int Small_Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t zero1,
                                      std::uint8_t zero2, const std::uint8_t* data) = 0;

    virtual int Read_Fuse(std::uint8_t* out) = 0;
    // Fuse codes: 6 FAB, 4 CMA, 0 PER.
    virtual int Write_Fuse(std::uint8_t code) = 0;

    // index 0..7; password is 3 bytes; counterOut receives the set's attempts counter, also
    // when the chip refused the password.
    virtual int Verify_Password(std::uint8_t index, std::uint8_t encrypted, const std::uint8_t* password,
                                std::uint8_t* counterOut) = 0;

    // Authentication: nc is 7 bytes, every other block 8 bytes.
    virtual int ComputeGc(std::uint8_t key, const std::uint8_t* nc, std::uint8_t* gcOut) = 0;
    virtual int Init_Auth(const std::uint8_t* ci, const std::uint8_t* g, const std::uint8_t* q0) = 0;
    // code: the authentication set 0..3, or 16 plus the set for encrypted authentication.
    virtual int Authenticate_op(std::uint8_t code, const std::uint8_t* q0, std::uint8_t* q1, std::uint8_t* q2,
                                std::uint8_t* q3) = 0;
    virtual int Reset_Crypto(std::uint8_t* out) = 0;
};

}  // namespace velmar
