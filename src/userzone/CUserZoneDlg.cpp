#include "userzone/CUserZoneDlg.h"

#include "ui_CUserZoneDlg.h"

#include "common/FieldExchange.h"
#include "userzone/FuseProcedures.h"
#include "userzone/UserZoneTransfer.h"

using namespace velmar;

CUserZoneDlg::CUserZoneDlg(ReaderDriver& driver, Operator* op, QWidget* parent)
    : ReaderDialog(driver, op, parent), m_ui(std::make_unique<Ui::CUserZoneDlg>())
{
    m_ui->setupUi(this);
    fieldsToControls();

    connect(m_ui->zoneCombo, &QComboBox::activated, this, &CUserZoneDlg::onZoneChosen);
    connect(m_ui->readDataButton, &QPushButton::clicked, this, &CUserZoneDlg::onReadData);
    connect(m_ui->writeDataButton, &QPushButton::clicked, this, &CUserZoneDlg::onWriteData);
    connect(m_ui->readFuseButton, &QPushButton::clicked, this, &CUserZoneDlg::onReadFuse);
    connect(m_ui->writeFuseButton, &QPushButton::clicked, this, &CUserZoneDlg::onWriteFuse);
    connect(m_ui->secRadio, &QRadioButton::clicked, this, &CUserZoneDlg::onSecRadio);
    connect(m_ui->fabRadio, &QRadioButton::clicked, this, [this] { onFuseRadio(kFabFuseCode); });
    connect(m_ui->cmaRadio, &QRadioButton::clicked, this, [this] { onFuseRadio(kCmaFuseCode); });
    connect(m_ui->perRadio, &QRadioButton::clicked, this, [this] { onFuseRadio(kPerFuseCode); });
    connect(m_ui->clearButton, &QPushButton::clicked, this, &CUserZoneDlg::onClear);
    connect(m_ui->exitButton, &QPushButton::clicked, this, &CUserZoneDlg::accept);
}

CUserZoneDlg::~CUserZoneDlg() = default;

bool CUserZoneDlg::controlsToFields()
{
    ControlsToFields exchange(m_op);
    exchange.choice(m_ui->zoneCombo, m_zoneChoice)
        .integer(m_ui->addressEdit, m_address)
        .integer(m_ui->lengthEdit, m_length)
        .text(m_ui->readDataEdit, m_readData)
        .text(m_ui->writeDataEdit, m_writeData)
        .text(m_ui->fuseCodeEdit, m_fuseCode);
    return exchange.accepted();
}

void CUserZoneDlg::fieldsToControls()
{
    showChoice(m_ui->zoneCombo, m_zoneChoice);
    showInteger(m_ui->addressEdit, m_address);
    showInteger(m_ui->lengthEdit, m_length);
    showField(m_ui->readDataEdit, m_readData);
    showField(m_ui->writeDataEdit, m_writeData);
    showField(m_ui->fuseCodeEdit, m_fuseCode);
}

void CUserZoneDlg::accept()
{
    if (controlsToFields())
        QDialog::accept();
}

void CUserZoneDlg::onZoneChosen(int index)
{
    // The zone box keeps showing the zone chosen last, also after a later fields-to-controls.
    m_zoneChoice = index;
    selectUserZone(m_driver, m_op, m_ui->zoneCombo->itemText(index).toInt(nullptr, 16));
}

void CUserZoneDlg::onReadData()
{
    controlsToFields();
    m_readData = readUserZoneText(m_driver, m_op, m_address, m_length, 0).value_or(std::string());
    fieldsToControls();
}

void CUserZoneDlg::onWriteData()
{
    // A refused address or length leaves an older value in its field: nothing is written
    // where the operator did not ask, and the typing stays for the next try.
    if (!controlsToFields())
        return;
    smallWriteUserZoneText(m_driver, m_op, m_address, m_length, m_writeData);
    fieldsToControls();
}

void CUserZoneDlg::onReadFuse()
{
    // A failed read leaves the field empty rather than showing a byte nobody read.
    m_fuseCode = readFuseText(m_driver, m_op).value_or(std::string());
    fieldsToControls();
}

void CUserZoneDlg::onWriteFuse()
{
    // Blowing a fuse cannot be undone: after a refused control the fuse code field may still
    // hold an older code than the box shows, so nothing is blown and the typing stays.
    if (!controlsToFields())
        return;
    blowFuseAfterQuestion(m_driver, m_op, m_fuseCode);
    fieldsToControls();
}

void CUserZoneDlg::onFuseRadio(const char* code)
{
    controlsToFields();
    m_fuseCode = code;
    fieldsToControls();
}

void CUserZoneDlg::onSecRadio()
{
    // SEC has no code: the code of another fuse must not stay behind for "写熔丝".
    controlsToFields();
    m_fuseCode.clear();
    fieldsToControls();
    showSecFuseNotice(m_op);
}

void CUserZoneDlg::onClear()
{
    m_readData.clear();
    m_writeData.clear();
    m_fuseCode.clear();
    fieldsToControls();
}
