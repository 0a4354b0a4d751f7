// The driver failures of one seat's steps, gathered so that the operator hears of them once
// per seat: each failing operation and status once, with how often it failed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmar::gang {

class SeatFailures {
public:
    // Notes a failing status (anything but 0) of operation; returns status unchanged.
    int check(std::string_view operation, int status);

    bool any() const { return !m_entries.empty(); }
    void clear() { m_entries.clear(); }

    // One line per failing operation and status, in the order they first failed.
    std::string details() const;
    // The first failure in the operator's words: stepFailureText of its operation and status.
    std::string first() const;

private:
    struct Entry {
        std::string operation;
        int status = 0;
        int count = 0;
    };
    std::vector<Entry> m_entries;
};

// "写配置区失败：芯片已被取出": a driver call's step and what its status means.
std::string stepFailureText(std::string_view operation, int status);

}  // namespace velmar::gang
