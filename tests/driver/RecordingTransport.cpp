/*
 * Logs a command as text, then lets the tamper hook alter a copy, so the log keeps what the caller
 * sent while an inner transport receives the altered command.
 */
#include "RecordingTransport.h"

#include "common/HexText.h"

namespace velmar::test {

std::string commandText(const Apdu& command)
{
    const std::uint8_t header[4] = {command.ins, command.p1, command.p2, command.p3};
    std::string text;
    for (std::uint8_t byte : header) {
        if (!text.empty())
            text += ' ';
        text += toHex(std::span<const std::uint8_t>(&byte, 1));
    }
    if (!command.data.empty())
        text += ' ' + toHex(command.data);
    return text;
}

int RecordingTransport::transmit(const Apdu& command, CardAnswer& answer)
{
    commands.push_back(commandText(command));
    Apdu carried = command;
    if (tamper)
        tamper(carried);
    if (m_inner)
        return m_inner->transmit(carried, answer);
    answer = CardAnswer{};
    const bool read = command.ins == 0xB2 || command.ins == 0xB6;
    // Reads the untampered command; P3 of 0 counts as 256, so b6 00 07 00 gets 256 bytes.
    if (read)
        answer.data.assign(command.p3 == 0 ? 256 : command.p3, 0x00);
    answer.sw = 0x9000;
    return 0;
}

}  // namespace velmar::test
