// Texts of the production side: serial numbers, master key files and the record database.
#pragma once

#include "common/Text.h"

namespace velmar::msg {

// In this header the first string of a Text is the Chinese wording and the second the English, and
// both must change together. A text ending in a colon is a prefix for a detail appended after it,
// so its trailing space matters in English. A text with %1, %2 and so on is filled in by position,
// so both languages must keep the same numbers with the same meanings.
inline constexpr Text kRecordsFailed{"记录数据库出错：", "Record database error: "};
inline constexpr Text kRecordsOpenFailed{"无法打开记录数据库：", "Cannot open the record database: "};
inline constexpr Text kRecordsLocationEmpty{"记录数据库的位置是空的", "The record database location is empty"};
// The refusal says that nothing was opened or created, so it belongs ahead of any attempt to open
// the location.
inline constexpr Text kRecordsNotAnAddress{
    "记录数据库的位置像是地址，但只认 postgresql:// 或 postgres:// 开头的 PostgreSQL 地址；没有打开也没有新建数据库：",
    "The record database location looks like an address, but only PostgreSQL addresses beginning postgresql:// or "
    "postgres:// are understood; no database was opened or created: "};
// A missing folder is refused, whereas a missing file may be created (kRecordsFileCreated). A
// mistyped path is then reported instead of quietly becoming a new, empty database.
inline constexpr Text kRecordsFolderMissing{
    "记录数据库文件的文件夹不存在，没有新建：",
    "The folder of the record database file does not exist and was not created: "};
inline constexpr Text kRecordsFileMissing{"记录数据库文件不存在：", "The record database file does not exist: "};
inline constexpr Text kRecordsFileCreated{"记录数据库是新文件，已创建：",
                                          "The record database is a new file, created: "};
// With a weaker synchronous setting SQLite may lose a commit it has already reported when the
// power fails, and a ledger that forgets a written chip could no longer be relied on for issued
// numbers.
inline constexpr Text kRecordsNotDurable{
    "记录数据库不能设为每次提交都写入磁盘（synchronous）：",
    "The record database cannot be set to reach the disk at every commit (synchronous): "};
// The version number follows the last word directly, hence the trailing space in both languages.
inline constexpr Text kRecordsNewerSchema{
    "记录数据库由更新版本的程序建立，这个版本不能使用它：版本 ",
    "The record database was made by a newer version of this program and cannot be used by this one: version "};
inline constexpr Text kLedgerNoSuchChip{"没有这个芯片记录：", "No such chip row: "};
// %2 is the state the row has now and %3 the one asked for. Swapping them would still read well
// but tell the operator the opposite.
inline constexpr Text kLedgerRefused{"芯片记录 %1 的状态是 %2，不能改为 %3", "Chip row %1 is %2 and cannot become %3"};
// This and kLedgerVoidWithNc guard the two sides of one rule: a passed row has its ID number on a
// chip, and a void row has a number that never reached one.
inline constexpr Text kLedgerPassedNeedsNc{"芯片记录 %1：通过的芯片必须已写入它的 ID 号",
                                           "Chip row %1: a passed chip must carry its ID number"};
inline constexpr Text kLedgerVoidWithNc{"芯片记录 %1：ID 号已写入芯片，不能作废",
                                        "Chip row %1: its ID number reached the chip, so it cannot be void"};
inline constexpr Text kRecordsNoDataFolder{"找不到数据文件夹：HOME 和 XDG_DATA_HOME 都没有设置",
                                           "No data folder: neither HOME nor XDG_DATA_HOME is set"};
// Two hex digits make a byte, so 7 bytes need exactly 14 digits and leading zeros must be typed.
inline constexpr Text kSerialBadStart{"--serial-start 要写成 14 位十六进制数（7 个字节的 ID 号）：",
                                      "--serial-start must be 14 hex digits (a 7-byte ID number): "};
// The limits repeat a check made elsewhere: zero would give every chip the same number, and 65535
// is the largest 16-bit value. Change the wording whenever the accepted range changes.
inline constexpr Text kSerialBadStep{"--serial-step 要写成 1 到 65535 的整数：",
                                     "--serial-step must be a whole number from 1 to 65535: "};
inline constexpr Text kSerialStepNeedsStart{"--serial-step 只能和 --serial-start 一起用",
                                            "--serial-step can only be used with --serial-start"};
// For example, a job that has issued the numbers ending 01 to 05 with step 1 cannot start again at
// 03, because 03, 04 and 05 would be given out twice. The job's name is appended.
inline constexpr Text kSerialCollides{
    "编号冲突：这个起始编号的系列会重复批次中已发出的编号，批次 ",
    "Serial number clash: a series from this start would repeat numbers the job has already issued, job "};
// The highest number is FFFFFFFFFFFFFF. One step further needs an eighth byte, and going on from
// zero would not be the same series.
inline constexpr Text kSerialExhausted{"编号已用完：批次的下一个编号超出 7 个字节，批次 ",
                                       "No serial numbers left: the job's next number does not fit in 7 bytes, job "};
// Without a series the chips could share one ID number, and the same master key and ID number
// derive the same keys, so diversifying would gain nothing.
inline constexpr Text kDiversifyNeedsSerials{
    "--diversify 要和编号系列一起用（--serial-start，或批次已有的系列）：每块芯片的 ID 号不同，派生的密钥才不同",
    "--diversify needs a serial number series (--serial-start, or the job's existing series): derived keys differ only "
    "because each chip's ID number differs"};
// The job's name goes between this and kSerialNext, and the next number after that: "Serial
// numbers: job A, next number 86000000000001".
inline constexpr Text kSerialContinues{"编号系列：批次 ", "Serial numbers: job "};
inline constexpr Text kSerialNext{"，下一个编号 ", ", next number "};
// The number follows, then one of two endings: kSerialKeptSuffix when it reached the chip,
// kSerialSpentSuffix when it was taken but not written. Either way it is not issued again, so gaps
// in a series are expected. kGangSeatSerial has the same words but is a separate text, and
// changing one leaves the other as it was.
inline constexpr Text kSerialKeptByFailedChip{"；编号 ", "; serial number "};
// A seat's line in the gang dialog, after its result: the serial number the seat was given.
inline constexpr Text kGangSeatSerial{"；编号 ", "; serial number "};
inline constexpr Text kSerialKeptSuffix{" 已写入这块芯片，不再使用", " was written to this chip and is not used again"};
inline constexpr Text kSerialSpentSuffix{" 已取用但没有写入芯片，不再使用",
                                         " was taken but not written to a chip, and is not used again"};
inline constexpr Text kKeyFileRefused{"密钥文件不能用：", "Key file cannot be used: "};
inline constexpr Text kKeyFileLine{"第 ", "line "};
// 32 to 128 hex digits are 16 to 64 bytes. An odd count would leave half a byte, which is why the
// number must be even.
inline constexpr Text kKeyFileBadLine{
    " 行要写成 G0 到 G3，空格，再加 32 到 128 位（偶数位）十六进制数的主密钥",
    " must be G0 to G3, a space, then a master key of 32 to 128 hex digits (an even number)"};
// A second key for the same set is an error and does not replace the first, since nothing in the
// file tells which of the two was meant.
inline constexpr Text kKeyFileSetTwice{" 行：这组的主密钥已经给过", ": the master key of this set was already given"};
inline constexpr Text kKeyFileEmpty{"没有主密钥", "no master key"};
// Master keys in a token: a chip whose seeds could not be derived.
inline constexpr Text kSeedsNotDerived{"种子没有算出来，芯片没有写入：",
                                       "Seeds not derived, the chip was not written: "};
// The set's digit is appended straight after the G, so set 2 reads "G2". A space here would break
// the name.
inline constexpr Text kKeyFileNoKeyForSet{"密钥文件里没有这一组的主密钥：G",
                                          "The key file has no master key for this set: G"};
// The gang dialog's production settings.
inline constexpr Text kGangSerialBadStart{"起始编号要写成 14 位十六进制数（7 个字节的 ID 号）：",
                                          "The first serial number must be 14 hex digits (a 7-byte ID number): "};
inline constexpr Text kGangSerialBadStep{"编号步长要写成 1 到 65535 的整数：",
                                         "The serial number step must be a whole number from 1 to 65535: "};
// The same rule as kDiversifyNeedsSerials, worded for the dialog's fields because its user never
// sees the option names.
inline constexpr Text kGangDiversifyNeedsSerials{
    "主密钥文件要和编号系列一起用（填起始编号，或批次已有的系列）：每块芯片的 ID 号不同，派生的密钥才不同",
    "A master key file needs a serial number series (a first serial number, or the job's existing series): derived "
    "keys differ only because each chip's ID number differs"};
inline constexpr Text kGangProductionButton{"生产设置…", "Production settings…"};
inline constexpr Text kGangProductionTitle{"生产设置", "Production settings"};
inline constexpr Text kGangProductionEnabled{"记录每块芯片，按批次给芯片编号",
                                             "Record every chip and number the chips by job"};
inline constexpr Text kGangProductionJob{"批次（空：烧录文件名）", "Job (empty: the burn file's name)"};
// An empty field means continuing the job's series, not starting at zero, so empty and
// 00000000000000 are different answers.
inline constexpr Text kGangProductionSerialStart{
    "起始编号（14 位十六进制；空：接着批次已有的系列）",
    "First serial number (14 hex digits; empty: continue the job's series)"};
inline constexpr Text kGangProductionSerialStep{"编号步长", "Serial number step"};
// The field takes a file path or a PKCS#11 URI. Empty keeps the keys of the burn file, which means
// no derivation.
inline constexpr Text kGangProductionKeyFile{"主密钥文件或 PKCS#11 令牌地址（空：用烧录文件里的密钥）",
                                             "Master key file or PKCS#11 token URI (empty: the keys in the burn file)"};
inline constexpr Text kGangProductionRecords{"记录数据库（空：本机的 SQLite 文件；或 postgresql://…）",
                                             "Record database (empty: this computer's SQLite file; or postgresql://…)"};
inline constexpr Text kGangProductionStation{"工位名（空：主机名）", "Station name (empty: the host name)"};
inline constexpr Text kGangRunStopped{"本次烧写已停止，没有烧写的座子：",
                                      "This run was stopped; seats not programmed: "};
inline constexpr Text kRecordsBadSince{"--since 要写成 YYYY-MM-DD 或 YYYY-MM-DDTHH:MM:SSZ（UTC）：",
                                       "--since must be YYYY-MM-DD or YYYY-MM-DDTHH:MM:SSZ (UTC): "};
// Unfinished stands at %5, between failed and void. In kReportSeat %5 is void and %7 the yield, so
// the two texts cannot share one argument list.
inline constexpr Text kRecordsStatsLine{"批次 %1  座子%2  通过 %3  失败 %4  未完成 %5  作废 %6  丢失 %7",
                                        "Job %1  seat %2  passed %3  failed %4  unfinished %5  void %6  lost %7"};
inline constexpr Text kRecordsResultPassed{"通过", "passed"};
inline constexpr Text kRecordsResultFailed{"失败", "failed"};
inline constexpr Text kRecordsNone{"没有记录", "No records"};
inline constexpr Text kRecordsNoneUnfinished{"没有未完成的芯片", "No unfinished chips"};
inline constexpr Text kRecordsCsvOrJson{"--csv 和 --json 只能选一个", "Choose only one of --csv and --json"};

// velmar records resolve: a chip's unfinished row closed from the chip itself.
inline constexpr Text kResolveRow{"芯片记录 %1：批次 %2，编号 %3，状态 %4，工位 %5，座子%6",
                                  "Chip row %1: job %2, serial number %3, state %4, station %5, seat %6"};
inline constexpr Text kResolveChip{"座子上的芯片：ID 号 %1，历史号 %2，熔丝=%3",
                                   "Seated chip: ID number %1, lot history code %2, fuses=%3"};
// The texts of records resolve that end in "nothing changed" are a promise about both the chip and
// the database. Use them only on paths that leave before the first write.
inline constexpr Text kResolveNoRowForChip{
    "座子上芯片的 ID 号 %1 不在任何未完成的芯片记录里，没有改动",
    "The seated chip's ID number %1 is in no unfinished chip row; nothing changed"};
inline constexpr Text kResolveNoRowForSerial{"编号 %1 不在任何未完成的芯片记录里，没有改动",
                                             "Serial number %1 is in no unfinished chip row; nothing changed"};
// %1 is a list of job names. The ID number alone does not settle the row, because the same number
// can stand in the unfinished rows of several jobs.
inline constexpr Text kResolveSeveralJobs{
    "几个批次都有这块芯片的未完成记录：%1；请用 --job 指定批次，没有改动",
    "Several jobs have an unfinished row for this chip: %1; choose one with --job; nothing changed"};
// The next narrower case: the job is known, yet several of its rows share the number. Naming the
// job again would not help, so this one asks for --row, and %2 lists the rows to choose from.
inline constexpr Text kResolveSeveralRows{
    "批次 %1 有几条未完成记录都带这个 ID 号（记录 %2），从芯片分不出哪条是它的；请用 --row 指定记录，没有改动",
    "Several unfinished rows of job %1 carry this ID number (rows %2); the chip cannot tell which one is its own; "
    "choose one with --row; nothing changed"};
inline constexpr Text kResolveNoRowForId{"记录 %1 不是未完成的芯片记录，没有改动",
                                         "Row %1 is not an unfinished chip row; nothing changed"};
// This text and the next two cover the ways --diversify can disagree with the row: missing
// although the seeds were derived, given although they were not, or given with another key set. In
// each case the seeds worked out for the comparison would not be those the chip was written with.
inline constexpr Text kResolveNeedsKeySet{
    "这个批次的种子是用主密钥派生的：请用 --diversify 给出它的密钥文件，没有改动",
    "The job derived the seeds from a key set: give its key file with --diversify; nothing changed"};
inline constexpr Text kResolveNoKeySet{
    "这个批次的种子没有派生（用的是烧录文件里的种子）：请去掉 --diversify，没有改动",
    "The job derived no seeds (it wrote the burn file's): leave out --diversify; nothing changed"};
// %1 is the fingerprint of the file given and %2 the one in the row. kResolveOtherBurnFile has
// them the other way round, the row's first and then the file's.
inline constexpr Text kResolveOtherKeySet{
    "--diversify 的密钥文件不是这个批次派生种子用的那一套（指纹 %1，记录的 %2），没有改动",
    "The key file of --diversify is not the key set the job derived the seeds from (fingerprint %1, the row's %2); "
    "nothing changed"};
// Checking against another burn file would report differences that say nothing about the chip, so
// the SHA-256 is compared and the row left alone when it differs.
inline constexpr Text kResolveOtherBurnFile{
    "烧录文件不是这条记录烧写时用的文件（SHA-256 不同），没有改动：记录的 %1，文件的 %2",
    "The burn file is not the one this row was written from (its SHA-256 differs); nothing changed: the row's %1, the "
    "file's %2"};
// This holds only for a row whose number is known to have reached its chip: a seated chip with a
// different number must then be another one. Where the number was not known to be written, its
// absence leads to the void case instead (kResolveVoidReason).
inline constexpr Text kResolveNotTheChip{
    "座子上芯片的 ID 号是 %1，不是记录的 %2，而这条记录的芯片已经写入这个号码：座子上的是另一块芯片，没有改动"
    "（芯片找不到时用 --lost）",
    "The seated chip carries ID number %1, not the row's %2, which this row's chip already carries: the seated chip is "
    "another one; nothing changed (use --lost when the chip cannot be found)"};
// It takes three facts together: the chip verifies, some fuses are left, and the run meant to blow
// them. A blown fuse cannot be restored, so the step needs both --blow-fuses and --yes.
inline constexpr Text kResolveNeedsFuses{
    "芯片校验正确，但熔丝没有全部烧断，而这块芯片烧写时要烧熔丝；确要烧断剩下的熔丝请加 --blow-fuses --yes；没有改动",
    "The chip verifies, but its fuses are not all blown and its run was blowing them; add --blow-fuses --yes to blow "
    "the remaining fuses; nothing changed"};
// One or both of the next two texts follow, naming what the check left out. They keep a passed
// result from being read as a full comparison.
inline constexpr Text kResolveNotCompared{"未核对：", "Not compared: "};
// Once PER is blown these values cannot be read back, so a mismatch in them stays unseen and has
// to be reported as not compared.
inline constexpr Text kResolveSecretsHidden{"密码、会话密钥和种子（PER 熔丝烧断后读不出）",
                                            "passwords, session keys and secret seeds (unreadable once PER is blown)"};
inline constexpr Text kResolveUserZonesSkipped{"用户区（没有 --user-zones）", "user zones (no --user-zones)"};
inline constexpr Text kResolveClosedPassed{"记录已关闭：通过", "Row closed: passed"};
inline constexpr Text kResolveClosedFailed{"记录已关闭：失败", "Row closed: failed"};
// Void is only for a number that never reached a chip. A chip that carries the number has to close
// as passed, failed or lost.
inline constexpr Text kResolveClosedVoid{"记录已关闭：作废（编号没有写入芯片）",
                                         "Row closed: void (the number never reached a chip)"};
inline constexpr Text kResolveClosedLost{"记录已关闭：丢失", "Row closed: lost"};
inline constexpr Text kResolveFuseBlown{"剩下的熔丝已烧断，熔丝=", "The remaining fuses were blown, fuses="};
// The differences found are appended. This is the reason for a failed row, as kResolveVoidReason
// is for a void one and kResolveLostReason for a lost one.
inline constexpr Text kResolveFailedReason{"按芯片核对，与烧录文件不同：",
                                           "Checked from the chip, differs from the burn file: "};
inline constexpr Text kResolveVoidReason{"芯片上没有这个编号：编号没有写入芯片",
                                         "The chip does not carry the number: it never reached a chip"};
inline constexpr Text kResolveLostReason{"芯片找不到，用 records resolve --lost 关闭",
                                         "The chip cannot be found; closed with records resolve --lost"};
// The word "fusing" stays untranslated in both languages because it is the row's state itself. The
// row remains unfinished, so the same command can be run again on it.
inline constexpr Text kResolveFusesUnfinished{
    "熔丝没有全部烧断，记录仍是 fusing，可以再试：熔丝=",
    "The fuses are not all blown; the row stays fusing and may be tried again: fuses="};
// With no chip to read, only --serial or --row can say which row is meant, and a burn file would
// have nothing to be checked against.
inline constexpr Text kResolveLostUsage{"--lost 要和 --serial 或 --row 一起用，不带烧录文件",
                                        "--lost needs --serial or --row and no burn file"};
inline constexpr Text kResolveRowOrSerial{"--row 和 --serial 只能用一个", "Choose only one of --row and --serial"};
inline constexpr Text kResolveBadRow{"--row 要写成 records unfinished 列出的记录号：",
                                     "--row must be a row number as records unfinished lists it: "};
inline constexpr Text kResolveNeedsFile{
    "缺少烧录文件：按芯片核对要用这块芯片烧写时的烧录文件",
    "Missing burn file: checking the chip needs the burn file it was programmed from"};
inline constexpr Text kResolveBadSerial{"--serial 要写成 14 位十六进制数（7 个字节的 ID 号）：",
                                        "--serial must be 14 hex digits (a 7-byte ID number): "};
// The seeds are derived from the ID number, so a row without a full 14-digit number gives no seeds
// to compare with.
inline constexpr Text kResolveNoImage{"派生种子要用 14 位十六进制的 ID 号，这条记录没有",
                                      "Deriving the seeds needs an ID number of 14 hex digits, which this row lacks"};
// The part in brackets is put as a question because another program's change is only the likely
// cause. The refusal itself is appended after the colon.
inline constexpr Text kResolveRowRefused{"芯片记录不能改（另一个程序刚改过它？）：",
                                         "The chip row cannot be changed (has another program just changed it?): "};

// The chip ledger during a run.
inline constexpr Text kLedgerRowLeftOpen{
    "；写入已开始，却读不回芯片的编号：这块芯片的记录保持未结束（velmar records unfinished 列出）",
    "; writing had begun and the chip's number could not be read back, so its record stays unfinished "
    "(velmar records unfinished lists it)"};
// The row is marked before the chip is touched. If that mark cannot be stored the writes are held
// back, since a chip written without it would leave no trace of having been started.
inline constexpr Text kLedgerWritesHeld{
    "未写入：记录数据库记不下这块芯片的开始",
    "nothing written: the record database could not note that the chip's writes begin"};
// The same order applies before the fuses, where it matters more because they cannot be undone.
// Unlike kLedgerWritesHeld this does not claim that the chip is unwritten: by now its contents may
// be in place.
inline constexpr Text kLedgerFusesHeld{"熔丝未烧：记录数据库记不下这一步",
                                       "fuses not blown: the record database could not note that they come next"};
// This form asks before starting and carries the count as %1. kLedgerUnfinishedAtStart and
// kLedgerUnfinishedTail enclose the count instead and only announce that the run goes on.
inline constexpr Text kLedgerUnfinishedQuestion{
    "这个批次有 %1 条未结束的芯片记录（velmar records unfinished 列出），仍要开始吗？",
    "This job has %1 unfinished chip records (velmar records unfinished lists them). Start all the same?"};
inline constexpr Text kLedgerUnfinishedAtStart{"这个批次有未结束的芯片记录：",
                                               "This job has unfinished chip records: "};
inline constexpr Text kLedgerUnfinishedTail{" 条（velmar records unfinished 列出），继续运行",
                                            " (velmar records unfinished lists them); going on"};
// "座子 2，编号 86000000000001：没有日志行": a chip that ended without one of its two records.
inline constexpr Text kUnwitnessedSeat{"座子 ", "Seat "};
// The number follows, and then the endings below. A missing log line gives kUnwitnessedNoLog, a
// missing row kUnwitnessedNoRecord.
inline constexpr Text kUnwitnessedNumber{"，编号 ", ", number "};
inline constexpr Text kUnwitnessedNoLog{"：没有日志行", ": no log line"};
inline constexpr Text kUnwitnessedNoRecord{"：没有数据库记录", ": no database record"};
// Used only after kUnwitnessedNoLog, when both records are missing: ": no log line, nor a database
// record". It starts with a comma and makes no sense alone.
inline constexpr Text kUnwitnessedNoRecordToo{"，也没有数据库记录", ", nor a database record"};
// A second SIGINT or SIGTERM: the chips it leaves with their records open.
inline constexpr Text kSecondSignalEnding{
    "再次收到停止信号：立即结束；正在烧熔丝的座子先烧完并记下",
    "Stop signal again: ending now; seats blowing their fuses finish and record them first"};
inline constexpr Text kFuseStepFinished{"：熔丝已烧完，记录已结束", ": fuses finished, record closed"};
// The row's state is appended. This is for a chip left as it was, in contrast to
// kFuseStepFinished, whose row is closed.
inline constexpr Text kOpenRowState{"：记录未结束，状态 ", ": record left open, state "};
inline constexpr Text kOpenRowsListed{
    "这些芯片由 velmar records unfinished 列出，用 velmar records resolve 结束",
    "velmar records unfinished lists these chips; velmar records resolve closes them"};

// Jobs defined in the record database (velmar job create) and their quota.
inline constexpr Text kJobAlreadyDefined{"这个批次已有定义，没有改动：",
                                         "The job is defined already; nothing changed: "};
inline constexpr Text kJobNotDefined{"这个记录数据库里没有定义这个批次：",
                                     "No job of this name is defined in this record database: "};
inline constexpr Text kJobNeedsBurnFile{"velmar job create 要用 --burn-file 给出烧录文件",
                                        "velmar job create needs the burn file: --burn-file FILE"};
inline constexpr Text kJobNameEmpty{"批次名称是空的", "The job name is empty"};
// %2 names the other database. The Chinese text keeps the English words in brackets, so the phrase
// "a different database" is found in both languages.
inline constexpr Text kJobInDifferentDatabase{
    "批次 %1 没有定义在正在使用的记录数据库里，它定义在另一个数据库（a different database）：%2；没有烧写任何芯片",
    "Job %1 is not defined in the record database in use; it is defined in a different database: %2; no chip was "
    "written"};
// %2 is the hash in the job's definition and %3 that of the file given. Like its neighbours it
// says that no chip was written, so the check must come before the first chip.
inline constexpr Text kJobBurnFileDiffers{
    "烧录文件与批次 %1 的定义不符：批次的 SHA-256 是 %2，这个文件的是 %3；没有烧写任何芯片",
    "The burn file does not match job %1: the job's SHA-256 is %2, this file's is %3; no chip was written"};
// The option comes first here and the job second, unlike in the two texts before. %3 and %4 are
// the job's value and the given one, for which kJobValueNone, kJobValueYes and kJobValueNo supply
// words where there is no number or name to show.
inline constexpr Text kJobOptionContradicts{"%1 与批次 %2 的定义不符：批次是 %3，给出的是 %4；没有烧写任何芯片",
                                            "%1 contradicts job %2: the job has %3, given %4; no chip was written"};
inline constexpr Text kJobValueNone{"无", "none"};
inline constexpr Text kJobValueYes{"是", "yes"};
inline constexpr Text kJobValueNo{"否", "no"};
// Zero is refused, so it cannot be used to mean "no limit".
inline constexpr Text kJobBadQuota{"--quota 要写成大于 0 的整数：", "--quota must be a whole number above 0: "};
// From FFFFFFFFFFFFF0 with step 1 there are 16 numbers left up to FFFFFFFFFFFFFF, so a quota of 20
// is refused. With step 4 only those ending F0, F4, F8 and FC remain, which is 4.
inline constexpr Text kJobQuotaBeyondSeries{"定额超出编号系列的末尾：从起始编号起只有 %1 个编号，定额是 %2",
                                            "The quota goes beyond the series' end: the series holds %1 numbers "
                                            "from its start, the quota is %2"};
// Chips in progress count because they may still pass: with a quota of 100, 97 passed and 3 in
// progress, a further chip could make it 101. Failed chips are not in the sum, so they do not use
// up the quota.
inline constexpr Text kQuotaReachedJob{"已达到定额：批次 %1，通过 %2 个，正在烧写 %3 个，定额 %4",
                                       "Quota reached: job %1, %2 passed, %3 in progress, quota %4"};
inline constexpr Text kJobNoneDefined{"没有定义的批次", "No jobs defined"};
inline constexpr Text kJobFieldName{"批次", "Job"};
inline constexpr Text kJobFieldSha{"烧录文件 SHA-256", "Burn file SHA-256"};
inline constexpr Text kJobFieldUserZones{"烧写用户区", "User zones"};
inline constexpr Text kJobFieldBlowFuses{"烧熔丝", "Blow fuses"};
inline constexpr Text kJobFieldSerialStart{"起始编号", "Serial start"};
inline constexpr Text kJobFieldSerialStep{"编号步长", "Serial step"};
inline constexpr Text kJobFieldKeySource{"主密钥来源", "Key source"};
inline constexpr Text kJobFieldQuota{"定额", "Quota"};
inline constexpr Text kJobFieldProgress{"通过 / 正在烧写", "Passed / in progress"};
inline constexpr Text kJobFieldCreated{"创建", "Created"};
inline constexpr Text kGangProductionDefinedJobs{"已定义的批次", "Defined jobs"};
inline constexpr Text kJobCreated{"批次已定义：", "Job defined: "};
// Closing a job, and the hash chain of its records.
inline constexpr Text kChainRowName{"记录 %1", "row %1"};
// Stands where a record's name would, when the fault lies before the first record. That is why
// kChainBroken, kChainGap and kChainTailMissing have no word "row" of their own: they are given
// either this or kChainRowName filled in.
inline constexpr Text kChainStartName{"链的开头", "the start of the chain"};
// This fault is found within a single row, by hashing its fields again. kChainBroken concerns the
// connection between two neighbouring records.
inline constexpr Text kChainRowChanged{"事后改动过：记录 %1 的哈希值与它的字段对不上",
                                       "Changed after the fact: the hash of row %1 does not match its fields"};
inline constexpr Text kChainBroken{"链在 %1 和 %2 之间断开：那里的记录事后被改动、删除或插入过",
                                   "The chain breaks between %1 and %2: a record there was changed, deleted or "
                                   "inserted after the fact"};
// %1 and %2 are link numbers, while %3 and %4 name records. If the record with link 4 is followed
// by the one with link 8, links 5 to 7 are missing between them.
inline constexpr Text kChainGap{"链节 %1 到 %2 不见了：%3 和 %4 之间的记录事后被删除了",
                                "Links %1 to %2 are missing: the records between %3 and %4 were deleted after the "
                                "fact"};
// A record deleted from the end leaves no later link to show the gap. It is noticed only because
// the chain's end is stored apart from the records.
inline constexpr Text kChainTailMissing{"链节 %1 到 %2 不见了：链的最后几条记录（%3 之后）事后被删除了",
                                        "Links %1 to %2 are missing: the chain's last records (after %3) were deleted "
                                        "after the fact"};
// Without that stored end the links can still be checked against each other, but a shortened chain
// looks just like a complete one.
inline constexpr Text kChainHeadMissing{"链的末尾没有记下（velmar_job_chains 里没有这个批次）：最后的记录无法核对",
                                        "The chain's end is not recorded (velmar_job_chains has no row for the job): "
                                        "its last records cannot be checked"};
inline constexpr Text kChainLastDiffers{"链的最后一条记录（%1）不是链记下的那一条：事后被改动或替换过",
                                        "The chain's last record (%1) is not the one the chain ended with: changed or "
                                        "replaced after the fact"};
// A link number higher than the recorded end. Links missing below that end are kChainTailMissing
// instead.
inline constexpr Text kChainBeyondEnd{"事后插入的：记录 %1 在链记下的末尾之后",
                                      "Inserted after the fact: row %1 lies beyond the chain's recorded end"};
inline constexpr Text kChainRepeatedLink{"事后插入的：记录 %1 重复了链节 %2",
                                         "Inserted after the fact: row %1 repeats link %2"};
// A closed row must have a link. Rows older than the chain lack one too, but they are counted in
// kChainUnchained and are not a fault.
inline constexpr Text kChainOutside{"事后插入的：记录 %1 已结束却不在链里（或它的链节被抹掉了）",
                                    "Inserted after the fact: row %1 is closed but not in the chain (or its link was "
                                    "removed)"};
// The reverse case: a row joins the chain when it closes, so a link on an unfinished one means
// that its state or its link was changed later.
inline constexpr Text kChainOpenLinked{"事后改动过：记录 %1 未结束却在链里",
                                       "Changed after the fact: row %1 is unfinished but in the chain"};
// %3 is worth keeping outside the database: each hash builds on the one before it, so a later
// change to an earlier record no longer leads to the same last hash.
inline constexpr Text kChainHolds{"批次 %1 的记录链完好：%2 条记录在链里，最后的哈希值 %3",
                                  "The records of job %1 form an intact chain: %2 records chained, last hash %3"};
inline constexpr Text kChainUnchained{"%1 条记录早于哈希链（没有链接，无法核对）",
                                      "%1 records predate the hash chain (unchained, not checked)"};
inline constexpr Text kChainOpenRows{"%1 条记录未结束，结束时才进链",
                                     "%1 rows are unfinished and join the chain when they close"};
inline constexpr Text kChainFindings{"批次 %1 的记录链有 %2 处问题：", "The record chain of job %1 has %2 faults:"};
// Both must be absent. A job with a series but no chips yet is known, and so is one with records
// but no series.
inline constexpr Text kJobUnknown{"没有这个批次（没有记录，也没有编号系列）：",
                                  "No such job (no records and no serial series): "};
// An unfinished row has no outcome yet and would leave the balance of the closure report open. The
// chips are listed after it, in the form of kJobUnfinishedChip.
inline constexpr Text kJobUnfinished{"批次还有未完成的芯片，不能关闭（用 velmar records resolve 结束它们）：",
                                     "The job has unfinished chips and cannot be closed (velmar records resolve closes "
                                     "them): "};
inline constexpr Text kJobUnfinishedChip{"座子 %1，编号 %2，状态 %3，工位 %4，记录 %5",
                                         "seat %1, serial number %2, state %3, station %4, row %5"};
inline constexpr Text kJobClosedRefused{"批次 %1 已于 %2 由 %3 关闭，不再接收芯片；没有改动任何芯片",
                                        "Job %1 was closed at %2 by %3 and takes no more chips; no chip was touched"};
// The job was closed while this chip was under way. In contrast to kJobClosedRefused it does not
// say that the chip was left untouched, only that its record was refused.
inline constexpr Text kJobClosedRecordRefused{"批次 %1 已于 %2 由 %3 关闭：这块芯片的记录没有写入数据库",
                                              "Job %1 was closed at %2 by %3: this chip's record was refused"};
inline constexpr Text kJobClosedNow{"批次已关闭：", "Job closed: "};
// Closing twice is not an error: the time and name shown are those of the first closing, and only
// the report is made again. That also serves when the report could not be written the first time.
inline constexpr Text kJobClosedBefore{"批次早已关闭（%1，%2），结算报告重新写出",
                                       "The job was closed before (%1, by %2); its closure report is written again"};
inline constexpr Text kJobReportWritten{"结算报告：", "Closure report: "};
inline constexpr Text kJobReportFailed{"结算报告写不出：", "The closure report cannot be written: "};
// A fault in the chain does not stop the closing. It is noted in the report so that the result is
// not taken for a verified one.
inline constexpr Text kJobChainBrokenAtClose{
    "批次已关闭，但记录链有问题（velmar job verify 列出），报告里注明了",
    "The job is closed, but its record chain is broken (velmar job verify lists where); the report says so"};
// The closure report's lines.
inline constexpr Text kReportTitle{"批次结算报告", "Job closure report"};
inline constexpr Text kReportJob{"批次：", "Job: "};
inline constexpr Text kReportClosed{"关闭：%1，%2", "Closed: %1 by %2"};
inline constexpr Text kReportCounts{"通过 %1，失败 %2，作废 %3，丢失 %4", "Passed %1, failed %2, void %3, lost %4"};
// With 100 numbers given out and 95 passed, 3 failed, 1 void and 1 lost the sides agree and %6 is
// kReportBalanced. Had 101 been given out, it would be kReportUnbalanced. Unfinished chips have no
// term because a job that has them cannot be closed.
inline constexpr Text kReportBalance{"核对：发出的编号 %1 = 通过 %2 + 失败 %3 + 作废 %4 + 丢失 %5：%6",
                                     "Balance: numbers given out %1 = passed %2 + failed %3 + void %4 + lost %5: %6"};
inline constexpr Text kReportBalanced{"相符", "balanced"};
inline constexpr Text kReportUnbalanced{"不符", "DOES NOT BALANCE"};
// Numbers listed here were issued but have no row, so they are missing from the right-hand side of
// the balance.
inline constexpr Text kReportOrphans{"发出却没有记录的编号：", "Numbers given out without a record: "};
inline constexpr Text kReportRanges{"编号范围：", "Serial ranges: "};
// Takes the place of the ranges when there are none, so the line does not end at its colon.
inline constexpr Text kReportNoSerials{"（没有编号）", "(no serial numbers)"};
inline constexpr Text kReportSeat{"工位 %1 座子%2：通过 %3，失败 %4，作废 %5，丢失 %6，良率 %7",
                                  "Station %1 seat %2: passed %3, failed %4, void %5, lost %6, yield %7"};
inline constexpr Text kReportChipTimes{"第一块芯片 %1，最后一块芯片 %2", "First chip %1, last chip %2"};
inline constexpr Text kReportBurnFiles{"烧录文件 SHA-256：", "Burn file SHA-256: "};
inline constexpr Text kReportChainBroken{"记录链有问题：%1 处（velmar job verify 列出）",
                                         "The record chain is broken: %1 faults (velmar job verify lists them)"};
inline constexpr Text kReportLastHash{"记录链最后的哈希值：", "The record chain's last hash: "};

// Commands that only read the record database.
inline constexpr Text kRecordsOlderSchema{
    "记录数据库的表是版本 %1，比这个程序的版本 %2 旧；只读的命令不升级它，下一个写记录的命令会升级",
    "The record database's tables are of version %1, older than this program's version %2; a command that only "
    "reads does not bring them up to date, the next command that writes records does"};
// libpq, loaded for PostgreSQL locations only.
inline constexpr Text kRecordsNoLibPq{"无法加载 PostgreSQL 的客户端库 libpq（软件包 libpq5）：",
                                      "Cannot load PostgreSQL's client library libpq (package libpq5): "};

}  // namespace velmar::msg
