/*
 * Carries out the demo's steps against the reader and reports failures to the operator. Answers
 * are gathered in local buffers and reach DemoState only after success, so a failed step leaves
 * the earlier results in place. The state links the steps: Nc from the configuration goes into Gc,
 * Ci and Gc into the first Init_Auth, and the Q2 and Q3 of that authentication into the second.
 */
#include "authdemo/CryptoDemoSteps.h"

#include "common/HexText.h"
#include "common/Messages.h"
#include "common/Punctuation.h"
#include "driver/ReaderFailureReport.h"
#include "driver/Status.h"
#include "production/ChipIdentity.h"
#include "production/SeedKeySource.h"
#include "records/RecordMessages.h"
#include "userzone/UserZoneTransfer.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <memory>

namespace velmar::demo {

namespace {
constexpr std::uint8_t kNcAddress = 0x19;
constexpr int kPasswordDigits = 6;
}  // namespace

void choosePasswordSet(DemoState& state, int set)
{
    // A number outside 0 to 7 is ignored and the earlier choice stays.
    if (set >= 0 && set <= 7)
        state.passwordSet = static_cast<std::uint8_t>(set);
}

// Changes the set number alone. Ci and Gc in the state still belong to the set used before, so the
// configuration has to be read and Gc computed again for the new one.
void chooseAuthenticationSet(DemoState& state, int set)
{
    if (set >= 0 && set <= 3)
        state.authenticationSet = static_cast<std::uint8_t>(set);
}

bool verifyPassword(ReaderDriver& driver, Operator& op, const DemoState& state, std::string_view password)
{
    // Only the first six characters count: "112233ff" presents the bytes 11 22 33. Passing this
    // check is also what allows bytes to be dereferenced below without a test.
    if (password.size() < kPasswordDigits || !isHexText(password.substr(0, kPasswordDigits))) {
        op.message(msg::kPasswordNeedsSixDigits);
        return false;
    }
    const auto bytes = hexToBytes(password.substr(0, kPasswordDigits));
    std::uint8_t counter = 0;
    CheckedReader reader(driver);
    const int result = reader.Verify_Password(state.passwordSet, 1, bytes->data(), &counter);
    // Both a right and a wrong password are answered by the chip, with the counter of the set;
    // in a session a wrong one also ends the session.
    const bool chipAnswered =
        result == status::kOk || result == status::kNotAuthorised || result == status::kSessionEnded;
    // Without an answer from the chip the counter is still the initial 0, which would read like a
    // real count, so it is left out of the message.
    const std::string counterText = chipAnswered ? msg::kPasswordCounter + toHex({&counter, 1}) : std::string();
    op.message(result == status::kOk ? std::string(msg::kPasswordAccepted) : reader.lastFailure(), counterText);
    return result == status::kOk;
}

ConfigurationRead readConfiguration(ReaderDriver& driver, Operator& op, DemoState& state)
{
    ConfigurationRead done;
    CheckedReader reader(driver);
    Block ci{};
    reader.Read_Config_Zone(authenticationSetAddress(state), 8, 0, ci.data());
    // reportFailure returns true when the call succeeded, so the negated test is the failure path
    // here and in the other steps.
    if (!reportFailure(op, reader))
        return done;
    state.ci = ci;
    done.ci = true;
    Nc nc{};
    reader.Read_Config_Zone(kNcAddress, 7, 0, nc.data());
    if (!reportFailure(op, reader))
        return done;
    state.nc = nc;
    done.nc = true;
    return done;
}

bool computeGc(ReaderDriver& driver, Operator& op, DemoState& state, std::uint8_t key)
{
    Block gc{};
    CheckedReader reader(driver);
    // The Nc comes from the state, so a Gc for the present chip needs its configuration read
    // first.
    reader.ComputeGc(key, state.nc.data(), gc.data());
    if (!reportFailure(op, reader))
        return false;
    state.gc = gc;
    return true;
}

bool computeGcFromMasterKey(Operator& op, DemoState& state, const std::string& keyFile)
{
    // A SeedKeyError raised while the file is opened or the seed derived ends as a message and
    // false, with Gc in the state unchanged.
    try {
        const auto keys = production::openSeedKeys(keyFile);
        if (!keys->hasSet(state.authenticationSet)) {
            op.message(msg::kKeyFileNoKeyForSet.str() + std::to_string(state.authenticationSet) + punct::kColon.get() +
                       keyFile);
            return false;
        }
        auto seed = keys->derive(state.authenticationSet, state.nc);
        std::copy(seed.begin(), seed.end(), state.gc.begin());
        // Wipes the temporary seed once it has been copied; the copy in state.gc stays, because
        // initAuthentication needs it.
        OPENSSL_cleanse(seed.data(), seed.size());
        return true;
    } catch (const production::SeedKeyError& error) {
        op.message(error.what());
        return false;
    }
}

bool initAuthentication(ReaderDriver& driver, Operator& op, DemoState& state)
{
    // Kept in the state and not in a local because authenticate must pass the same challenge that
    // Init_Auth was given.
    state.q0 = kHostChallenge;
    CheckedReader reader(driver);
    reader.Init_Auth(state.ci.data(), state.gc.data(), state.q0.data());
    return reportFailure(op, reader);
}

namespace {
// Authenticate_op with the code; its three answers reach the state only when it succeeded.
bool authenticateInto(ReaderDriver& driver, Operator& op, const DemoState& state, std::uint8_t code, Block& q1,
                      Block& q2, Block& q3)
{
    Block a{}, b{}, c{};
    CheckedReader reader(driver);
    reader.Authenticate_op(code, state.q0.data(), a.data(), b.data(), c.data());
    if (!reportFailure(op, reader))
        return false;
    q1 = a;
    q2 = b;
    q3 = c;
    return true;
}
}  // namespace

bool authenticate(ReaderDriver& driver, Operator& op, DemoState& state)
{
    // For the plain round the code is the set number itself; the encrypted round gets its code
    // from encryptedAuthenticationCode.
    return authenticateInto(driver, op, state, state.authenticationSet, state.q1, state.q2, state.q3);
}

bool initEncryptedAuthentication(ReaderDriver& driver, Operator& op, DemoState& state)
{
    state.q0 = kHostChallenge;
    CheckedReader reader(driver);
    // Q2 stands where Ci stood and Q3 where Gc stood, so a plain authentication must have
    // succeeded before.
    reader.Init_Auth(state.q2.data(), state.q3.data(), state.q0.data());
    return reportFailure(op, reader);
}

bool encryptedAuthenticate(ReaderDriver& driver, Operator& op, DemoState& state)
{
    // Writing to the newQ blocks leaves q2 and q3 as they were, so the encrypted round can be
    // initialised again from the same pair.
    return authenticateInto(driver, op, state, encryptedAuthenticationCode(state), state.newQ1, state.newQ2,
                            state.newQ3);
}

bool softReset(ReaderDriver& driver, Operator& op)
{
    std::uint8_t scratch = 0;
    CheckedReader reader(driver);
    // The call needs somewhere to put a byte; its value is not used.
    reader.Reset_Crypto(&scratch);
    return reportFailure(op, reader);
}

std::optional<std::uint8_t> readAttemptsCounter(ReaderDriver& driver, Operator& op, const DemoState& state)
{
    std::uint8_t counter = 0;
    CheckedReader reader(driver);
    // Reads one byte at the address where readConfiguration starts its eight, so the counter is
    // the first byte of the block stored as Ci.
    reader.Read_Config_Zone(authenticationSetAddress(state), 1, 1, &counter);
    if (!reportFailure(op, reader))
        return std::nullopt;
    return counter;
}

bool encryptedWriteUserZoneText(ReaderDriver& driver, Operator& op, int address, std::string_view text)
{
    const auto bytes = writeTextBytes(op, text);
    if (!bytes)
        return false;
    const int count = static_cast<int>(bytes->size());
    // Has to come before the copy and the casts: a count beyond the buffer would overrun it, and
    // an address of -1 would turn into 65535.
    if (!transferFits(address, count)) {
        op.message(msg::kTransferOutOfRange);
        return false;
    }
    std::array<std::uint8_t, kTransferBufferSize> buffer{};
    std::copy(bytes->begin(), bytes->end(), buffer.begin());
    CheckedReader reader(driver);
    {
        // The inner scope ends the wait cursor before any message is shown to the operator.
        WaitCursor wait(op);
        reader.Write_User_Zone(static_cast<std::uint16_t>(address), static_cast<std::uint16_t>(count), 1, 0,
                               buffer.data());
    }
    if (!reportFailure(op, reader))
        return false;
    op.message(msg::kWriteOk);
    return true;
}

}  // namespace velmar::demo
