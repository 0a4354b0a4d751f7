#include "userzone/CUserZoneDlg.h"

#include "ui_CUserZoneDlg.h"

#include "common/ControlIds.h"
#include "common/FieldExchange.h"
#include "common/Messages.h"
#include "userzone/FuseProcedures.h"
#include "userzone/UserZoneControls.h"
#include "userzone/UserZoneTransfer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace velmar;
using namespace velmar::userzone;

CUserZoneDlg::CUserZoneDlg(ReaderDriver& driver, Operator* op, QWidget* parent)
    : ReaderDialog(driver, op, parent), m_ui(std::make_unique<Ui::CUserZoneDlg>())
{
    m_ui->setupUi(this);
    fieldsToControls();

    connect(findControl<QComboBox>(this, kZone), &QComboBox::activated, this, &CUserZoneDlg::onZoneChosen);
    connect(findControl<QPushButton>(this, kRead), &QPushButton::clicked, this, &CUserZoneDlg::onReadData);
    connect(findControl<QPushButton>(this, kWrite), &QPushButton::clicked, this, &CUserZoneDlg::onWriteData);
    connect(findControl<QPushButton>(this, kReadFuse), &QPushButton::clicked, this, &CUserZoneDlg::onReadFuse);
    connect(findControl<QPushButton>(this, kWriteFuse), &QPushButton::clicked, this, &CUserZoneDlg::onWriteFuse);
    connect(findControl<QRadioButton>(this, kSec), &QRadioButton::clicked, this, &CUserZoneDlg::onSecRadio);
    connect(findControl<QRadioButton>(this, kFab), &QRadioButton::clicked, this, [this] { onFuseRadio(kFabFuseCode); });
    connect(findControl<QRadioButton>(this, kCma), &QRadioButton::clicked, this, [this] { onFuseRadio(kCmaFuseCode); });
    connect(findControl<QRadioButton>(this, kPer), &QRadioButton::clicked, this, [this] { onFuseRadio(kPerFuseCode); });
    connect(findControl<QPushButton>(this, kClear), &QPushButton::clicked, this, &CUserZoneDlg::onClear);
    connect(findControl<QPushButton>(this, kExit), &QPushButton::clicked, this, &CUserZoneDlg::accept);
}

CUserZoneDlg::~CUserZoneDlg() = default;

bool CUserZoneDlg::controlsToFields()
{
    ControlsToFields exchange(m_op);
    exchange.choice(findControl<QComboBox>(this, kZone), m_zoneChoice)
        .integer(findControl<QLineEdit>(this, kAddress), m_address)
        .integer(findControl<QLineEdit>(this, kLength), m_length)
        .text(findControl<QPlainTextEdit>(this, kReadData), m_readData)
        .text(findControl<QPlainTextEdit>(this, kWriteData), m_writeData)
        .text(findControl<QLineEdit>(this, kFuseCode), m_fuseCode);
    return exchange.accepted();
}

void CUserZoneDlg::fieldsToControls()
{
    showChoice(findControl<QComboBox>(this, kZone), m_zoneChoice);
    showInteger(findControl<QLineEdit>(this, kAddress), m_address);
    showInteger(findControl<QLineEdit>(this, kLength), m_length);
    showField(findControl<QPlainTextEdit>(this, kReadData), m_readData);
    showField(findControl<QPlainTextEdit>(this, kWriteData), m_writeData);
    showField(findControl<QLineEdit>(this, kFuseCode), m_fuseCode);
}

void CUserZoneDlg::accept()
{
    if (controlsToFields() && mayDiscardWriteData())
        QDialog::accept();
}

void CUserZoneDlg::reject()
{
    if (mayDiscardWriteData())
        QDialog::reject();
}

bool CUserZoneDlg::mayDiscardWriteData()
{
    const std::string typed = m_ui->writeDataEdit->toPlainText().toStdString();
    return typed.empty() || typed == m_writtenData || m_op.confirm(msg::kDiscardWriteDataQuestion);
}

void CUserZoneDlg::onZoneChosen(int index)
{
    // The zone box keeps showing the zone chosen last, also after a later fields-to-controls.
    m_zoneChoice = index;
    selectUserZone(m_driver, m_op, findControl<QComboBox>(this, kZone)->itemText(index).toInt(nullptr, 16));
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
    if (smallWriteUserZoneText(m_driver, m_op, m_address, m_length, m_writeData))
        m_writtenData = m_writeData;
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
