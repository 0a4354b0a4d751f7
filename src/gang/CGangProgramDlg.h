// Dialog 141 "一烧四": loads a burn file into the gang burn fields and programs up to four
// chips from them, one seat after another, with a single button.
#pragma once

#include "common/ReaderDialog.h"
#include "gang/GangRun.h"

#include <array>
#include <memory>

namespace velmar {
class GangProduction;
}
#include <string>

namespace Ui {
class CGangProgramDlg;
}

class CGangProgramDlg : public velmar::ReaderDialog {
    Q_OBJECT
public:
    // Loads into fields and programs from them; they outlive the dialog.
    CGangProgramDlg(velmar::ReaderDriver& driver, velmar::GangBurnFields& fields, velmar::Operator* op = nullptr,
                    QWidget* parent = nullptr);
    ~CGangProgramDlg() override;

    // Button 1066: choose a burn file (a cancel keeps the earlier one) and load it.
    void OnSelectBurnFile();
    // Button 1065: the run over every chosen seat.
    void OnStartBurn();
    // Button 1195: the production settings (serial numbers, key file, records).
    void OnProductionSettings();

    void controlsToFields();
    void fieldsToControls();

    // Bound fields.
    std::string m_strBurnFilePath;
    std::string m_strAdminPassword;
    std::array<bool, velmar::chip::kSeatCount> m_bSeat{};  // seat n at chip::seatIndex(n)
    bool m_bAllSeats = false;
    bool m_bUserZoneToo = false;
    bool m_bBlowFuses = false;

private:
    void followRun(velmar::GangRunRequest& request);
    // Marks the seat in progress; 0 marks none.
    void markActiveSeat(int seat);
    void clearSeatResults();
    void showSeatResult(const velmar::GangSeatResult& result);
    void showSeatResults(const velmar::GangRunReport& report);
    // Grows the dialog downwards until every wrapped result line is whole.
    void fitResultLines();

    std::unique_ptr<Ui::CGangProgramDlg> m_ui;
    velmar::GangBurnFields& m_fields;
    // The run's production, while a run with production on is shown: it numbers the seats.
    const velmar::GangProduction* m_production = nullptr;
};
