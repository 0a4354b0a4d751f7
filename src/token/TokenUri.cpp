/*
 * Turns a PKCS#11 URI into the values needed to load a module, choose a token and find a key.
 * parse does the checking up front, so a TokenUri it returns has a module path and no PIN value.
 * The parsed p11-kit object is kept for matching tokens later, and copies of a TokenUri share it.
 */
#include "token/TokenUri.h"

#include "common/Placeholders.h"
#include "production/SeedKeySource.h"
#include "token/TokenMessages.h"

#include <p11-kit/uri.h>

namespace velmar::token {

namespace {
[[noreturn]] void refuse(const std::string& why)
{
    throw production::SeedKeyError(msg::kTokenRefused + why);
}

std::optional<std::string> attributeText(P11KitUri* uri, CK_ATTRIBUTE_TYPE type)
{
    const CK_ATTRIBUTE* attribute = p11_kit_uri_get_attribute(uri, type);
    if (!attribute || !attribute->pValue)
        return std::nullopt;
    // Built with the explicit length because the value has no terminating zero, and a CKA_ID may
    // contain zero bytes.
    return std::string(static_cast<const char*>(attribute->pValue), attribute->ulValueLen);
}

std::string tokenPart(CK_TOKEN_INFO* info)
{
    // The line breaks keep the fields apart, so a label's end does not run into the serial number
    // when two of these strings are compared.
    return paddedText(info->label, sizeof info->label) + '\n' +
           paddedText(info->serialNumber, sizeof info->serialNumber) + '\n' +
           paddedText(info->manufacturerID, sizeof info->manufacturerID) + '\n' +
           paddedText(info->model, sizeof info->model);
}
}  // namespace

std::string paddedText(const unsigned char* field, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(field), size);
    const auto end = text.find_last_not_of(' ');
    // "line-7" in a 32-byte field has its last non-blank at 5, so erasing starts at 6; a field of
    // blanks becomes empty.
    text.erase(end == std::string::npos ? 0 : end + 1);
    // p11-kit fills token fields absent from the URI with zeros, and these must come out as empty
    // text too.
    if (const auto nul = text.find('\0'); nul != std::string::npos)
        text.erase(nul);
    return text;
}

TokenUri TokenUri::parse(const std::string& text)
{
    TokenUri parsed;
    parsed.m_text = text;
    parsed.m_uri.reset(p11_kit_uri_new(), &p11_kit_uri_free);
    const int result = p11_kit_uri_parse(text.c_str(), P11_KIT_URI_FOR_ANY, parsed.m_uri.get());
    if (result != P11_KIT_URI_OK)
        refuse(fillPlaceholders(msg::kTokenBadUri.view(), {p11_kit_uri_message(result), text}));
    P11KitUri* uri = parsed.m_uri.get();
    // Checked before the module path, whose refusal would repeat the whole URI with the PIN in it.
    if (p11_kit_uri_get_pin_value(uri))
        refuse(msg::kTokenPinInUri.str());
    const char* module = p11_kit_uri_get_module_path(uri);
    if (!module || !*module)
        refuse(msg::kTokenNeedsModule + text);
    parsed.m_modulePath = module;
    if (const char* source = p11_kit_uri_get_pin_source(uri))
        parsed.m_pinSource = source;
    parsed.m_objectLabel = attributeText(uri, CKA_LABEL);
    if (const auto id = attributeText(uri, CKA_ID))
        parsed.m_objectId = std::vector<std::uint8_t>(id->begin(), id->end());
    parsed.m_tokenPart = tokenPart(p11_kit_uri_get_token_info(uri));
    return parsed;
}

bool TokenUri::matchesToken(const CK_TOKEN_INFO& info) const
{
    return p11_kit_uri_match_token_info(m_uri.get(), &info) == 1;
}

bool TokenUri::sameToken(const TokenUri& other) const
{
    // Compares what the two URIs say, without asking a token: token=line-7 alone and the same with
    // a serial number count as different.
    return m_modulePath == other.m_modulePath && m_tokenPart == other.m_tokenPart;
}

}  // namespace velmar::token
