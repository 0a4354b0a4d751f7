#include "gang/CGangProductionDlg.h"

#include "gang/GangProductionSettings.h"
#include "production/SerialNumber.h"
#include "records/RecordMessages.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <string_view>

using namespace velmar;

namespace {
QString qs(std::string_view text)
{
    return QString::fromUtf8(text);
}

QLineEdit* lineEdit(const std::string& text, QWidget* parent)
{
    auto* edit = new QLineEdit(QString::fromStdString(text), parent);
    edit->setMinimumWidth(320);
    return edit;
}
}  // namespace

CGangProductionDlg::CGangProductionDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(qs(msg::kGangProductionTitle));
    const GangProductionOptions options = loadGangProductionOptions();
    m_enabled = new QCheckBox(qs(msg::kGangProductionEnabled), this);
    m_enabled->setChecked(options.enabled);
    m_job = lineEdit(options.job, this);
    m_serialStart = lineEdit(options.serialStart, this);
    m_serialStart->setMaxLength(2 * production::kSerialBytes);
    m_serialStep = new QSpinBox(this);
    m_serialStep->setRange(1, production::kMaxSerialStep);
    m_serialStep->setValue(options.serialStep);
    m_keyFile = lineEdit(options.keyFile, this);
    m_records = lineEdit(options.records, this);
    m_station = lineEdit(options.station, this);

    auto* form = new QFormLayout(this);
    form->addRow(m_enabled);
    form->addRow(qs(msg::kGangProductionJob), m_job);
    form->addRow(qs(msg::kGangProductionSerialStart), m_serialStart);
    form->addRow(qs(msg::kGangProductionSerialStep), m_serialStep);
    form->addRow(qs(msg::kGangProductionKeyFile), m_keyFile);
    form->addRow(qs(msg::kGangProductionRecords), m_records);
    form->addRow(qs(msg::kGangProductionStation), m_station);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void CGangProductionDlg::accept()
{
    GangProductionOptions options;
    options.enabled = m_enabled->isChecked();
    options.job = m_job->text().trimmed().toStdString();
    options.serialStart = m_serialStart->text().trimmed().toStdString();
    options.serialStep = m_serialStep->value();
    options.keyFile = m_keyFile->text().trimmed().toStdString();
    options.records = m_records->text().trimmed().toStdString();
    options.station = m_station->text().trimmed().toStdString();
    saveGangProductionOptions(options);
    QDialog::accept();
}
