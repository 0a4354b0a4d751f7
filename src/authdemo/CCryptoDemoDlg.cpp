/*
 * Runs the encryption demo's dialog. A typical slot takes the controls into the member fields,
 * calls one step with the driver and the shared demo state, fills the fields from the result and
 * writes them all back to the controls. The steps take Ci, Nc, Gc and the Q blocks from m_state,
 * so typing in those boxes changes nothing that is sent; password, address, length and write data
 * do come from the controls. The steps build on each other: configuration, Gc, initialise,
 * authenticate, then the encrypted pair.
 */
#include "authdemo/CCryptoDemoDlg.h"

#include "ui_CCryptoDemoDlg.h"

#include "authdemo/CryptoDemoControls.h"
#include "authdemo/CryptoDemoSteps.h"
#include "common/ControlIds.h"
#include "common/FieldExchange.h"
#include "common/HexText.h"
#include "common/KeystrokeGuard.h"
#include "common/Messages.h"
#include "userzone/UserZoneTransfer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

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
    // Base 16 makes an item "A" give 10. Text that does not parse gives 0, the same as an item
    // "0".
    return combo->itemText(index).toInt(nullptr, 16);
}
}  // namespace

CCryptoDemoDlg::CCryptoDemoDlg(ReaderDriver& driver, DemoState& state, Operator* op, QWidget* parent)
    : ReaderDialog(driver, op, parent), m_ui(std::make_unique<Ui::CCryptoDemoDlg>()), m_state(state),
      m_settings(loadDemoSettings())
{
    // The child widgets exist only after setupUi, so the guard, the first fill and the connections
    // have to follow it.
    m_ui->setupUi(this);
    KeystrokeGuard::attach(findControl<QLineEdit>(this, kPassword), kPasswordWidth);
    fieldsToControls();
    connectButtons();
}

// Defaulted here because the unique_ptr needs the complete Ui class to delete it, and the header
// only forward-declares that class.
CCryptoDemoDlg::~CCryptoDemoDlg() = default;

void CCryptoDemoDlg::connectButtons()
{
    using Step = void (CCryptoDemoDlg::*)();
    const std::pair<int, Step> buttons[] = {
        {kVerify, &CCryptoDemoDlg::onVerifyPassword},
        {kReadConfig, &CCryptoDemoDlg::onReadConfiguration},
        {kComputeGc, &CCryptoDemoDlg::onComputeGc},
        {kInit, &CCryptoDemoDlg::onInitAuthentication},
        {kAuthenticate, &CCryptoDemoDlg::onAuthenticate},
        {kInitEncrypted, &CCryptoDemoDlg::onInitEncryptedAuthentication},
        {kEncryptedAuth, &CCryptoDemoDlg::onEncryptedAuthenticate},
        {kSoftReset, &CCryptoDemoDlg::onSoftReset},
        {kReadAac0, &CCryptoDemoDlg::onReadAttemptsCounter},
        {kReadZone, &CCryptoDemoDlg::onReadUserZone},
        {kWriteZone, &CCryptoDemoDlg::onWriteUserZone},
        {kClear, &CCryptoDemoDlg::onClear},
    };
    for (const auto& [button, step] : buttons)
        connect(findControl<QPushButton>(this, button), &QPushButton::clicked, this, step);
    // Exit goes through the accept override, so the checks made there apply to this button too.
    connect(findControl<QPushButton>(this, kExit), &QPushButton::clicked, this, &CCryptoDemoDlg::accept);

    using Choice = void (CCryptoDemoDlg::*)(int);
    const std::pair<int, Choice> boxes[] = {
        {kPasswordSet, &CCryptoDemoDlg::onPasswordSetChosen},
        {kAuthSet, &CCryptoDemoDlg::onAuthenticationSetChosen},
        {kZone, &CCryptoDemoDlg::onZoneChosen},
    };
    // activated is emitted for a choice by the user, not for one set by code, so fieldsToControls
    // can set these boxes without running the slots again.
    for (const auto& [box, choice] : boxes)
        connect(findControl<QComboBox>(this, box), &QComboBox::activated, this, choice);
}

// One table serves both directions of the exchange, so an edit added here is read and shown alike.
// The array size has to match the rows: with a size of 17 and 16 rows, the last pair would hold a
// null string pointer that both loops dereference.
std::array<std::pair<int, std::string*>, 16> CCryptoDemoDlg::lineFields()
{
    return {{{kPassword, &m_password},
             {kCi, &m_ci},
             {kNc, &m_nc},
             {kKs, &m_ks},
             {kGc, &m_gc},
             {kQ0, &m_q0},
             {kQ1, &m_q1},
             {kQ2, &m_q2},
             {kQ3, &m_q3},
             {kNewCi, &m_newCi},
             {kNewQ0, &m_newQ0},
             {kSk, &m_sk},
             {kNewQ1, &m_newQ1},
             {kNewQ2, &m_newQ2},
             {kNewQ3, &m_newQ3},
             {kAac0, &m_aac0}}};
}

