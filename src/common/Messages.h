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
// Shown once when every call of a command failed because the port is not open; the details
// keep the command's own message and the calls.
inline constexpr char kOpenPortFirst[] = "请先打开串口";
// The main text of a single failing driver call; the details name the call and its status.
inline constexpr char kOperationFailed[] = "操作失败：";
// Shown when the window is closed during a gang run: it closes once the seat in progress is done.
inline constexpr char kCloseAfterSeatInProgress[] = "正在编程的座子完成后关闭窗口，其余座子不再编程";
// The main window's permanent reader status, joined with " | ".
inline constexpr char kStatusPortOpen[] = "串口已打开";
inline constexpr char kStatusPortClosed[] = "串口未打开";
inline constexpr char kStatusSeat[] = "座子";
inline constexpr char kStatusNoSeat[] = "未选座子";
inline constexpr char kStatusPowerOn[] = "芯片已上电";
inline constexpr char kStatusPowerOff[] = "芯片未上电";
inline constexpr char kStatusChipType[] = "芯片：";
inline constexpr char kStatusChipUnknown[] = "芯片：未读";

// ---- Files (shared by every file command) ---------------------------------------------------
inline constexpr char kOpeningFileError[] = "Openning file error";
inline constexpr char kAllocatingFail[] = "Allocating fail";
inline constexpr char kReadingFileError[] = "Reading file error";

// ---- Configuration zone ---------------------------------------------------------------------
inline constexpr char kReadDone[] = "读完成";
// Asked before a dialog closes over typing that was neither written to a chip nor saved.
inline constexpr char kDiscardEditsQuestion[] = "修改的内容还没有写入芯片，也没有保存为烧录文件。仍要退出吗？";
inline constexpr char kDiscardWriteDataQuestion[] = "写数据还没有写入芯片。仍要退出吗？";
inline constexpr char kWriteDone[] = "写完成";
inline constexpr char kSecureCodeCounter[] = "写密码7计数器=";
inline constexpr char kReadZoneFailed[] = "读配置区失败，未读到的字段留空";
inline constexpr char kWriteZoneFailed[] = "写配置区失败，以下字段未写入";
inline constexpr char kFieldNotHex[] = "不是十六进制数";
inline constexpr char kSecureCodeIncomplete[] = "超级密码须为6位十六进制数，未提交给芯片";
inline constexpr char kSecureCodeFailed[] = "校验超级密码失败";
// Asked before a secure code is presented to a chip with one attempt left, or none; details give the counter.
inline constexpr char kLastAttemptQuestion[] =
    "写密码7只剩一次尝试机会：超级密码若不对，芯片的配置区将永远锁死。仍要校验超级密码吗？";
inline constexpr char kNoAttemptQuestion[] = "写密码7的尝试机会已经用完，芯片可能已经锁死。仍要校验超级密码吗？";
// Fields read while the secure code was not presented hold the fuse byte, not the chip's values;
// details name the fields.
inline constexpr char kHiddenFieldsNotWritten[] = "以下字段是在没有校验超级密码时读出的，芯片给出的是熔丝字节而不是真值"
                                                  "，没有写配置区。请先校验超级密码，再读配置区。";
inline constexpr char kHiddenFieldsSaveQuestion[] =
    "以下字段是在没有校验超级密码时读出的，芯片给出的是熔丝字节而不是真值，用这个烧录文件写芯片会把它们写进去。请先校验"
    "超级密码，再读配置区。仍要保存烧录文件吗？";

// ---- Burn files and verification ------------------------------------------------------------
inline constexpr char kSaveSuccessfully[] = "ok! save successfully!";
// Placeholders %1, %2, ... are filled in order (fillPlaceholders in burnfile/BurnFileMessages.h).
inline constexpr char kCannotOpenFile[] = "无法打开 %1：%2";
inline constexpr char kNotARegularFile[] = "%1 不是普通文件";
inline constexpr char kReadFailedAt[] = "读取 %1 时出错：%2";
inline constexpr char kBurnFileTooLarge[] = "文件太大，不是烧录文件";
inline constexpr char kBurnFileTooLargeDetails[] = "%1 有 %2 字节，烧录文件不超过 %3 字节";
inline constexpr char kCannotCreateFile[] = "无法建立 %1：%2";
inline constexpr char kBurnFileSaveFailed[] = "保存烧录文件失败";
inline constexpr char kWriteFailedAt[] = "写入 %1 时出错：%2";
inline constexpr char kReplaceFailedAt[] = "替换 %1 时出错：%2";
inline constexpr char kExistingFileUnchanged[] = "原有文件未被改动。";
inline constexpr char kSaveTargetNotRegular[] = "%1 已存在但不是普通文件（目录、设备或管道），没有保存";
// Programming refuses a file whose fields the shape check cannot vouch for.
inline constexpr char kBurnFileShapeRefused[] = "烧录文件格式不对，没有烧写任何芯片：%1";
inline constexpr char kUserZonesIncomplete[] =
    "用户区也烧录需要烧录文件中 4 行完整的用户区数据（每行 64 位十六进制数），用户区%1不完整，没有烧写任何芯片";
