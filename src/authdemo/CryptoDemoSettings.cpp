/*
 * Fills a DemoSettings from the application's QSettings, starting from the built-in defaults and
 * replacing the password and key byte only by values that pass their checks.
 */
#include "authdemo/CryptoDemoSettings.h"

#include "common/HexText.h"

#include <QSettings>

namespace velmar::demo {

DemoSettings loadDemoSettings()
{
    DemoSettings loaded;
    const QSettings settings;
    const std::string password = settings.value(kDefaultPasswordSetting).toString().toStdString();
    if (password.size() == 6 && isHexText(password))
        loaded.defaultPassword = password;
    const QString keyText = settings.value(kKeyByteSetting).toString().trimmed();
    // The prefix picks the base: "0x1F" and "31" both give 31, while "1F" does not parse and "256"
    // exceeds a byte, so those two keep the default.
    const bool hex = keyText.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    bool ok = false;
    const uint key = (hex ? keyText.mid(2) : keyText).toUInt(&ok, hex ? 16 : 10);
    if (ok && key <= 0xFF)
        loaded.keyByte = static_cast<std::uint8_t>(key);
    loaded.masterKeyFile = settings.value(kMasterKeyFileSetting).toString().trimmed().toStdString();
    return loaded;
}

}  // namespace velmar::demo
