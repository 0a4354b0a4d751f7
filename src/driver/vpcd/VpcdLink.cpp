/*
 * Connects to vpcd and answers its requests one at a time until the link breaks or a stop signal
 * comes. serveCard reads a length and then a payload through readExactly, hands the payload to the
 * card and returns what the card answers through writeFrame. The StopSignal has to exist before
 * serving starts, because its descriptor is polled beside the socket. The caller owns the
 * connected socket and closes it after serveCard returns.
 */
#include "driver/vpcd/VpcdLink.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velmar::vpcd {

namespace {
enum class ReadResult { Ok, Closed, Stopped };

sigset_t stopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    return signals;
}

// vpcd sends a frame's length and its payload in two writes without TCP_NODELAY, so its
// payload waits for our acknowledgement of the length: acknowledge at once rather than
// after the delayed-ACK timer, which would add about 40 ms to every command. The option
// does not stay set, so it is set again before each read; on other sockets it does nothing.
void acknowledgeAtOnce(int socket)
{
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

// Reads exactly size bytes, giving up when vpcd closes the connection or a stop comes.
ReadResult readExactly(int socket, const StopSignal& stop, std::uint8_t* buffer, std::size_t size)
{
    // A size of 0, from a frame without payload, skips the loop and is Ok at once.
    std::size_t done = 0;
    while (done < size) {
        acknowledgeAtOnce(socket);
        pollfd fds[2] = {{socket, POLLIN, 0}, {stop.fd(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return ReadResult::Closed;
        }
        // Looked at before the socket, so a stop wins even when bytes are waiting. An error or
        // hang-up on the socket also wakes poll and is left for recv to report.
        if (fds[1].revents & POLLIN)
            return ReadResult::Stopped;
        const ssize_t got = ::recv(socket, buffer + done, size - done, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return ReadResult::Closed;
        acknowledgeAtOnce(socket);
        done += static_cast<std::size_t>(got);
    }
    return ReadResult::Ok;
}

bool writeAll(int socket, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a send to a closed connection into an error return; SIGPIPE would end
        // the process.
        const ssize_t sent = ::send(socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

bool writeFrame(int socket, const std::vector<std::uint8_t>& payload)
{
    // Length and payload share one buffer: the status 90 00 goes out as 00 02 90 00.
    std::vector<std::uint8_t> frame{static_cast<std::uint8_t>(payload.size() >> 8),
                                    static_cast<std::uint8_t>(payload.size())};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return writeAll(socket, frame);
}
}  // namespace

StopSignal::StopSignal()
{
    // Blocked before the descriptor is made: an unblocked SIGTERM would take its default action
    // and end the process.
    const sigset_t signals = stopSignals();
    ::sigprocmask(SIG_BLOCK, &signals, nullptr);
    m_fd = ::signalfd(-1, &signals, SFD_CLOEXEC);
}

StopSignal::~StopSignal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The signal is not read off the descriptor, so it stays readable and a later wait or readExactly
// sees the same stop again.
bool StopSignal::wait(int milliseconds) const
{
    pollfd fd{m_fd, POLLIN, 0};
    return ::poll(&fd, 1, milliseconds) > 0 && (fd.revents & POLLIN);
}

int connectToVpcd(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // close may overwrite errno, which the caller reports.
        const int cause = errno;
        ::close(socket);
        errno = cause;
        return -1;
    }
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return socket;
}

LinkEnd serveCard(int socket, const StopSignal& stop, VirtualCard& card,
                  const std::function<void(const std::string&)>& log)
{
    while (true) {
        std::uint8_t header[2];
        ReadResult result = readExactly(socket, stop, header, sizeof header);
        if (result == ReadResult::Ok) {
            // A header of 01 02 gives 1 * 256 + 2 = 258 bytes; two bytes cannot ask for more than
            // 65535.
            std::vector<std::uint8_t> payload(static_cast<std::size_t>(header[0] << 8 | header[1]));
            result = readExactly(socket, stop, payload.data(), payload.size());
            if (result == ReadResult::Ok) {
                const auto answer = card.answer(payload);
                if (const std::string warning = card.takeWarning(); !warning.empty())
                    log(warning);
                if (answer && !writeFrame(socket, *answer))
                    result = ReadResult::Closed;
            }
        }
        if (result == ReadResult::Stopped)
            return LinkEnd::Stopped;
        if (result == ReadResult::Closed) {
            // The next connection then starts with an unpowered chip, which refuses commands until
            // vpcd powers it on or resets it.
            card.connectionLost();
            return LinkEnd::Lost;
        }
    }
}

}  // namespace velmar::vpcd
