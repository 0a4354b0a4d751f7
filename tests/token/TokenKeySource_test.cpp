// Seeds derived in a SoftHSM token: the same as the key file's and as OpenSSL's HMAC for the
// same key, the same fingerprint both ways, and every way a token or its keys are refused.
#include "SoftToken.h"

#include "common/HexText.h"
#include "production/MasterKeyFile.h"
#include "production/RowKeySet.h"
#include "support/ExpectedSeed.h"
#include "support/ScopedLanguage.h"
#include "support/TempDir.h"
#include "token/Pkcs11Module.h"
#include "token/TokenKeySource.h"
#include "token/TokenKeyTools.h"
#include "token/TokenPin.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sys/stat.h>

using namespace velmar;
using namespace velmar::test;
using production::SeedKeyError;
using ::testing::HasSubstr;

namespace {
// 32 bytes, while kKey3 has 36, so the comparisons below cover two key lengths.
constexpr char kKey0[] = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
constexpr char kKey3[] = "a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5";  // 36 bytes

std::unique_ptr<production::MasterKeys> fileKeys(const std::string& text)
{
    return production::MasterKeys::parse(text, "keys.txt");
}

// Byte i comes from characters 2i and 2i+1, so "0a0000000000fe" gives 0a for byte 0. The caller
// must pass two hex digits for each byte of the ChipNc, because the result of hexPairValue is
// dereferenced as it stands.
production::ChipNc ncOf(const std::string& hex)
{
    production::ChipNc nc{};
    for (std::size_t i = 0; i < nc.size(); ++i)
        nc[i] = *hexPairValue(hex[2 * i], hex[2 * i + 1]);
    return nc;
}

// The message of a SeedKeyError from opening what a key option names.
std::string refusalOf(const std::string& source)
{
    try {
        production::openSeedKeys(source);
    } catch (const SeedKeyError& error) {
        // Only SeedKeyError counts as a refusal; an exception of another type passes through and
        // fails the test.
        return error.what();
    }
    // Matches none of the texts the cases look for, so a source that opens against expectation
    // fails its case.
    return "(opened)";
}

// A secret key made with raw PKCS#11 calls, with whatever flags a careless import would give.
void createRawKey(const std::string& label, CK_BBOOL sensitive, CK_BBOOL extractable)
{
    auto module = token::Pkcs11Module::load(kSoftHsmModule);
    CK_FUNCTION_LIST& f = module->functions();
    // count goes in as the room in slots and comes back as the number found. The key is put into
    // the token of the first slot listed, so SOFTHSM2_CONF must already point at the test's token.
    CK_SLOT_ID slots[8];
    CK_ULONG count = 8;
    // A failed ASSERT leaves only this helper, not the test that called it, and it compiles only
    // because the function returns void.
    ASSERT_EQ(f.C_GetSlotList(CK_TRUE, slots, &count), CKR_OK);
    CK_SESSION_HANDLE session = 0;
    // Creating a token object needs a read-write session; the login below is needed because the
    // key is private.
    ASSERT_EQ(f.C_OpenSession(slots[0], CKF_SERIAL_SESSION | CKF_RW_SESSION, nullptr, nullptr, &session), CKR_OK);
    std::string pin = kTokenPin;
    ASSERT_EQ(f.C_Login(session, CKU_USER, reinterpret_cast<CK_UTF8CHAR*>(pin.data()), pin.size()), CKR_OK);
    CK_OBJECT_CLASS secretKey = CKO_SECRET_KEY;
    CK_KEY_TYPE type = CKK_GENERIC_SECRET;
    CK_BBOOL yes = CK_TRUE;
    std::string labelValue = label;
    // Long enough for HMAC in SoftHSM, so the length gives no second ground for refusing the key.
    std::vector<std::uint8_t> value(32, 0x42);
    // The entries point at the locals above, which must live until C_CreateObject returns.
    // CKA_TOKEN stores the key in the token; as a mere session object it would vanish with
    // C_CloseSession below, before the test could open it.
    CK_ATTRIBUTE attributes[] = {
        {CKA_CLASS, &secretKey, sizeof secretKey},
        {CKA_KEY_TYPE, &type, sizeof type},
        {CKA_TOKEN, &yes, sizeof yes},
        {CKA_PRIVATE, &yes, sizeof yes},
        {CKA_SENSITIVE, &sensitive, sizeof sensitive},
        {CKA_EXTRACTABLE, &extractable, sizeof extractable},
        {CKA_SIGN, &yes, sizeof yes},
        {CKA_LABEL, labelValue.data(), labelValue.size()},
        {CKA_VALUE, value.data(), value.size()},
    };
    CK_OBJECT_HANDLE key = 0;
    ASSERT_EQ(f.C_CreateObject(session, attributes, std::size(attributes), &key), CKR_OK);
    f.C_CloseSession(session);
}

}  // namespace

