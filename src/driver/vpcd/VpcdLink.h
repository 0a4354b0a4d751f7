// The connection to vsmartcard's vpcd reader driver: TCP on the loopback interface, each
// frame a two-byte big-endian length and its payload.
#pragma once

#include "driver/vpcd/VirtualCard.h"

#include <functional>
#include <string>

namespace velmar::vpcd {

// SIGTERM and SIGINT, delivered as a readable descriptor instead of interrupting calls.
class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    int fd() const { return m_fd; }
    // Waits up to the time given; true when a stop signal came.
    bool wait(int milliseconds) const;

private:
    int m_fd = -1;
};

// A socket connected to vpcd on 127.0.0.1:port, or -1 with errno set.
int connectToVpcd(int port);

enum class LinkEnd { Stopped, Lost };

// Serves the card on a connected socket until vpcd closes it or a stop signal comes.
// log receives what the person who started the card should know.
LinkEnd serveCard(int socket, const StopSignal& stop, VirtualCard& card,
                  const std::function<void(const std::string&)>& log);

}  // namespace velmar::vpcd
