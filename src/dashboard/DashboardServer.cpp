/*
 * Serves the page files and a JSON summary of the record store over HTTP with httplib. The
 * constructor fills the Impl and registers the routes; bind must then succeed before run, which
 * blocks until stop. Each request passes through screen first, which either answers with a refusal
 * or sets the security headers and lets routing go on to a page file or to summary. Requests can
 * run on several threads, so the store is queried under storeLock.
 */
#include "dashboard/DashboardServer.h"

#include "common/Messages.h"
#include "common/Placeholders.h"
#include "dashboard/DashboardPage.h"
#include "dashboard/DashboardSummary.h"
#include "dashboard/PageLanguage.h"

#include <httplib.h>

#include <charconv>
#include <ctime>
#include <mutex>

namespace velmar::dashboard {

namespace {
// No script but the page's own file, no style but its own, no request but to this server.
constexpr char kContentPolicy[] = "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
                                  "img-src 'self' data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

using Handled = httplib::Server::HandlerResponse;

// Closing the connection keeps what is left of a refused request from being read as the next one.
void refuse(httplib::Response& response, int status, const char* text)
{
    response.status = status;
    response.set_header("Connection", "close");
    response.set_content(text, "text/plain; charset=utf-8");
}

// Approximates the size on the wire: "Host" with "localhost" counts 4 + 9 + 4 = 17 bytes.
std::size_t headerBytes(const httplib::Request& request)
{
    std::size_t bytes = 0;
    for (const auto& [name, value] : request.headers)
        bytes += name.size() + value.size() + 4;  // ": " and the line end
    return bytes;
}

// Judges by the headers alone; a Content-Length of exactly "0" counts as no body.
bool carriesBody(const httplib::Request& request)
{
    return request.has_header("Transfer-Encoding") ||
           (request.has_header("Content-Length") && request.get_header_value("Content-Length") != "0");
}

// The whole text must be one number that fits: "", "12x" and an overflowing value give nothing.
std::optional<long long> integerOf(const std::string& text)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The server matches paths as regular expressions: a path's dots match only dots.
std::string literalPattern(std::string_view path)
{
    // Unescaped, "/dashboard.js" would also match "/dashboardXjs".
    std::string pattern;
    for (const char c : path)
        pattern += c == '.' ? std::string("\\.") : std::string(1, c);
    return pattern;
}

long long wallClock()
{
    return static_cast<long long>(std::time(nullptr));
}
}  // namespace

// The handlers use the store, the token and the clock through this object, so server is declared
// last: members are destroyed in reverse order, and it goes first.
struct DashboardServer::Impl {
    std::unique_ptr<records::RecordStore> store;
    std::optional<std::string> token;
    std::function<long long()> now;
    std::mutex storeLock;  // the store serves one request at a time
    httplib::Server server;

    // Handled ends the request with the response as set here; Unhandled passes it on to the
    // routes. The size and method checks come before the token check, so a request they refuse
    // never has its token compared. When no token is set, that last check is skipped.
    Handled screen(const httplib::Request& request, httplib::Response& response)
    {
        if (carriesBody(request)) {
            refuse(response, 413, "A request to the dashboard has no body.\n");
            return Handled::Handled;
        }
        if (headerBytes(request) > kMaxHeaderBytes) {
            refuse(response, 431, "Request headers too large.\n");
            return Handled::Handled;
        }
        if (request.target.size() > kMaxTargetBytes) {
            refuse(response, 414, "Request target too long.\n");
            return Handled::Handled;
        }
        if (request.method != "GET") {
            refuse(response, 405, "The dashboard only reads: GET alone is answered.\n");
            response.set_header("Allow", "GET");
            return Handled::Handled;
        }
        if (token && !admitted(request, response)) {
            refuse(response, 401, "A token is needed: open the page as /?token=TOKEN.\n");
            return Handled::Handled;
        }
        response.set_header("Content-Security-Policy", kContentPolicy);
        response.set_header("X-Content-Type-Options", "nosniff");
        response.set_header("Referrer-Policy", "no-referrer");
        response.set_header("Cache-Control", "no-store");
        return Handled::Unhandled;
    }

    // Whether the request carries the token; one that came in the address is kept as a
    // cookie, so that the page's own requests carry it from then on.
    bool admitted(const httplib::Request& request, httplib::Response& response)
    {
        const std::string query = request.has_param("token") ? request.get_param_value("token") : "";
        const auto carried =
            carriedToken(request.get_header_value("Authorization"), request.get_header_value("Cookie"), query);
        if (!carried || !tokenMatches(*carried, *token))
            return false;
        if (!query.empty())
            response.set_header("Set-Cookie", "velmar_token=" + query + "; HttpOnly; SameSite=Strict; Path=/");
        return true;
    }

    // An empty job or since parameter counts as absent; a since that is not a whole number is
    // answered with 400 before the store is touched.
    void summary(const httplib::Request& request, httplib::Response& response)
    {
        SummaryQuery query{.now = now()};
        if (request.has_param("job") && !request.get_param_value("job").empty())
            query.job = request.get_param_value("job");
        if (request.has_param("since") && !request.get_param_value("since").empty()) {
            query.since = integerOf(request.get_param_value("since"));
            if (!query.since) {
                refuse(response, 400, "since is a time in seconds since 1970.\n");
                return;
            }
        }
        nlohmann::json body;
        try {
            // Held while the whole body is built, which queries the store several times and
            // switches the current language to render texts.
            std::lock_guard lock(storeLock);
            body = summaryJson(*store, query);
        } catch (const records::RecordStoreError& error) {
            response.status = 503;
            response.set_content(nlohmann::json{{"error", error.what()}}.dump(), "application/json");
            return;
        }
        body["lang"] = pageLanguage(request.get_header_value("Accept-Language"));
        response.set_content(body.dump(), "application/json");
    }

    void routes()
    {
        server.set_payload_max_length(0);
        server.set_pre_routing_handler(
            [this](const auto& request, auto& response) { return screen(request, response); });
        // Each handler keeps a reference to its PageFile, so the entries behind pageFiles() must
        // outlive the server.
        for (const PageFile& file : pageFiles())
            server.Get(literalPattern(file.path), [&file](const httplib::Request&, httplib::Response& response) {
                response.set_content(std::string(file.content), std::string(file.contentType));
            });
        server.Get("/api/summary", [this](const auto& request, auto& response) { summary(request, response); });
    }
};

DashboardServer::DashboardServer(std::unique_ptr<records::RecordStore> store, std::optional<std::string> token,
                                 std::function<long long()> now)
    : m(std::make_unique<Impl>())
{
    m->store = std::move(store);
    m->token = std::move(token);
    // Calling an empty std::function would throw, so the wall clock takes its place.
    m->now = now ? std::move(now) : wallClock;
    m->routes();
}

DashboardServer::~DashboardServer()
{
    stop();
}

int DashboardServer::bind(const ListenAddress& address)
{
    // Both branches give the bound port, or a negative value on failure: a request for 8080 yields
    // 8080 or -1.
    const int port = address.port == 0 ? m->server.bind_to_any_port(address.host)
                                       : (m->server.bind_to_port(address.host, address.port) ? address.port : -1);
    if (port <= 0)
        throw AccessError(
            fillPlaceholders(msg::kDashboardCannotListen.view(), {address.host + ":" + std::to_string(address.port)}));
    return port;
}

void DashboardServer::run()
{
    m->server.listen_after_bind();
}

void DashboardServer::stop()
{
    m->server.stop();
}

}  // namespace velmar::dashboard