// The members are built before SetUp runs. That order matters for the PIN: the constructor of
// SoftToken clears a PIN variable, and SetUp then puts the right PIN in place for tests that open
// a URI without a PIN file.
class TokenKeySourceTest : public ::testing::Test {
protected:
    TempDir dir;
    SoftToken soft;
    // The refusals are compared with English texts, so the language is fixed for the test.
    ScopedLanguage english{Language::English};

    // The PIN comes from the pin-source file here, whereas tests that open soft.uri() rely on the
    // variable set in SetUp.
    void importFile(const std::string& text) const
    {
        auto session = token::TokenSession::open(token::TokenUri::parse(soft.uriWithPinFile()));
        auto keys = fileKeys(text);
        token::importKeys(*session, *keys);
    }
    std::string writeKeyFile(const std::string& text) const
    {
        // The name is fixed, so a second call in one test replaces the file of the first.
        const std::string path = dir.file("keys.txt");
        std::ofstream(path) << text;
        ::chmod(path.c_str(), 0600);
        return path;
    }

    void SetUp() override { ::setenv(token::kPinVariable, kTokenPin, 1); }
    void TearDown() override
    {
        ::unsetenv(token::kPinVariable);
        // A prompt set by a test would otherwise outlive it.
        token::setPinPrompt(nullptr);
    }
};

TEST_F(TokenKeySourceTest, TheTokenDerivesTheSeedsOfTheKeyFileAndOfOpenSSL)
{
    // Sets 0 and 3 with a gap between them: hasSet(1) must be false, so sets are known by their
    // number and not by their position.
    const std::string keyText = std::string("G0 ") + kKey0 + "\nG3 " + kKey3 + "\n";
    importFile(keyText);
    const auto inToken = production::openSeedKeys(soft.uri());
    const auto inFile = fileKeys(keyText);
    EXPECT_TRUE(inToken->hasSet(0));
    EXPECT_FALSE(inToken->hasSet(1));
    EXPECT_TRUE(inToken->hasSet(3));
    // The first value has different ends, so a reversed byte order would give another seed; the
    // other two are the extremes.
    for (const std::string nc : {"0a0000000000fe", "00000000000000", "ffffffffffffff"}) {
        for (const auto& [set, key] : {std::pair{0, kKey0}, std::pair{3, kKey3}}) {
            const std::string seed = toHex(inToken->derive(set, ncOf(nc)));
            EXPECT_EQ(seed, expectedSeed(key, nc)) << nc << " G" << set;
            EXPECT_EQ(seed, toHex(inFile->derive(set, ncOf(nc)))) << nc << " G" << set;
        }
    }
    // Rows written with the keys from either place verify with the keys from the other.
    EXPECT_EQ(inToken->fingerprint(), inFile->fingerprint());
    // The row carries the fingerprint of G0 and G3 together. Keys with G0 alone count as another
    // set, although their G0 is the same.
    records::ChipRecord row;
    row.keySet = inFile->fingerprint();
    EXPECT_FALSE(production::otherKeySet(row, inToken.get()));
    EXPECT_TRUE(production::otherKeySet(row, fileKeys(std::string("G0 ") + kKey0 + "\n").get()));
    EXPECT_NO_THROW(inToken->selfTest());
}

TEST_F(TokenKeySourceTest, AKeyMapFileBindsSetsToObjects)
{
    importFile(std::string("G0 ") + kKey0 + "\nG3 " + kKey3 + "\n");
    // Names and sets are crossed on purpose: set 2 uses the object G0 and set 1 the object G3. So
    // derive(2) must agree with kKey0 and derive(1) with kKey3, which going by the labels would
    // not give.
    const std::string map =
        writeKeyFile("# line 7\nG2 " + soft.uri(";object=G0") + "\nG1 " + soft.uri(";object=G3") + "\n");
    const auto keys = production::openSeedKeys(map);
    // The token does hold an object G0, but the map binds nothing to set 0.
    EXPECT_FALSE(keys->hasSet(0));
    const std::string nc = "0a000000000042";
    EXPECT_EQ(toHex(keys->derive(2, ncOf(nc))), expectedSeed(kKey0, nc));
    EXPECT_EQ(toHex(keys->derive(1, ncOf(nc))), expectedSeed(kKey3, nc));
    // A lone URI naming an object diversifies the set its label starts with.
    const auto one = production::openSeedKeys(soft.uri(";object=G3"));
    EXPECT_TRUE(one->hasSet(3));
    EXPECT_FALSE(one->hasSet(0));
}

