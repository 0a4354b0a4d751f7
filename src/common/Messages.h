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
inline constexpr char kReadDone[] = "读完成";
inline constexpr char kWriteDone[] = "写完成";
inline constexpr char kSecureCodeCounter[] = "写密码7计数器=";
inline constexpr char kReadZoneFailed[] = "读配置区失败，未读到的字段留空";
inline constexpr char kWriteZoneFailed[] = "写配置区失败，以下字段未写入";
inline constexpr char kFieldNotHex[] = "不是十六进制数";
inline constexpr char kSecureCodeIncomplete[] = "超级密码须为6位十六进制数，未提交给芯片";
inline constexpr char kSecureCodeFailed[] = "校验超级密码失败";

// ---- Burn files and verification ------------------------------------------------------------
inline constexpr char kVerifyOk[] = "校验正确";
inline constexpr char kVerifyError[] = "校验错误";
inline constexpr char kVerifyReadFailed[] = "校验未完成：读芯片失败";

// ---- Gang programming -----------------------------------------------------------------------

// ---- User zone and fuses --------------------------------------------------------------------

// ---- Authentication demo --------------------------------------------------------------------

}  // namespace velmar::msg