// Fields that would lock or re-key every chip programmed from the file.
inline constexpr char kRiskCounterZero[] = "%1为 %2：这组密码写入后永久锁死";
inline constexpr char kRiskSecureCodeCounterLow[] = "%1为 %2（应为 ff）：写入后安全码的尝试次数减少，可能锁死配置区";
inline constexpr char kRiskFuseByteSignature[] =
    "安全码、会话加密钥匙和密钥全是熔丝字节 %1：像是没有校验安全码时读出的芯片，写入后每片芯片的安全码都成为 %1%1%1";
inline constexpr char kRiskCounterLowered[] = "%1为 %2（不是 ff）：写入后这组密码的尝试次数减少";
inline constexpr char kRiskQuestion[] = "这个烧录文件会锁死芯片或改掉芯片的安全码，确定要烧写吗？";
inline constexpr char kRiskRefused[] = "没有确认，没有烧写任何芯片";
// The shape warning after loading a file that is not in its canonical shape.
inline constexpr char kBurnFileShapeWarning[] = "烧录文件格式不规范：%1";
inline constexpr char kBurnFileShapeDetails[] =
    "各字段仍按固定位置读取，其后的字段可能错位，请核对。共发现 %1 处问题。";
// One shape problem: "line, field: what" or "line: what".
inline constexpr char kShapeAtLineField[] = "第%1行 %2：%3";
inline constexpr char kShapeAtLine[] = "第%1行：%2";
inline constexpr char kShapeNotHexDigit[] = "第%1列不是十六进制数字：%2";
inline constexpr char kShapeLineShort[] = "本行只有 %1 个字符，应为 %2 个";
inline constexpr char kShapeLineLong[] = "本行有 %1 个字符，应为 %2 个";
inline constexpr char kShapeLineEndWithoutCR[] = "行尾缺少回车符（只有换行符）";
inline constexpr char kShapeLineEndWithoutLF[] = "行尾缺少换行符（只有回车符）";
inline constexpr char kShapeLineEndMissing[] = "行尾缺少回车换行";
inline constexpr char kShapeFileEnds[] = "文件在此结束（共 %1 字节，应为 %2 字节）";
inline constexpr char kShapeEmptyFile[] = "文件是空的";
inline constexpr char kShapeZeroByte[] = "第%1列是零字节，其后的内容都不被读取";
inline constexpr char kShapeTrailingBytes[] = "最后一行之后多出 %1 个字节";
inline constexpr char kShapeQuotedCharacter[] = "“%1”";
inline constexpr char kShapeSpace[] = "空格";
inline constexpr char kShapeTab[] = "制表符";
inline constexpr char kShapeByte[] = "字节 0x%1";
inline constexpr char kVerifyOk[] = "校验正确";
inline constexpr char kVerifyError[] = "校验错误";
inline constexpr char kVerifyReadFailed[] = "校验未完成：读芯片失败";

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
inline constexpr char kGangNoBurnFile[] = "本次运行还没有载入烧录文件，请先选择烧录文件；没有烧写任何芯片";
// Asked once before a run that blows fuses; followed by the seats.
inline constexpr char kGangBlowFusesQuestion[] =
    "熔丝烧断后不能恢复，芯片配置区也不能再写。通过校验的芯片将依次烧断 FAB、CMA、PER 熔丝。确要烧熔丝吗？座子：";
