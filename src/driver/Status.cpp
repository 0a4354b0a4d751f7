#include "driver/Status.h"

namespace velmar {

std::string statusText(int status)
{
    switch (status) {
    case status::kOk: return "成功";
    case status::kPortNotOpen: return "串口未打开";
    case status::kNoChip: return "座子上没有芯片";
    case status::kNotPowered: return "芯片未上电";
    case status::kNoReader: return "没有读写器";
    case status::kBadArgument: return "参数错误";
    case status::kNotAuthorised: return "芯片拒绝：未授权或密码、认证错误";
    case status::kBadAddress: return "地址错误";
    case status::kWrongLength: return "长度错误";
    case status::kBadCommand: return "芯片不支持该指令";
    case status::kTransportError: return "通信错误";
    case status::kNotSupported: return "不支持该操作";
    case status::kCardRemoved: return "芯片已被取出";
    case status::kProtocolMismatch: return "协议不匹配";
    case status::kStateSaveFailed: return "无法保存模拟芯片的状态";
    case status::kUnexpectedAnswer: return "芯片应答异常";
    case status::kReaderRemoved: return "读写器已被拔出";
    case status::kNoSecureSession: return "未进行加密认证";
    case status::kAuthNotInitialised: return "认证未初始化";
    case status::kNoService: return "智能卡服务（pcscd）未运行";
    case status::kReaderBusy: return "读写器正被其他程序使用";
    case status::kSessionEnded: return "芯片拒绝，认证已失效，请重新认证";
    default: return "未知错误";
    }
}

std::string failureText(std::string_view operation, int status)
{
    return std::string(operation) + " 失败：状态 " + std::to_string(status) + "（" + statusText(status) + "）";
}

}  // namespace velmar
