/*
 * Turns the text of the fuse code field into a code, reads the fuse byte and blows a single fuse
 * through the reader. blowFuseAfterQuestion is the guarded path: it checks the code, the known
 * fuses, the current fuse byte and the order, then asks, and a step that fails ends the run before
 * writeFuse is reached. writeFuse by itself checks only the text, so a caller going straight to it
 * skips the order check and the question. No state is kept between calls.
 */
#include "userzone/FuseProcedures.h"
#include "driver/ChipFacts.h"

#include "burnfile/BurnFileMessages.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "driver/ReaderFailureReport.h"

namespace velmar {

std::optional<std::string> readFuseText(ReaderDriver& driver, Operator& op)
{
    std::uint8_t fuses = 0;
    CheckedReader reader(driver);
    reader.Read_Fuse(&fuses);
    if (!reportFailure(op, reader))
        return std::nullopt;
    return toHex({&fuses, 1});
}

std::optional<std::uint8_t> fuseCodeOf(std::string_view text)
{
    if (text.empty() || !isHexDigit(text[0]))
        return std::nullopt;
    if (text.size() == 1)
        return hexPairValue('0', text[0]);
    // Characters after the second are ignored, so "0612" also gives 6.
    return hexPairValue(text[0], text[1]);
}

namespace {
// Fuse byte bits, 0 when blown.
constexpr std::uint8_t kFabBit = 0x01;
constexpr std::uint8_t kCmaBit = 0x02;

struct FuseOrder {
    std::uint8_t code;
    const char* name;
    std::uint8_t blownFirst;  // the bit of the fuse that must already be blown; 0 for none
    const char* firstName;
};

constexpr FuseOrder kFuses[] = {
    {chip::code(chip::FuseCode::Fab), "FAB", 0, ""},
    {chip::code(chip::FuseCode::Cma), "CMA", kFabBit, "FAB"},
    {chip::code(chip::FuseCode::Per), "PER", kCmaBit, "CMA"},
};

// The pointer leads into the static table and stays valid after the call; null means that the code
// belongs to no fuse.
const FuseOrder* fuseFor(std::uint8_t code)
{
    for (const FuseOrder& fuse : kFuses) {
        if (fuse.code == code)
            return &fuse;
    }
    return nullptr;
}

// The order message when the fuse that must go first is still intact; empty otherwise.
std::string outOfOrder(std::uint8_t code, std::uint8_t fuses)
{
    const FuseOrder* fuse = fuseFor(code);
    // A set bit means intact. For CMA, a fuse byte of 0x07 gives 0x07 & 0x01 = 1 and the message
    // names FAB, while 0x06 gives 0 and passes. PER looks at the CMA bit alone.
    if (!fuse || fuse->blownFirst == 0 || (fuses & fuse->blownFirst) == 0)
        return {};
    return fillPlaceholders(msg::kFuseOutOfOrder, {fuse->name, fuse->firstName});
}
}  // namespace

bool writeFuse(ReaderDriver& driver, Operator& op, std::string_view fuseCodeText)
{
    const auto code = fuseCodeOf(fuseCodeText);
    if (!code) {
        op.message(msg::kFuseCodeNotHex);
        return false;
    }
    CheckedReader reader(driver);
    reader.Write_Fuse(*code);
    // The pause comes before the result is looked at, so it follows a failed write too.
    op.pause(chip::kFusePauseMs);
    return reportFailure(op, reader);
}

bool blowFuseAfterQuestion(ReaderDriver& driver, Operator& op, std::string_view fuseCodeText)
{
    const auto code = fuseCodeOf(fuseCodeText);
    if (!code) {
        op.message(msg::kFuseCodeNotHex);
        return false;
    }
    // Only the three fuses' own codes: the fuse byte that 读熔丝 puts into the field is none.
    const FuseOrder* fuse = fuseFor(*code);
    if (!fuse) {
        op.message(fillPlaceholders(msg::kFuseCodeUnknown, {toHex({&*code, 1})}));
        return false;
    }
    std::uint8_t fuses = 0;
    CheckedReader reader(driver);
    reader.Read_Fuse(&fuses);
    if (!reportFailure(op, reader))
        return false;
    if (const std::string order = outOfOrder(*code, fuses); !order.empty()) {
        op.message(order);
        return false;
    }
    if (!op.confirm(fillPlaceholders(msg::kBlowFuseQuestion, {msg::kChosenSeat, fuse->name})))
        return false;
    if (!writeFuse(driver, op, fuseCodeText))
        return false;
    // The write has succeeded by now: when this read fails, readFuseText reports it and the result
    // stays true.
    if (const auto now = readFuseText(driver, op))
        op.message(msg::kFuseBlownNowByte + *now);
    return true;
}

void showSecFuseNotice(Operator& op)
{
    op.message(msg::kSecFuseBlownAtFactory);
}

}  // namespace velmar
