#include "gang/CGangProgramDlg.h"

#include "ui_CGangProgramDlg.h"

#include "common/ControlIds.h"
#include "common/FieldExchange.h"
#include "common/KeystrokeGuard.h"
#include "common/Messages.h"
#include "gang/CGangProductionDlg.h"
#include "gang/GangBurnFields.h"
#include "gang/GangControls.h"
#include "gang/GangProduction.h"
#include "gang/GangProductionSettings.h"
#include "gang/GangRunGuard.h"
#include "records/RecordMessages.h"

#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include <utility>

using namespace velmar;
using namespace velmar::gang;

namespace {
const QColor kPassedColour{0x2e, 0x7d, 0x32};
const QColor kFailedColour{0xc6, 0x28, 0x28};

// The line in the given text colour; an invalid colour gives back the dialog's own.
void colourLine(QLabel* line, const QColor& colour)
{
    QPalette palette;
    if (colour.isValid())
        palette.setColor(QPalette::WindowText, colour);
    line->setPalette(palette);
}
}  // namespace

CGangProgramDlg::CGangProgramDlg(ReaderDriver& driver, GangBurnFields& fields, Operator* op, QWidget* parent)
    : ReaderDialog(driver, op, parent), m_ui(std::make_unique<Ui::CGangProgramDlg>()), m_fields(fields)
{
    m_ui->setupUi(this);
    setControlId(this, kDialogId);
    KeystrokeGuard::attach(findControl<QLineEdit>(this, kAdminPasswordEdit), kSecureCodeWidth);

    connect(findControl<QPushButton>(this, kStartBurnButton), &QPushButton::clicked, this,
            &CGangProgramDlg::OnStartBurn);
    connect(findControl<QPushButton>(this, kSelectBurnFileButton), &QPushButton::clicked, this,
            &CGangProgramDlg::OnSelectBurnFile);
    connect(findControl<QPushButton>(this, kProductionButton), &QPushButton::clicked, this,
            &CGangProgramDlg::OnProductionSettings);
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
    // With production on, each chip its own number and a record; nothing runs without them.
    std::unique_ptr<GangProduction> production;
    if (GangProductionOptions options = loadGangProductionOptions(); options.enabled) {
        // A job defined in the database fixes the options and the boxes.
        RunFlags flags{.userZones = m_bUserZoneToo, .blowFuses = m_bBlowFuses};
        if (!GangProduction::takeDefinedJob(m_op, options, m_fields, flags))
            return;
        m_bUserZoneToo = request.userZoneToo = flags.userZones;
        m_bBlowFuses = request.blowFuses = flags.blowFuses;  // the boxes show them after the run
        production = GangProduction::prepare(m_op, options, m_fields);
        if (!production)
            return;
    }
    // Closing the main window meanwhile stops the run after the seat in progress.
    GangRunGuard guard;
    const auto keepGoing = [] { return !GangRunGuard::stopAsked(); };
    if (production)
        production->attach(request, m_driver, keepGoing);
    else
        request.seatEnded = [keepGoing](const GangSeatResult&) { return keepGoing(); };
    followRun(request);
    m_production = production.get();

    const GangRunReport report = velmar::OnStartBurn(m_driver, m_op, m_fields, request);
    markActiveSeat(0);
    if (production && !production->failure().empty()) {
        const std::string notDone = seatsNotDone(request, report);
        m_op.message(production->failure(), notDone.empty() ? std::string() : msg::kGangRunStopped.str() + notDone);
    }

    m_bSeat = request.seats;  // all four, when all seats were chosen
    fieldsToControls();
    if (!report.refused)
        showSeatResults(report);
    m_production = nullptr;
    // The window is closing: the dialog goes first, before the guard carries out the close.
    if (GangRunGuard::stopAsked())
        reject();
}

void CGangProgramDlg::OnProductionSettings()
{
    CGangProductionDlg settings(this);
    settings.exec();
}

// The operator follows the run: the lines of the last run go when the first seat starts, the
// seat in progress is marked, and each seat's line shows its outcome as soon as it ends.
void CGangProgramDlg::followRun(GangRunRequest& request)
{
    request.seatStarting = [this, first = true](int seat) mutable {
        if (std::exchange(first, false))
            clearSeatResults();
        markActiveSeat(seat);
    };
    // Shown after the production has kept the seat's record, so that its number is known.
    request.seatEnded = [this, next = std::move(request.seatEnded)](const GangSeatResult& result) {
        const bool goOn = next(result);
        showSeatResult(result);
        return goOn;
    };
}

void CGangProgramDlg::markActiveSeat(int activeSeat)
{
    for (int seat = 1; seat <= kSeatCount; ++seat) {
        QCheckBox* box = findControl<QCheckBox>(this, seatBox(seat));
        QFont font = box->font();
        font.setBold(seat == activeSeat);
        box->setFont(font);
    }
    if (activeSeat != 0)
        findControl<QLabel>(this, seatResultLabel(activeSeat))
            ->setText(QString::fromUtf8(msg::kGangSeatInProgress.get()));
}

void CGangProgramDlg::clearSeatResults()
{
    for (int seat = 1; seat <= kSeatCount; ++seat) {
        QLabel* line = findControl<QLabel>(this, seatResultLabel(seat));
        line->clear();
        line->setToolTip({});
        colourLine(line, {});
    }
    findControl<QLabel>(this, kSummaryLabel)->clear();
}

void CGangProgramDlg::showSeatResult(const GangSeatResult& result)
{
    QLabel* line = findControl<QLabel>(this, seatResultLabel(result.seat));
    std::string text = gangSeatResultText(result);
    if (m_production)
        text += m_production->seatNote(result.seat);
    line->setText(QString::fromStdString(text));
    line->setToolTip(QString::fromStdString(result.details));
    colourLine(line, result.passed() ? kPassedColour : kFailedColour);
    fitResultLines();
}

void CGangProgramDlg::fitResultLines()
{
    layout()->activate();
    const int needed = heightForWidth(width());
    if (needed > height())
        resize(width(), needed);
}

void CGangProgramDlg::showSeatResults(const GangRunReport& report)
{
    clearSeatResults();
    int passed = 0;
    for (const GangSeatResult& result : report.seats) {
        showSeatResult(result);
        passed += result.passed() ? 1 : 0;
    }
    const int failed = static_cast<int>(report.seats.size()) - passed;
    if (!report.seats.empty())
        findControl<QLabel>(this, kSummaryLabel)->setText(QString::fromStdString(gangSummaryText(passed, failed)));
}
