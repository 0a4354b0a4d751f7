// The gang dialog's production settings ("生产设置"): whether each chip is recorded and given
// its own serial number, the job, the series' start and step, the master key file, the record
// database and the station. OK stores them in the settings.
#pragma once

#include "gang/GangProduction.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

class CGangProductionDlg : public QDialog {
    Q_OBJECT
public:
    explicit CGangProductionDlg(QWidget* parent = nullptr);

    void accept() override;

private:
    QCheckBox* m_enabled;
    QLineEdit* m_job;
    QLineEdit* m_serialStart;
    QSpinBox* m_serialStep;
    QLineEdit* m_keyFile;
    QLineEdit* m_records;
    QLineEdit* m_station;
};
