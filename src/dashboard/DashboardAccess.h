// Who may read the dashboard: the address it listens on, and the token a request must carry
// when it listens beyond this machine.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmar::dashboard {

// A listen address or token file refused; what() says why, in the operator's language.
class AccessError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ListenAddress {
    std::string host = "127.0.0.1";
    int port = 8080;
};

// "ADDR:PORT", "[IPv6]:PORT" or ":PORT" (on 127.0.0.1); port 0 takes any free port.
ListenAddress parseListenAddress(std::string_view text);

// 127.0.0.0/8, ::1 and localhost: reachable from this machine only.
bool isLoopback(std::string_view host);

// The token of a file that its owner alone may read or write (group and others have no
// permission at all), without the line end; an empty token is refused.
std::string readTokenFile(const std::string& path);

// Whether given is the token, in a time that does not depend on where they differ.
bool tokenMatches(std::string_view given, std::string_view token);

// The token a request carries: "Authorization: Bearer T", else the cookie velmar_token,
// else the query's token; nothing when none.
std::optional<std::string> carriedToken(std::string_view authorization, std::string_view cookies,
                                        std::string_view queryToken);

}  // namespace velmar::dashboard
