// One ordered log of driver calls, pauses, progress positions and messages, written by the
// recording driver and the recording operator together.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::test {

using Transcript = std::vector<std::string>;
using SharedTranscript = std::shared_ptr<Transcript>;

// The lines that start with prefix, in order.
Transcript linesStartingWith(const Transcript& transcript, std::string_view prefix);

}  // namespace velmar::test
