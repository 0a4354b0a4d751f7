/*
 * Builds the form, empties the selection of each box and lets the kOk button close the dialog as
 * accepted.
 */
#include "config/CAccessRegisterDlg.h"

#include "ui_CAccessRegisterDlg.h"

#include "common/ControlIds.h"
#include "config/ConfigControls.h"

#include <QComboBox>
#include <QPushButton>

CAccessRegisterDlg::CAccessRegisterDlg(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CAccessRegisterDlg>())
{
    m_ui->setupUi(this);
    // Index -1 clears the first item, which a filled combo box would otherwise show as chosen.
    for (int box : velmar::config::access::kBoxes)
        velmar::findControl<QComboBox>(this, box)->setCurrentIndex(-1);
    connect(velmar::findControl<QPushButton>(this, velmar::config::access::kOk), &QPushButton::clicked, this,
            &QDialog::accept);
}

CAccessRegisterDlg::~CAccessRegisterDlg() = default;
