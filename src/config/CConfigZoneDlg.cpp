#include "config/CConfigZoneDlg.h"

#include "driver/ChipFacts.h"
#include "ui_CConfigZoneDlg.h"

#include "burnfile/BurnFileCommands.h"
#include "common/ControlIds.h"
#include "common/FieldExchange.h"
#include "common/KeystrokeCheck.h"
#include "common/KeystrokeGuard.h"
#include "common/Language.h"
#include "common/Messages.h"
#include "config/CAccessRegisterDlg.h"
#include "config/CPasswordRegisterDlg.h"
#include "config/ChipVerify.h"
#include "config/ConfigControls.h"
#include "config/ConfigZoneRead.h"
#include "config/ConfigZoneWrite.h"
#include "config/SeatChoice.h"
#include "config/SecureCode.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>
#include <utility>

using namespace velmar;

namespace {
namespace id = velmar::config;

using chip::kSecureCodeWidth;
constexpr char kWidestCardType[] = "unsupport card";

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* labelFor(QWidget* root, QWidget* edit)
{
    const QList<QLabel*> labels = root->findChildren<QLabel*>();
    const auto found = std::find_if(labels.begin(), labels.end(), [edit](QLabel* l) { return l->buddy() == edit; });
    return found == labels.end() ? nullptr : *found;
}

// The pixel width an edit needs to show text of the given advance whole, frame and margins
// included: QLineEdit scrolls its text once the text, the glyphs' overhang on either side and
// the cursor no longer fit.
int editWidthFor(QLineEdit* edit, int textAdvance)
{
    const QFontMetrics metrics = edit->fontMetrics();
    const int hintText = 17 * metrics.horizontalAdvance(QLatin1Char('x'));  // what QLineEdit's size hint is made of
    const int overhang = std::max(0, -metrics.minLeftBearing()) + std::max(0, -metrics.minRightBearing());
    return edit->sizeHint().width() - hintText + textAdvance + overhang + 2;
}
}  // namespace

CConfigZoneDlg::CConfigZoneDlg(ReaderDriver& driver, LastWrittenConfiguration& written, GangDialogOpener openGangDialog,
                               Operator* op, QWidget* parent)
    : ReaderDialog(driver, op, parent), m_ui(std::make_unique<Ui::CConfigZoneDlg>()), m_written(written),
      m_openGangDialog(std::move(openGangDialog))
{
    m_ui->setupUi(this);
    bindControls();
    wrapRegisterRow();
    scrollWhenScreenIsSmall();
    connectCommands();
    if (auto name = readCardTypeName(m_driver))
        m_cardType = std::move(*name);
    fieldsToControls();
}

CConfigZoneDlg::~CConfigZoneDlg() = default;

void CConfigZoneDlg::sizeHexEdit(QLineEdit* edit, int width)
{
    // Whole strings are measured: a glyph's advance is fractional, so width times one
    // rounded advance can fall a digit short.
    const QFontMetrics metrics = edit->fontMetrics();
    QString digits = QStringLiteral("0123456789abcdefABCDEF");
    if (edit->echoMode() == QLineEdit::Password)
        digits += QChar(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit));
    int widest = 0;
    for (QChar digit : digits)
        widest = std::max(widest, metrics.horizontalAdvance(QString(width, digit)));
    edit->setFixedWidth(editWidthFor(edit, widest));
}

void CConfigZoneDlg::bindControls()
{
    for (std::size_t i = 0; i < kConfigFields.size(); ++i) {
        const ConfigField& field = kConfigFields[i];
        QLineEdit* edit = findControl<QLineEdit>(this, field.control);
        Q_ASSERT(edit);
        m_fieldEdits[i] = edit;
        if (QLabel* label = labelFor(this, edit))
            label->setText(fromUtf8(field.label.view()));
        KeystrokeGuard::attach(edit, field.width);
        sizeHexEdit(edit, field.width);
        // Only the operator's own typing, not text the program puts there.
        connect(edit, &QLineEdit::textEdited, this, [this, i] {
            m_hiddenValues.typed(static_cast<ConfigFieldId>(i));
            m_unsavedEdits = true;
        });
    }
    for (int k = 0; k < kUserZoneLines; ++k) {
        QLineEdit* edit = findControl<QLineEdit>(this, id::kUserZone0 + k);
        m_userZoneEdits[static_cast<std::size_t>(k)] = edit;
        KeystrokeGuard::attach(edit, kUserZoneWidth);
        sizeHexEdit(edit, kUserZoneWidth);
        connect(edit, &QLineEdit::textEdited, this, [this] { m_unsavedEdits = true; });
    }
    m_secureCodeEdit = findControl<QLineEdit>(this, id::kSecureCode);
    KeystrokeGuard::attach(m_secureCodeEdit, kSecureCodeWidth);
    sizeHexEdit(m_secureCodeEdit, kSecureCodeWidth);
    // The card type is shown as named, not checked.
    m_cardTypeEdit = findControl<QLineEdit>(this, id::kCardType);
    m_cardTypeEdit->setFixedWidth(
        editWidthFor(m_cardTypeEdit, m_cardTypeEdit->fontMetrics().horizontalAdvance(QLatin1String(kWidestCardType))));
    // The seat box starts with nothing chosen: the reader keeps the seat chosen last. Only an
    // item chosen from its list selects a seat: typed text would pick another chip unseen.
    auto* seatBox = findControl<QComboBox>(this, id::kSeat);
    seatBox->setCurrentIndex(-1);
    seatBox->lineEdit()->setReadOnly(true);
}

