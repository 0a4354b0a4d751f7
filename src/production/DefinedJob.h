// A run of a job defined in the record database: the job's options taken for the run, and
// every option the run was given checked against them, before any chip is touched. A job
// never defined (made by its first run) runs with the options given, as it always has.
#pragma once

#include "records/JobDefinition.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace velmar::production {

// What a run was given: the burn file's SHA-256, and each option only when it was given.
struct RunOptions {
    std::string burnFileSha256{};
    bool userZones = false;
    bool blowFuses = false;
    std::optional<std::uint64_t> serialStart{};
    std::uint64_t serialStep = 1;  // with serialStart
    std::optional<std::string> keyFile{};
};

// The run refused; what() is the operator's text, naming the option and both values.
class DefinedJobRefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The definition's options for the run. Throws DefinedJobRefusal for a burn file whose
// SHA-256 differs, or an option given that contradicts the job.
RunOptions applyDefinition(const records::JobDefinition& job, const RunOptions& given);

// Where the key file is kept in a definition and compared with one given: its absolute path.
std::string keySourceName(const std::string& keyFile);

// The job in the record database at location: its definition, and when it has none there,
// whether the default SQLite file (another database, only read) defines it. A database that
// does not exist defines nothing. Throws records::RecordStoreError.
struct JobLookup {
    std::optional<records::JobDefinition> definition{};
    std::optional<std::string> definedElsewhere{};  // the other database's location
};
JobLookup lookUpJob(const std::string& location, const std::string& job);

}  // namespace velmar::production
