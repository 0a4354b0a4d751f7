// Dialog 133 "计算权限": two boxes of access-register values for the operator to look up;
// choosing in them changes nothing.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class CAccessRegisterDlg;
}

class CAccessRegisterDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAccessRegisterDlg(QWidget* parent = nullptr);
    ~CAccessRegisterDlg() override;

private:
    std::unique_ptr<Ui::CAccessRegisterDlg> m_ui;
};