// A seat left out or stopped before anything was written to it; the counter follows the message.
inline constexpr char kGangSecureCodeRefused[] = " 超级密码被芯片拒绝，本座子没有写入也没有校验；写密码7计数器=";
inline constexpr char kGangResultLastAttempt[] = "写密码7只剩一次尝试机会，未烧写";
inline constexpr char kGangResultLocked[] = "写密码7已经锁死，未烧写";
inline constexpr char kGangResultCounterUnread[] = "读不出写密码7计数器，未烧写";
inline constexpr char kGangResultCodeRefused[] = "超级密码被芯片拒绝，未烧写";
// A seat's first failing step in its result line: "<step>失败：<what the status means>".
inline constexpr char kGangStepFailed[] = "失败：";
inline constexpr char kGangStepSelectSeat[] = "选座子";
inline constexpr char kGangStepPresentCode[] = "校验超级密码";
inline constexpr char kGangStepSelectZone[] = "选用户区";
inline constexpr char kGangStepWriteUserZone[] = "写用户区";
inline constexpr char kGangStepReadUserZone[] = "读用户区";
inline constexpr char kGangStepWriteConfig[] = "写配置区";
inline constexpr char kGangStepReadConfig[] = "读配置区";
inline constexpr char kGangStepBlowFuse[] = "烧熔丝";
inline constexpr char kGangResultNothingWritten[] = "，未烧写";
// The dialog while and after a run.
inline constexpr char kGangSeatInProgress[] = "正在烧写…";

// ---- User zone and fuses --------------------------------------------------------------------
// Refusal of an integer field (address, length) by controls-to-fields; the field's label goes before it.
inline constexpr char kIntegerRequired[] = "请输入 -32768 到 32767 之间的十进制整数";
inline constexpr char kWriteOk[] = "write ok";
inline constexpr char kSecFuseBlownAtFactory[] = "此熔丝默认已经被芯片工厂烧掉了！";
inline constexpr char kTransferOutOfRange[] = "地址或长度超出范围：都不能为负，地址加长度不能超过 3000 字节";
inline constexpr char kWriteTextTooLong[] = "写数据太长：最多 6000 个十六进制字符（3000 字节）";
inline constexpr char kWriteTextNotHex[] = "写数据不是十六进制数";                    // details name the pair
inline constexpr char kWriteTextTooShort[] = "长度超过写数据所含的字节数，没有写入";  // details give both
// Asked before a fuse is blown: the seat, then the fuse's name, fill the placeholders.
inline constexpr char kBlowFuseQuestion[] = "熔丝烧断后不能恢复。确要烧断%1芯片的 %2 熔丝吗？";
inline constexpr char kChosenSeat[] = "当前座子";
inline constexpr char kFuseCodeName[] = "代码 %1";  // a fuse code without a name
inline constexpr char kFuseOutOfOrder[] = "熔丝要按 FAB、CMA、PER 的顺序烧断：%1 之前须先烧断 %2，没有烧写熔丝";
inline constexpr char kFuseBlownNowByte[] = "熔丝已烧写，现在熔丝字节=";
inline constexpr char kFuseCodeNotHex[] = "熔丝代码必须是一到两位十六进制数（FAB 06，CMA 04，PER 00），没有烧写熔丝";

// ---- Authentication demo --------------------------------------------------------------------
inline constexpr char kPasswordNeedsSixDigits[] = "密码必须是 6 位十六进制数，没有校验";
inline constexpr char kPasswordAccepted[] = "密码正确";
inline constexpr char kPasswordCounter[] = "密码计数器：";  // followed by the counter byte in hex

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
inline constexpr char kCliSecureCodeFormat[] = "安全码必须正好是 6 位十六进制数字";
inline constexpr char kCliSecureCodeMissing[] =
    "缺少安全码：用 --secure-code 给出，或放在环境变量 VELMAR_SECURE_CODE 里";
inline constexpr char kCliSecureCodeVariableMissing[] =
    "--secure-code - 要从环境变量 VELMAR_SECURE_CODE 取安全码，但它没有设置";
inline constexpr char kCliCounterGuarded[] =
    "写密码7只剩一次尝试机会，为免芯片锁死，没有校验安全码（确要校验请加 --force）；写密码7计数器=";
