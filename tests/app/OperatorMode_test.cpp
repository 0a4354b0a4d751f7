// How the window program starts in operator mode: the command line and the administrator's
// system-wide setting together, the setting winning over the user's own settings and command
// line, and a missing or unknown job refused before any window opens.
#include "app/CMainFrame.h"
#include "app/CVelmarReaderApp.h"
#include "app/StartMode.h"
#include "common/Language.h"
#include "common/Messages.h"
#include "common/Placeholders.h"
#include "gang/CStationDlg.h"
#include "gang/GangProductionSettings.h"
#include "records/RecordStore.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace velmar::test {
namespace {

// The wording is fetched when this is called, so the expected text and the refusal must be made
// under the same language.
QString qtext(const Text& text)
{
    return QString::fromUtf8(text.get());
}

TEST(StartMode, CommandLineAndAdministratorSettingTogether)
{
    const AdminSetting none{.file = "/etc/xdg/o/a.conf"};
    const AdminSetting lotA{.file = "/etc/xdg/o/a.conf", .job = "lot-a"};
    const AdminSetting lotAOnPcsc{.file = "/etc/xdg/o/a.conf", .job = "lot-a", .reader = "pcsc"};
    // A job that is set but empty is different from no job: it still locks the program, and the
    // start is refused with the file named instead of falling back to the user's choice.
    const AdminSetting emptyJob{.file = "/etc/xdg/o/a.conf", .job = ""};
    // Without a job the administrator's reader has no force: the last case asks for "sim:/tmp/x"
    // and gets it in place of "pcsc".
    const AdminSetting readerOnly{.file = "/etc/xdg/o/a.conf", .reader = "pcsc"};
    const struct Case {
        const char* name;
        StartRequest request;
        AdminSetting admin;
        std::optional<StartMode> mode;  // nothing: refused
        // Compared as a part of the message, so a case can name just the job, file or reader that
        // must appear in it.
        QString refusal{};              // what the refusal must say
    } cases[] = {
        {"plain", {}, none, StartMode{.reader = "sim"}},
        {"operator", {.operatorMode = true, .job = "lot-b"}, none, StartMode{true, "lot-b", "sim"}},
        {"operator without job", {.operatorMode = true}, none, {}, qtext(msg::kOperatorNeedsJob)},
        {"job without operator", {.job = "lot-b"}, none, {}, qtext(msg::kOperatorJobWithoutMode)},
        {"operator with a file", {.operatorMode = true, .job = "lot-b", .file = "x.doc"}, none, {}, "x.doc"},
        {"locked", {}, lotA, StartMode{true, "lot-a", "sim"}},
        {"locked, same job asked", {.job = "lot-a"}, lotA, StartMode{true, "lot-a", "sim"}},
        {"locked, other job asked", {.operatorMode = true, .job = "lot-b"}, lotA, {}, "lot-b"},
        {"locked, job empty", {}, emptyJob, {}, "/etc/xdg/o/a.conf"},
        {"locked reader", {.reader = std::nullopt}, lotAOnPcsc, StartMode{true, "lot-a", "pcsc"}},
        {"locked reader, other asked", {.reader = "sim:/tmp/x"}, lotAOnPcsc, {}, "sim:/tmp/x"},
        {"reader alone locks nothing", {.reader = "sim:/tmp/x"}, readerOnly, StartMode{.reader = "sim:/tmp/x"}},
    };
    for (const Case& c : cases) {
        QString error;
        const auto mode = chooseStartMode(c.request, c.admin, &error);
        // Both sides must agree before either is dereferenced below. An ASSERT leaves the whole
        // test, so the cases after a mismatch do not run.
        ASSERT_EQ(mode.has_value(), c.mode.has_value()) << c.name << ": " << error.toStdString();
        if (!mode) {
            EXPECT_TRUE(error.contains(c.refusal)) << c.name << ": " << error.toStdString();
            continue;
        }
        EXPECT_EQ(mode->operatorMode, c.mode->operatorMode) << c.name;
        EXPECT_EQ(mode->job, c.mode->job) << c.name;
        EXPECT_EQ(mode->reader, c.mode->reader) << c.name;
    }
}

// Qt's own system scope follows XDG_CONFIG_DIRS, which any user can set for a program they
// start; the administrator's file does not move with it.
TEST(StartMode, AdministratorFileFollowsNoVariable)
{
    TempDir own;
    // Copied into a string of its own, because the pointer from getenv may no longer hold the old
    // value after setenv.
    const std::optional<std::string> before =
        std::getenv("XDG_CONFIG_DIRS") ? std::optional<std::string>(std::getenv("XDG_CONFIG_DIRS")) : std::nullopt;
    setenv("XDG_CONFIG_DIRS", own.path().c_str(), 1);
    const QString ownFolder = QString::fromStdString(own.path());
    // Both file names are taken while the variable points to the test's folder. The variable is
    // restored before the checks, so later tests find it unchanged whatever they say.
    const QString file = adminSettingsFile();
    const QString qtSystemFile =
        QSettings(QSettings::SystemScope, QCoreApplication::organizationName(), QCoreApplication::applicationName())
            .fileName();
    if (before)
        setenv("XDG_CONFIG_DIRS", before->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_DIRS");
    // Shows that the variable really moved Qt's own path; otherwise the next check could pass
    // without proving anything.
    EXPECT_TRUE(qtSystemFile.startsWith(ownFolder)) << "Qt's system scope: " << qtSystemFile.toStdString();
    EXPECT_FALSE(file.startsWith(ownFolder)) << file.toStdString();
    // The added slash makes this a match on the folder itself: with "/etc/xdg", a file under
    // "/etc/xdg2" would not count.
    EXPECT_TRUE(file.startsWith(QLibraryInfo::path(QLibraryInfo::SettingsPath) + '/')) << file.toStdString();
}

// The program started as it starts, on a records database holding jobs lot-a and lot-b, with
// the user's settings and the administrator's file in folders of the test's own.
class OperatorStartFixture : public ::testing::Test {
protected:
    OperatorStartFixture()
    {
        // Both formats are redirected, so the settings of the person running the tests are neither
        // read nor changed, whichever of the two is opened.
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(settingsDir.path()));
        // The store is local to the constructor, so this handle is gone before a test starts the
        // program on the same database.
        auto store = records::openRecordStore(records());
        store->beginSeries("lot-a", 0x0a000000000001, 1);
        store->beginSeries("lot-b", 0x0b000000000001, 1);
    }

    ~OperatorStartFixture() override
    {
        // The organisation name, language and translators belong to the whole process and outlive
        // the app object. Without this cleanup, a later test would run with what this one left
        // behind.
        QCoreApplication::setOrganizationName(m_organization);
        setCurrentLanguage(Language::Chinese);
        // findChildren returns a separate list, so deleting a translator does not disturb the
        // loop. Each is removed from the application before it is deleted.
        for (auto* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    std::string records() const { return dir.file("records.sqlite"); }

    // An empty string writes the group without a Job key, which locks nothing.
    void adminSetting(const std::string& lines) { writeFile(dir.file("admin.conf"), "[Operator]\n" + lines); }

    // Starts app with these arguments. Its settings (under the organisation its constructor
    // sets) name the records database and, as a user might try, a job of the user's own.
    bool start(CVelmarReaderApp& app, QStringList arguments, QString* error, const std::string& records)
    {
        // The order matters: clearing comes first, since it would wipe the records path and the
        // job stored below. QSettings() finds its file by the organisation name, so app must
        // already be constructed when start is called.
        QSettings().clear();
        GangProductionOptions options;
        options.records = records;
        saveGangProductionOptions(options);
        // This must never act as a lock. It differs from the administrator's lot-a, so a mix-up of
        // the two settings would show in the job that opens.
        QSettings().setValue("Operator/Job", "lot-b");
        // Must be set before initInstance, which decides how the program starts.
        app.useAdminSettingsFile(QString::fromStdString(dir.file("admin.conf")));
        // The first argument is the program's own name, as in argv.
        arguments.prepend(QStringLiteral("velmarreader"));
        // The language is fixed so that refusals can be compared with the expected wording, and
        // the simulated reader keeps its data in the test's folder.
        arguments << "--lang"
                  << "zh"
                  << "--reader" << QString::fromStdString("sim:" + dir.file("sim"));
        return app.initInstance(arguments, error);
    }
    bool start(CVelmarReaderApp& app, const QStringList& arguments, QString* error)
    {
        return start(app, arguments, error, records());
    }

    // Callers first assert that operatorStation() is not null, as it is dereferenced here without
    // a check.
    static QString jobShown(CVelmarReaderApp& app)
    {
        return app.operatorStation()->findChild<QLabel*>("stationJob")->text();
    }

    TempDir dir;
    TempDir settingsDir;

private:
    // Set before the constructor body runs and before a test creates its app, so it holds the name
    // from before that app changed it.
    QString m_organization = QCoreApplication::organizationName();
};

TEST_F(OperatorStartFixture, AdministratorsJobWinsOverTheUsersSettingsAndCommandLine)
{
    adminSetting("Job=lot-a\n");
    {
        // The block destroys this app before the loop below starts another on the same settings
        // and database.
        CVelmarReaderApp app;
        QString error;
        ASSERT_TRUE(start(app, {}, &error)) << error.toStdString();
        EXPECT_EQ(app.mainFrame(), nullptr);
        ASSERT_NE(app.operatorStation(), nullptr);
        EXPECT_TRUE(app.operatorStation()->jobFixed());
        EXPECT_TRUE(jobShown(app).contains("lot-a")) << jobShown(app).toStdString();
    }
    // Both forms ask for a job that exists in the database, so the refusal can only come from the
    // administrator's lock on lot-a.
    for (const QStringList& arguments : {QStringList{"--job", "lot-b"}, QStringList{"--operator", "--job", "lot-b"}}) {
        CVelmarReaderApp app;
        QString error;
        EXPECT_FALSE(start(app, arguments, &error)) << arguments.join(' ').toStdString();
        // The message has to tell the user which job is fixed and which file fixes it.
        EXPECT_TRUE(error.contains("lot-a") && error.contains("admin.conf")) << error.toStdString();
        EXPECT_EQ(app.mainFrame(), nullptr);
        EXPECT_EQ(app.operatorStation(), nullptr);
    }
}

TEST_F(OperatorStartFixture, WithoutTheAdministratorsSettingTheCommandLineChooses)
{
    {
        // No administrator's file is written in this test, so the path given to the app leads to
        // nothing. That counts as no lock, not as an error.
        CVelmarReaderApp app;
        QString error;
        ASSERT_TRUE(start(app, {}, &error)) << error.toStdString();
        // The user's settings hold lot-b at this point, yet the ordinary main window opens.
        EXPECT_NE(app.mainFrame(), nullptr) << "the user's own Operator/Job is no lock";
        EXPECT_EQ(app.operatorStation(), nullptr);
    }
    CVelmarReaderApp app;
    QString error;
    ASSERT_TRUE(start(app, {"--operator", "--job", "lot-b"}, &error)) << error.toStdString();
    EXPECT_EQ(app.mainFrame(), nullptr);
    ASSERT_NE(app.operatorStation(), nullptr);
    EXPECT_TRUE(jobShown(app).contains("lot-b"));
}

// A job defined in the database (velmar job create) opens without a series of its own yet,
// and its definition fixes user zones and fuses.
TEST_F(OperatorStartFixture, ADefinedJobOpensWithItsOwnUserZonesAndFuses)
{
    records::openRecordStore(records())->defineJob(
        {.name = "lot-d", .burnFileSha256 = "ab", .userZones = true, .blowFuses = true, .createdBy = "admin"});
    CVelmarReaderApp app;
    QString error;
    ASSERT_TRUE(start(app, {"--operator", "--job", "lot-d"}, &error)) << error.toStdString();
    ASSERT_NE(app.operatorStation(), nullptr);
    EXPECT_TRUE(jobShown(app).contains("lot-d"));
    // Checked shows that the definition's values were taken over; disabled shows that they cannot
    // be changed at the station.
    for (QCheckBox* box : {app.operatorStation()->userZonesBox(), app.operatorStation()->blowFusesBox()}) {
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
        EXPECT_FALSE(box->isEnabled()) << box->text().toStdString();
    }
}

// Nothing opens for a job the database does not hold, and the message names the job and the
// database; a database file that does not exist is not made.
TEST_F(OperatorStartFixture, AMissingOrUnknownJobIsRefused)
{
    const std::string absent = dir.file("absent.sqlite");
    // Each case pairs an administrator's text and a command line with a fragment the refusal must
    // contain. The third gives no arguments, so its unknown job comes from the administrator's
    // file alone.
    const struct {
        const char* name;
        std::string admin;
        QStringList arguments;
        QString said;
    } cases[] = {
        {"no job", "", {"--operator"}, qtext(msg::kOperatorNeedsJob)},
        {"unknown job", "", {"--operator", "--job", "lot-z"}, "lot-z"},
        {"administrator's unknown job", "Job=lot-z\n", {}, "lot-z"},
        {"no database", "", {"--operator", "--job", "lot-a"}, QString::fromStdString(absent)},
    };
    for (const auto& c : cases) {
        adminSetting(c.admin);
        CVelmarReaderApp app;
        QString error;
        // This case asks for lot-a, which the usual database holds, so the refusal is due to the
        // missing file and not to the job.
        const bool noDatabase = std::string(c.name) == "no database";
        EXPECT_FALSE(start(app, c.arguments, &error, noDatabase ? absent : records())) << c.name;
        EXPECT_TRUE(error.contains(c.said)) << c.name << ": " << error.toStdString();
        // A refused start must leave neither window behind, not even one that was built and not
        // shown.
        EXPECT_EQ(app.mainFrame(), nullptr) << c.name;
        EXPECT_EQ(app.operatorStation(), nullptr) << c.name;
    }
    // Opening an SQLite database can create the file, so a mistyped path could otherwise leave an
    // empty database behind.
    EXPECT_FALSE(std::filesystem::exists(absent));
}

}  // namespace
}  // namespace velmar::test
