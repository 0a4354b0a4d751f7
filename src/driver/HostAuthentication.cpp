// The host side of passwords, authentication and the secure session's reset.
//
// The host keeps its own copy of the chip's cipher for each seat and applies the chip's
// rules (see sim/EmulatedChip.h and crypto/SecureTransfer.h), decided where no real trace
// settles them:
// - Set User Zone in a session steps the cipher once with the zone number, as the cipher
//   authors' reference library does.
// - A command the chip refuses in a session, a wrong password included, ends the session:
//   the host drops its cipher and answers "authentication must be repeated" (kSessionEnded).
// - Read Checksum ends the session when DCR UCR is set, except in encryption mode with DCR
//   UAT clear; Reset_Crypto then says the chip keeps its session (kNotSupported).
#include "driver/HostReaderDriver.h"

#include "driver/ChipCommandBytes.h"
#include "driver/Status.h"
#include "driver/crypto/SeedDerivation.h"

#include <algorithm>

namespace velmar {

namespace {
constexpr std::uint8_t kCryptogramArea = 0x50;
constexpr std::uint8_t kDeviceConfiguration = 0x18;
constexpr std::uint8_t kChecksumReadOnce = 0x40;      // DCR UCR: the chip resets after one checksum read
constexpr std::uint8_t kCountAuthentications = 0x20;  // DCR UAT: clear keeps encryption mode after the read

cipher::Block8 block(const std::uint8_t* bytes)
{
    cipher::Block8 result;
    std::copy(bytes, bytes + 8, result.begin());
    return result;
}

Apdu command(std::uint8_t ins, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3, std::vector<std::uint8_t> data = {})
{
    return Apdu{0x00, ins, p1, p2, p3, std::move(data)};
}
}  // namespace

int HostReaderDriver::Verify_Password(std::uint8_t index, std::uint8_t encrypted, const std::uint8_t* password,
                                      std::uint8_t* counterOut)
{
    // index 0..7 names a write password; with 0x10 added, the read password of that set.
    if (!password || (index & ~0x17) != 0)
        return status::kBadArgument;
    if (encrypted && !encrypting())
        return status::kNoSecureSession;
    auto& current = session();
    std::vector<std::uint8_t> travelling(password, password + 3);
    std::optional<cipher::SessionCipher> advanced;
    if (current) {
        advanced = current->cipher;
        const auto sealed = cipher::sealPassword(*advanced, std::span<const std::uint8_t, 3>(password, 3));
        travelling.assign(sealed.begin(), sealed.end());
    }
    CardAnswer answer;
    const int verified = exchange(command(ins::kVerifyPassword, index, 0x00, 0x03, travelling), answer);
    if (verified == status::kOk && current)
        current->cipher = *advanced;
    if (verified != status::kOk && verified != status::kNotAuthorised && verified != status::kSessionEnded)
        return verified;
    // The chip reports the outcome in its status word; the counter is read from its set.
    const auto counterAddress = static_cast<std::uint8_t>(0xB0 + 8 * (index & 0x07) + ((index & 0x10) ? 4 : 0));
    std::uint8_t counter = 0;
    if (const int read = Read_Config_Zone(counterAddress, 1, 0, &counter); read != status::kOk)
        return read;
    if (counterOut)
        *counterOut = counter;
    return verified;
}

int HostReaderDriver::ComputeGc(std::uint8_t key, const std::uint8_t* nc, std::uint8_t* gcOut)
{
    if (!nc || !gcOut)
        return status::kBadArgument;
    const cipher::Block8 seed = cipher::deriveSeed(key, std::span<const std::uint8_t, 7>(nc, 7));
    std::copy(seed.begin(), seed.end(), gcOut);
    return status::kOk;
}

int HostReaderDriver::Init_Auth(const std::uint8_t* ci, const std::uint8_t* g, const std::uint8_t* q0)
{
    if (!ci || !g || !q0)
        return status::kBadArgument;
    m_authInput = AuthenticationInput{block(ci), block(g), block(q0)};
    return status::kOk;
}

int HostReaderDriver::Authenticate_op(std::uint8_t code, const std::uint8_t* q0, std::uint8_t* q1, std::uint8_t* q2,
                                      std::uint8_t* q3)
{
    if ((code & ~0x13) != 0 || !q1 || !q2 || !q3)
        return status::kBadArgument;
    if (!m_authInput)
        return status::kAuthNotInitialised;
    const int set = code & 0x03;
    const bool withSessionKey = (code & 0x10) != 0;
    const cipher::Block8 challenge = q0 ? block(q0) : m_authInput->challenge;

    cipher::SessionCipher engine;
    const cipher::Authentication expected = engine.authenticate(m_authInput->seed, m_authInput->ci, challenge);
    std::vector<std::uint8_t> data(challenge.begin(), challenge.end());
    data.insert(data.end(), expected.answer.begin(), expected.answer.end());

    // Every Verify Crypto ends the chip's session, whatever its outcome.
    auto& current = session();
    current.reset();
    CardAnswer answer;
    const auto p1 = static_cast<std::uint8_t>((withSessionKey ? 0x10 : 0x00) | set);
    if (const int result = exchange(command(ins::kVerifyCrypto, p1, 0x00, 0x10, data), answer); result != status::kOk)
        return result;
    current = Session{engine, set, withSessionKey};

    // The chip must now hold the new cryptogram, its counter restored: AAC ‖ C = C'.
    std::uint8_t readBack[8] = {};
    const auto counterAddress = static_cast<std::uint8_t>(kCryptogramArea + 16 * set);
    if (const int result = Read_Config_Zone(counterAddress, 8, 0, readBack); result != status::kOk)
        return result;
    if (!std::equal(expected.nextCryptogram.begin(), expected.nextCryptogram.end(), readBack)) {
        current.reset();
        return status::kUnexpectedAnswer;
    }
    std::copy(expected.answer.begin(), expected.answer.end(), q1);
    std::copy(expected.nextCryptogram.begin(), expected.nextCryptogram.end(), q2);
    std::copy(expected.sessionKey.begin(), expected.sessionKey.end(), q3);
    return status::kOk;
}

int HostReaderDriver::Reset_Crypto(std::uint8_t* out)
{
    auto& current = session();
    if (!current) {
        if (out)
            *out = 0;
        return status::kOk;
    }
    std::uint8_t dcr = 0;
    if (const int result = Read_Config_Zone(kDeviceConfiguration, 1, 0, &dcr); result != status::kOk)
        return result;
    cipher::SessionCipher advanced = current->cipher;
    const cipher::Checksum expected = advanced.checksum();
    CardAnswer answer;
    const Apdu apdu = command(ins::kSystemRead, ins::read::kChecksum, 0x00, 0x02);
    if (const int result = m_transport->transmit(apdu, answer); result != status::kOk)
        return result;  // never reached the chip: both ends stay as they were
    if (answer.sw != sw::kOk)
        return answered(answer.sw);
    if (!std::equal(expected.begin(), expected.end(), answer.data.begin(), answer.data.end())) {
        current.reset();
        return status::kUnexpectedAnswer;
    }
    current->cipher = advanced;
    const bool keptForEncryption = current->encryption && (dcr & kCountAuthentications) == 0;
    if ((dcr & kChecksumReadOnce) == 0 || keptForEncryption)
        return status::kNotSupported;  // this chip keeps its session until power off
    current.reset();
    if (out)
        *out = 1;
    return status::kOk;
}

}  // namespace velmar
