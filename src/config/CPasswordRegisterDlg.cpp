/*
 * Collects a text from choices in three boxes. Each choice goes to appendChoice(), which extends
 * m_valueText and shows the result in the kValue field. The kOk button copies the field back into
 * m_valueText before accepting.
 */
#include "config/CPasswordRegisterDlg.h"

#include "ui_CPasswordRegisterDlg.h"

#include "common/ControlIds.h"
#include "config/ConfigControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace velmar::config::password;

CPasswordRegisterDlg::CPasswordRegisterDlg(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CPasswordRegisterDlg>())
{
    m_ui->setupUi(this);
    for (int control : {kPasswordSetBox, kKeySetBox, kProgrammingKeySetBox}) {
        auto* box = velmar::findControl<QComboBox>(this, control);
        box->setCurrentIndex(-1);
        // Only an item chosen from the list adds to the value; typed text would add unseen.
        box->lineEdit()->setReadOnly(true);
        // activated fires only on the operator's choice, also when the same item is chosen again,
        // so a repeated choice is appended twice.
        connect(box, &QComboBox::activated, this, [this, box](int index) { appendChoice(box, index); });
    }
    connect(velmar::findControl<QPushButton>(this, kOk), &QPushButton::clicked, this, [this] {
        m_valueText = velmar::findControl<QLineEdit>(this, kValue)->text();
        accept();
    });
}

CPasswordRegisterDlg::~CPasswordRegisterDlg() = default;

void CPasswordRegisterDlg::appendChoice(QComboBox* box, int index)
{
    m_valueText += box->itemText(index);
    velmar::findControl<QLineEdit>(this, kValue)->setText(m_valueText);
}
