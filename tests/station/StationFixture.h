// What the station engine tests share: the gang fixture's simulated reader with the sample
// burn file loaded, and a station run of it with serial numbers in a records database.
#pragma once

#include "gang/GangFixture.h"
#include "production/JobOpening.h"
#include "station/StationEngine.h"

#include <initializer_list>
#include <string>

namespace velmar::test {

class StationFixture : public GangFixture {
protected:
    StationFixture() { load(sampleBurnFile()); }

    // A run on these seats for the job, its numbers from 0a000000000001 in the records database
    // at `records`; programSeated also programs the chips seated before the start.
    station::StationSetup stationSetup(const std::string& job, const std::string& records,
                                       std::initializer_list<int> seats, bool programSeated)
    {
        production::OpenedJob opened = production::openJob(
            {.job = job, .station = "station-1", .reader = "sim", .records = records, .serialStart = 0x0a000000000001});
        station::StationSetup setup{.fields = fields,
                                    .request =
                                        GangRunRequest{.adminPassword = kFactorySecureCode, .attemptsChecked = true},
                                    .job = std::move(opened.job),
                                    .log = nullptr,
                                    .burnFileSha256 = fields.sha256,
                                    .shared = op,
                                    .programSeated = programSeated};
        for (int seat : seats)
            setup.seats[chip::seatIndex(seat)] = true;
        return setup;
    }
};

}  // namespace velmar::test
