// Debian's Chromium without a window, driven over its DevTools pipe (--remote-debugging-pipe:
// JSON messages on file descriptors 3 and 4), with its profile in a temporary folder. It
// collects every console error, uncaught exception and error log entry of the page.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velmar::test {

class HeadlessBrowser {
public:
    // Starts chromium; throws std::runtime_error when it cannot.
    explicit HeadlessBrowser(const std::string& profileDir);
    ~HeadlessBrowser();
    HeadlessBrowser(const HeadlessBrowser&) = delete;
    HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

    void open(const std::string& url);
    // The expression's value in the page (a promise is awaited).
    nlohmann::json evaluate(const std::string& expression);
    // Asks the expression again until it is true or the bound has passed.
    bool waitUntil(const std::string& expression, std::chrono::milliseconds bound);
    const std::vector<std::string>& errors() const { return m_errors; }
    // The page as PNG bytes.
    std::string screenshot();

private:
    nlohmann::json call(const std::string& method, nlohmann::json params = nlohmann::json::object());
    nlohmann::json receive();
    void note(const nlohmann::json& event);

    pid_t m_pid = -1;
    int m_toBrowser = -1;
    int m_fromBrowser = -1;
    int m_nextId = 1;
    std::string m_session;
    std::string m_pending;  // bytes read past the last message
    std::vector<std::string> m_errors;
};

}  // namespace velmar::test
