// The few PC/SC calls the card transport makes, behind an interface so that the transport's
// rules (seats, power, errors) can be checked without a smart-card service.
#pragma once

#include <winscard.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmar::pcsc {

class PcscApi {
public:
    virtual ~PcscApi() = default;

    virtual LONG establishContext(SCARDCONTEXT& context) = 0;
    virtual LONG releaseContext(SCARDCONTEXT context) = 0;
    // The readers the service knows, in the order it gives them.
    virtual LONG listReaders(SCARDCONTEXT context, std::vector<std::string>& readers) = 0;
    virtual LONG connect(SCARDCONTEXT context, const std::string& reader, DWORD shareMode, DWORD protocols,
                         SCARDHANDLE& card, DWORD& activeProtocol) = 0;
    // Connects again to the card of a handle after resetting it as initialization says
    // (SCARD_UNPOWER_CARD: power off and on; SCARD_RESET_CARD: a warm reset).
    virtual LONG reconnect(SCARDHANDLE card, DWORD shareMode, DWORD protocols, DWORD initialization,
                           DWORD& activeProtocol) = 0;
    virtual LONG disconnect(SCARDHANDLE card, DWORD disposition) = 0;
    // The card's answer to reset; fails as the card's state does (removed, reset, ...).
    virtual LONG answerToReset(SCARDHANDLE card, std::vector<std::uint8_t>& atr) = 0;
    // Sends a T=0 command; response receives the answer with its status word.
    virtual LONG transmit(SCARDHANDLE card, const std::vector<std::uint8_t>& command,
                          std::vector<std::uint8_t>& response) = 0;
    // Waits up to timeoutMs for the reader's state to differ from knownState (SCARD_STATE_*
    // bits; SCARD_STATE_UNAWARE answers at once) and gives the state it is in; times out
    // with SCARD_E_TIMEOUT. A service that cannot watch readers says so.
    virtual LONG waitForStateChange(SCARDCONTEXT context, const std::string& reader, DWORD knownState, DWORD timeoutMs,
                                    DWORD& state)
    {
        (void)context, (void)reader, (void)knownState, (void)timeoutMs, (void)state;
        return SCARD_E_UNSUPPORTED_FEATURE;
    }
};

// The system's PC/SC library (libpcsclite, talking to pcscd).
std::unique_ptr<PcscApi> makeSystemPcscApi();

}  // namespace velmar::pcsc
