// Qt's own translations (file dialogs, standard buttons) for the operator's language.
#pragma once

#include <QLocale>

class QCoreApplication;

namespace velmar {

// Installs Qt's translation for locale into the application; false when none is installed
// (the translations package missing, or a language Qt has none for): Qt then keeps its English.
bool installQtTranslations(QCoreApplication& application, const QLocale& locale = QLocale::system());

}  // namespace velmar
