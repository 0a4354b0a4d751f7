#include "driver/pcsc/PcscTransport.h"

#include "driver/Status.h"

#include <algorithm>
#include <chrono>

namespace velmar::pcsc {

namespace {
// Statuses after which the seat's card cannot be reached until the next power on.
bool seatIsLost(int result)
{
    return result == status::kCardRemoved || result == status::kReaderRemoved || result == status::kNoChip ||
           result == status::kNotPowered || result == status::kNoService;
}

// The service tells a reader it no longer knows (unplugged) by these bits of its state.
bool readerGone(DWORD state)
{
    return (state & (SCARD_STATE_UNKNOWN | SCARD_STATE_UNAVAILABLE)) != 0;
}

// pcscd counts each card put into or taken out of a reader in the high word of the reader's
// state, from 0xFFFF on to 0 again.
std::uint32_t eventCount(DWORD state)
{
    return static_cast<std::uint32_t>((state >> 16) & 0xFFFF);
}

// A state as the service gave it, to be passed back as the one known.
DWORD knownState(DWORD state)
{
    return state & ~static_cast<DWORD>(SCARD_STATE_CHANGED);
}

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}
}  // namespace

PcscTransport::PcscTransport(std::vector<std::string> seatReaderNames, std::unique_ptr<PcscApi> api)
    : m_api(std::move(api)), m_namedReaders(std::move(seatReaderNames))
{
    for (std::size_t i = 0; i < m_seats.size() && i < m_namedReaders.size(); ++i)
        m_seats[i].reader = m_namedReaders[i];
}

PcscTransport::~PcscTransport()
{
    close();
}

int PcscTransport::assignSeats(const std::vector<std::string>& listed)
{
    std::vector<std::string> readers = m_namedReaders;
    if (readers.empty()) {
        readers = listed;
        std::sort(readers.begin(), readers.end());
    }
    int found = 0;
    for (std::size_t i = 0; i < m_seats.size(); ++i) {
        Seat& seat = m_seats[i];
        seat = Seat{};
        if (i < readers.size())
            seat.reader = readers[i];
        seat.listedAtOpen = !seat.reader.empty() && contains(listed, seat.reader);
        found += seat.listedAtOpen ? 1 : 0;
    }
    return found;
}

int PcscTransport::open()
{
    if (m_open)
        return status::kOk;
    if (const LONG result = m_api->establishContext(m_context); result != SCARD_S_SUCCESS)
        return statusForPcscResult(result);
    std::vector<std::string> listed;
    const LONG result = m_api->listReaders(m_context, listed);
    if (result != SCARD_S_SUCCESS && result != SCARD_E_NO_READERS_AVAILABLE) {
        m_api->releaseContext(m_context);
        return statusForPcscResult(result);
    }
    if (assignSeats(listed) == 0) {
        m_api->releaseContext(m_context);
        return status::kNoReader;
    }
    m_open = true;
    m_powered = false;
    return status::kOk;
}

int PcscTransport::close()
{
    if (!m_open)
        return status::kOk;
    disconnectAll();
    m_api->releaseContext(m_context);
    m_open = false;
    m_powered = false;
    return status::kOk;
}

int PcscTransport::listReaders(std::vector<std::string>& readers)
{
    readers.clear();
    SCARDCONTEXT context = m_context;
    if (!m_open) {
        if (const LONG result = m_api->establishContext(context); result != SCARD_S_SUCCESS)
            return statusForPcscResult(result);
    }
    const LONG result = m_api->listReaders(context, readers);
    if (!m_open)
        m_api->releaseContext(context);
    std::sort(readers.begin(), readers.end());
    if (result == SCARD_E_NO_READERS_AVAILABLE)
        return status::kOk;
    return statusForPcscResult(result);
}

int PcscTransport::readerPresent()
{
    std::vector<std::string> readers;
    if (listReaders(readers) != status::kOk || readers.empty())
        return status::kNoReader;
    if (m_namedReaders.empty())
        return status::kOk;
    const bool anyNamed = std::any_of(m_namedReaders.begin(), m_namedReaders.end(),
                                      [&](const std::string& name) { return contains(readers, name); });
    return anyNamed ? status::kOk : status::kNoReader;
}

std::array<std::string, kSeatCount> PcscTransport::seatReaders() const
{
    std::array<std::string, kSeatCount> readers;
    for (std::size_t i = 0; i < m_seats.size(); ++i)
        readers[i] = m_seats[i].reader;
    return readers;
}

int PcscTransport::selectSeat(int seat)
{
    if (seat < 1 || seat > kSeatCount)
        return status::kBadArgument;
    m_selectedSeat = seat;
    return status::kOk;
}

int PcscTransport::connectSeat(Seat& seat, std::vector<std::uint8_t>* answerToReset)
{
    auto fail = [&seat](int result) {
        seat.state = CardState::Failed;
        seat.failure = result;
        return result;
    };
    if (seat.reader.empty())
        return fail(status::kNoReader);
    // Exclusive: nobody else may reset the card or come between a password and the
    // writes it opens.
    SCARDHANDLE card = 0;
    DWORD protocol = 0;
    LONG result = m_api->connect(m_context, seat.reader, SCARD_SHARE_EXCLUSIVE, SCARD_PROTOCOL_T0, card, protocol);
    if (result == SCARD_E_UNKNOWN_READER || result == SCARD_E_READER_UNAVAILABLE)
        return fail(seat.listedAtOpen ? status::kReaderRemoved : status::kNoReader);
    if (result != SCARD_S_SUCCESS)
        return fail(statusForPcscResult(result));
    // Another program may have left the card powered, with its passwords or authentication
    // still presented: start it from its power-up reset before anything else.
    result = m_api->reconnect(card, SCARD_SHARE_EXCLUSIVE, SCARD_PROTOCOL_T0, SCARD_UNPOWER_CARD, protocol);
    if (result != SCARD_S_SUCCESS) {
        m_api->disconnect(card, SCARD_UNPOWER_CARD);
        return fail(statusForPcscResult(result));
    }
    if (protocol != SCARD_PROTOCOL_T0) {
        m_api->disconnect(card, SCARD_UNPOWER_CARD);
        return fail(status::kProtocolMismatch);
    }
    std::vector<std::uint8_t> atr;
    result = m_api->answerToReset(card, atr);
    if (result != SCARD_S_SUCCESS) {
        m_api->disconnect(card, SCARD_UNPOWER_CARD);
        return fail(statusForPcscResult(result));
    }
    seat.card = card;
    seat.state = CardState::Connected;
    if (answerToReset)
        *answerToReset = std::move(atr);
    return status::kOk;
}

