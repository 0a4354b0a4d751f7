// The configuration dialog, dialog 130 "读写配置区": every field of the configuration zone map
// as a hex-text edit, with the commands that read, clear, write and verify the zone of the
// chip in the chosen seat, present the secure code and choose the seat.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "common/ReaderDialog.h"
#include "config/ChipVerify.h"
#include "config/ConfigZoneMap.h"
#include "config/HiddenFields.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace Ui {
class CConfigZoneDlg;
}

class QKeyEvent;
class QLineEdit;

class CConfigZoneDlg : public velmar::ReaderDialog {
    Q_OBJECT
public:
    // Runs the gang programming dialog modally over owner. The program gives it, so that this
    // subsystem does not reach into the gang one.
    using GangDialogOpener = std::function<void(QWidget* owner)>;

    // Names the chip type at once: reads zone byte 0x07 of the chosen seat.
    // The write command stores what it wrote in written, which the verify command compares
    // with; button 1165 opens the gang dialog through openGangDialog.
    CConfigZoneDlg(velmar::ReaderDriver& driver, velmar::LastWrittenConfiguration& written,
                   GangDialogOpener openGangDialog, velmar::Operator* op = nullptr, QWidget* parent = nullptr);
    ~CConfigZoneDlg() override;

    // Data exchange: every control's text into its field, and every field into its control.
    // No field here can refuse its text, so controlsToFields() always succeeds.
    bool controlsToFields();
    void fieldsToControls();

    // The fields: the configuration image, the four user-zone texts, the secure code and the
    // card type. They change the controls only through fieldsToControls().
    velmar::ConfigImage& image() { return m_image; }
    std::array<std::string, velmar::kUserZoneLines>& userZones() { return m_userZones; }
    std::string& secureCode() { return m_secureCode; }
    std::string& cardType() { return m_cardType; }
    // The image with the user zones, as a burn file holds them. Setting one keeps the lot
    // history code, the secure code and the card type, which a burn file does not carry.
    velmar::BurnImage burnImage() const;
    void setBurnImage(const velmar::BurnImage& image);

private:
    void bindControls();
    void wrapRegisterRow();
    void scrollWhenScreenIsSmall();
    void connectCommands();
    void sizeHexEdit(QLineEdit* edit, int width);
    // Fields-to-controls for a checked edit: the text becomes its new accepted text, whatever
    // its width (showField would let the keystroke check refuse a burn file's other widths).
    void showText(QLineEdit* edit, const std::string& text);

    void onReadCommand();
    void onClearCommand();
    void onSecureCodeCommand();
    void onWriteCommand();
    void onVerifyCommand();
    void onSeatChosen(int index);
    void onMakeBurnFile();
    void onViewBurnFile();
    void onExit();
    // Closing asks first while fields hold typing that was neither written nor saved.
    void reject() override;
    bool mayDiscardEdits();
    void keyPressEvent(QKeyEvent* event) override;

    std::unique_ptr<Ui::CConfigZoneDlg> m_ui;
    velmar::LastWrittenConfiguration& m_written;
    GangDialogOpener m_openGangDialog;

    std::array<QLineEdit*, velmar::kConfigFieldCount> m_fieldEdits{};
    std::array<QLineEdit*, velmar::kUserZoneLines> m_userZoneEdits{};
    QLineEdit* m_secureCodeEdit = nullptr;
    QLineEdit* m_cardTypeEdit = nullptr;

    velmar::ConfigImage m_image;
    std::array<std::string, velmar::kUserZoneLines> m_userZones;
    std::string m_secureCode;
    std::string m_cardType;

    // Whether this dialog presented the secure code to the chosen chip, with no other seat or
    // gang run since; only then does a read show the chip's keys and passwords.
    bool m_secureCodePresented = false;
    bool m_unsavedEdits = false;
    velmar::HiddenFieldValues m_hiddenValues;
};
