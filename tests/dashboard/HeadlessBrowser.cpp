/*
 * Starts Chromium as a child process and exchanges JSON messages with it over two pipes. Every
 * command goes through call, which sends a numbered message and then reads until the answer with
 * that number arrives; events met on the way go to note, which keeps the errors. The pipe is read
 * only during a call, so the error list is no newer than the last command. open must come before
 * evaluate or screenshot, because it creates the page session those commands are addressed to.
 */
#include "HeadlessBrowser.h"

#include <QByteArray>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace velmar::test {

namespace {
constexpr int kAnswerTimeoutMs = 60'000;  // a browser that says nothing for this long is stuck

void writeAll(int fd, const std::string& bytes)
{
    // write may accept only part of the bytes, so the loop goes on from the first unsent one.
    for (std::size_t sent = 0; sent < bytes.size();) {
        const auto n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0)
            throw std::runtime_error("the browser's pipe closed");
        sent += static_cast<std::size_t>(n);
    }
}
}  // namespace

HeadlessBrowser::HeadlessBrowser(const std::string& profileDir)
{
    int toBrowser[2];
    int fromBrowser[2];
    // O_CLOEXEC keeps the original descriptors out of the browser. It gets only the copies made
    // below as 3 and 4, because dup2 does not pass the flag on.
    if (::pipe2(toBrowser, O_CLOEXEC) != 0 || ::pipe2(fromBrowser, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for the browser");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toBrowser[0], 3);
    posix_spawn_file_actions_adddup2(&actions, fromBrowser[1], 4);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string profile = "--user-data-dir=" + profileDir;
    std::vector<std::string> arguments = {"chromium",
                                          "--headless",
                                          "--no-sandbox",
                                          "--disable-gpu",
                                          "--remote-debugging-pipe",
                                          "--no-first-run",
                                          "--no-default-browser-check",
                                          "--window-size=1400,1000",
                                          "--lang=en-US",
                                          profile,
                                          "about:blank"};
    // argv holds pointers into the strings of arguments, so that vector must stay unchanged until
    // the spawn returns. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // posix_spawnp searches PATH and returns the error number itself, with 0 for success.
    const int failed = posix_spawnp(&m_pid, "chromium", &actions, nullptr, argv.data(), environ);
    // The parent gives up its copies of the browser's ends whether or not the start succeeded. If
    // it kept the writing end of fromBrowser, read would never report the end of the stream after
    // the browser exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(toBrowser[0]);
    ::close(fromBrowser[1]);
    m_toBrowser = toBrowser[1];
    m_fromBrowser = fromBrowser[0];
    if (failed != 0)
        throw std::runtime_error("chromium cannot be started (is the chromium package installed?)");
}

HeadlessBrowser::~HeadlessBrowser()
{
    // An exception must not leave a destructor, so a browser that fails to answer is killed
    // instead. Either way, waitpid below collects the process and leaves no zombie.
    try {
        call("Browser.close");
    } catch (const std::exception&) {
        ::kill(m_pid, SIGKILL);  // the browser this object started
    }
    ::close(m_toBrowser);
    ::close(m_fromBrowser);
    ::waitpid(m_pid, nullptr, 0);
}

void HeadlessBrowser::open(const std::string& url)
{
    const std::string target = call("Target.createTarget", {{"url", "about:blank"}})["targetId"];
    // With flatten, the page's messages travel over the same pipe and are told apart by this
    // session id.
    m_session = call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}})["sessionId"];
    // Reporting is switched on before the navigation, so errors raised while the page loads are
    // seen too.
    call("Runtime.enable");
    call("Log.enable");
    call("Page.enable");
    call("Page.navigate", {{"url", url}});
}