TEST_F(TokenKeySourceTest, TokensAndKeysThatCannotBeUsedAreRefusedSayingWhy)
{
    struct Case {
        const char* name;
        // Called in the loop below, once the fresh token and the PIN are in place, so a case may
        // spoil either of them.
        std::function<std::string(const SoftToken&)> source;  // prepares the token, returns what --diversify names
        const char* says;
    };
    // The lambda parameter soft hides the fixture's member of that name, so the cases act on the
    // token the loop hands them.
    const std::vector<Case> cases{
        {.name = "no such module",
         .source = [&](const SoftToken& soft) { return soft.uri("", "/nonexistent/libnone.so"); },
         .says = "Cannot load the PKCS#11 module /nonexistent/libnone.so"},
        {.name = "no module-path",
         .source = [](const SoftToken&) { return std::string("pkcs11:token=line-7"); },
         .says = "module-path"},
        {.name = "PIN in the URI",
         .source = [&](const SoftToken& soft) { return soft.uri() + "&pin-value=4711"; },
         .says = "must not hold the PIN"},
        {.name = "no such token",
         .source = [](const SoftToken&) { return std::string("pkcs11:token=line-8?module-path=") + kSoftHsmModule; },
         .says = "No such token"},
        {.name = "wrong PIN",
         .source =
             [&](const SoftToken& soft) {
                 ::setenv(token::kPinVariable, "0000", 1);
                 return soft.uri();
             },
         .says = "Wrong PIN for token line-7; the token says tries were lost and few are left"},
        {.name = "no PIN anywhere",
         .source =
             [&](const SoftToken& soft) {
                 ::unsetenv(token::kPinVariable);
                 // Nothing is left to supply a PIN: this URI has no pin-source and the test sets
                 // no prompt.
                 return soft.uri();
             },
         .says = "Token line-7 needs its PIN"},
        {.name = "PIN file others can read",
         .source =
             [&](const SoftToken& soft) {
                 ::chmod(soft.pinFile().c_str(), 0644);
                 // The variable still holds the right PIN, so this case shows that an unfit PIN
                 // file is refused and not passed over in favour of the variable.
                 return soft.uriWithPinFile();
             },
         .says = "PIN file cannot be used"},
        {.name = "empty token",
         .source = [&](const SoftToken& soft) { return soft.uri(); },
         .says = "holds no key G0 to G3"},
        {.name = "missing key",
         .source = [&](const SoftToken& soft) { return soft.uri(";object=G2"); },
         .says = "has no key G2"},
        {.name = "object of no set",
         .source = [&](const SoftToken& soft) { return soft.uri(";object=lot-7"); },
         .says = "must be named from G0 to G3"},
        {.name = "extractable key",
         .source =
             [&](const SoftToken& soft) {
                 // Sensitive as it should be, so only the extractable flag can be the reason.
                 createRawKey("G1", CK_TRUE, CK_TRUE);
                 return soft.uri();
             },
         .says = "Key G1 in token line-7 can be extracted"},
        {.name = "key not sensitive",
         .source =
             [&](const SoftToken& soft) {
                 // The reverse of the case above: not extractable, but its value is not marked
                 // sensitive.
                 createRawKey("G1", CK_FALSE, CK_FALSE);
                 return soft.uri();
             },
         .says = "Key G1 in token line-7 is not sensitive"},
        {.name = "map mixed with keys",
         .source = [&](const SoftToken& soft) { return writeKeyFile("G0 " + soft.uri() + "\nG1 " + kKey0 + "\n"); },
         .says = "both master keys and PKCS#11 URIs"},
    };
    for (const Case& test : cases) {
        // Keys and lost PIN tries of one case must not reach the next. Building the token also
        // points SOFTHSM2_CONF at it in place of the fixture's. The PIN is set after that, as the
        // constructor clears a PIN variable and two of the cases change the one used here.
        const SoftToken fresh;  // each case on a token of its own
        ::setenv(token::kPinVariable, kTokenPin, 1);
        EXPECT_THAT(refusalOf(test.source(fresh)), HasSubstr(test.says)) << test.name;
    }
}

// An import stops whole: a key the token cannot use for HMAC (SoftHSM takes none shorter than
// 32 bytes) removes the keys already imported, and a label the token holds refuses them all.
TEST_F(TokenKeySourceTest, AnImportThatFailsLeavesNoKeyBehind)
{
    auto session = token::TokenSession::open(token::TokenUri::parse(soft.uriWithPinFile()));
    // G0 has 32 bytes and is fit for use, G1 has only 16, so the import has a good key to take
    // back when the bad one fails.
    const auto shortKey = fileKeys(std::string("G0 ") + kKey0 + "\nG1 000102030405060708090a0b0c0d0e0f\n");
    EXPECT_THROW(token::importKeys(*session, *shortKey), SeedKeyError);
    // No label is given, so a leftover under another name would be found too.
    EXPECT_TRUE(session->findKeys(std::nullopt).empty());

    token::importKeys(*session, *fileKeys(std::string("G3 ") + kKey3 + "\n"));
    try {
        // This G3 has other bytes than the one in the token: the clash is one of labels, not of
        // values. G0 is new and would fit, yet it must stay out as well.
        token::importKeys(*session, *fileKeys(std::string("G0 ") + kKey0 + "\nG3 " + kKey0 + "\n"));
        ADD_FAILURE() << "a second G3 was imported";
    } catch (const SeedKeyError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Token line-7 already holds a key G3"));
    }
    const auto left = session->findKeys(std::nullopt);
    // Stops here on another count, since left[0] must not be read from an empty list.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].label, "G3");
}
