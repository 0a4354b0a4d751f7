// The simulated card transport: a four-seat reader whose seats hold emulated chips, each
// kept in a file of the state folder so that a programmed chip stays programmed.
#pragma once

#include "driver/CardTransport.h"
#include "driver/sim/SeatStateFile.h"

#include <array>
#include <string>

namespace velmar::sim {

inline constexpr int kSeatCount = 4;

class SimulatedTransport : public CardTransport {
public:
    explicit SimulatedTransport(std::string stateFolder);

    int open() override;
    int close() override;
    int readerPresent() override;
    int selectSeat(int seat) override;
    int powerOn(std::vector<std::uint8_t>& answerToReset) override;
    int powerOff() override;
    int transmit(const Apdu& command, CardAnswer& answer) override;

    const std::string& stateFolder() const { return m_folder; }
    // The file that keeps a seat (1 to 4).
    std::string seatFile(int seat) const;

    // Loads every seat from the state folder, creating it with fresh AT88SC0104 chips when
    // it is new. False with the cause in *error when the folder cannot be used.
    bool load(std::string* error);
    // Saves one seat atomically.
    bool save(int seat, std::string* error);

    SeatState& seat(int seat) { return m_seats[static_cast<std::size_t>(seat - 1)]; }

private:
    std::string m_folder;
    std::array<SeatState, kSeatCount> m_seats;
    bool m_open = false;
    bool m_powered = false;
    int m_selectedSeat = 1;
};

// $XDG_STATE_HOME/velmarreader/sim, or ~/.local/state/velmarreader/sim.
std::string defaultStateFolder();

}  // namespace velmar::sim
