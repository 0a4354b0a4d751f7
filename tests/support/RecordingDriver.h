// Wraps a reader driver (or none) and logs every call with its arguments into a transcript,
// for example "Write_Config_Zone(0x00, 8, 0, 0, 3bb2110010800001)". A failing status can be
// injected on a chosen call of an operation. Without an inner driver every call succeeds
// and leaves its out-buffers untouched, but for configuration reads given an answer.
#pragma once

#include "driver/ForwardingReaderDriver.h"
#include "support/Transcript.h"

#include <map>
#include <string>
#include <vector>

namespace velmar::test {

class RecordingDriver : public ForwardingReaderDriver {
public:
    explicit RecordingDriver(SharedTranscript transcript, ReaderDriver* inner = nullptr)
        : ForwardingReaderDriver(inner), m_log(std::move(transcript)), m_hasInner(inner != nullptr)
    {
    }

    // The occurrence-th call (1 = first; 0 = every call) of operation returns status
    // without reaching the inner driver.
    void injectFailure(const std::string& operation, int occurrence, int status);
    // Without an inner driver, a configuration read at address answers bytes (from its start)
    // instead of leaving the buffer untouched: a chip type byte, for example.
    void answerConfigRead(std::uint8_t address, std::vector<std::uint8_t> bytes);
    // How many times an operation was called.
    int calls(const std::string& operation) const;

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

private:
    // Logs the call; true with *status set when an injected failure answers it.
    bool record(const std::string& operation, const std::string& arguments, int* status);

    SharedTranscript m_log;
    bool m_hasInner;
    std::map<std::string, int> m_calls;
    std::map<std::string, std::map<int, int>> m_failures;               // operation -> occurrence -> status
    std::map<std::uint8_t, std::vector<std::uint8_t>> m_configAnswers;  // address -> bytes read there
};

}  // namespace velmar::test
