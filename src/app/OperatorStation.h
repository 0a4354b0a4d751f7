// Operator mode's window: the production station alone, for one job, over the program's
// reader. There is no main window, menu bar or toolbar behind it, and the station offers start
// and stop with the job's options fixed; closing it ends the program.
#pragma once

#include "gang/GangBurnFields.h"
#include "gang/StationJob.h"

#include <memory>

namespace velmar {

class CStationDlg;
class Operator;
class ReaderDriver;

class OperatorStation {
public:
    // op receives the station's messages; by default message boxes of its own.
    OperatorStation(std::unique_ptr<ReaderDriver> driver, const StationJobOptions& job, Operator* op = nullptr);
    ~OperatorStation();

    CStationDlg& window() { return *m_window; }
    // Shown over the whole screen, so that the tiles can be read from across the room.
    void show();

private:
    std::unique_ptr<ReaderDriver> m_driver;
    GangBurnFields m_fields;                // the burn file chosen at the station, for the program's run
    std::unique_ptr<CStationDlg> m_window;  // last, so it goes first: its seats use the reader
};

}  // namespace velmar
