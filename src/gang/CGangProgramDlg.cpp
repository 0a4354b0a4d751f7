#include "gang/CGangProgramDlg.h"

#include "ui_CGangProgramDlg.h"

#include "common/ControlIds.h"
#include "common/FieldExchange.h"
#include "common/KeystrokeGuard.h"
#include "common/Messages.h"
#include "gang/GangControls.h"
#include "gang/GangRunGuard.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace velmar;
using namespace velmar::gang;

CGangProgramDlg::CGangProgramDlg(ReaderDriver& driver, GangBurnFields& fields, Operator* op, QWidget* parent)
    : ReaderDialog(driver, op, parent), m_ui(std::make_unique<Ui::CGangProgramDlg>()), m_fields(fields)
{
    m_ui->setupUi(this);
    setControlId(this, kDialogId);
    KeystrokeGuard::attach(findControl<QLineEdit>(this, kAdminPasswordEdit), kSecureCodeWidth);

    connect(findControl<QPushButton>(this, kStartBurnButton), &QPushButton::clicked, this, &CGangProgramDlg::OnStartBurn);
    connect(findControl<QPushButton>(this, kSelectBurnFileButton), &QPushButton::clicked, this,
            &CGangProgramDlg::OnSelectBurnFile);
    connect(findControl<QPushButton>(this, 1), &QPushButton::clicked, this, &QDialog::accept);
    connect(findControl<QPushButton>(this, 2), &QPushButton::clicked, this, &QDialog::reject);
    // The fields outlive the dialog: show the file they came from.
    m_strBurnFilePath = m_fields.loadedPath;
    fieldsToControls();
}

CGangProgramDlg::~CGangProgramDlg() = default;

void CGangProgramDlg::controlsToFields()
{
    ControlsToFields exchange(m_op);
    exchange.text(findControl<QLineEdit>(this, kBurnFilePathEdit), m_strBurnFilePath)
        .text(findControl<QLineEdit>(this, kAdminPasswordEdit), m_strAdminPassword);
    for (int seat = 1; seat <= kSeatCount; ++seat)
        exchange.check(findControl<QCheckBox>(this, seatBox(seat)), m_bSeat[chip::seatIndex(seat)]);
    exchange.check(findControl<QCheckBox>(this, kAllSeatsBox), m_bAllSeats)
        .check(findControl<QCheckBox>(this, kUserZoneTooBox), m_bUserZoneToo)
        .check(findControl<QCheckBox>(this, kBlowFusesBox), m_bBlowFuses);
}

void CGangProgramDlg::fieldsToControls()
{
    showField(findControl<QLineEdit>(this, kBurnFilePathEdit), m_strBurnFilePath);
    showField(findControl<QLineEdit>(this, kAdminPasswordEdit), m_strAdminPassword);
    for (int seat = 1; seat <= kSeatCount; ++seat)
        showCheck(findControl<QCheckBox>(this, seatBox(seat)), m_bSeat[chip::seatIndex(seat)]);
    showCheck(findControl<QCheckBox>(this, kAllSeatsBox), m_bAllSeats);
    showCheck(findControl<QCheckBox>(this, kUserZoneTooBox), m_bUserZoneToo);
    showCheck(findControl<QCheckBox>(this, kBlowFusesBox), m_bBlowFuses);
}

void CGangProgramDlg::OnSelectBurnFile()
{
    controlsToFields();
    chooseGangBurnFilePath(m_fields, m_op);
    loadGangBurnFields(m_fields, m_op);
    // A file that could not be loaded leaves the fields, and the path shown, as they were.
    m_strBurnFilePath = m_fields.loadedPath;
    fieldsToControls();
}

void CGangProgramDlg::OnStartBurn()
{
    controlsToFields();
    if (m_fields.loadedPath.empty()) {
        m_op.message(msg::kGangNoBurnFile);
        return;
    }
    GangRunRequest request;
    request.adminPassword = m_strAdminPassword;
    request.seats = m_bSeat;
    request.allSeats = m_bAllSeats;
    request.userZoneToo = m_bUserZoneToo;
    request.blowFuses = m_bBlowFuses;
    // Closing the main window meanwhile stops the run after the seat in progress.
    GangRunGuard guard;
    request.seatEnded = [](const GangSeatResult&) { return !GangRunGuard::stopAsked(); };

    const GangRunReport report = velmar::OnStartBurn(m_driver, m_op, m_fields, request);

    m_bSeat = request.seats;  // all four, when all seats were chosen
    fieldsToControls();
    if (!report.refused)
        showSeatResults(report);
    // The window is closing: the dialog goes first, before the guard carries out the close.
    if (GangRunGuard::stopAsked())
        reject();
}

void CGangProgramDlg::showSeatResults(const GangRunReport& report)
{
    for (int seat = 1; seat <= kSeatCount; ++seat)
        findControl<QLabel>(this, seatResultLabel(seat))->clear();
    for (const GangSeatResult& result : report.seats)
        findControl<QLabel>(this, seatResultLabel(result.seat))->setText(QString::fromStdString(gangSeatResultText(result)));
}
