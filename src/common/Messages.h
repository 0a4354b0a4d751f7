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
inline constexpr char kGangCheckError[] = "校验错误";
inline constexpr char kGangCheckPassed[] = "校验正确";
inline constexpr char kGangSecureCodeTooShort[] = "配置区管理员密码必须是6位十六进制数，本次没有烧写任何芯片";
inline constexpr char kGangSeat[] = "座子";  // followed by the seat number
inline constexpr char kGangConfigFieldsDiffer[] = "配置区不一致的字段：";
inline constexpr char kGangUserZonesDiffer[] = "不一致的用户区：";
inline constexpr char kGangMoreFields[] = "等";  // "<names> 等 N 个字段"
inline constexpr char kGangFieldsSuffix[] = "个字段";
inline constexpr char kGangDriverFailed[] = "操作失败";
inline constexpr char kGangFailureTimes[] = "次";  // "<failure>，共 N 次"
inline constexpr char kGangFusesLeftAlone[] = "本次没有通过校验，熔丝未烧（熔丝烧断后不可恢复）";
inline constexpr char kGangResultUserZoneError[] = "用户区校验错误";
inline constexpr char kGangResultConfigError[] = "配置区校验错误";
inline constexpr char kGangResultFusesBlown[] = "熔丝已烧";
inline constexpr char kGangResultFusesLeftAlone[] = "熔丝未烧";
inline constexpr char kGangResultFuseFailed[] = "烧熔丝失败";

// ---- User zone and fuses --------------------------------------------------------------------

// ---- Authentication demo --------------------------------------------------------------------

}  // namespace velmar::msg
