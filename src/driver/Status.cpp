/*
 * Turns driver status codes into words for the operator. One switch holds the meanings as pairs of
 * a Chinese and an English text. One public function returns the bare meaning, the other sets it
 * into a sentence with the call's name and the number.
 */
#include "driver/Status.h"

#include "common/Placeholders.h"
#include "common/Text.h"

namespace velmar {

namespace {
// Has a case for 0 and for each code from -1 to -21. Other numbers, positive ones included, fall
// to the default, so a code added to Status.h without a case here still builds and reads as an
// unknown error.
Text meaning(int status)
{
    switch (status) {
    case status::kOk: return Text{"成功", "Succeeded"};
    case status::kPortNotOpen: return Text{"串口未打开", "The port is not open"};
    case status::kNoChip: return Text{"座子上没有芯片", "No chip in the seat"};
    case status::kNotPowered: return Text{"芯片未上电", "The chip is not powered on"};
    case status::kNoReader: return Text{"没有读写器", "No reader"};
    case status::kBadArgument: return Text{"参数错误", "Bad argument"};
    case status::kNotAuthorised:
        return Text{"芯片拒绝：未授权或密码、认证错误",
                    "Refused by the chip: not authorised, or a wrong password or authentication"};
    case status::kBadAddress: return Text{"地址错误", "Bad address"};
    case status::kWrongLength: return Text{"长度错误", "Wrong length"};
    case status::kBadCommand: return Text{"芯片不支持该指令", "The chip does not support this command"};
    case status::kTransportError: return Text{"通信错误", "Communication error"};
    case status::kNotSupported: return Text{"不支持该操作", "This operation is not supported"};
    case status::kCardRemoved: return Text{"芯片已被取出", "The chip was removed"};
    case status::kProtocolMismatch: return Text{"协议不匹配", "Protocol mismatch"};
    case status::kStateSaveFailed: return Text{"无法保存模拟芯片的状态", "Cannot save the simulated chip's state"};
    case status::kUnexpectedAnswer: return Text{"芯片应答异常", "Unexpected answer from the chip"};
    case status::kReaderRemoved: return Text{"读写器已被拔出", "The reader was unplugged"};
    case status::kNoSecureSession: return Text{"未进行加密认证", "No encrypted authentication was done"};
    case status::kAuthNotInitialised: return Text{"认证未初始化", "Authentication was not initialised"};
    case status::kNoService: return Text{"智能卡服务（pcscd）未运行", "The smart card service (pcscd) is not running"};
    case status::kReaderBusy: return Text{"读写器正被其他程序使用", "Another program is using the reader"};
    case status::kSessionEnded:
        return Text{"芯片拒绝，认证已失效，请重新认证",
                    "Refused by the chip; the authentication has ended, authenticate again"};
    default: return Text{"未知错误", "Unknown error"};
    }
}

// "<operation> 失败：状态 <status>（<meaning>）"
constexpr Text kFailure{"%1 失败：状态 %2（%3）", "%1 failed: status %2 (%3)"};
}  // namespace

std::string statusText(int status)
{
    return meaning(status).str();
}

// Status 0 is not singled out, so call this only for a failure. In English, IfDevice with -4 gives
// "IfDevice failed: status -4 (No reader)".
std::string failureText(std::string_view operation, int status)
{
    // The string made by to_string lives until the end of this full expression, so a view of it
    // stays valid while the placeholders are filled.
    return fillPlaceholders(kFailure.view(), {operation, std::to_string(status), meaning(status).view()});
}

}  // namespace velmar
