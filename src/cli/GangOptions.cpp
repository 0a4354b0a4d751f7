/*
 * Turns the seat list and the burn file of a gang command into checked values, raising
 * CommandError with the usage exit code when either cannot be accepted.
 */
#include "cli/GangOptions.h"

#include "cli/ExitCodes.h"
#include "common/Messages.h"

#include <sstream>

namespace velmar::cli {

std::array<bool, chip::kSeatCount> parseSeats(const Invocation& call)
{
    const auto text = call.value("--seats");
    if (!text)
        throw CommandError(exitcode::kUsage, msg::kCliOptionMissing + std::string("--seats"));
    std::array<bool, chip::kSeatCount> seats{};
    if (*text == "all") {
        seats.fill(true);
        return seats;
    }
    std::istringstream list(*text);
    for (std::string item; std::getline(list, item, ',');) {
        const auto seat = parseNumber(item, 1, chip::kSeatCount);
        if (!seat)
            throw CommandError(exitcode::kUsage, msg::kCliBadSeats + *text);
        // A number given twice sets the same flag again, so "2,2" chooses the same seats as "2".
        seats[chip::seatIndex(static_cast<int>(*seat))] = true;
    }
    // getline yields no item after a final comma and none at all for empty text, so without this
    // test "1,2," and "" would leave the loop unnoticed.
    if (text->empty() || text->back() == ',')
        throw CommandError(exitcode::kUsage, msg::kCliBadSeats + *text);
    return seats;
}

GangBurnFields loadGangFields(CommandContext& context, const BurnFileInput& file)
{
    GangBurnFields fields;
    context.op.answerOpenFile(file.path);
    chooseGangBurnFilePath(fields, context.op);
    {
        HeldMessages held(context.op);
        if (!loadGangBurnFields(fields, context.op))
            held.fail(exitcode::kUsage);
    }
    if (!(fields.image == file.image) || fields.problems.size() != file.problems.size())
        throw CommandError(exitcode::kUsage, msg::kCliFileChanged + file.path);
    return fields;
}

}  // namespace velmar::cli
