/*
 * Decides where the dashboard listens and which requests may read it. parseListenAddress and
 * isLoopback deal with the address text, and readTokenFile loads the expected token from disk; a
 * bad address or token file is thrown as AccessError. For a request, carriedToken picks the token
 * out of its headers or query, and tokenMatches compares it with the expected one. The functions
 * keep no state between calls.
 */
#include "dashboard/DashboardAccess.h"

#include "common/Messages.h"
#include "common/Placeholders.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <array>
#include <charconv>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace velmar::dashboard {

namespace {
AccessError badAddress(std::string_view text)
{
    return AccessError(fillPlaceholders(msg::kDashboardBadListen.view(), {text}));
}

std::array<unsigned char, SHA256_DIGEST_LENGTH> digestOf(std::string_view text)
{
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
    return digest;
}

// The result points into text and must not outlive it.
std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}
}  // namespace

ListenAddress parseListenAddress(std::string_view text)
{
    // The last colon splits off the port, so "[::1]:8080" gives "[::1]" and 8080, while a bare
    // "::1" leaves the host ":" and is refused below.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos)
        throw badAddress(text);
    std::string_view host = text.substr(0, colon);
    const std::string_view portText = text.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    else if (host.find(':') != std::string_view::npos)
        throw badAddress(text);  // an IPv6 address goes in brackets
    int port = -1;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (error != std::errc() || end != portText.data() + portText.size() || port < 0 || port > 65535)
        throw badAddress(text);
    return {.host = host.empty() ? "127.0.0.1" : std::string(host), .port = port};
}

bool isLoopback(std::string_view host)
{
    if (host == "localhost" || host == "::1")
        return true;
    // 127.a.b.c, each a decimal number up to 255
    if (!host.starts_with("127."))
        return false;
    int parts = 0;
    for (std::string_view rest = host; !rest.empty(); ++parts) {
        const auto dot = rest.find('.');
        const std::string_view part = rest.substr(0, dot);
        int value = -1;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc() || end != part.data() + part.size() || value > 255)
            return false;
        rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
        // A trailing dot, as in "127.0.0.1.", would otherwise end the loop with four parts and
        // pass.
        if (dot != std::string_view::npos && rest.empty())
            return false;
    }
    return parts == 4;
}

std::string readTokenFile(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        throw AccessError(fillPlaceholders(msg::kDashboardTokenUnreadable.view(), {path}));
    // A single permission bit of group or others refuses the file, so mode 0600 passes and 0640
    // does not; the owner must be the effective user of this process.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0 || status.st_uid != ::geteuid())
        throw AccessError(fillPlaceholders(msg::kDashboardTokenNotPrivate.view(), {path}));
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    // An empty file sets the fail bit on content, not on file, so it passes the next test and is
    // refused as an empty token.
    content << file.rdbuf();
    if (!file)
        throw AccessError(fillPlaceholders(msg::kDashboardTokenUnreadable.view(), {path}));
    const std::string token(trimmed(content.str()));
    if (token.empty())
        throw AccessError(fillPlaceholders(msg::kDashboardTokenEmpty.view(), {path}));
    return token;
}

bool tokenMatches(std::string_view given, std::string_view token)
{
    // Both are hashed first, so that the comparison takes the same time for any length.
    const auto a = digestOf(given);
    const auto b = digestOf(token);
    // Both digests have the same size, and CRYPTO_memcmp does not stop at the first difference.
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<std::string> carriedToken(std::string_view authorization, std::string_view cookies,
                                        std::string_view queryToken)
{
    constexpr std::string_view kBearer = "Bearer ";
    // A Bearer header decides alone: even when its token is empty or wrong, the cookies and the
    // query are not looked at.
    if (authorization.starts_with(kBearer))
        return std::string(trimmed(authorization.substr(kBearer.size())));
    constexpr std::string_view kCookie = "velmar_token=";
    for (std::string_view rest = cookies; !rest.empty();) {
        const auto semicolon = rest.find(';');
        const std::string_view cookie = trimmed(rest.substr(0, semicolon));
        if (cookie.starts_with(kCookie))
            return std::string(cookie.substr(kCookie.size()));
        rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
    }
    if (!queryToken.empty())
        return std::string(queryToken);
    return std::nullopt;
}

}  // namespace velmar::dashboard
