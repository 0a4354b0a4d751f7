// A job's options for a station that runs it unchanged (operator mode): the operator can
// start and stop, and every option comes from the job. stationOptionsForJob is the one place
// that knows what a job defines.
#pragma once

#include "gang/GangProduction.h"

#include <optional>
#include <string>

namespace velmar {

struct StationJobOptions {
    // The job, its record database, key file and station name; its serial series is continued,
    // never begun or moved.
    GangProductionOptions production;
    bool userZones = false;
    bool blowFuses = false;
};

// Fills the station's options for the job named: a job defined in the record database of the
// production settings (the default SQLite file unless they name another), whose definition
// fixes user zones and fuses, or a name with a serial series there, with both off. Nothing, with
// the reason in *error, for an empty name, a database that cannot be opened, or a job it does
// not hold.
std::optional<StationJobOptions> stationOptionsForJob(const std::string& job, std::string* error);

}  // namespace velmar
