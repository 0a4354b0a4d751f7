// Texts of the production side: serial numbers, master key files and the record database.
#pragma once

namespace velmar::msg {

inline constexpr char kRecordsFailed[] = "记录数据库出错：";
inline constexpr char kRecordsOpenFailed[] = "无法打开记录数据库：";
inline constexpr char kRecordsNoDataFolder[] = "找不到数据文件夹：HOME 和 XDG_DATA_HOME 都没有设置";
inline constexpr char kSerialBadStart[] = "--serial-start 要写成 14 位十六进制数（7 个字节的 ID 号）：";
inline constexpr char kSerialBadStep[] = "--serial-step 要写成 1 到 65535 的整数：";
inline constexpr char kSerialStepNeedsStart[] = "--serial-step 只能和 --serial-start 一起用";
inline constexpr char kSerialCollides[] = "编号冲突：这个起始编号的系列会重复批次中已发出的编号，批次 ";
inline constexpr char kSerialExhausted[] = "编号已用完：批次的下一个编号超出 7 个字节，批次 ";
inline constexpr char kDiversifyNeedsSerials[] =
    "--diversify 要和编号系列一起用（--serial-start，或批次已有的系列）：每块芯片的 ID 号不同，派生的密钥才不同";
inline constexpr char kSerialContinues[] = "编号系列：批次 ";
inline constexpr char kSerialNext[] = "，下一个编号 ";
inline constexpr char kSerialKeptByFailedChip[] = "；编号 ";
inline constexpr char kSerialKeptSuffix[] = " 已写入这块芯片，不再使用";
inline constexpr char kSerialSpentSuffix[] = " 已取用但没有写入芯片，不再使用";
inline constexpr char kKeyFileRefused[] = "密钥文件不能用：";
inline constexpr char kKeyFileNotRegular[] = "不是普通文件";
inline constexpr char kKeyFileNotPrivate[] = "别人也能读写，请用 chmod 600 只给所有者读写";
inline constexpr char kKeyFileNotOwned[] = "不属于当前用户";
inline constexpr char kKeyFileTooLarge[] = "文件太大";
inline constexpr char kKeyFileLine[] = "第 ";
inline constexpr char kKeyFileBadLine[] = " 行要写成 G0 到 G3，空格，再加 32 位十六进制数的主密钥";
inline constexpr char kKeyFileSetTwice[] = " 行：这组的主密钥已经给过";
inline constexpr char kKeyFileEmpty[] = "没有主密钥";
inline constexpr char kKeyFileNoKeyForSet[] = "密钥文件里没有这一组的主密钥：G";
// The gang dialog's production settings.
inline constexpr char kGangSerialBadStart[] = "起始编号要写成 14 位十六进制数（7 个字节的 ID 号）：";
inline constexpr char kGangSerialBadStep[] = "编号步长要写成 1 到 65535 的整数：";
inline constexpr char kGangDiversifyNeedsSerials[] =
    "主密钥文件要和编号系列一起用（填起始编号，或批次已有的系列）：每块芯片的 ID 号不同，派生的密钥才不同";
inline constexpr char kGangProductionButton[] = "生产设置…";
inline constexpr char kGangProductionTitle[] = "生产设置";
inline constexpr char kGangProductionEnabled[] = "记录每块芯片，按批次给芯片编号";
inline constexpr char kGangProductionJob[] = "批次（空：烧录文件名）";
inline constexpr char kGangProductionSerialStart[] = "起始编号（14 位十六进制；空：接着批次已有的系列）";
inline constexpr char kGangProductionSerialStep[] = "编号步长";
inline constexpr char kGangProductionKeyFile[] = "主密钥文件（空：用烧录文件里的密钥）";
inline constexpr char kGangProductionRecords[] = "记录数据库（空：本机的 SQLite 文件；或 postgresql://…）";
inline constexpr char kGangProductionStation[] = "工位名（空：主机名）";
inline constexpr char kGangRunStopped[] = "本次烧写已停止，没有烧写的座子：";
inline constexpr char kRecordsBadSince[] = "--since 要写成 YYYY-MM-DD 或 YYYY-MM-DDTHH:MM:SSZ（UTC）：";
inline constexpr char kRecordsJob[] = "批次";
inline constexpr char kRecordsSeat[] = "座子";
inline constexpr char kRecordsPassed[] = "通过";
inline constexpr char kRecordsFailedCount[] = "失败";
inline constexpr char kRecordsResultPassed[] = "通过";
inline constexpr char kRecordsResultFailed[] = "失败";
inline constexpr char kRecordsNone[] = "没有记录";
inline constexpr char kRecordsCsvOrJson[] = "--csv 和 --json 只能选一个";

}  // namespace velmar::msg
