// A logged-in read-write session on the one token a URI names, and the calls on its secret
// keys that the program makes: finding them by label or id, reading their flags (never a
// value), HMAC-SHA-256 computed inside the token, creating, generating and destroying keys.
#pragma once

#include "common/Digest.h"
#include "token/Pkcs11Module.h"
#include "token/TokenUri.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmar::token {

// What a secret key in the token says of itself; its value is never asked for.
struct TokenKeyInfo {
    CK_OBJECT_HANDLE handle = 0;
    std::string label;
    std::vector<std::uint8_t> id;
    std::optional<CK_KEY_TYPE> type;
    std::optional<CK_ULONG> length;  // CKA_VALUE_LEN
    std::optional<bool> sensitive, extractable, sign, onToken;
};

class TokenSession {
public:
    // Loads the module, finds the token (exactly one must match), opens a session and logs in
    // with the PIN when the token asks for one. Throws production::SeedKeyError.
    static std::unique_ptr<TokenSession> open(const TokenUri& uri);
    ~TokenSession();
    TokenSession(const TokenSession&) = delete;
    TokenSession& operator=(const TokenSession&) = delete;

    const std::string& label() const { return m_label; }

    // The secret keys with this label and, when given, id; all secret keys without either.
    std::vector<TokenKeyInfo> findKeys(const std::optional<std::string>& label,
                                       const std::optional<std::vector<std::uint8_t>>& id = std::nullopt);
    TokenKeyInfo describe(CK_OBJECT_HANDLE key);

    // HMAC-SHA-256 of the message under the key, inside the token. Throws production::SeedKeyError.
    Sha256Digest hmac(CK_OBJECT_HANDLE key, std::span<const std::uint8_t> message);
    bool hasHmac();

    // A sensitive, non-extractable HMAC key: stored in the token, or (onToken false) for this
    // session only. Throws production::SeedKeyError.
    CK_OBJECT_HANDLE createKey(const std::string& label, std::span<const std::uint8_t> value, bool onToken);
    CK_OBJECT_HANDLE generateKey(const std::string& label, CK_ULONG bytes);
    void destroy(CK_OBJECT_HANDLE object);

private:
    TokenSession(std::shared_ptr<Pkcs11Module> module, CK_SESSION_HANDLE session, std::string label)
        : m_module(std::move(module)), m_session(session), m_label(std::move(label))
    {
    }
    CK_FUNCTION_LIST& f() const { return m_module->functions(); }

    std::shared_ptr<Pkcs11Module> m_module;
    CK_SESSION_HANDLE m_session;
    std::string m_label;
};

}  // namespace velmar::token