// The result matters where stale fields could do harm: presenting a password, writing to the chip
// and closing with Exit stop on false. The other callers go on with what the fields hold.
bool CCryptoDemoDlg::controlsToFields()
{
    ControlsToFields exchange(m_op);
    exchange.choice(findControl<QComboBox>(this, kAuthSet), m_authenticationSetChoice)
        .choice(findControl<QComboBox>(this, kPasswordSet), m_passwordSetChoice)
        .choice(findControl<QComboBox>(this, kZone), m_zoneChoice)
        .text(findControl<QPlainTextEdit>(this, kWriteData), m_writeData)
        .text(findControl<QPlainTextEdit>(this, kReadData), m_readData)
        .integer(findControl<QLineEdit>(this, kLength), m_length)
        .integer(findControl<QLineEdit>(this, kAddress), m_address);
    for (const auto& [edit, field] : lineFields())
        exchange.text(findControl<QLineEdit>(this, edit), *field);
    return exchange.accepted();
}

// Overwrites every exchanged control, so a slot that should keep what the user has just typed
// calls controlsToFields first.
void CCryptoDemoDlg::fieldsToControls()
{
    showChoice(findControl<QComboBox>(this, kAuthSet), m_authenticationSetChoice);
    showChoice(findControl<QComboBox>(this, kPasswordSet), m_passwordSetChoice);
    showChoice(findControl<QComboBox>(this, kZone), m_zoneChoice);
    showField(findControl<QPlainTextEdit>(this, kWriteData), m_writeData);
    showField(findControl<QPlainTextEdit>(this, kReadData), m_readData);
    showInteger(findControl<QLineEdit>(this, kLength), m_length);
    showInteger(findControl<QLineEdit>(this, kAddress), m_address);
    for (const auto& [edit, field] : lineFields())
        showField(findControl<QLineEdit>(this, edit), *field);
}

void CCryptoDemoDlg::accept()
{
    // The order matters: a refused control keeps the dialog open without first asking about the
    // write data.
    if (controlsToFields() && mayDiscardWriteData())
        QDialog::accept();
}

// Takes no controls in, so a number that would be refused cannot keep the user from leaving with
// Esc.
void CCryptoDemoDlg::reject()
{
    if (mayDiscardWriteData())
        QDialog::reject();
}

bool CCryptoDemoDlg::mayDiscardWriteData()
{
    // Read from the widget and not from m_writeData, which is only as fresh as the last exchange;
    // reject makes none. After a successful write of "0102" the dialog closes without a question,
    // but once the box reads "010203" it asks.
    const std::string typed = m_ui->writeDataEdit->toPlainText().toStdString();
    return typed.empty() || typed == m_writtenData || m_op.confirm(msg::kDiscardWriteDataQuestion);
}

void CCryptoDemoDlg::onPasswordSetChosen(int index)
{
    controlsToFields();
    // Set after the exchange so that the index just activated is the one that stays. The password
    // typed for the earlier set is replaced by the default.
    m_passwordSetChoice = index;
    choosePasswordSet(m_state, itemValue(findControl<QComboBox>(this, kPasswordSet), index));
    m_password = m_settings.defaultPassword;
    fieldsToControls();
}

void CCryptoDemoDlg::onVerifyPassword()
{
    // A wrong password costs the chip one of its few attempts: after a refused control the
    // password field may still hold an older password than the box, so nothing is presented.
    if (!controlsToFields())
        return;
    // The result can be dropped because verifyPassword tells the operator the outcome itself.
    verifyPassword(m_driver, m_op, m_state, m_password);
    fieldsToControls();
}

void CCryptoDemoDlg::onAuthenticationSetChosen(int index)
{
    // The set box keeps showing the set chosen last, also after the fields-to-controls.
    m_authenticationSetChoice = index;
    chooseAuthenticationSet(m_state, itemValue(findControl<QComboBox>(this, kAuthSet), index));
    fieldsToControls();
}

void CCryptoDemoDlg::onReadConfiguration()
{
    controlsToFields();
    // The two reads succeed or fail separately: if Ci arrives and Nc does not, the Ci box is
    // filled and the Nc box emptied. An emptied box does not mean an emptied state, since m_state
    // keeps the value of an earlier successful read.
    const ConfigurationRead read = readConfiguration(m_driver, m_op, m_state);
    m_ci = read.ci ? hexOf(m_state.ci) : std::string();
    m_nc = read.nc ? hexOf(m_state.nc) : std::string();
    // A master key is never shown: the box stays empty when Gc comes from the key file.
    m_ks = m_settings.masterKeyFile.empty() ? toHex({&m_settings.keyByte, 1}) : std::string();
    fieldsToControls();
}

