#include "authdemo/CCryptoDemoDlg.h"

#include "ui_CCryptoDemoDlg.h"

#include "authdemo/CryptoDemoSteps.h"
#include "common/FieldExchange.h"
#include "common/HexText.h"
#include "common/KeystrokeGuard.h"
#include "userzone/UserZoneTransfer.h"

using namespace velmar;
using namespace velmar::demo;

namespace {
constexpr int kPasswordWidth = 6;

template <std::size_t N>
std::string hexOf(const std::array<std::uint8_t, N>& bytes)
{
    return toHex(bytes);
}

// The value of a combo item such as "2", scanned as hex.
int itemValue(const QComboBox* combo, int index)
{
    return combo->itemText(index).toInt(nullptr, 16);
}
}  // namespace

CCryptoDemoDlg::CCryptoDemoDlg(ReaderDriver& driver, Operator* op, QWidget* parent)
    : ReaderDialog(driver, op, parent), m_ui(std::make_unique<Ui::CCryptoDemoDlg>()), m_settings(loadDemoSettings())
{
    m_ui->setupUi(this);
    KeystrokeGuard::attach(m_ui->passwordEdit, kPasswordWidth);
    fieldsToControls();
    connectButtons();
}

CCryptoDemoDlg::~CCryptoDemoDlg() = default;

void CCryptoDemoDlg::connectButtons()
{
    connect(m_ui->passwordSetCombo, &QComboBox::activated, this, &CCryptoDemoDlg::onPasswordSetChosen);
    connect(m_ui->verifyPasswordButton, &QPushButton::clicked, this, &CCryptoDemoDlg::onVerifyPassword);
    connect(m_ui->authSetCombo, &QComboBox::activated, this, &CCryptoDemoDlg::onAuthenticationSetChosen);
    connect(m_ui->readConfigButton, &QPushButton::clicked, this, &CCryptoDemoDlg::onReadConfiguration);
    connect(m_ui->computeGcButton, &QPushButton::clicked, this, &CCryptoDemoDlg::onComputeGc);
    connect(m_ui->initAuthButton, &QPushButton::clicked, this, &CCryptoDemoDlg::onInitAuthentication);
    connect(m_ui->authenticateButton, &QPushButton::clicked, this, &CCryptoDemoDlg::onAuthenticate);
    connect(m_ui->initEncryptedButton, &QPushButton::clicked, this, &CCryptoDemoDlg::onInitEncryptedAuthentication);
    connect(m_ui->encryptedAuthButton, &QPushButton::clicked, this, &CCryptoDemoDlg::onEncryptedAuthenticate);
    connect(m_ui->softResetButton, &QPushButton::clicked, this, &CCryptoDemoDlg::onSoftReset);
    connect(m_ui->readAac0Button, &QPushButton::clicked, this, &CCryptoDemoDlg::onReadAttemptsCounter);
    connect(m_ui->zoneCombo, &QComboBox::activated, this, &CCryptoDemoDlg::onZoneChosen);
    connect(m_ui->readZoneButton, &QPushButton::clicked, this, &CCryptoDemoDlg::onReadUserZone);
    connect(m_ui->writeZoneButton, &QPushButton::clicked, this, &CCryptoDemoDlg::onWriteUserZone);
    connect(m_ui->clearButton, &QPushButton::clicked, this, &CCryptoDemoDlg::onClear);
    connect(m_ui->exitButton, &QPushButton::clicked, this, &CCryptoDemoDlg::accept);
}

bool CCryptoDemoDlg::controlsToFields()
{
    ControlsToFields exchange(m_op);
    exchange.choice(m_ui->authSetCombo, m_authenticationSetChoice)
        .choice(m_ui->passwordSetCombo, m_passwordSetChoice)
        .choice(m_ui->zoneCombo, m_zoneChoice)
        .text(m_ui->writeDataEdit, m_writeData)
        .text(m_ui->readDataEdit, m_readData)
        .integer(m_ui->lengthEdit, m_length)
        .integer(m_ui->addressEdit, m_address)
        .text(m_ui->passwordEdit, m_password)
        .text(m_ui->ciEdit, m_ci)
        .text(m_ui->ncEdit, m_nc)
        .text(m_ui->ksEdit, m_ks)
        .text(m_ui->gcEdit, m_gc)
        .text(m_ui->q0Edit, m_q0)
        .text(m_ui->q1Edit, m_q1)
        .text(m_ui->q2Edit, m_q2)
        .text(m_ui->q3Edit, m_q3)
        .text(m_ui->newCiEdit, m_newCi)
        .text(m_ui->newQ0Edit, m_newQ0)
        .text(m_ui->skEdit, m_sk)
        .text(m_ui->newQ1Edit, m_newQ1)
        .text(m_ui->newQ2Edit, m_newQ2)
        .text(m_ui->newQ3Edit, m_newQ3)
        .text(m_ui->aac0Edit, m_aac0);
    return exchange.accepted();
}

