// velmar dashboard's web server: the page and its JSON over the record database, read only.
// GET alone is answered (405 for any other method), a request with a body (413), long
// headers (431) or a long target (414) is refused before it is handled, and when a token is
// set every request must carry it (401).
#pragma once

#include "dashboard/DashboardAccess.h"
#include "records/RecordStore.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmar::dashboard {

inline constexpr std::size_t kMaxHeaderBytes = 8 * 1024;  // all header names and values together
inline constexpr std::size_t kMaxTargetBytes = 2 * 1024;  // the path and query

class DashboardServer {
public:
    // now gives the time the page shows (seconds since 1970); the wall clock by default.
    DashboardServer(std::unique_ptr<records::RecordStore> store, std::optional<std::string> token,
                    std::function<long long()> now = {});
    ~DashboardServer();
    DashboardServer(const DashboardServer&) = delete;
    DashboardServer& operator=(const DashboardServer&) = delete;

    // Binds the address (port 0: any free port) and returns the port. Throws AccessError.
    int bind(const ListenAddress& address);
    // Answers requests until stop(); from any thread once bind() returned.
    void run();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace velmar::dashboard
