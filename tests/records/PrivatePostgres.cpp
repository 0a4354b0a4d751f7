/*
 * Creates uniquely named databases through libpq and starts or stops a private server through
 * shell scripts. Both the shared and the private server tell where they listen in the first line
 * of a file named socketdir, and that folder goes into each connection URI.
 */
#include "PrivatePostgres.h"

#include "support/TempDir.h"

#include <libpq-fe.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace velmar::test {

namespace {
std::string firstLine(const std::string& text)
{
    // Without a newline, find gives npos and the whole text is kept.
    return text.substr(0, text.find('\n'));
}

std::string uriFor(const std::string& socketDir, const std::string& database)
{
    // The host part stays empty; a folder given as host makes libpq use the Unix socket there.
    return "postgresql:///" + database + "?host=" + socketDir + "&user=velmar";
}

int runScript(const std::string& script, const std::string& workDir)
{
    const std::string command = "'" + script + "' '" + workDir + "' >/dev/null";
    return std::system(command.c_str());
}
}  // namespace

std::string freshPostgresDatabase()
{
    const std::string socketDir = firstLine(readFile(std::string(VELMAR_PG_RIG_DIR) + "/socketdir"));
    if (socketDir.empty())
        throw std::runtime_error("the tests' PostgreSQL is not running (fixture postgres)");
    return freshPostgresDatabase(socketDir);
}

std::string freshPostgresDatabase(const std::string& socketDir)
{
    static std::atomic<int> counter{0};
    // The process id separates test programs running side by side, the counter the databases
    // within one: velmar_test_4711_1, then velmar_test_4711_2.
    const std::string name = "velmar_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    PGconn* conn = PQconnectdb(uriFor(socketDir, "postgres").c_str());
    const bool connected = PQstatus(conn) == CONNECTION_OK;
    PGresult* result = connected ? PQexec(conn, ("CREATE DATABASE " + name).c_str()) : nullptr;
    const bool created = result && PQresultStatus(result) == PGRES_COMMAND_OK;
    // The message belongs to the connection, so it is copied before PQfinish frees it.
    const std::string why = PQerrorMessage(conn);
    PQclear(result);
    PQfinish(conn);
    if (!created)
        throw std::runtime_error("cannot create a test database: " + why);
    return uriFor(socketDir, name);
}

OwnPostgresServer::OwnPostgresServer(const std::string& workDir) : m_workDir(workDir)
{
    if (runScript(VELMAR_PG_START_SCRIPT, m_workDir) != 0)
        throw std::runtime_error("start-postgres.sh failed");
    m_running = true;
    m_socketDir = firstLine(readFile(m_workDir + "/socketdir"));
}

OwnPostgresServer::~OwnPostgresServer()
{
    stop();
}

void OwnPostgresServer::stop()
{
    // The flag makes a second call, such as the destructor's after stop(), do nothing.
    if (m_running)
        runScript(VELMAR_PG_STOP_SCRIPT, m_workDir);
    m_running = false;
}

}  // namespace velmar::test