nlohmann::json HeadlessBrowser::evaluate(const std::string& expression)
{
    // returnByValue asks for the value as JSON; without it an object would come back only as a
    // remote handle.
    const nlohmann::json answer =
        call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
    if (answer.contains("exceptionDetails"))
        throw std::runtime_error("the page could not evaluate: " + expression);
    // An expression that yields undefined has no value in the answer and becomes null here.
    return answer["result"].value("value", nlohmann::json());
}

bool HeadlessBrowser::waitUntil(const std::string& expression, std::chrono::milliseconds bound)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (true) {
        try {
            // Only a JSON true ends the wait. A truthy value such as 1 or a non-empty string does
            // not, so expressions should be comparisons.
            if (evaluate(expression) == true)
                return true;
        } catch (const std::runtime_error&) {
            // The page is still loading.
        }
        // The time is checked after the attempt, so the expression is evaluated at least once even
        // with a bound of zero.
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string HeadlessBrowser::screenshot()
{
    const std::string data = call("Page.captureScreenshot", {{"format", "png"}})["data"];
    // The image arrives as base64 text, since JSON cannot carry raw bytes.
    return QByteArray::fromBase64(QByteArray::fromStdString(data)).toStdString();
}

nlohmann::json HeadlessBrowser::call(const std::string& method, nlohmann::json params)
{
    const int id = m_nextId++;
    nlohmann::json message{{"id", id}, {"method", method}, {"params", std::move(params)}};
    // Target and Browser commands address the browser as a whole; all others need the session id
    // to reach the page.
    if (!m_session.empty() && !method.starts_with("Target.") && !method.starts_with("Browser."))
        message["sessionId"] = m_session;
    // A zero byte ends each message on the pipe, in both directions.
    writeAll(m_toBrowser, message.dump() + '\0');
    while (true) {
        nlohmann::json answer = receive();
        // Messages without an id are events, not answers.
        if (!answer.contains("id")) {
            note(answer);
            continue;
        }
        // An answer with another number belongs to an earlier call that gave up waiting, so it is
        // dropped.
        if (answer["id"] != id)
            continue;
        if (answer.contains("error"))
            throw std::runtime_error(method + ": " + answer["error"].dump());
        return answer["result"];
    }
}

nlohmann::json HeadlessBrowser::receive()
{
    while (true) {
        // One read may bring several messages or only part of one. Complete ones are served from
        // m_pending first, and the rest waits there for the next read.
        if (const auto end = m_pending.find('\0'); end != std::string::npos) {
            nlohmann::json message = nlohmann::json::parse(m_pending.substr(0, end));
            m_pending.erase(0, end + 1);
            return message;
        }
        pollfd ready{.fd = m_fromBrowser, .events = POLLIN, .revents = 0};
        // The limit applies to each wait for more bytes, not to the whole call, so a browser that
        // keeps sending events can hold a call for longer.
        if (::poll(&ready, 1, kAnswerTimeoutMs) <= 0)
            throw std::runtime_error("the browser does not answer");
        char buffer[65536];
        const auto n = ::read(m_fromBrowser, buffer, sizeof buffer);
        if (n <= 0)
            throw std::runtime_error("the browser ended");
        m_pending.append(buffer, static_cast<std::size_t>(n));
    }
}

void HeadlessBrowser::note(const nlohmann::json& event)
{
    const std::string method = event.value("method", "");
    // An event without params is treated as having an empty object. The reference keeps the
    // resulting temporary alive until the end of the function.
    const nlohmann::json& params = event.contains("params") ? event["params"] : nlohmann::json::object();
    if (method == "Runtime.consoleAPICalled" &&
        (params.value("type", "") == "error" || params.value("type", "") == "assert"))
        m_errors.push_back("console: " + params["args"].dump());
    else if (method == "Runtime.exceptionThrown")
        m_errors.push_back("exception: " + params["exceptionDetails"].dump());
    else if (method == "Log.entryAdded" && params["entry"].value("level", "") == "error")
        m_errors.push_back("log: " + params["entry"].value("text", ""));
}

}  // namespace velmar::test
