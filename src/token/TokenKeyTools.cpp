/*
 * Puts a batch of keys into a token, either copied from a key file or generated there, and undoes
 * the batch on failure. Both routes first look up the label of every set, then create the keys one
 * at a time, recording each handle before checking the key. A throw from any step sends the
 * recorded handles to destroyAll and passes the error on. The remaining code turns a list of sets
 * into numbers and key types into names.
 */
#include "token/TokenKeyTools.h"

#include "common/Placeholders.h"
#include "token/TokenKeySource.h"
#include "token/TokenMessages.h"

#include <algorithm>
#include <cstdio>

namespace velmar::token {

namespace {
std::string setLabel(int set)
{
    return "G" + std::to_string(set);
}

void refuseTakenLabels(TokenSession& session, const std::vector<int>& sets)
{
    // The whole list is checked before the callers create anything, so a label taken by the last
    // set also leaves the token unchanged.
    for (int set : sets)
        if (!session.findKeys(setLabel(set)).empty())
            throw production::SeedKeyError(
                msg::kTokenRefused + fillPlaceholders(msg::kTokenKeyExists.view(), {session.label(), setLabel(set)}));
}

void destroyAll(TokenSession& session, const std::vector<CK_OBJECT_HANDLE>& created)
{
    for (CK_OBJECT_HANDLE key : created) {
        // Each key has its own try, so one that cannot be destroyed does not keep the later ones
        // from being tried.
        try {
            session.destroy(key);
        } catch (const production::SeedKeyError&) {
            // Already gone, or the token failed: the first error is the one reported.
        }
    }
}

// The token's HMAC with the imported key equals the file's.
void checkImported(TokenSession& session, CK_OBJECT_HANDLE key, const production::MasterKey& value)
{
    const std::string_view label = production::kFingerprintLabel;
    // The view's length is used, so no terminating zero enters the message; both HMACs must cover
    // the same bytes.
    const std::span<const std::uint8_t> message(reinterpret_cast<const std::uint8_t*>(label.data()), label.size());
    if (session.hmac(key, message) != hmacSha256(value, message))
        throw production::SeedKeyError(msg::kTokenRefused +
                                       fillPlaceholders(msg::kTokenKnownAnswerWrong.view(), {session.label()}));
}
}  // namespace

std::vector<std::string> importKeys(TokenSession& session, production::MasterKeys& keys)
{
    std::vector<int> sets;
    for (int set = 0; set < production::kSeedSets; ++set)
        if (keys.hasSet(set))
            sets.push_back(set);
    refuseTakenLabels(session, sets);
    std::vector<CK_OBJECT_HANDLE> created;
    std::vector<std::string> labels;
    try {
        for (int set : sets) {
            // The handle is stored before the check on the next line, so a key that fails it is
            // among those destroyed.
            created.push_back(session.createKey(setLabel(set), *keys.key(set), true));
            checkImported(session, created.back(), *keys.key(set));
            labels.push_back(setLabel(set));
        }
    } catch (...) {
        destroyAll(session, created);
        throw;
    }
    return labels;
}

std::vector<std::string> generateKeys(TokenSession& session, const std::vector<int>& sets)
{
    refuseTakenLabels(session, sets);
    std::vector<CK_OBJECT_HANDLE> created;
    std::vector<std::string> labels;
    try {
        for (int set : sets) {
            created.push_back(session.generateKey(setLabel(set), kGeneratedKeyBytes));
            // The attributes are read back from the token, not assumed from the request, and a
            // throw here still reaches the cleanup below.
            refuseExposedKey(session.describe(created.back()), session.label());
            labels.push_back(setLabel(set));
        }
    } catch (...) {
        destroyAll(session, created);
        throw;
    }
    return labels;
}

std::optional<std::vector<int>> setsOfText(const std::string& text)
{
    std::vector<int> sets;
    std::size_t start = 0;
    // With <=, a trailing comma still yields a last, empty word: "G0," has size 3 and start
    // becomes 3, so the word is empty and the text is refused. "G0,G3" gives words at 0 and 3,
    // then start is 6 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        const auto set = setOfLabel(word);
        // The size test admits just the bare two-character label, and a set named twice is refused
        // because the taken-label check runs before creation and would not notice it.
        if (!set || word.size() != 2 || std::find(sets.begin(), sets.end(), *set) != sets.end())
            return std::nullopt;
        sets.push_back(*set);
        start = end + 1;
    }
    return sets;
}

std::string keyTypeName(CK_KEY_TYPE type)
{
    switch (type) {
    case CKK_GENERIC_SECRET: return "CKK_GENERIC_SECRET";
    case CKK_SHA256_HMAC: return "CKK_SHA256_HMAC";
    case CKK_AES: return "CKK_AES";
    case CKK_DES3: return "CKK_DES3";
    default: {
        // Six characters of prefix, up to 16 hex digits of a 64-bit value and the terminating zero
        // make 23, which fits.
        char hex[24];
        std::snprintf(hex, sizeof hex, "CKK 0x%lx", static_cast<unsigned long>(type));
        return hex;
    }
    }
}

}  // namespace velmar::token