// The form holds 80 fields and needs about 700 px of height: on a smaller screen it scrolls
// rather than pushing its bottom row off the screen. It opens at its full size where that fits.
void CConfigZoneDlg::scrollWhenScreenIsSmall()
{
    auto* form = new QWidget;
    form->setLayout(layout());  // takes the form's layout, with every control, from the dialog
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(form);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    QSize full = form->sizeHint();
    if (const QScreen* shown = screen())
        full = full.boundedTo(shown->availableGeometry().size());
    resize(full);
}

// The registers' row holds eight pairs of label and box. Their English names are several times
// as long as the Chinese ones, so in English the last four pairs go on a row of their own
// below: the dialog then stays within a common screen's width.
void CConfigZoneDlg::wrapRegisterRow()
{
    if (currentLanguage() != Language::English)
        return;
    constexpr int kFirstHalf = 8;  // four pairs; the row ends with its stretch
    QHBoxLayout* row = m_ui->registerRow;
    auto* secondRow = new QHBoxLayout;
    while (row->count() > kFirstHalf + 1) {
        QLayoutItem* item = row->takeAt(kFirstHalf);
        secondRow->addWidget(item->widget());
        delete item;
    }
    secondRow->addStretch();
    m_ui->mainLayout->insertLayout(m_ui->mainLayout->indexOf(row) + 1, secondRow);
}

void CConfigZoneDlg::connectCommands()
{
    const auto button = [this](int control) { return findControl<QPushButton>(this, control); };
    connect(button(id::kRead), &QPushButton::clicked, this, &CConfigZoneDlg::onReadCommand);
    connect(button(id::kClear), &QPushButton::clicked, this, &CConfigZoneDlg::onClearCommand);
    connect(button(id::kPresent), &QPushButton::clicked, this, &CConfigZoneDlg::onSecureCodeCommand);
    connect(button(id::kWrite), &QPushButton::clicked, this, &CConfigZoneDlg::onWriteCommand);
    connect(button(id::kVerify), &QPushButton::clicked, this, &CConfigZoneDlg::onVerifyCommand);
    connect(button(id::kExit), &QPushButton::clicked, this, &CConfigZoneDlg::onExit);
    connect(button(id::kCalcAccess), &QPushButton::clicked, this, [this] { runModal<CAccessRegisterDlg>(this); });
    connect(button(id::kCalcPassword), &QPushButton::clicked, this, [this] { runModal<CPasswordRegisterDlg>(this); });
    connect(findControl<QComboBox>(this, id::kSeat), &QComboBox::activated, this, &CConfigZoneDlg::onSeatChosen);
    connect(button(id::kMakeBurnFile), &QPushButton::clicked, this, &CConfigZoneDlg::onMakeBurnFile);
    connect(button(id::kViewBurnFile), &QPushButton::clicked, this, &CConfigZoneDlg::onViewBurnFile);
    // The gang programming dialog runs modally over this one with the program's gang burn
    // fields; no field of this dialog passes to it. It selects and powers other seats, so the
    // secure code counts as no longer presented.
    connect(button(id::kGangProgram), &QPushButton::clicked, this, [this] {
        m_openGangDialog(this);
        m_secureCodePresented = false;
    });
}

void CConfigZoneDlg::onMakeBurnFile()
{
    controlsToFields();
    const std::string hidden = m_hiddenValues.labelsIn(m_image);
    if (!hidden.empty() && !m_op.confirm(msg::kHiddenFieldsSaveQuestion, hidden))
        return;
    if (makeBurnFileCommand(burnImage(), m_op))
        m_unsavedEdits = false;
}

void CConfigZoneDlg::onViewBurnFile()
{
    // No controls-to-fields first: what the file does not carry returns to its stored value.
    // A file that could not be read leaves the dialog as it was.
    if (const auto loaded = viewBurnFileCommand(m_op)) {
        setBurnImage(*loaded);
        m_hiddenValues.clear();
        m_unsavedEdits = false;
        fieldsToControls();
    }
}

