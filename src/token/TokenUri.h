// A PKCS#11 URI (RFC 7512) naming a token and, optionally, one key in it, read with p11-kit's
// parser: "pkcs11:token=line-7;object=G0-lot-7?module-path=/usr/lib/softhsm/libsofthsm2.so".
// module-path is required (no module is loaded on a guess); a PIN in the URI (pin-value) is
// refused, since other users see a command line; pin-source names a file holding the PIN.
#pragma once

#include <p11-kit/pkcs11.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct p11_kit_uri;

namespace velmar::token {

class TokenUri {
public:
    // Throws production::SeedKeyError.
    static TokenUri parse(const std::string& text);

    const std::string& text() const { return m_text; }
    const std::string& modulePath() const { return m_modulePath; }
    const std::optional<std::string>& objectLabel() const { return m_objectLabel; }
    const std::optional<std::vector<std::uint8_t>>& objectId() const { return m_objectId; }
    const std::optional<std::string>& pinSource() const { return m_pinSource; }
    bool namesObject() const { return m_objectLabel || m_objectId; }

    // Whether a token's description matches the URI's token attributes.
    bool matchesToken(const CK_TOKEN_INFO& info) const;
    // Whether two URIs name the same token of the same module.
    bool sameToken(const TokenUri& other) const;

private:
    std::string m_text;
    std::string m_modulePath;
    std::optional<std::string> m_objectLabel;
    std::optional<std::vector<std::uint8_t>> m_objectId;
    std::optional<std::string> m_pinSource;
    std::shared_ptr<p11_kit_uri> m_uri;
    std::string m_tokenPart;  // the URI's token attributes, for sameToken
};

// A token's label or serial as text, without the blanks PKCS#11 pads it with.
std::string paddedText(const unsigned char* field, std::size_t size);

}  // namespace velmar::token
