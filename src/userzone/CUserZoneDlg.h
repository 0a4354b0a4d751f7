// Dialog 131 "读写用户区": reads and writes a run of bytes of the selected user zone as hex
// text, reads the fuse byte and blows one fuse. The dialog only exchanges its controls with
// its fields; the work is done by the user-zone and fuse procedures.
#pragma once

#include "common/ReaderDialog.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Ui {
class CUserZoneDlg;
}

class CUserZoneDlg : public velmar::ReaderDialog {
    Q_OBJECT
public:
    explicit CUserZoneDlg(velmar::ReaderDriver& driver, velmar::Operator* op = nullptr, QWidget* parent = nullptr);
    ~CUserZoneDlg() override;

    // Data exchange, in the order of the fields below. controlsToFields() is false when an
    // integer control was refused.
    bool controlsToFields();
    void fieldsToControls();

    // "退出": closes only when every control was taken in. Both it and a close or Esc ask
    // first when the write box holds data that was not written to the chip.
    void accept() override;
    void reject() override;

private:
    void onZoneChosen(int index);
    void onReadData();
    void onWriteData();
    void onReadFuse();
    void onWriteFuse();
    void onFuseRadio(const char* code);
    void onSecRadio();
    void onClear();
    bool mayDiscardWriteData();

    std::unique_ptr<Ui::CUserZoneDlg> m_ui;

    // Fields, in exchange order.
    int m_zoneChoice = -1;
    std::int16_t m_address = 0;
    std::int16_t m_length = 0;
    std::string m_readData;
    std::string m_writeData;
    std::string m_fuseCode;
    std::string m_writtenData;  // the write data last written to the chip
};
