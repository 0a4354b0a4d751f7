// Attaches the keystroke check to an edit control: a refused change restores the last
// accepted text and cursor at once. Qt's own undo cannot do this, as it groups typed
// characters and setText() clears it.
#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace velmar {

class KeystrokeGuard : public QObject {
    Q_OBJECT
public:
    KeystrokeGuard(QLineEdit* edit, int width);

    // Attaches a guard owned by the edit control, which then shows its hex text in a fixed-width font.
    static KeystrokeGuard* attach(QLineEdit* edit, int width);

    int width() const { return m_width; }

private:
    void onTextChanged(const QString& text);

    QLineEdit* m_edit;
    int m_width;
    QString m_accepted;
    int m_acceptedCursor = 0;
    bool m_restoring = false;
};

}  // namespace velmar
