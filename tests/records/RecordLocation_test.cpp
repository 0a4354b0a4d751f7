// Where the record store may open or create a database: mistyped addresses and missing
// folders refused with what was understood, a new SQLite file created only in a folder that
// exists (the default location's own folder excepted), names SQLite would read as a URI or
// as memory kept as files, every commit made durable, and a file removed under a running
// store refused rather than written unseen.
#include "common/Language.h"
#include "records/RecordLocation.h"
#include "records/RecordStore.h"
#include "records/SqlConnection.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace velmar::records;
using ::testing::HasSubstr;
using ::testing::Not;
using velmar::test::TempDir;

namespace {
namespace fs = std::filesystem;

// The test's working folder for a while: relative locations land in dir.
class InFolder {
public:
    explicit InFolder(const std::string& dir) : m_saved(fs::current_path()) { fs::current_path(dir); }
    ~InFolder() { fs::current_path(m_saved); }

private:
    fs::path m_saved;
};

// English texts for a while.
class InEnglish {
public:
    InEnglish() : m_saved(velmar::currentLanguage()) { velmar::setCurrentLanguage(velmar::Language::English); }
    ~InEnglish() { velmar::setCurrentLanguage(m_saved); }

private:
    velmar::Language m_saved;
};

std::size_t entriesIn(const std::string& dir)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}
}  // namespace

TEST(RecordLocation, MistypedAddressesAndMissingFoldersAreRefusedWithWhatWasUnderstood)
{
    TempDir dir;
    const InFolder here(dir.path());
    struct Case {
        std::string location;
        std::string says;
    };
    const Case cases[] = {
        {"", "is empty"},
        {"postgressql://velmar:secret@/production?host=/run/pg", "postgressql://…"},
        {"postgresql:/production", "postgresql:…"},
        {"PostgreSQL://velmar@db/production", "PostgreSQL://…"},
        {"postgres:production", "postgres:…"},
        {"mysql://velmar@db/production", "mysql://…"},
        {"file:///data/records.sqlite", "file://…"},
        {dir.file("missing/records.sqlite"), "does not exist and was not created: " + dir.file("missing")},
        {"missing/records.sqlite", "does not exist and was not created: missing"},
    };
    const InEnglish english;
    for (const Case& c : cases) {
        try {
            openRecordStore(c.location, IfMissing::CreateFile);
            ADD_FAILURE() << c.location << " was opened";
        } catch (const RecordLocationError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.says)) << c.location;
            EXPECT_THAT(error.what(), Not(HasSubstr("secret")));
        }
    }
    EXPECT_EQ(entriesIn(dir.path()), 0u) << "nothing was created";
}

TEST(RecordLocation, NewFileOnlyWhereAsked)
{
    TempDir dir;
    const std::string file = dir.file("records.sqlite");
    EXPECT_THROW(openRecordStore(file, IfMissing::Refuse), RecordLocationError);
    EXPECT_FALSE(fs::exists(file));

    bool created = false;
    openRecordStore(file, IfMissing::CreateFile, &created)->append({});
    EXPECT_TRUE(created);
    openRecordStore(file, IfMissing::Refuse, &created);
    EXPECT_FALSE(created) << "opened again";
    EXPECT_EQ(openRecordStore(file, IfMissing::Refuse)->list({}).size(), 1u);
}

// Names that SQLite itself would take as a URI or as a database in memory are files here:
// records kept there would be lost when the process ends.
TEST(RecordLocation, SqliteSpecialNamesAreFiles)
{
    TempDir dir;
    const InFolder here(dir.path());
    for (const std::string name : {":memory:", "file:records.sqlite?mode=memory", "file:records.sqlite"}) {
        bool created = false;
        openRecordStore(name, IfMissing::CreateFile, &created)->append({});
        EXPECT_TRUE(created) << name;
        EXPECT_TRUE(fs::exists(dir.file(name))) << name;
        EXPECT_EQ(openRecordStore(name)->list({}).size(), 1u) << name;
    }
}

TEST(RecordLocation, DefaultLocationMakesItsOwnFolder)
{
    TempDir dir;
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string savedData = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    const auto location = defaultRecordLocation();
    ASSERT_TRUE(location);
    EXPECT_NO_THROW(openRecordStore(*location, IfMissing::CreateFile));
    EXPECT_TRUE(fs::exists(*location));
    if (saved)
        ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST(RecordLocation, EveryCommitReachesTheDisk)
{
    TempDir dir;
    const auto sqlite = openSqlite(dir.file("records.sqlite"), true);
    EXPECT_EQ(sqlite->query("PRAGMA synchronous").at(0).at(0), "3") << "EXTRA: FULL, and the folder synced";
}

TEST(RecordLocation, FileRemovedUnderARunningStoreIsNotWrittenUnseen)
{
    TempDir dir;
    auto store = openRecordStore(dir.file("records.sqlite"));
    store->beginSeries("job", 1, 1);
    fs::remove(dir.file("records.sqlite"));
    ChipStart start;
    start.job = "job";
    start.takeSerial = true;
    EXPECT_THROW(store->openChip(start), RecordStoreError);
    EXPECT_THROW(store->probeWritable(start), RecordStoreError);
}
