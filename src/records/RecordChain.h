// The hash chain of a job's chip records. A row joins its job's chain when it closes, since only
// then are its fields final: it takes the next link number, the hash of the job's previous
// link, and its own hash over both and every field of the row in a fixed text form. Rows
// close in any order (four seats), so the chain follows the order of closing, not of opening.
// Rows closed before the database had chains form an unchained prefix; any closed row newer
// than that prefix must be in the chain.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmar::records {

// 64 zeros: what the first link of a job's chain follows.
inline const std::string kChainStart(64, '0');

// A chip row's fields as the chain's hash covers them.
struct ChainFields {
    long long id = 0;
    std::string job{};
    long long opened = 0;
    long long time = 0;  // when it closed
    std::string station{};
    int seat = 0;
    std::string reader{};
    std::string command{};
    std::string burnFileSha256{};
    std::optional<long long> serial{};
    std::optional<std::string> plannedNc{};
    std::optional<std::string> nc{};
    std::optional<std::string> lotHistoryCode{};
    std::optional<std::string> keySet{};
    std::optional<std::string> run{};
    std::string state{};
    std::string reason{};
    std::optional<std::string> reasonCodes{};  // as stored: JSON, or nothing for a row without codes
};

// The text the hash is taken over: a first line naming the form, the link number and the
// previous hash, then one line per field in the order of ChainFields: "name=LENGTH:VALUE"
// with the value's length in bytes, or "name=null". Lengths make it unambiguous whatever a
// field holds, line ends included.
std::string chainText(long long link, const std::string& previous, const ChainFields& fields);

// SHA-256 of chainText, as 64 lower-case hex digits.
std::string chainHash(long long link, const std::string& previous, const ChainFields& fields);

// A row of a job as the chain's check reads it.
struct ChainRow {
    ChainFields fields{};
    bool closed = false;
    std::optional<long long> link{};  // nothing: not in the chain
    std::optional<std::string> previous{};
    std::optional<std::string> hash{};
};

// Where the job's chain ended when its last link was added.
struct ChainHead {
    long long length = 0;
    std::string hash{};
};

// What a job's records look like to the chain.
struct JobChain {
    std::vector<ChainRow> rows{};     // every row of the job, in link order, then by id
    std::optional<ChainHead> head{};  // nothing when no row of the job has joined a chain
    long long lastUnchainedId = 0;    // rows up to this id were stored before chains
};

// One thing found wrong, naming the row (its id) where there is one.
struct ChainFinding {
    enum class Kind { Changed, Deleted, Inserted };
    Kind kind = Kind::Changed;
    std::optional<long long> row{};
    std::string text{};  // the operator's text
};

struct ChainCheck {
    long long chained = 0;    // rows in the chain
    long long unchained = 0;  // closed rows from before chains
    long long open = 0;       // rows not closed yet, outside the chain until they close
    std::string lastHash = kChainStart;
    std::vector<ChainFinding> findings{};
    bool intact() const { return findings.empty(); }
};

// Walks the chain: each row's hash recomputed, each link following the one before, the
// last one where the head says, and no closed row outside it that is newer than chains.
ChainCheck checkChain(const JobChain& chain);

}  // namespace velmar::records
