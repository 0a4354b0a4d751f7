// A card transport for tests that logs every command it carries and passes it on to an
// inner transport, or, without one, answers every command 90 00 (reads with P3 zero bytes).
#pragma once

#include "driver/CardTransport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmar::test {

class RecordingTransport : public CardTransport {
public:
    explicit RecordingTransport(std::unique_ptr<CardTransport> inner = nullptr) : m_inner(std::move(inner)) {}

    // Every command carried, as "b6 00 07 01" or "b4 00 18 01 ef" (data as one hex run).
    std::vector<std::string> commands;
    // When set, may change a command before it is carried (after it was logged).
    std::function<void(Apdu&)> tamper;

    int open() override { return m_inner ? m_inner->open() : 0; }
    int close() override { return m_inner ? m_inner->close() : 0; }
    int readerPresent() override { return m_inner ? m_inner->readerPresent() : 0; }
    int selectSeat(int seat) override { return m_inner ? m_inner->selectSeat(seat) : 0; }
    int powerOn(std::vector<std::uint8_t>& answerToReset) override
    {
        return m_inner ? m_inner->powerOn(answerToReset) : 0;
    }
    int powerOff() override { return m_inner ? m_inner->powerOff() : 0; }
    int transmit(const Apdu& command, CardAnswer& answer) override;

private:
    std::unique_ptr<CardTransport> m_inner;
};

// The log line of a command.
std::string commandText(const Apdu& command);

}  // namespace velmar::test
