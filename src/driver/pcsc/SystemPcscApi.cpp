// PcscApi over libpcsclite.
#include "driver/pcsc/PcscApi.h"

namespace velmar::pcsc {

namespace {
// Longest answer of a T=0 exchange: 256 data bytes and the status word.
constexpr DWORD kMaxResponse = 258;

// Passes PcscTransport's requests to the library and hands back its result codes unchanged, for
// statusForPcscResult to turn into statuses. It holds no state: the context from establishContext
// and the card handle from connect stay with the caller, who passes them in again and releases
// them. Its own work is turning the library's buffers and lengths into strings and vectors.
class SystemPcscApi : public PcscApi {
public:
    LONG establishContext(SCARDCONTEXT& context) override
    {
        return SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context);
    }

    LONG releaseContext(SCARDCONTEXT context) override { return SCardReleaseContext(context); }

    LONG listReaders(SCARDCONTEXT context, std::vector<std::string>& readers) override
    {
        readers.clear();
        DWORD size = 0;
        // Without a buffer the call only reports the size of the whole list, NULs included.
        LONG result = SCardListReaders(context, nullptr, nullptr, &size);
        if (result != SCARD_S_SUCCESS)
            return result;
        std::string multiString(size, '\0');
        result = SCardListReaders(context, nullptr, multiString.data(), &size);
        // Names are added only after both calls succeed, so a failure leaves the list empty.
        if (result != SCARD_S_SUCCESS)
            return result;
        // Names separated by NULs, the list ended by an empty name.
        for (std::size_t start = 0; start < multiString.size() && multiString[start] != '\0';) {
            const std::size_t end = multiString.find('\0', start);
            // For A NUL B NUL NUL the finds end at 1 and 3, giving A and B, and start 4 then meets
            // the empty name.
            readers.push_back(multiString.substr(start, end - start));
            // Going on from here would wrap npos + 1 to 0 and start the list over.
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return SCARD_S_SUCCESS;
    }

    LONG connect(SCARDCONTEXT context, const std::string& reader, DWORD shareMode, DWORD protocols, SCARDHANDLE& card,
                 DWORD& activeProtocol) override
    {
        return SCardConnect(context, reader.c_str(), shareMode, protocols, &card, &activeProtocol);
    }

    LONG reconnect(SCARDHANDLE card, DWORD shareMode, DWORD protocols, DWORD initialization,
                   DWORD& activeProtocol) override
    {
        return SCardReconnect(card, shareMode, protocols, initialization, &activeProtocol);
    }

    LONG disconnect(SCARDHANDLE card, DWORD disposition) override { return SCardDisconnect(card, disposition); }

    LONG answerToReset(SCARDHANDLE card, std::vector<std::uint8_t>& atr) override
    {
        BYTE bytes[MAX_ATR_SIZE] = {};
        DWORD atrLength = sizeof bytes;
        DWORD state = 0;
        DWORD protocol = 0;
        DWORD nameLength = 0;
        // The reader's name is not asked for, and atr is written only on success. After a failed
        // transmit PcscTransport calls this for the result code alone.
        const LONG result = SCardStatus(card, nullptr, &nameLength, &state, &protocol, bytes, &atrLength);
        if (result == SCARD_S_SUCCESS)
            atr.assign(bytes, bytes + atrLength);
        return result;
    }

    LONG transmit(SCARDHANDLE card, const std::vector<std::uint8_t>& command,
                  std::vector<std::uint8_t>& response) override
    {
        response.assign(kMaxResponse, 0);
        DWORD length = kMaxResponse;
        const LONG result = SCardTransmit(card, SCARD_PCI_T0, command.data(), static_cast<DWORD>(command.size()),
                                          nullptr, response.data(), &length);
        // Cuts the buffer to what arrived, 2 bytes for a bare status word; after a failure no
        // filler zeros remain.
        response.resize(result == SCARD_S_SUCCESS ? length : 0);
        return result;
    }

    LONG waitForStateChange(SCARDCONTEXT context, const std::string& reader, DWORD knownState, DWORD timeoutMs,
                            DWORD& state) override
    {
        SCARD_READERSTATE watched{};
        watched.szReader = reader.c_str();
        watched.dwCurrentState = knownState;
        const LONG result = SCardGetStatusChange(context, timeoutMs, &watched, 1);
        // Copied whatever the result, so a caller has to look at the result first.
        state = watched.dwEventState;
        return result;
    }
};
}  // namespace

std::unique_ptr<PcscApi> makeSystemPcscApi()
{
    return std::make_unique<SystemPcscApi>();
}

}  // namespace velmar::pcsc
