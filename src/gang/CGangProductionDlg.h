// The gang dialog's production settings ("生产设置"): whether each chip is recorded and given
// its own serial number, the job, the series' start and step, the master key file, the record
// database and the station; the jobs defined in the database are offered. OK stores them in
// the settings.
#pragma once

#include "gang/GangProduction.h"

#include <QDialog>

#include <memory>

namespace Ui {
class CGangProductionDlg;
}

class CGangProductionDlg : public QDialog {
    Q_OBJECT
public:
    // Shows the stored settings.
    explicit CGangProductionDlg(QWidget* parent = nullptr);
    ~CGangProductionDlg() override;

    // OK: the controls into the fields, and the fields into the settings.
    void accept() override;

    // Texts are taken without their surrounding blanks.
    void controlsToFields();
    void fieldsToControls();

    // Bound fields: the settings as stored (the reader is not shown; it is the program's).
    velmar::GangProductionOptions m_options;

private:
    // The jobs defined in the stored database, offered beside the job's edit: choosing one
    // puts its name there.
    void offerDefinedJobs();

    std::unique_ptr<Ui::CGangProductionDlg> m_ui;
};
