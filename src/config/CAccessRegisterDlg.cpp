#include "config/CAccessRegisterDlg.h"

#include "ui_CAccessRegisterDlg.h"

#include "common/ControlIds.h"

#include <QComboBox>
#include <QPushButton>

CAccessRegisterDlg::CAccessRegisterDlg(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CAccessRegisterDlg>())
{
    m_ui->setupUi(this);
    for (int control : {1133, 1134})
        velmar::findControl<QComboBox>(this, control)->setCurrentIndex(-1);
    connect(velmar::findControl<QPushButton>(this, 1), &QPushButton::clicked, this, &QDialog::accept);
}

CAccessRegisterDlg::~CAccessRegisterDlg() = default;
