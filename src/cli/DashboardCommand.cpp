// velmar dashboard: serves the record database as a live web page until SIGINT or SIGTERM.
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/RecordsAccess.h"
#include "common/Messages.h"
#include "common/Placeholders.h"
#include "dashboard/DashboardServer.h"

#include <csignal>
#include <thread>

namespace velmar::cli {

namespace {
constexpr char kDefaultListen[] = "127.0.0.1:8080";

// The token when one is needed or given: any address but loopback needs one.
std::optional<std::string> tokenFor(const Invocation& call, const dashboard::ListenAddress& address,
                                    std::string_view listen)
{
    const std::optional<std::string> file = call.value("--token-file");
    if (!file) {
        if (!dashboard::isLoopback(address.host))
            throw CommandError(exitcode::kUsage, fillPlaceholders(msg::kDashboardNeedsToken.view(), {listen}));
        return std::nullopt;
    }
    return dashboard::readTokenFile(*file);
}

// Waits for SIGINT or SIGTERM, blocked in every thread so that this one takes them.
void waitForStopSignal(const sigset_t& signals)
{
    int signal = 0;
    sigwait(&signals, &signal);
}
}  // namespace

int runDashboard(CommandContext& context)
{
    const std::string listen = context.call.value("--listen").value_or(kDefaultListen);
    std::unique_ptr<dashboard::DashboardServer> server;
    int port = 0;
    dashboard::ListenAddress address;
    try {
        address = dashboard::parseListenAddress(listen);
        std::optional<std::string> token = tokenFor(context.call, address, listen);
        server = std::make_unique<dashboard::DashboardServer>(openRecordsToRead(context.call), std::move(token));
        port = server->bind(address);
    } catch (const dashboard::AccessError& error) {
        throw CommandError(exitcode::kUsage, error.what());
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread serving([&] { server->run(); });
    const std::string host = address.host.find(':') == std::string::npos ? address.host : "[" + address.host + "]";
    context.out.message(
        fillPlaceholders(msg::kDashboardListening.view(), {"http://" + host + ":" + std::to_string(port) + "/"}), "");
    waitForStopSignal(signals);
    server->stop();
    serving.join();
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    return exitcode::kSuccess;
}

}  // namespace velmar::cli
