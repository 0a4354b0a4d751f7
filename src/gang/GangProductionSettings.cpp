/*
 * Moves the production options between GangProductionOptions and QSettings, one key for each
 * stored field. The reader is the exception: it lives in a static for this run of the program, is
 * filled in by each load and is not saved. setProgramReaderSpec therefore has to come before the
 * first load that should see it.
 */
#include "gang/GangProductionSettings.h"

#include <QSettings>

namespace velmar {

namespace {
// Renaming a key makes values already stored under it read as missing.
constexpr char kEnabled[] = "GangProduction/Enabled";
constexpr char kJob[] = "GangProduction/Job";
constexpr char kSerialStart[] = "GangProduction/SerialStart";
constexpr char kSerialStep[] = "GangProduction/SerialStep";
constexpr char kKeyFile[] = "GangProduction/KeyFile";
constexpr char kRecords[] = "GangProduction/Records";
constexpr char kStation[] = "GangProduction/Station";

std::string& programReaderSpec()
{
    static std::string spec = "sim";
    return spec;
}

// A missing key gives an empty text, and blanks around a stored value are dropped, so " A12 "
// loads as "A12".
std::string text(const QSettings& settings, const char* key)
{
    return settings.value(key).toString().trimmed().toStdString();
}
}  // namespace

GangProductionOptions loadGangProductionOptions()
{
    const QSettings settings;
    GangProductionOptions options;
    options.enabled = settings.value(kEnabled, false).toBool();
    options.job = text(settings, kJob);
    options.serialStart = text(settings, kSerialStart);
    // Stored text that is no number gives 0, which jobSettings later refuses as a step below 1.
    options.serialStep = settings.value(kSerialStep, 1).toInt();
    options.keyFile = text(settings, kKeyFile);
    options.records = text(settings, kRecords);
    options.station = text(settings, kStation);
    options.reader = programReaderSpec();
    return options;
}

void saveGangProductionOptions(const GangProductionOptions& options)
{
    QSettings settings;
    settings.setValue(kEnabled, options.enabled);
    settings.setValue(kJob, QString::fromStdString(options.job));
    settings.setValue(kSerialStart, QString::fromStdString(options.serialStart));
    settings.setValue(kSerialStep, options.serialStep);
    settings.setValue(kKeyFile, QString::fromStdString(options.keyFile));
    settings.setValue(kRecords, QString::fromStdString(options.records));
    settings.setValue(kStation, QString::fromStdString(options.station));
}

void setProgramReaderSpec(const std::string& spec)
{
    programReaderSpec() = spec.empty() ? "sim" : spec;
}

}  // namespace velmar
