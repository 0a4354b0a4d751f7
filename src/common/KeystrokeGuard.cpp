#include "common/KeystrokeGuard.h"

#include "common/KeystrokeCheck.h"

#include <QFontDatabase>
#include <QLineEdit>

namespace velmar {

KeystrokeGuard::KeystrokeGuard(QLineEdit* edit, int width)
    : QObject(edit), m_edit(edit), m_width(width), m_accepted(edit->text()), m_acceptedCursor(edit->cursorPosition())
{
    connect(edit, &QLineEdit::textChanged, this, &KeystrokeGuard::onTextChanged);
    // Keep the cursor of the last accepted text, so that a refused keystroke leaves it where it was.
    connect(edit, &QLineEdit::cursorPositionChanged, this, [this](int, int now) {
        if (!m_restoring && m_edit->text() == m_accepted)
            m_acceptedCursor = now;
    });
}

KeystrokeGuard* KeystrokeGuard::attach(QLineEdit* edit, int width)
{
    // Hex digits line up and 0/O, 1/l stay apart in a fixed-width font.
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return new KeystrokeGuard(edit, width);
}

void KeystrokeGuard::onTextChanged(const QString& text)
{
    if (m_restoring)
        return;
    if (keystrokeAccepted(text.toStdString(), m_width)) {
        m_accepted = text;
        m_acceptedCursor = m_edit->cursorPosition();
        return;
    }
    m_restoring = true;
    m_edit->setText(m_accepted);
    m_edit->setCursorPosition(m_acceptedCursor);
    m_restoring = false;
}

}  // namespace velmar
