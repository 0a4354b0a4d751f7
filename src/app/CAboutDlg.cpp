/*
 * Fills the About dialog from its Designer form and lets OK close it.
 */
#include "app/CAboutDlg.h"

#include "ui_CAboutDlg.h"

#include "common/ControlIds.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::CAboutDlg>())
{
    m_ui->setupUi(this);
    velmar::setControlId(this, 100);
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because unique_ptr needs the complete Ui::CAboutDlg to delete it.
CAboutDlg::~CAboutDlg() = default;