inline constexpr char kCliCounterLocked[] = "写密码7已经锁死，没有校验安全码；写密码7计数器=";
inline constexpr char kCliSecureCodeRefused[] = "安全码被芯片拒绝：";
inline constexpr char kCliBlowNeedsYes[] = "熔丝烧断后不能恢复，芯片也不能再写；确要烧断请加 --yes";
inline constexpr char kCliUnknownFuse[] = "熔丝只能是 FAB、CMA 或 PER";
inline constexpr char kCliFuseByte[] = "熔丝=";
inline constexpr char kCliFuseBlown[] = " 已烧断";
inline constexpr char kCliFuseIntact[] = " 未烧断";
inline constexpr char kCliFuseNotBlown[] = " 熔丝写入后读回仍未烧断";
inline constexpr char kCliReaderAnswers[] = "读写器应答：";
inline constexpr char kCliSeat[] = "座子";
inline constexpr char kCliSeatEmpty[] = "空";
inline constexpr char kCliAnswerToReset[] = "复位应答=";
inline constexpr char kCliPcscReader[] = "读卡器=";
inline constexpr char kCliNoPcscReader[] = "（无）";
inline constexpr char kCliSeatOccupied[] = "已有芯片，请先用 velmar sim remove 取出";
inline constexpr char kCliSecureCodeCounter[] = "写密码7计数器=";
inline constexpr char kCliCardType[] = "卡片类型";
inline constexpr char kCliCardTypeUnread[] = "读不出卡片类型（Read_Config_Zone 0x07 失败）";
inline constexpr char kCliLotHistory[] = "历史号";
inline constexpr char kCliUserZone[] = "用户区";
inline constexpr char kCliReadingBar[] = "读配置区";
inline constexpr char kCliWritingBar[] = "写配置区";
inline constexpr char kCliLogWriteFailed[] = "日志写入失败";
inline constexpr char kCliLogPartial[] = "只写进了一部分";
inline constexpr char kCliLogNotRegular[] = "不是普通文件，日志只能写进普通文件";
inline constexpr char kCliLogTornLine[] = "日志文件的最后一行不完整（上次写入被中断），新记录从下一行开始：";
inline constexpr char kCliLogStopped[] = "记录写不进日志，运行就此停止，后面的座子没有烧写";
inline constexpr char kCliInterrupted[] = "收到中断信号，进行中的座子已做完并记录，运行就此停止";
inline constexpr char kCliSeatsNotDone[] = "没有烧写的座子：";
inline constexpr char kCliVerifyingBar[] = "校验";
inline constexpr char kCliSaved[] = "烧录文件已保存：";
inline constexpr char kCliSaveFailed[] = "无法保存烧录文件 ";
inline constexpr char kCliLogOpenFailed[] = "无法打开日志文件 ";
inline constexpr char kCliShapeGood[] = "烧录文件格式正确";
inline constexpr char kCliShapeProblems[] = "烧录文件格式不规范，问题数：";
inline constexpr char kCliFieldsHeading[] = "字段：";
inline constexpr char kCliExpected[] = "：应为 ";
inline constexpr char kCliFound[] = "，实为 ";
inline constexpr char kCliSecretDiffers[] = "：不同（密码和密钥不显示）";
inline constexpr char kCliNotSimulated[] = "sim 命令只用于模拟读写器（--reader sim 或 sim:目录）";
inline constexpr char kCliSimStateFailed[] = "模拟读写器的状态文件夹不能用：";
inline constexpr char kCliTypeMissing[] = "缺少选项：--type";
inline constexpr char kCliUnknownChipType[] = "未知芯片类型：";
inline constexpr char kCliBadFault[] = "故障只能是 refuse-writes、fail-reads=N、lose-chip=N 或 none：";
inline constexpr char kCliFaults[] = "故障=";
inline constexpr char kCliSeatsNotIndependent[] = "这个读写器的座子不能各自同时工作";
// velmar station: one line per seat and the totals.
inline constexpr char kStationWaiting[] = "等待芯片";
inline constexpr char kStationWorking[] = "正在烧写";
inline constexpr char kStationPassed[] = "通过";
inline constexpr char kStationFailed[] = "失败";
inline constexpr char kStationTakeOut[] = "，请取出芯片";
// The window program's production station.
inline constexpr char kStationTitle[] = "生产工位";
inline constexpr char kStationStart[] = "开始";
inline constexpr char kStationStop[] = "停止";
inline constexpr char kStationChooseFile[] = "选择烧录文件";
inline constexpr char kStationSecureCode[] = "超级密码";
inline constexpr char kStationUserZones[] = "同时烧写用户区";
inline constexpr char kStationBlowFuses[] = "通过后烧熔丝";
inline constexpr char kStationIdle[] = "未开始";
inline constexpr char kStationNoSecureCode[] = "请先输入超级密码";
inline constexpr char kStationFusesQuestion[] =
    "熔丝烧断后不能恢复，芯片配置区也不能再写。每块通过校验的芯片都将烧断 FAB、CMA、PER 熔丝。确要烧熔丝吗？";