void CCryptoDemoDlg::onComputeGc()
{
    // Both ways derive Gc from the Nc in m_state, so the configuration has to be read first. The
    // master key file wins over the key byte whenever its path is set.
    const bool computed = m_settings.masterKeyFile.empty()
                              ? computeGc(m_driver, m_op, m_state, m_settings.keyByte)
                              : computeGcFromMasterKey(m_op, m_state, m_settings.masterKeyFile);
    m_gc = computed ? hexOf(m_state.gc) : std::string();
    fieldsToControls();
}

void CCryptoDemoDlg::onInitAuthentication()
{
    controlsToFields();
    // The challenge is a constant, the same one that initAuthentication puts in the state, so the
    // box can show it whether or not the reader accepts the call.
    m_q0 = hexOf(kHostChallenge);
    initAuthentication(m_driver, m_op, m_state);
    fieldsToControls();
}

void CCryptoDemoDlg::onAuthenticate()
{
    controlsToFields();
    // Uses the challenge left in the state by the initialise step, so that step comes first. The
    // three boxes are filled together or emptied together, while the state keeps its earlier
    // answers after a failure.
    const bool done = authenticate(m_driver, m_op, m_state);
    m_q1 = done ? hexOf(m_state.q1) : std::string();
    m_q2 = done ? hexOf(m_state.q2) : std::string();
    m_q3 = done ? hexOf(m_state.q3) : std::string();
    fieldsToControls();
}

void CCryptoDemoDlg::onInitEncryptedAuthentication()
{
    controlsToFields();
    // Show the bytes that go to the reader, which the Q2 and Q3 boxes may no longer show.
    m_newCi = hexOf(m_state.q2);
    m_newQ0 = hexOf(kHostChallenge);
    // Q3 of the plain authentication serves as the key of the encrypted round, in the place Gc had
    // in the first one.
    m_sk = hexOf(m_state.q3);
    initEncryptedAuthentication(m_driver, m_op, m_state);
    fieldsToControls();
}

void CCryptoDemoDlg::onEncryptedAuthenticate()
{
    controlsToFields();
    // The answers go to fields of their own, so the boxes of the plain round stay readable beside
    // them.
    const bool done = encryptedAuthenticate(m_driver, m_op, m_state);
    m_newQ1 = done ? hexOf(m_state.newQ1) : std::string();
    m_newQ2 = done ? hexOf(m_state.newQ2) : std::string();
    m_newQ3 = done ? hexOf(m_state.newQ3) : std::string();
    fieldsToControls();
}

void CCryptoDemoDlg::onSoftReset()
{
    // Changes neither the demo state nor the fields, so no exchange is needed and the boxes go on
    // showing the results from before the reset.
    softReset(m_driver, m_op);
}

void CCryptoDemoDlg::onReadAttemptsCounter()
{
    const auto counter = readAttemptsCounter(m_driver, m_op, m_state);
    // A failed read empties the box, so an older count is not taken for the current one.
    m_aac0 = counter ? toHex({&*counter, 1}) : std::string();
    fieldsToControls();
}

void CCryptoDemoDlg::onZoneChosen(int index)
{
    controlsToFields();
    m_zoneChoice = index;
    // The zone is handed to the driver here and is not kept in m_state; the read and write steps
    // pass only an address, so they depend on this selection having been made.
    selectUserZone(m_driver, m_op, itemValue(findControl<QComboBox>(this, kZone), index));
    fieldsToControls();
}

void CCryptoDemoDlg::onReadUserZone()
{
    controlsToFields();
    // A failed read gives nullopt and so empties the box, which keeps old data from passing for
    // what is at the new address.
    m_readData = readUserZoneText(m_driver, m_op, m_address, m_length, 1).value_or(std::string());
    fieldsToControls();
}

void CCryptoDemoDlg::onWriteUserZone()
{
    // A refused address must not send the data to the address taken in before.
    if (!controlsToFields())
        return;
    // Remembered only after success: after a failed write the text still counts as unwritten and
    // closing the dialog asks about it.
    if (encryptedWriteUserZoneText(m_driver, m_op, m_address, m_writeData))
        m_writtenData = m_writeData;
    fieldsToControls();
}

void CCryptoDemoDlg::onClear()
{
    // Empties only what is shown. The password, the attempts counter and the chosen sets stay, and
    // m_state is untouched, so the next step still works with the values obtained before.
    for (std::string* box : {&m_ci, &m_nc, &m_ks, &m_gc, &m_q0, &m_q1, &m_q2, &m_q3, &m_newCi, &m_newQ0, &m_sk,
                             &m_newQ1, &m_newQ2, &m_newQ3, &m_readData, &m_writeData})
        box->clear();
    m_address = 0;
    m_length = 0;
    fieldsToControls();
}
