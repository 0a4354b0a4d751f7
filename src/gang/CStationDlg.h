// The production station in the window program, a face of the station engine
// (station/StationEngine.h) as velmar station is: every seat works on its own thread with
// its own driver, starting as soon as a chip is seated. Four large tiles show each seat (not
// started, waiting, blue with the progress, green passed with the chip's number, red failed
// with the reason, taken out before it was finished, stopped); under each its passed,
// failed and yield; lines show the job with its serial numbers, a seat that keeps failing,
// and the totals. A result stays on its tile until its chip is taken out, with a sound and
// a failed tile's flash. Start/Stop run it; the options are locked while it runs. Closing
// while it runs asks first, then stops it, waits for the chips in progress and tells their
// results.
#pragma once

#include "common/ReaderDialog.h"
#include "driver/ChipFacts.h"
#include "gang/GangBurnFields.h"
#include "gang/StationJob.h"
#include "gang/StationSounds.h"
#include "station/StationBoard.h"

#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

class QCheckBox;
class QLineEdit;

namespace Ui {
class CStationDlg;
}

namespace velmar {

namespace station {
class StationEngine;
struct SeatOutcome;
}  // namespace station
namespace production {
class ProductionJob;
}

class SeatTile;

class CStationDlg : public ReaderDialog {
    Q_OBJECT
public:
    // What the window as a whole shows: before the first Start, running, stopping (the chips
    // in progress finish), stopped.
    enum class Phase { NotStarted, Running, Stopping, Stopped };

    // Programs from fields (the gang dialog's burn file), which outlive the dialog.
    CStationDlg(ReaderDriver& driver, GangBurnFields& fields, Operator* op = nullptr, QWidget* parent = nullptr);
    ~CStationDlg() override;

    void OnChooseFile();
    // Starts every seat; false (after telling the operator why) when it cannot start.
    bool OnStart();
    // No new chips; the chips in progress are finished.
    void OnStop();
    bool running() const { return m_engine != nullptr; }
    Phase phase() const;
    // Runs this job only, as operator mode does: the job's options replace the production
    // settings, user zones and fuses are the job's and cannot be changed, Start opens the
    // reader's port when it is closed, and nothing the operator does is saved as a setting.
    void fixJob(const StationJobOptions& job);
    bool jobFixed() const { return m_fixedJob.has_value(); }
    // Plays the station's sounds through sounds (which outlives the dialog) instead of Qt's.
    void useSounds(StationSounds& sounds) { m_sounds = &sounds; }

    QLineEdit* secureCodeEdit() const;
    QCheckBox* userZonesBox() const;
    QCheckBox* blowFusesBox() const;
    QCheckBox* programSeatedBox() const;

    // Closing (Esc, the window's close button) while the station runs asks first; on Yes it
    // stops the station, waits for the chips in progress and tells their results.
    void reject() override;

private:
    // The job's serial numbers as the seats take them, from the seats' threads.
    struct SerialWatch {
        std::mutex lock;
        std::uint64_t step = 1;
        std::optional<std::uint64_t> last;
        std::optional<std::uint64_t> next;
    };

    void buildSeatTiles();
    void showRunning(bool running);
    void showTile(int seat, const station::StationBoard::SeatView& view);
    void showBoard();
    void showCounts(const station::StationTotals& totals);
    void showJob();
    // Sounds and flashes for the chips done since the board was last shown.
    void announceResults(const station::StationTotals& totals);
    void beginSerials(const production::ProductionJob& opened);
    // On a seat's thread: the serial number its chip took.
    void noteSerial(const station::SeatOutcome& outcome);
    // Ends the run once every seat's thread has returned.
    void finishRun();
    // Stops the station and waits for the chips in progress, the window kept alive.
    void stopAndWait();
    // The production options of this run: the fixed job's, else the production settings'.
    GangProductionOptions productionOptions() const;
    // In operator mode no menu opens the port: Start does. False after telling the operator.
    bool openPortForFixedJob(station::StationEngine& engine);

    GangBurnFields& m_fields;
    std::optional<StationJobOptions> m_fixedJob;
    std::array<SeatTile*, chip::kSeatCount> m_tiles{};
    std::array<station::StationBoard::SeatView, chip::kSeatCount> m_views{};
    station::StationTotals m_shown;
    bool m_started = false;
    bool m_closing = false;
    std::unique_ptr<StationSounds> m_qtSounds;
    StationSounds* m_sounds = nullptr;
    QString m_jobName;
    SerialWatch m_serials;  // before the engine, whose seats write to it
    // The seats' threads never talk to people: every result shows on the board.
    std::unique_ptr<Operator> m_quiet;
    std::unique_ptr<station::StationEngine> m_engine;
    QTimer m_refresh;
    std::unique_ptr<Ui::CStationDlg> m_ui;
};

}  // namespace velmar
