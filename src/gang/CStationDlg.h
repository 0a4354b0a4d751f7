// The production station in the window program, a face of the station engine
// (station/StationEngine.h) as velmar station is: every seat works on its own thread with
// its own driver, starting as soon as a chip is seated. Four large tiles show each seat (grey waiting, blue with the
// progress, green passed with the chip's number, red failed with the reason), a line shows the totals, and Start/Stop
// run it. Stop takes no new chips and lets the chips in progress finish; closing the dialog stops the station and waits
// for them.
#pragma once

#include "common/ReaderDialog.h"
#include "driver/ChipFacts.h"
#include "gang/GangBurnFields.h"
#include "station/StationBoard.h"

#include <QTimer>

#include <memory>

class QCheckBox;
class QLineEdit;

namespace Ui {
class CStationDlg;
}

namespace velmar {

namespace station {
class StationEngine;
}

class CStationDlg : public ReaderDialog {
    Q_OBJECT
public:
    // Programs from fields (the gang dialog's burn file), which outlive the dialog.
    CStationDlg(ReaderDriver& driver, GangBurnFields& fields, Operator* op = nullptr, QWidget* parent = nullptr);
    ~CStationDlg() override;

    void OnChooseFile();
    // Starts every seat; false (after telling the operator why) when it cannot start.
    bool OnStart();
    // No new chips; the chips in progress are finished.
    void OnStop();
    bool running() const { return m_engine != nullptr; }

    QLineEdit* secureCodeEdit() const;
    QCheckBox* userZonesBox() const;
    QCheckBox* blowFusesBox() const;
    QCheckBox* programSeatedBox() const;

    // Closing (Esc, the window's close button): stops the station and waits for the seats.
    void reject() override;

private:
    void buildSeatTiles();
    void showRunning(bool running);
    void showTile(int seat, const station::StationBoard::SeatView& view);
    void showBoard();
    // Ends the run once every seat's thread has returned.
    void finishRun();

    GangBurnFields& m_fields;
    // The seats' threads never talk to people: every result shows on the board.
    std::unique_ptr<Operator> m_quiet;
    std::unique_ptr<station::StationEngine> m_engine;
    QTimer m_refresh;
    std::unique_ptr<Ui::CStationDlg> m_ui;
};

}  // namespace velmar
