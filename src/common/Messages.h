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

// ---- Authentication demo --------------------------------------------------------------------

// ---- Command line -----------------------------------------------------------------------------
inline constexpr char kCliUnknownOption[] = "未知选项：";
inline constexpr char kCliOptionNeedsValue[] = "选项缺少取值：";
inline constexpr char kCliOptionTakesNoValue[] = "选项不带取值：";
inline constexpr char kCliOptionTwice[] = "选项给了两次：";
inline constexpr char kCliOptionNotForCommand[] = "这个命令不用选项：";
inline constexpr char kCliOptionMissing[] = "缺少选项：";
inline constexpr char kCliNoCommand[] = "缺少命令；用法见 velmar --help";
inline constexpr char kCliUnknownCommand[] = "未知命令：";
inline constexpr char kCliUsage[] = "参数不对。";
inline constexpr char kCliBadSeat[] = "座子号只能是 1 到 4";
inline constexpr char kCliBadNumber[] = "数值不对：";
inline constexpr char kCliBadHexData[] = "数据必须是成对的十六进制数字";
inline constexpr char kCliBeyondZone[] = "地址加长度超出范围";
inline constexpr char kCliSecureCodeFormat[] = "安全码必须正好是 6 位十六进制数字";
inline constexpr char kCliSecureCodeMissing[] = "缺少安全码：用 --secure-code 给出，或放在环境变量 VELMAR_SECURE_CODE 里";
inline constexpr char kCliSecureCodeVariableMissing[] = "--secure-code - 要从环境变量 VELMAR_SECURE_CODE 取安全码，但它没有设置";
inline constexpr char kCliCounterGuarded[] = "写密码7只剩一次尝试机会，为免芯片锁死，没有校验安全码（确要校验请加 --force）；写密码7计数器=";
inline constexpr char kCliCounterLocked[] = "写密码7已经锁死，没有校验安全码；写密码7计数器=";
inline constexpr char kCliSecureCodeRefused[] = "安全码被芯片拒绝；写密码7计数器=";
inline constexpr char kCliBlowNeedsYes[] = "熔丝烧断后不能恢复，芯片也不能再写；确要烧断请加 --yes";
inline constexpr char kCliUnknownFuse[] = "熔丝只能是 FAB、CMA 或 PER";
inline constexpr char kCliSecFuseFactoryBlown[] = "此熔丝默认已经被芯片工厂烧掉了！";
inline constexpr char kCliFuseByte[] = "熔丝=";
inline constexpr char kCliFuseBlown[] = " 已烧断";
inline constexpr char kCliFuseIntact[] = " 未烧断";
inline constexpr char kCliFuseNotBlown[] = " 熔丝写入后读回仍未烧断";
inline constexpr char kCliUserZoneWritten[] = "write ok";
inline constexpr char kCliReaderAnswers[] = "读写器应答：";
inline constexpr char kCliSeat[] = "座子";
inline constexpr char kCliSeatEmpty[] = "空";
inline constexpr char kCliSeatOccupied[] = "已有芯片，请先用 velmar sim remove 取出";
inline constexpr char kCliSecureCodeCounter[] = "写密码7计数器=";
inline constexpr char kCliCardType[] = "卡片类型";
inline constexpr char kCliLotHistory[] = "历史号";
inline constexpr char kCliUserZone[] = "用户区";
inline constexpr char kCliReadingBar[] = "读配置区";
inline constexpr char kCliVerifyingBar[] = "校验";
inline constexpr char kCliSaved[] = "烧录文件已保存：";
inline constexpr char kCliSaveFailed[] = "无法保存烧录文件 ";
inline constexpr char kCliLogOpenFailed[] = "无法打开日志文件 ";
inline constexpr char kCliBurnFileShape[] = "烧录文件格式不规范，字段仍按位置读取：";
inline constexpr char kCliShapeGood[] = "烧录文件格式正确";
inline constexpr char kCliShapeProblems[] = "烧录文件格式不规范，问题数：";
inline constexpr char kCliFieldsHeading[] = "字段：";
inline constexpr char kCliLine[] = "第";
inline constexpr char kCliLineSuffix[] = "行：";
inline constexpr char kCliFieldMissing[] = " 缺失（文件在它之前就结束了）";
inline constexpr char kCliFieldCutShort[] = " 不完整（文件在它中间结束）";
inline constexpr char kCliFieldNotHex[] = " 不是规定宽度的十六进制数字";
inline constexpr char kCliLineEndMissing[] = "行尾不是 CR LF";
inline constexpr char kCliFileSize[] = "文件长度应为 730 字节，实为 ";
inline constexpr char kCliZeroByteAt[] = "文件里有零字节，位置 ";
inline constexpr char kCliVerified[] = "校验正确";
inline constexpr char kCliVerifyFailed[] = "校验错误";
inline constexpr char kCliExpected[] = "：应为 ";
inline constexpr char kCliFound[] = "，实为 ";
inline constexpr char kCliSecretDiffers[] = "：不同（密码和密钥不显示）";
inline constexpr char kCliNotSimulated[] = "sim 命令只用于模拟读写器（--reader sim 或 sim:目录）";
inline constexpr char kCliSimStateFailed[] = "模拟读写器的状态文件夹不能用：";
inline constexpr char kCliTypeMissing[] = "缺少选项：--type";
inline constexpr char kCliUnknownChipType[] = "未知芯片类型：";
inline constexpr char kCliFaultsUnavailable[] = "这个模拟读写器还不能注入故障";
inline constexpr char kCliNotYet[] = "这个命令还不能用";

}  // namespace velmar::msg
