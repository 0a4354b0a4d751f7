// The OpenSSL wrapper against published vectors: SHA-256 (FIPS 180-2 examples) and
// HMAC-SHA-256 (RFC 4231), including a key longer than the hash's block.
#include "common/Digest.h"
#include "common/HexText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using velmar::hmacSha256;
using velmar::sha256Hex;
using velmar::toHex;

namespace {
std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}
}  // namespace

TEST(Digest, Sha256PublishedVectors)
{
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A burn file may hold a zero byte; it is hashed like any other byte.
    EXPECT_NE(sha256Hex(std::string("ab\0c", 4)), sha256Hex("abc"));
}

TEST(Digest, HmacSha256Rfc4231)
{
    struct Case {
        std::vector<std::uint8_t> key;
        std::string data;
        const char* mac;
    };
    const Case cases[] = {
        {std::vector<std::uint8_t>(20, 0x0b), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {bytesOf("Jefe"), "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::vector<std::uint8_t>(131, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toHex(hmacSha256(c.key, bytesOf(c.data))), c.mac) << c.data;
}