inline constexpr char kStationPerHour[] = " 个，每小时 ";
inline constexpr char kStationChips[] = " 片";
inline constexpr char kStationStopping[] = "正在停止：不再接受新芯片，正在烧写的座子做完为止";
inline constexpr char kCliBadSeats[] = "--seats 要写成 all 或用逗号隔开的座子号（1 到 4），如 1,2,4：";
inline constexpr char kCliFileChanged[] = "烧录文件在读取过程中被改动，本次没有烧写：";
inline constexpr char kCliConfigBarSuffix[] = "配置区";
inline constexpr char kCliUserZoneBar[] = "用户区数据";
inline constexpr char kCliSeatLeftOut[] = "未烧写：";
inline constexpr char kCliPassedCount[] = "通过 ";
inline constexpr char kCliFailedCount[] = " 个，失败 ";
inline constexpr char kCliCountSuffix[] = " 个";
inline constexpr char kCliRisksNeedFlag[] =
    "这个烧录文件会锁死芯片或改掉芯片的安全码，没有烧写；确要烧写请加 --accept-risks：";
inline constexpr char kCliUnguardedBurnFile[] = "没有校验安全码：芯片保护的密码和密钥读出的是熔丝字节而不是真值，用这个"
                                                "烧录文件写芯片会把它们写进去；读母片时请加 --secure-code";

// ---- Simulated reader ---------------------------------------------------------------------
inline constexpr char kSimFolderBusy[] = "模拟读写器的状态文件夹 ";
inline constexpr char kSimFolderBusyBy[] = " 正被其他程序使用：";
inline constexpr char kSimLockPidOpen[] = "（进程 ";
inline constexpr char kSimLockPidClose[] = "）";
inline constexpr char kSimLockHolderUnknown[] = "（程序不明）";
// A seat file that is neither the one-line form nor complete: the file, then "第N行：<what>".
inline constexpr char kSimSeatFileRefused[] = "模拟座子文件不能用，未作改动：";
inline constexpr char kSimSeatLine[] = "第";
inline constexpr char kSimSeatLineEnd[] = "行：";
inline constexpr char kSimSeatAfterLastLine[] = "文件末尾：";
inline constexpr char kSimSeatUnknownType[] = "未知芯片类型 ";
inline constexpr char kSimSeatTypeTwice[] = "芯片类型给了两次";
inline constexpr char kSimSeatNoType[] = "缺少芯片类型（type 行）";
inline constexpr char kSimSeatBadFault[] = "故障取值不对：";
inline constexpr char kSimSeatKeyTwice[] = "这一项给了两次：";
inline constexpr char kSimSeatBeforeType[] = "出现在芯片类型之前：";
inline constexpr char kSimSeatBadFuses[] = "熔丝字节不对";
inline constexpr char kSimSeatBadZone[] = "用户区号不对";
inline constexpr char kSimSeatBadData[] = "地址或数据不对";
inline constexpr char kSimSeatBeyondEnd[] = "数据超出存储区末尾";
inline constexpr char kSimSeatOverlap[] = "这些字节已由前面的行给出";
inline constexpr char kSimSeatFusesMissing[] = "缺少熔丝行（fuses）";
inline constexpr char kSimSeatConfigMissing[] = "配置区不完整，缺少地址 ";
inline constexpr char kSimSeatZoneMissing[] = "用户区 ";
inline constexpr char kSimSeatZoneMissingAt[] = " 不完整，缺少地址 ";
inline constexpr char kSimSeatUnknownKey[] = "不认识的行：";
inline constexpr char kSimSeatCutLine[] = "最后一行没有行尾，文件可能被截断";
inline constexpr char kSimSeatDanglingLink[] = "符号链接指向的文件不存在或链接成环";

}  // namespace velmar::msg
