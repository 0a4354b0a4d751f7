/*
 * Lets the user edit a copy of the stored production settings and writes it back only on OK. The
 * copy is m_options: the constructor loads it and shows it through fieldsToControls, and accept
 * refills it through controlsToFields before saving. Cancel discards the edits.
 */
#include "gang/CGangProductionDlg.h"

#include "ui_CGangProductionDlg.h"

#include "common/ControlIds.h"
#include "common/FieldExchange.h"
#include "gang/GangProductionControls.h"
#include "gang/GangProductionSettings.h"
#include "production/SerialNumber.h"
#include "records/RecordMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <string>
#include <utility>

using namespace velmar;
using namespace velmar::gang::settings;

namespace {
// Each text field and the edit that shows it.
constexpr std::pair<int, std::string GangProductionOptions::*> kTextFields[] = {
    {kJobEdit, &GangProductionOptions::job},         {kSerialStartEdit, &GangProductionOptions::serialStart},
    {kKeyFileEdit, &GangProductionOptions::keyFile}, {kRecordsEdit, &GangProductionOptions::records},
    {kStationEdit, &GangProductionOptions::station},
};
}  // namespace

CGangProductionDlg::CGangProductionDlg(QWidget* parent)
    : QDialog(parent), m_options(loadGangProductionOptions()), m_ui(std::make_unique<Ui::CGangProductionDlg>())
{
    m_ui->setupUi(this);
    // A series' limits, as the production procedures check them.
    findControl<QLineEdit>(this, kSerialStartEdit)->setMaxLength(2 * production::kSerialBytes);
    // Set before fieldsToControls: a spin box clamps its value to its range, which is 0 to 99 at
    // first, so a larger stored step would be cut.
    findControl<QSpinBox>(this, kSerialStepBox)->setRange(1, production::kMaxSerialStep);
    offerDefinedJobs();
    // accept is virtual, so this connection reaches the override below and saves.
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    fieldsToControls();
}

// Defined here, where the Ui class is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
CGangProductionDlg::~CGangProductionDlg() = default;

void CGangProductionDlg::controlsToFields()
{
    m_options.enabled = findControl<QCheckBox>(this, kEnabledBox)->isChecked();
    // Fields without a control keep the values they were loaded with. Text of blanks only becomes
    // empty.
    for (const auto& [control, field] : kTextFields)
        m_options.*field = findControl<QLineEdit>(this, control)->text().trimmed().toStdString();
    m_options.serialStep = findControl<QSpinBox>(this, kSerialStepBox)->value();
}

void CGangProductionDlg::fieldsToControls()
{
    showCheck(findControl<QCheckBox>(this, kEnabledBox), m_options.enabled);
    for (const auto& [control, field] : kTextFields)
        showField(findControl<QLineEdit>(this, control), m_options.*field);
    findControl<QSpinBox>(this, kSerialStepBox)->setValue(m_options.serialStep);
}

void CGangProductionDlg::offerDefinedJobs()
{
    auto* jobs = new QComboBox(this);
    jobs->setObjectName("definedJobsBox");
    setControlId(jobs, kDefinedJobsBox);
    jobs->addItem(QString());  // none chosen: the job's edit as it is
    // Listed once, from the options as loaded; editing the database path in the dialog does not
    // refresh the list.
    for (const std::string& name : GangProduction::definedJobs(m_options))
        jobs->addItem(QString::fromStdString(name));
    auto* label = new QLabel(QString::fromUtf8(msg::kGangProductionDefinedJobs.get()), this);
    label->setBuddy(jobs);
    m_ui->settingsForm->insertRow(2, label, jobs);
    // The box only copies a name into the edit. controlsToFields reads the edit alone, so text
    // typed after a choice wins.
    connect(jobs, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        if (!name.isEmpty())
            findControl<QLineEdit>(this, kJobEdit)->setText(name);
    });
}

void CGangProductionDlg::accept()
{
    controlsToFields();
    saveGangProductionOptions(m_options);
    QDialog::accept();
}
