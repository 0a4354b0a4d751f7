// The tests' PostgreSQL servers, started by start-postgres.sh: the one the ctest fixture
// keeps for all cases, or one of a test's own that it may stop in the middle of a run.
#pragma once

#include <string>

namespace velmar::test {

// A new, empty database on the fixture's server; its connection URI.
std::string freshPostgresDatabase();

// A fresh database on the server listening in socketDir.
std::string freshPostgresDatabase(const std::string& socketDir);

// A server of the test's own, stopped (by its PID, through stop-postgres.sh) by stop() or
// when the object goes.
class OwnPostgresServer {
public:
    explicit OwnPostgresServer(const std::string& workDir);
    ~OwnPostgresServer();
    OwnPostgresServer(const OwnPostgresServer&) = delete;
    OwnPostgresServer& operator=(const OwnPostgresServer&) = delete;

    const std::string& socketDir() const { return m_socketDir; }
    void stop();

private:
    std::string m_workDir;
    std::string m_socketDir;
    bool m_running = false;
};

}  // namespace velmar::test
