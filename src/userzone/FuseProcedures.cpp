#include "userzone/FuseProcedures.h"

#include "common/HexText.h"
#include "common/Messages.h"
#include "userzone/UserZoneTransfer.h"

namespace velmar {

std::optional<std::string> readFuseText(ReaderDriver& driver, Operator& op)
{
    std::uint8_t fuses = 0;
    if (!reportFailure(op, "Read_Fuse", driver.Read_Fuse(&fuses)))
        return std::nullopt;
    return toHex({&fuses, 1});
}

std::optional<std::uint8_t> fuseCodeOf(std::string_view text)
{
    if (text.empty() || !isHexDigit(text[0]))
        return std::nullopt;
    if (text.size() == 1)
        return hexPairValue('0', text[0]);
    return hexPairValue(text[0], text[1]);
}

bool writeFuse(ReaderDriver& driver, Operator& op, std::string_view fuseCodeText)
{
    const auto code = fuseCodeOf(fuseCodeText);
    if (!code) {
        op.message(msg::kFuseCodeNotHex);
        return false;
    }
    const int result = driver.Write_Fuse(*code);
    op.pause(kFuseWritePauseMs);
    return reportFailure(op, "Write_Fuse", result);
}

void showSecFuseNotice(Operator& op)
{
    op.message(msg::kSecFuseBlownAtFactory);
}

}  // namespace velmar
