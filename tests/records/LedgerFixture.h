// What the record store tests share: a fresh database on SQLite or on the tests' PostgreSQL,
// a connection of the test's own beside the store's, and chips and records to put in.
#pragma once

#include "PrivatePostgres.h"
#include "records/RecordStore.h"
#include "records/SqlConnection.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace velmar::test {

enum class Backend { Sqlite, Postgres };

std::string backendName(const ::testing::TestParamInfo<Backend>& info);

class LedgerTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;

    std::unique_ptr<records::RecordStore> open() const { return records::openRecordStore(location); }
    // The database as the test reaches it, past the store.
    std::unique_ptr<records::SqlConnection> connect() const;

    // A trigger that fails every new chip row, as a database refusing the write would.
    void refuseNewRows() const;
    void acceptNewRows() const;

    TempDir dir;
    std::string location;
};

// A chip about to be programmed at station-a.
records::ChipStart chipStart(int seat, bool takeSerial = false, const std::string& job = "job");

// A record of a chip whose seat ended, as a gang run appends it.
records::ChipRecord record(const std::string& job, int seat, bool passed, long long time);

}  // namespace velmar::test
