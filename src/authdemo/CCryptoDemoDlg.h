// Dialog 132 "加密演示": walks through password verification, authentication, encrypted
// authentication, soft reset and encrypted user-zone transfers, one driver call per button,
// showing what came back as hex text. The steps hand their results to each other through
// the demo state, which outlives the dialog; the boxes only show it.
#pragma once

#include "authdemo/CryptoDemoSettings.h"
#include "authdemo/DemoState.h"
#include "common/ReaderDialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Ui {
class CCryptoDemoDlg;
}

class CCryptoDemoDlg : public velmar::ReaderDialog {
    Q_OBJECT
public:
    CCryptoDemoDlg(velmar::ReaderDriver& driver, velmar::demo::DemoState& state, velmar::Operator* op = nullptr,
                   QWidget* parent = nullptr);
    ~CCryptoDemoDlg() override;

    // Data exchange, in the order of the fields below. controlsToFields() is false when an
    // integer control was refused.
    bool controlsToFields();
    void fieldsToControls();

    // "退出": closes only when every control was taken in. It, Esc and the window's close ask
    // first when the write box holds data that was never written to the chip.
    void accept() override;
    void reject() override;

private:
    void connectButtons();
    // The one-line edits after the address, in exchange order, with their fields.
    std::array<std::pair<int, std::string*>, 16> lineFields();
    void onPasswordSetChosen(int index);
    void onVerifyPassword();
    void onAuthenticationSetChosen(int index);
    void onReadConfiguration();
    void onComputeGc();
    void onInitAuthentication();
    void onAuthenticate();
    void onInitEncryptedAuthentication();
    void onEncryptedAuthenticate();
    void onSoftReset();
    void onReadAttemptsCounter();
    void onZoneChosen(int index);
    void onReadUserZone();
    void onWriteUserZone();
    void onClear();
    bool mayDiscardWriteData();

    std::unique_ptr<Ui::CCryptoDemoDlg> m_ui;
    velmar::demo::DemoState& m_state;
    const velmar::demo::DemoSettings m_settings;

    // Fields, in exchange order.
    int m_authenticationSetChoice = -1;
    int m_passwordSetChoice = -1;
    int m_zoneChoice = -1;
    std::string m_writeData;
    std::string m_writtenData;  // what the last successful write sent, as typed
    std::string m_readData;
    std::int16_t m_length = 0;
    std::int16_t m_address = 0;
    std::string m_password;
    std::string m_ci, m_nc, m_ks, m_gc;
    std::string m_q0, m_q1, m_q2, m_q3;
    std::string m_newCi, m_newQ0, m_sk;
    std::string m_newQ1, m_newQ2, m_newQ3;
    std::string m_aac0;
};
