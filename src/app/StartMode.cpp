/*
 * Settles whether the program starts with its main window or in operator mode, and with which job
 * and reader. readAdminSetting reads the administrator's file into optional values, and
 * chooseStartMode weighs them against the command line. The administrator's values win, but a
 * command line that contradicts them is refused, not silently overridden.
 */
#include "app/StartMode.h"

#include "common/Messages.h"
#include "common/Placeholders.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QSettings>

namespace velmar {

namespace {
constexpr char kJobKey[] = "Operator/Job";
constexpr char kReaderKey[] = "Operator/Reader";

// Keeps a missing key (nullopt) apart from one that is present but blank (an empty string after
// trimming); chooseStartMode treats the two differently. A file that doesn't exist has no keys and
// gives nullopt for both.
std::optional<QString> valueOf(const QSettings& settings, const char* key)
{
    if (!settings.contains(QString::fromLatin1(key)))
        return std::nullopt;
    return settings.value(QString::fromLatin1(key)).toString().trimmed();
}

QString filled(const Text& pattern, const QString& first, const QString& second = {}, const QString& third = {})
{
    const std::string values[] = {first.toStdString(), second.toStdString(), third.toStdString()};
    return QString::fromStdString(fillPlaceholders(pattern, {values[0], values[1], values[2]}));
}

std::optional<StartMode> refuse(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return std::nullopt;
}
}  // namespace

QString adminSettingsFile()
{
    // With a settings path of /etc/xdg this gives /etc/xdg/Local AppWizard-Generated
    // Applications/VelmarReader.conf. The application names must be set before the call.
    return QLibraryInfo::path(QLibraryInfo::SettingsPath) + '/' + QCoreApplication::organizationName() + '/' +
           QCoreApplication::applicationName() + QStringLiteral(".conf");
}

AdminSetting readAdminSetting(const QString& file)
{
    const QSettings settings(file, QSettings::IniFormat);
    return {.file = file, .job = valueOf(settings, kJobKey), .reader = valueOf(settings, kReaderKey)};
}

std::optional<StartMode> chooseStartMode(const StartRequest& request, const AdminSetting& admin, QString* error)
{
    StartMode mode{.operatorMode = request.operatorMode || admin.job.has_value(),
                   .job = request.job,
                   .reader = request.reader.value_or(QString::fromLatin1(kDefaultReader))};
    // The key's presence alone turns operator mode on, even without --operator. A blank job is
    // refused, so a half-filled file can't lead to the main window.
    if (admin.job) {
        if (admin.job->isEmpty())
            return refuse(error, filled(msg::kOperatorAdminNoJob, admin.file));
        if (!request.job.isEmpty() && request.job != *admin.job)
            return refuse(error, filled(msg::kOperatorAdminOtherJob, *admin.job, admin.file, request.job));
        mode.job = *admin.job;
        // The administrator's reader counts only together with a job. A blank one leaves the
        // reader from --reader or the default.
        if (admin.reader && !admin.reader->isEmpty()) {
            // With "sim" in the file, --reader sim or no --reader at all is accepted; another spec
            // is refused.
            if (request.reader && *request.reader != *admin.reader)
                return refuse(error,
                              filled(msg::kOperatorAdminOtherReader, *admin.reader, admin.file, *request.reader));
            mode.reader = *admin.reader;
        }
    }
    // Without operator mode a --job would have no effect, so it is refused rather than ignored.
    if (!mode.operatorMode)
        return request.job.isEmpty() ? std::optional(mode)
                                     : refuse(error, QString::fromUtf8(msg::kOperatorJobWithoutMode.get()));
    // Reached with an empty job only through --operator without --job, as a blank administrator's
    // job was refused above.
    if (mode.job.isEmpty())
        return refuse(error, QString::fromUtf8(msg::kOperatorNeedsJob.get()));
    if (!request.file.isEmpty())
        return refuse(error, filled(msg::kOperatorNoDocument, request.file));
    return mode;
}

}  // namespace velmar