void CCryptoDemoDlg::fieldsToControls()
{
    showChoice(m_ui->authSetCombo, m_authenticationSetChoice);
    showChoice(m_ui->passwordSetCombo, m_passwordSetChoice);
    showChoice(m_ui->zoneCombo, m_zoneChoice);
    showField(m_ui->writeDataEdit, m_writeData);
    showField(m_ui->readDataEdit, m_readData);
    showInteger(m_ui->lengthEdit, m_length);
    showInteger(m_ui->addressEdit, m_address);
    showField(m_ui->passwordEdit, m_password);
    showField(m_ui->ciEdit, m_ci);
    showField(m_ui->ncEdit, m_nc);
    showField(m_ui->ksEdit, m_ks);
    showField(m_ui->gcEdit, m_gc);
    showField(m_ui->q0Edit, m_q0);
    showField(m_ui->q1Edit, m_q1);
    showField(m_ui->q2Edit, m_q2);
    showField(m_ui->q3Edit, m_q3);
    showField(m_ui->newCiEdit, m_newCi);
    showField(m_ui->newQ0Edit, m_newQ0);
    showField(m_ui->skEdit, m_sk);
    showField(m_ui->newQ1Edit, m_newQ1);
    showField(m_ui->newQ2Edit, m_newQ2);
    showField(m_ui->newQ3Edit, m_newQ3);
    showField(m_ui->aac0Edit, m_aac0);
}

void CCryptoDemoDlg::accept()
{
    if (controlsToFields())
        QDialog::accept();
}

void CCryptoDemoDlg::onPasswordSetChosen(int index)
{
    controlsToFields();
    m_passwordSetChoice = index;
    choosePasswordSet(demoState(), itemValue(m_ui->passwordSetCombo, index));
    m_password = m_settings.defaultPassword;
    fieldsToControls();
}

void CCryptoDemoDlg::onVerifyPassword()
{
    // A wrong password costs the chip one of its few attempts: after a refused control the
    // password field may still hold an older password than the box, so nothing is presented.
    if (!controlsToFields())
        return;
    verifyPassword(m_driver, m_op, demoState(), m_password);
    fieldsToControls();
}

void CCryptoDemoDlg::onAuthenticationSetChosen(int index)
{
    // The set box keeps showing the set chosen last, also after the fields-to-controls.
    m_authenticationSetChoice = index;
    chooseAuthenticationSet(demoState(), itemValue(m_ui->authSetCombo, index));
    fieldsToControls();
}

void CCryptoDemoDlg::onReadConfiguration()
{
    controlsToFields();
    const ConfigurationRead read = readConfiguration(m_driver, m_op, demoState());
    m_ci = read.ci ? hexOf(demoState().ci) : std::string();
    m_nc = read.nc ? hexOf(demoState().nc) : std::string();
    m_ks = toHex({&m_settings.keyByte, 1});
    fieldsToControls();
}

void CCryptoDemoDlg::onComputeGc()
{
    m_gc = computeGc(m_driver, m_op, demoState(), m_settings.keyByte) ? hexOf(demoState().gc) : std::string();
    fieldsToControls();
}

void CCryptoDemoDlg::onInitAuthentication()
{
    controlsToFields();
    m_q0 = hexOf(kHostChallenge);
    initAuthentication(m_driver, m_op, demoState());
    fieldsToControls();
}

void CCryptoDemoDlg::onAuthenticate()
{
    controlsToFields();
    const bool done = authenticate(m_driver, m_op, demoState());
    m_q1 = done ? hexOf(demoState().q1) : std::string();
    m_q2 = done ? hexOf(demoState().q2) : std::string();
    m_q3 = done ? hexOf(demoState().q3) : std::string();
    fieldsToControls();
}

void CCryptoDemoDlg::onInitEncryptedAuthentication()
{
    controlsToFields();
    // Show the bytes that go to the reader, which the Q2 and Q3 boxes may no longer show.
    m_newCi = hexOf(demoState().q2);
    m_newQ0 = hexOf(kHostChallenge);
    m_sk = hexOf(demoState().q3);
    initEncryptedAuthentication(m_driver, m_op, demoState());
    fieldsToControls();
}

void CCryptoDemoDlg::onEncryptedAuthenticate()
{
    controlsToFields();
    const bool done = encryptedAuthenticate(m_driver, m_op, demoState());
    m_newQ1 = done ? hexOf(demoState().newQ1) : std::string();
    m_newQ2 = done ? hexOf(demoState().newQ2) : std::string();
    m_newQ3 = done ? hexOf(demoState().newQ3) : std::string();
    fieldsToControls();
}

void CCryptoDemoDlg::onSoftReset()
{
    softReset(m_driver, m_op);
}

void CCryptoDemoDlg::onReadAttemptsCounter()
{
    const auto counter = readAttemptsCounter(m_driver, m_op, demoState());
    m_aac0 = counter ? toHex({&*counter, 1}) : std::string();
    fieldsToControls();
}

void CCryptoDemoDlg::onZoneChosen(int index)
{
    controlsToFields();
    m_zoneChoice = index;
    selectUserZone(m_driver, m_op, itemValue(m_ui->zoneCombo, index));
    fieldsToControls();
}

void CCryptoDemoDlg::onReadUserZone()
{
    controlsToFields();
    m_readData = readUserZoneText(m_driver, m_op, m_address, m_length, 1).value_or(std::string());
    fieldsToControls();
}

void CCryptoDemoDlg::onWriteUserZone()
{
    // A refused address must not send the data to the address taken in before.
    if (!controlsToFields())
        return;
    encryptedWriteUserZoneText(m_driver, m_op, m_address, m_writeData);
    fieldsToControls();
}

void CCryptoDemoDlg::onClear()
{
    for (std::string* box : {&m_ci, &m_nc, &m_ks, &m_gc, &m_q0, &m_q1, &m_q2, &m_q3, &m_newCi, &m_newQ0, &m_sk,
                             &m_newQ1, &m_newQ2, &m_newQ3, &m_readData, &m_writeData})
        box->clear();
    m_address = 0;
    m_length = 0;
    fieldsToControls();
}
