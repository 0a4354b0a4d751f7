// Texts the tool shows to the operator, in one place so that they stay consistent.
// The system's own texts are used exactly as given; our own additions are Chinese in the same plain style.
#pragma once

namespace velmar::msg {

// ---- Application and main window -------------------------------------------------------------
inline constexpr char kAppTitle[] = "VelmarReader";
inline constexpr char kMainWindowTitle[] = "让数据更安全";
inline constexpr char kDeviceOk[] = "device ok";
inline constexpr char kNoDevice[] = "no device";
inline constexpr char kSelectSeatFailed[] = "选择座子失败";
inline constexpr char kReaderLoadFailed[] = "无法加载读写器";
inline constexpr char kDocumentOpenFailed[] = "无法打开文档";
inline constexpr char kDocumentSaveFailed[] = "无法保存文档";

// ---- Files (shared by every file command) ---------------------------------------------------
inline constexpr char kOpeningFileError[] = "Openning file error";
inline constexpr char kAllocatingFail[] = "Allocating fail";
inline constexpr char kReadingFileError[] = "Reading file error";

// ---- Configuration zone ---------------------------------------------------------------------

// ---- Burn files and verification ------------------------------------------------------------

// ---- Gang programming -----------------------------------------------------------------------

// ---- User zone and fuses --------------------------------------------------------------------
// Refusal of an integer field (address, length) by controls-to-fields; the field's label goes before it.
inline constexpr char kIntegerRequired[] = "请输入 -32768 到 32767 之间的十进制整数";
inline constexpr char kWriteOk[] = "write ok";
inline constexpr char kSecFuseBlownAtFactory[] = "此熔丝默认已经被芯片工厂烧掉了！";
inline constexpr char kTransferOutOfRange[] = "地址或长度超出范围：都不能为负，地址加长度不能超过 3000 字节";
inline constexpr char kWriteTextTooLong[] = "写数据太长：最多 6000 个十六进制字符（3000 字节）";
inline constexpr char kWriteTextNotHex[] = "写数据不是十六进制数";                // details name the pair
inline constexpr char kWriteTextTooShort[] = "长度超过写数据所含的字节数，没有写入";  // details give both
inline constexpr char kFuseCodeNotHex[] = "熔丝代码必须是一到两位十六进制数（FAB 06，CMA 04，PER 00），没有烧写熔丝";

// ---- Authentication demo --------------------------------------------------------------------
inline constexpr char kPasswordNeedsSixDigits[] = "密码必须是 6 位十六进制数，没有校验";
inline constexpr char kPasswordAccepted[] = "密码正确";
inline constexpr char kPasswordCounter[] = "密码计数器：";  // followed by the counter byte in hex

}  // namespace velmar::msg
