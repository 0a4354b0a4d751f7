// A record database on SQLite or the private PostgreSQL server, filled with a small line
// whose tiles, yield, Pareto and drift are known, and a dashboard serving it on a free port
// of 127.0.0.1.
#pragma once

#include "dashboard/DashboardServer.h"
#include "records/RecordStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace velmar::test {

inline constexpr long long kNow = 1'800'020'000;  // the dashboard's clock: 13:33 UTC

// Station A, job J1: seat 1 passes 4 chips; seat 2 fails a chip and then passes it under the
// same Nc and lot history code; seat 3 fails 5 chips before any Nc reached them (4 with a
// configuration mismatch, 1 with a fuse failure) and passes 1. Station B passed a chip two
// hours ago. So J1 has 7 passed and 6 failed rows, 12 chips of which 6 failed the first
// pass, and the Pareto reads config 5, fuse 1.
void fillLine(records::RecordStore& store);

records::ChipRecord chipRecord(const std::string& station, int seat, const std::string& job, long long time,
                               bool passed);

// "sqlite" or "postgres": where the test's database lives.
class DashboardTest : public ::testing::TestWithParam<const char*> {
protected:
    TempDir dir;
    std::string location;

    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<records::RecordStore> open() const;
    // Starts the dashboard over the database; its port.
    int serve(std::optional<std::string> token = std::nullopt, const std::string& host = "127.0.0.1");

    std::unique_ptr<dashboard::DashboardServer> server;
    std::thread serving;
};

std::string backendName(const ::testing::TestParamInfo<const char*>& info);

}  // namespace velmar::test
