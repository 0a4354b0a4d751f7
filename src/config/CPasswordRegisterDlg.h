// Dialog 134 "计算组": each choice in the password-set, key-set and programming-key-set boxes
// is appended to the set value, which grows in the order of choosing.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class CPasswordRegisterDlg;
}

class QComboBox;

class CPasswordRegisterDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPasswordRegisterDlg(QWidget* parent = nullptr);
    ~CPasswordRegisterDlg() override;

    // The set value as last exchanged with its field 1097.
    const QString& valueText() const { return m_valueText; }

private:
    void appendChoice(QComboBox* box, int index);

    std::unique_ptr<Ui::CPasswordRegisterDlg> m_ui;
    QString m_valueText;
};
