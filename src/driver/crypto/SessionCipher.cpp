/*
 * Runs the cipher one step at a time: each step mixes an input byte with the last keystream byte,
 * moves three registers and yields four new keystream bits. Authentication resets the state and
 * leaves it ready for a session; transfers, checksums and passwords then advance that same state.
 * Host and chip must therefore make the same calls in the same order.
 */
#include "driver/crypto/SessionCipher.h"

namespace velmar::cipher {

namespace {
// Addition with end-around carry modulo m (31 or 127): a sum of m or more wraps, and a
// wrapped zero stands as m.
unsigned addEndAround(unsigned x, unsigned y, unsigned m)
{
    const unsigned sum = x + y;
    if (sum < m)
        return sum;
    // With m = 31, 20 + 15 gives 4 and 31 + 31 gives 31; only 0 + 0 yields 0.
    const unsigned wrapped = sum % m;
    return wrapped == 0 ? m : wrapped;
}

unsigned rotate5(unsigned x)
{
    return ((x << 1) | (x >> 4)) & 0x1F;
}
unsigned rotate7(unsigned x)
{
    return ((x << 1) | (x >> 6)) & 0x7F;
}

// Shifts cells [first, last] up by one (last takes last-1, ...) and puts value into first.
void shiftIn(std::array<std::uint8_t, 19>& cells, int first, int last, unsigned value)
{
    // Runs from the top down so that each cell is read before it is overwritten.
    for (int i = last; i > first; --i)
        cells[static_cast<std::size_t>(i)] = cells[static_cast<std::size_t>(i - 1)];
    cells[static_cast<std::size_t>(first)] = static_cast<std::uint8_t>(value);
}
}  // namespace

void SessionCipher::tick(std::uint8_t input)
{
    auto& s = m_cells;
    const unsigned a = input ^ keystream();

    // Left register, cells 0 to 6 of 5 bits.
    s[2] ^= static_cast<std::uint8_t>(a & 0x1F);
    const unsigned left = addEndAround(s[3], rotate5(s[6]), 31);
    // Taken before the shift, while s[3] is still the cell that went into the sum.
    const unsigned l = (left ^ s[3]) & 0x0F;
    shiftIn(s, 0, 6, left);

    // Middle register, cells 7 to 13 of 7 bits.
    s[11] ^= static_cast<std::uint8_t>(((a & 0x0F) << 3) | (a >> 5));
    // s[11] was changed just above but is not read here; it reaches s[12] with this shift and
    // counts in the next step.
    const unsigned middle = addEndAround(s[12], rotate7(s[13]), 127);
    const unsigned m = middle & 0x0F;
    shiftIn(s, 7, 13, middle);

    // Right register, cells 14 to 18 of 5 bits.
    s[15] ^= static_cast<std::uint8_t>(a >> 3);
    const unsigned right = addEndAround(s[18], s[16], 31);
    const unsigned r = (right ^ s[16]) & 0x0F;
    shiftIn(s, 14, 18, right);

    m_older = m_newer;
    // Each bit of m picks the source of one output bit, 0 from l and 1 from r: l = 1100, r = 1010
    // and m = 0110 give 1010.
    m_newer = static_cast<std::uint8_t>(((l & ~m) | (r & m)) & 0x0F);
}

void SessionCipher::zeroTicks(int count)
{
    for (int i = 0; i < count; ++i)
        tick(0);
}

Authentication SessionCipher::authenticate(const Block8& seed, const Block8& cryptogram, const Block8& challenge)
{
    *this = SessionCipher{};
    auto feed = [this](std::uint8_t byte, int times) {
        for (int i = 0; i < times; ++i)
            tick(byte);
    };
    for (std::size_t i = 0; i < 4; ++i) {
        feed(cryptogram[2 * i], 3);
        feed(cryptogram[2 * i + 1], 3);
        feed(challenge[i], 1);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        feed(seed[2 * i], 3);
        feed(seed[2 * i + 1], 3);
        feed(challenge[4 + i], 1);
    }

    Authentication result;
    // The three results are drawn from one running state, so their order and the step counts
    // between bytes are part of the algorithm.
    zeroTicks(6);
    result.answer[0] = keystream();
    for (std::size_t i = 1; i < 8; ++i) {
        zeroTicks(7);
        result.answer[i] = keystream();
    }
    result.nextCryptogram[0] = 0xFF;
    for (std::size_t i = 1; i < 8; ++i) {
        // Two steps replace both nibbles, so each byte here is entirely new keystream.
        zeroTicks(2);
        result.nextCryptogram[i] = keystream();
    }
    for (std::size_t i = 0; i < 8; ++i) {
        zeroTicks(2);
        result.sessionKey[i] = keystream();
    }
    zeroTicks(3);
    return result;
}

void SessionCipher::beginUserZoneTransfer(std::uint8_t offset, std::uint8_t length)
{
    zeroTicks(6);
    beginConfigTransfer(offset, length);
}

void SessionCipher::beginConfigTransfer(std::uint8_t offset, std::uint8_t length)
{
    // This header takes 12 steps, a user-zone one 18.
    zeroTicks(5);
    tick(offset);
    zeroTicks(5);
    tick(length);
}

void SessionCipher::selectZone(std::uint8_t zone)
{
    tick(zone);
}

std::uint8_t SessionCipher::encrypt(std::uint8_t plain)
{
    // The keystream must be read before absorb moves it on. Plain 0x41 under keystream 0x5A
    // travels as 0x1B, and the same XOR brings it back.
    const auto sealed = static_cast<std::uint8_t>(plain ^ keystream());
    absorb(plain);
    return sealed;
}

std::uint8_t SessionCipher::decrypt(std::uint8_t sealed)
{
    const auto plain = static_cast<std::uint8_t>(sealed ^ keystream());
    absorb(plain);
    return plain;
}

void SessionCipher::absorb(std::uint8_t plain)
{
    tick(plain);
    zeroTicks(5);
}

Checksum SessionCipher::checksum()
{
    Checksum mac{};
    // These steps change the state too, so both ends must take the checksum at the same point.
    zeroTicks(10);
    mac[0] = keystream();
    zeroTicks(5);
    mac[1] = keystream();
    return mac;
}

std::uint8_t SessionCipher::password(std::uint8_t plain)
{
    for (int i = 0; i < 5; ++i)
        tick(plain);
    // The result is keystream rather than an XOR with the plain byte, so decrypt cannot undo it.
    return keystream();
}

}  // namespace velmar::cipher
