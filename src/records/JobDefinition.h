// A job defined once in the record database (velmar job create), so that every station of a
// line runs it the same way: the burn file by its SHA-256 (never its content), the options,
// the key source by its name (never a key), the quota, and who made it when.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace velmar::records {

struct JobDefinition {
    std::string name{};
    std::string burnFileSha256{};
    bool userZones = false;
    bool blowFuses = false;
    std::optional<std::uint64_t> serialStart{};  // nothing: the chips keep the burn file's Nc
    std::uint64_t serialStep = 1;
    std::optional<std::string> keySource{};  // the master key file's path; nothing: the file's seeds
    std::optional<long long> quota{};        // passed chips the job may have; nothing: no limit
    std::string createdBy{};
    long long createdAt = 0;  // seconds since 1970, UTC
};

// How far a job has come: the quota counts passed chips and those still at work.
struct JobProgress {
    long long passed = 0;
    long long inProgress = 0;  // rows taken, writing, verified or fusing
};

// A job of that name is defined already: nothing was written.
class JobAlreadyDefined : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace velmar::records