bool CConfigZoneDlg::controlsToFields()
{
    ControlsToFields exchange(m_op);
    for (std::size_t i = 0; i < m_fieldEdits.size(); ++i)
        exchange.text(m_fieldEdits[i], m_image.fields[i]);
    for (std::size_t k = 0; k < m_userZoneEdits.size(); ++k)
        exchange.text(m_userZoneEdits[k], m_userZones[k]);
    exchange.text(m_secureCodeEdit, m_secureCode).text(m_cardTypeEdit, m_cardType);
    return exchange.accepted();
}

void CConfigZoneDlg::showText(QLineEdit* edit, const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    if (edit->text() == shown)
        return;
    auto* guard = edit->findChild<KeystrokeGuard*>(QString(), Qt::FindDirectChildrenOnly);
    if (!guard || keystrokeAccepted(text, guard->width())) {
        edit->setText(shown);
        return;
    }
    // Text the program puts there is kept as it is, even when it would not pass the check
    // (a burn file may hold other widths); it becomes the text a refused keystroke returns to.
    const int width = guard->width();
    delete guard;
    edit->setText(shown);
    KeystrokeGuard::attach(edit, width);
}

void CConfigZoneDlg::fieldsToControls()
{
    for (std::size_t i = 0; i < m_fieldEdits.size(); ++i)
        showText(m_fieldEdits[i], m_image.fields[i]);
    for (std::size_t k = 0; k < m_userZoneEdits.size(); ++k)
        showText(m_userZoneEdits[k], m_userZones[k]);
    showText(m_secureCodeEdit, m_secureCode);
    showText(m_cardTypeEdit, m_cardType);
}

BurnImage CConfigZoneDlg::burnImage() const
{
    return BurnImage{m_image, m_userZones};
}

void CConfigZoneDlg::setBurnImage(const BurnImage& image)
{
    // A burn file does not carry the lot history code: the dialog keeps its own.
    const std::string lotHistory = m_image[ConfigFieldId::LotHistoryCode];
    m_image = image.config;
    m_image[ConfigFieldId::LotHistoryCode] = lotHistory;
    m_userZones = image.userZones;
}

void CConfigZoneDlg::onReadCommand()
{
    controlsToFields();
    readConfigZone(m_driver, m_op, m_image, [this] { fieldsToControls(); });
    m_hiddenValues.afterRead(m_secureCodePresented);
}

void CConfigZoneDlg::onClearCommand()
{
    m_image = ConfigImage{};
    m_userZones = {};
    m_hiddenValues.clear();
    m_unsavedEdits = false;
    fieldsToControls();
}

void CConfigZoneDlg::onSecureCodeCommand()
{
    controlsToFields();
    switch (presentSecureCodeAfterCounterCheck(m_driver, m_op, m_secureCode)) {
    case SecureCodeOutcome::Presented: m_secureCodePresented = true; break;
    case SecureCodeOutcome::WrongCode:
    case SecureCodeOutcome::Failed: m_secureCodePresented = false; break;
    case SecureCodeOutcome::Refused:
    case SecureCodeOutcome::Declined: break;  // nothing reached the chip
    }
    fieldsToControls();
}

void CConfigZoneDlg::onWriteCommand()
{
    controlsToFields();
    // The fuse byte shown in place of a key or password must never become the chip's value.
    if (const std::string hidden = m_hiddenValues.labelsIn(m_image); !hidden.empty()) {
        m_op.message(msg::kHiddenFieldsNotWritten, hidden);
        return;
    }
    if (writeConfigZone(m_driver, m_op, m_image, m_written, [this] { fieldsToControls(); }).written)
        m_unsavedEdits = false;
}

void CConfigZoneDlg::onVerifyCommand()
{
    verifyChip(m_driver, m_op, m_image, m_written, [this] { fieldsToControls(); });
}

void CConfigZoneDlg::onSeatChosen(int index)
{
    auto* seatBox = findControl<QComboBox>(this, id::kSeat);
    selectSeatFromItem(m_driver, m_op, seatBox->itemText(index).toStdString());
    m_secureCodePresented = false;  // another chip, or the same one chosen again
}

void CConfigZoneDlg::onExit()
{
    controlsToFields();
    if (mayDiscardEdits())
        accept();
}

void CConfigZoneDlg::reject()
{
    if (mayDiscardEdits())
        QDialog::reject();
}

bool CConfigZoneDlg::mayDiscardEdits()
{
    return !m_unsavedEdits || m_op.confirm(msg::kDiscardEditsQuestion);
}

void CConfigZoneDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter in a field ends nothing: the default button would close the dialog over the typing.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && qobject_cast<QLineEdit*>(focusWidget())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