void PcscTransport::disconnectAll()
{
    for (Seat& seat : m_seats) {
        if (seat.state == CardState::Connected)
            m_api->disconnect(seat.card, SCARD_UNPOWER_CARD);
        seat.state = CardState::Idle;
        seat.card = 0;
        seat.failure = status::kOk;
    }
}

int PcscTransport::powerOn(std::vector<std::uint8_t>& answerToReset)
{
    if (!m_open)
        return status::kPortNotOpen;
    // As on the simulated reader, every card starts from its power-up reset; the selected
    // one now, the others when they are first addressed.
    disconnectAll();
    m_powered = true;
    return connectSeat(selected(), &answerToReset);
}

int PcscTransport::powerOff()
{
    disconnectAll();
    m_powered = false;
    return status::kOk;
}

int PcscTransport::explainFailure(Seat& seat, int result)
{
    if (result != status::kTransportError)
        return result;
    std::vector<std::uint8_t> atr;
    const LONG state = m_api->answerToReset(seat.card, atr);
    const int stateStatus = statusForPcscResult(state);
    return seatIsLost(stateStatus) ? stateStatus : result;
}

int PcscTransport::transmit(const Apdu& command, CardAnswer& answer)
{
    if (!m_open)
        return status::kPortNotOpen;
    if (!m_powered)
        return status::kNotPowered;
    // T=0: the header always carries P3; a write's data must be exactly P3 bytes.
    if (!command.data.empty() && command.data.size() != command.p3)
        return status::kBadArgument;
    Seat& seat = selected();
    if (seat.state == CardState::Failed)
        return seat.failure;
    if (seat.state == CardState::Idle) {
        if (const int connected = connectSeat(seat, nullptr); connected != status::kOk)
            return connected;
    }
    std::vector<std::uint8_t> bytes{command.cla, command.ins, command.p1, command.p2, command.p3};
    bytes.reserve(bytes.size() + command.data.size());
    bytes.insert(bytes.end(), command.data.begin(), command.data.end());
    std::vector<std::uint8_t> response;
    if (const LONG result = m_api->transmit(seat.card, bytes, response); result != SCARD_S_SUCCESS) {
        const int failure = explainFailure(seat, statusForPcscResult(result));
        if (seatIsLost(failure)) {
            m_api->disconnect(seat.card, SCARD_LEAVE_CARD);
            seat.state = CardState::Failed;
            seat.failure = failure;
        }
        return failure;
    }
    if (response.size() < 2)
        return status::kUnexpectedAnswer;
    answer.sw = static_cast<std::uint16_t>(response[response.size() - 2] << 8 | response.back());
    answer.data.assign(response.begin(), response.end() - 2);
    return status::kOk;
}

std::optional<DWORD> PcscTransport::readerStateNow()
{
    DWORD state = 0;
    const LONG result = m_api->waitForStateChange(m_context, selected().reader, SCARD_STATE_UNAWARE, 0, state);
    if (result != SCARD_S_SUCCESS || readerGone(state))
        return std::nullopt;
    return state;
}

std::optional<bool> PcscTransport::waitForCard(bool present, int timeoutMs)
{
    if (!m_open || selected().reader.empty())
        return false;
    const auto now = readerStateNow();
    if (!now)
        return std::nullopt;
    const auto holdsCard = [](DWORD bits) { return (bits & SCARD_STATE_PRESENT) != 0; };
    if (holdsCard(*now) == present)
        return present;
    DWORD state = 0;
    const LONG result =
        m_api->waitForStateChange(m_context, selected().reader, knownState(*now), static_cast<DWORD>(timeoutMs), state);
    if (result == SCARD_E_TIMEOUT)
        return !present;
    if (result != SCARD_S_SUCCESS || readerGone(state))
        return std::nullopt;
    return holdsCard(state);
}

// The count goes to the service in the known state, which then answers as soon as its own
// count moves on, however soon the card is back. It compares no count of 0 (a reader that
// never had a card, or a count that has just wrapped): a change then shows in the state asked
// for after the wait has timed out.
std::optional<std::uint32_t> PcscTransport::seatEvents(std::uint32_t seen, int timeoutMs)
{
    if (!m_open || selected().reader.empty())
        return std::nullopt;
    auto state = readerStateNow();
    if (!state)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (eventCount(*state) == seen) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        DWORD changed = 0;
        const LONG result = m_api->waitForStateChange(m_context, selected().reader, knownState(*state),
                                                      static_cast<DWORD>(left), changed);
        if (result != SCARD_S_SUCCESS && result != SCARD_E_TIMEOUT)
            return std::nullopt;
        // Asked afresh: the state a wait ends with need not carry the count.
        if (state = readerStateNow(); !state)
            return std::nullopt;
        if (result == SCARD_E_TIMEOUT)
            break;
    }
    return eventCount(*state);
}

}  // namespace velmar::pcsc
