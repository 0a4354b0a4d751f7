// A record's reason codes in the database, on SQLite and on the tests' PostgreSQL: a row
// written in one language is read in the other, and a code written by a newer program shows
// the row's stored text.
#include "LedgerFixture.h"
#include "records/ReasonCodes.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::records;
using velmar::test::Backend;
using velmar::test::chipStart;
using velmar::test::LedgerTest;
using velmar::test::ScopedLanguage;

namespace {
class RecordReasonTest : public LedgerTest {};

const Reason kRefused = reasonOf(ReasonCode::SeatLeftOut) + reasonOf(ReasonCode::GuardLocked, {"00"});
constexpr char kRefusedChinese[] = "未烧写：写密码7已经锁死，没有校验超级密码；写密码7计数器=00";
constexpr char kRefusedEnglish[] =
    "Not programmed: Write password 7 is locked; the secure code was not presented; write password 7 counter=00";

// One appended record and one closed row, both failed for kRefused, written in the language.
void writeRows(RecordStore& store, Language language, const std::string& job)
{
    const ScopedLanguage scoped(language);
    ChipRecord appended = velmar::test::record(job, 1, false, 1000);
    appended.reason = reasonText(kRefused);
    appended.reasonCodes = kRefused;
    store.append(appended);
    const ChipTicket ticket = store.openChip(chipStart(2, false, job));
    store.close(ticket.id, closingWith(ChipState::Void, false, std::nullopt, kRefused));
}
}  // namespace

TEST_P(RecordReasonTest, RowsWrittenInOneLanguageReadInTheOther)
{
    const struct {
        const char* job;
        Language written;
        Language read;
        const char* stored;
        const char* shown;
    } cases[] = {
        {"zh-run", Language::Chinese, Language::English, kRefusedChinese, kRefusedEnglish},
        {"en-run", Language::English, Language::Chinese, kRefusedEnglish, kRefusedChinese},
    };
    for (const auto& c : cases) {
        writeRows(*open(), c.written, c.job);
        const ScopedLanguage reader(c.read);
        const auto rows = open()->list({.job = c.job});
        ASSERT_EQ(rows.size(), 2u);
        for (const ChipRecord& row : rows) {
            EXPECT_EQ(row.reason, c.stored) << "older programs read the run's text";
            EXPECT_EQ(row.reasonCodes, kRefused);
            EXPECT_EQ(shownReason(row), c.shown);
        }
    }
}

TEST_P(RecordReasonTest, CodeOfANewerProgramShowsTheStoredText)
{
    writeRows(*open(), Language::Chinese, "job");
    connect()->query("UPDATE velmar_chips SET reason_codes = '[[\"from-a-newer-program\",\"x\"]]'");
    const ScopedLanguage english(Language::English);
    for (const ChipRecord& row : open()->list({}))
        EXPECT_EQ(shownReason(row), kRefusedChinese);
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordReasonTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         velmar::test::backendName);
