// Seats in parallel: each seat's failure stays its own and reaches the operator as words.
#include "station/ParallelSeats.h"

#include "common/Messages.h"
#include "support/RecordingDriver.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace velmar::test {
namespace {

class SilentOperator : public Operator {
public:
    void message(std::string_view, std::string_view) override {}
    void progressRange(int, int, int) override {}
    bool confirm(std::string_view, std::string_view) override { return false; }
    void progress(int, int) override {}
    void setWaitCursor(bool) override {}
    void pause(int) override {}
    std::optional<std::string> chooseOpenFile(const FileDialogSpec&) override { return std::nullopt; }
    std::optional<std::string> chooseSaveFile(const FileDialogSpec&) override { return std::nullopt; }
};

TEST(ParallelSeats, WhatASeatThrewIsItsOwnAndNamedInWords)
{
    std::vector<std::unique_ptr<ReaderDriver>> drivers;
    for (int seat = 1; seat <= chip::kSeatCount; ++seat)
        drivers.push_back(std::make_unique<RecordingDriver>(std::make_shared<Transcript>()));
    SilentOperator shared;
    std::mutex lock;
    const station::SeatTexts thrown = station::runSeatsInParallel({true, true, true, false}, drivers, shared, lock,
                                                                  [](int seat, ReaderDriver&, Operator&) {
                                                                      if (seat == 1)
                                                                          throw std::runtime_error("seat 1 broke");
                                                                      if (seat == 2)
                                                                          throw 42;
                                                                  });
    EXPECT_EQ(thrown, (station::SeatTexts{"seat 1 broke", msg::kSeatWorkFailed.str(), "", ""}));
}

}  // namespace
}  // namespace velmar::test
