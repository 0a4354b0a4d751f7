// Texts the tool shows to the operator, in one place so that they stay consistent.
// The system's own texts are used exactly as given; our own additions are Chinese in the same plain style.
// Each text also has its English, shown when the operator's language is English.
#pragma once

#include "common/Text.h"

namespace velmar::msg {

// ---- Application and main window -------------------------------------------------------------
inline constexpr Text kAppTitle{"VelmarReader", "VelmarReader"};
inline constexpr Text kMainWindowTitle{"让数据更安全", "Making data safer"};
// The same words stand in both languages, so a change of language leaves this text as it is;
// kNoDevice is alike.
inline constexpr Text kDeviceOk{"device ok", "device ok"};
inline constexpr Text kNoDevice{"no device", "no device"};
inline constexpr Text kSelectSeatFailed{"选择座子失败", "Selecting the seat failed"};
inline constexpr Text kReaderLoadFailed{"无法加载读写器", "Cannot load the reader"};
inline constexpr Text kDocumentOpenFailed{"无法打开文档", "Cannot open the document"};
inline constexpr Text kDocumentSaveFailed{"无法保存文档", "Cannot save the document"};
// Shown once when every call of a command failed because the port is not open; the details
// keep the command's own message and the calls.
inline constexpr Text kOpenPortFirst{"请先打开串口", "Open the port first"};
// The main text of a single failing driver call; the details name the call and its status.
inline constexpr Text kOperationFailed{"操作失败：", "Operation failed: "};
// Shown when the window is closed during a gang run: it closes once the seat in progress is done.
inline constexpr Text kCloseAfterSeatInProgress{
    "正在编程的座子完成后关闭窗口，其余座子不再编程",
    "The window closes once the seat being programmed is done; the other seats are not programmed"};
// The main window's permanent reader status, joined with " | ".
inline constexpr Text kStatusPortOpen{"串口已打开", "Port open"};
inline constexpr Text kStatusPortClosed{"串口未打开", "Port closed"};
// The English ends in a space because the number follows directly; Chinese sets the number close
// to the word, as in "座子2" against "Seat 2".
inline constexpr Text kStatusSeat{"座子", "Seat "};
// A complete text that takes the place of the seat and its number, so nothing is added after it.
inline constexpr Text kStatusNoSeat{"未选座子", "No seat chosen"};
inline constexpr Text kStatusPowerOn{"芯片已上电", "Chip powered on"};
inline constexpr Text kStatusPowerOff{"芯片未上电", "Chip powered off"};
inline constexpr Text kStatusChipType{"芯片：", "Chip: "};
// Complete in itself, unlike kStatusChipType, whose colon waits for the chip's type.
inline constexpr Text kStatusChipUnknown{"芯片：未读", "Chip: not read"};

// ---- Files (shared by every file command) ---------------------------------------------------
// A file that holds a secret (master keys, a secure code), refused for what it is.
inline constexpr Text kPrivateFileNotRegular{"不是普通文件", "not a regular file"};
// Gives the remedy with the reason: mode 600 leaves reading and writing to the owner and nothing
// to the group or others.
inline constexpr Text kPrivateFileNotPrivate{"别人也能读写，请用 chmod 600 只给所有者读写",
                                             "others can read or write it; use chmod 600 so that only its owner can"};
// Mode 600 does not settle this: a file can be closed to others and still belong to another user,
// so ownership has its own text.
inline constexpr Text kPrivateFileNotOwned{"不属于当前用户", "not owned by the current user"};
inline constexpr Text kPrivateFileTooLarge{"文件太大", "file too large"};
// Kept letter for letter and the same in both languages, as are the two texts after it.
inline constexpr Text kOpeningFileError{"Openning file error", "Openning file error"};
inline constexpr Text kAllocatingFail{"Allocating fail", "Allocating fail"};
inline constexpr Text kReadingFileError{"Reading file error", "Reading file error"};

// ---- Configuration zone ---------------------------------------------------------------------
inline constexpr Text kReadDone{"读完成", "Read complete"};
// Asked before a dialog closes over typing that was neither written to a chip nor saved.
inline constexpr Text kDiscardEditsQuestion{
    "修改的内容还没有写入芯片，也没有保存为烧录文件。仍要退出吗？",
    "The changes were neither written to the chip nor saved as a burn file. Close anyway?"};
// Narrower than kDiscardEditsQuestion: only the chip is named as a place the data could have gone,
// since write data is not part of saving a burn file here.
inline constexpr Text kDiscardWriteDataQuestion{"写数据还没有写入芯片。仍要退出吗？",
                                                "The write data was not written to the chip. Close anyway?"};
inline constexpr Text kWriteDone{"写完成", "Write complete"};
// Ends in "=" so that the counter's value follows without a space.
inline constexpr Text kSecureCodeCounter{"写密码7计数器=", "Write password 7 counter="};
// Tells the operator how to read an empty field after a partial failure: it was not read, which is
// different from a chip that holds nothing there.
inline constexpr Text kReadZoneFailed{"读配置区失败，未读到的字段留空",
                                      "Reading the configuration zone failed; the fields not read are left empty"};
// Ends by announcing the fields, so their names have to follow it. Fields that are not named were
// not reported as failed.
inline constexpr Text kWriteZoneFailed{"写配置区失败，以下字段未写入",
                                       "Writing the configuration zone failed; these fields were not written"};
// A predicate without a subject, in lower case in English: the field's name has to come before it.
inline constexpr Text kFieldNotHex{"不是十六进制数", "is not a hex number"};
// Six hex digits make the 3 bytes of the code. Saying that it was not presented tells the operator
// that this mistake used up no attempt.
inline constexpr Text kSecureCodeIncomplete{"超级密码须为6位十六进制数，未提交给芯片",
                                            "The secure code must be 6 hex digits; it was not presented to the chip"};
inline constexpr Text kSecureCodeFailed{"校验超级密码失败", "Presenting the secure code failed"};
// Asked before a secure code is presented to a chip with one attempt left, or none; details give the counter.
inline constexpr Text kLastAttemptQuestion{
    "写密码7只剩一次尝试机会：超级密码若不对，芯片的配置区将永远锁死。仍要校验超级密码吗？",
    "Write password 7 has one attempt left: if the secure code is wrong, the chip's configuration zone is locked for "
    "good. Present the secure code anyway?"};
// Worded more weakly than kLastAttemptQuestion: there a wrong code will lock the zone, here the
// lock may already have happened.
inline constexpr Text kNoAttemptQuestion{
    "写密码7的尝试机会已经用完，芯片可能已经锁死。仍要校验超级密码吗？",
    "Write password 7 has no attempts left; the chip may already be locked. Present the secure code anyway?"};
// Fields read while the secure code was not presented hold the fuse byte, not the chip's values;
// details name the fields.
inline constexpr Text kHiddenFieldsNotWritten{
    "以下字段是在没有校验超级密码时读出的，芯片给出的是熔丝字节而不是真值"
    "，没有写配置区。请先校验超级密码，再读配置区。",
    "These fields were read without presenting the secure code, so the chip gave the fuse byte, not the real values; "
    "the configuration zone was not written. Present the secure code first, then read the configuration zone."};
// The saving counterpart of kHiddenFieldsNotWritten. Writing is refused there; saving is only
// questioned here, because it does not touch a chip, though the file would carry the fuse byte
// into chips written from it later.
inline constexpr Text kHiddenFieldsSaveQuestion{
    "以下字段是在没有校验超级密码时读出的，芯片给出的是熔丝字节而不是真值，用这个烧录文件写芯片会把它们写进去。请先校验"
    "超级密码，再读配置区。仍要保存烧录文件吗？",
    "These fields were read without presenting the secure code, so the chip gave the fuse byte, not the real values; "
    "writing a chip from this burn file writes them. Present the secure code first, then read the configuration zone. "
    "Save the burn file anyway?"};

// ---- Burn files and verification ------------------------------------------------------------
inline constexpr Text kSaveSuccessfully{"ok! save successfully!", "ok! save successfully!"};
// Placeholders %1, %2, ... are filled in order (fillPlaceholders in burnfile/BurnFileMessages.h).
inline constexpr Text kCannotOpenFile{"无法打开 %1：%2", "Cannot open %1: %2"};
inline constexpr Text kNotARegularFile{"%1 不是普通文件", "%1 is not a regular file"};
// %1 is the file and %2 the reason, the same order as in kCannotOpenFile and the other file errors
// that take both.
inline constexpr Text kReadFailedAt{"读取 %1 时出错：%2", "Error reading %1: %2"};
inline constexpr Text kBurnFileTooLarge{"文件太大，不是烧录文件", "The file is too large to be a burn file"};
// %2 is the file's own size and %3 the limit, both in bytes, so that the operator can compare them
// directly.
inline constexpr Text kBurnFileTooLargeDetails{"%1 有 %2 字节，烧录文件不超过 %3 字节",
                                               "%1 has %2 bytes; a burn file has at most %3 bytes"};
inline constexpr Text kCannotCreateFile{"无法建立 %1：%2", "Cannot create %1: %2"};
inline constexpr Text kBurnFileSaveFailed{"保存烧录文件失败", "Saving the burn file failed"};
// Creating, writing and replacing have separate texts, so the message shows how far a save got
// before it failed.
inline constexpr Text kWriteFailedAt{"写入 %1 时出错：%2", "Error writing %1: %2"};
inline constexpr Text kReplaceFailedAt{"替换 %1 时出错：%2", "Error replacing %1: %2"};
// Holds only for a failure before the old file is replaced; do not add it to a message about a
// later one. It is a whole sentence with its own full stop, so it can stand after another text.
inline constexpr Text kExistingFileUnchanged{"原有文件未被改动。", "The existing file was not changed."};
// Meant for a name that exists and is something other than a file. A name that does not exist yet
// is no reason to refuse a save.
inline constexpr Text kSaveTargetNotRegular{
    "%1 已存在但不是普通文件（目录、设备或管道），没有保存",
    "%1 exists but is not a regular file (a folder, device or pipe); not saved"};
// Programming refuses a file whose fields the shape check cannot vouch for.
inline constexpr Text kBurnFileShapeRefused{"烧录文件格式不对，没有烧写任何芯片：%1",
                                            "The burn file is malformed; no chip was programmed: %1"};
// 64 hex digits are 32 bytes, so the 4 lines together hold 128 bytes of user zone data. %1 is the
// incomplete zone; the English needs the space before it, the Chinese does not.
inline constexpr Text kUserZonesIncomplete{
    "用户区也烧录需要烧录文件中 4 行完整的用户区数据（每行 64 位十六进制数），用户区%1不完整，没有烧写任何芯片",
    "Programming the user zones too needs 4 complete user zone lines in the burn file (64 hex digits each); user zone "
    "%1 is incomplete, no chip was programmed"};
// Fields that would lock or re-key every chip programmed from the file.
inline constexpr Text kRiskCounterZero{"%1为 %2：这组密码写入后永久锁死",
                                       "%1 is %2: this password set is locked for good once written"};
// Here a lowered counter has its own text because it limits the secure code itself, and with it
// access to the configuration zone, not just one password set. %1 names the counter and %2 is its
// value.
inline constexpr Text kRiskSecureCodeCounterLow{
    "%1为 %2（应为 ff）：写入后超级密码的尝试次数减少，可能锁死配置区",
    "%1 is %2 (should be ff): once written, the secure code has fewer attempts and the configuration zone may lock"};
// %1 is one byte as two hex digits and appears several times, so filling has to replace each
// occurrence. Written three times it spells the six-digit code: a byte of 06 gives 060606. A value
// filled in with one digit would show a code that is too short.
inline constexpr Text kRiskFuseByteSignature{
    "超级密码、会话加密钥匙和密钥全是熔丝字节 %1：像是没有校验超级密码时读出的芯片，写入后每片芯片的超级密码都成为 "
    "%1%1%1",
    "The secure code, session encryption key and keys are all the fuse byte %1: this looks like a chip read without "
    "presenting the secure code; once written, every chip's secure code becomes %1%1%1"};
// For a counter that is below ff but not zero. A zero leaves no attempts at all and belongs to
// kRiskCounterZero.
inline constexpr Text kRiskCounterLowered{"%1为 %2（不是 ff）：写入后这组密码的尝试次数减少",
                                          "%1 is %2 (not ff): once written, this password set has fewer attempts"};
// One question for both kinds of harm, locking and a changed secure code; the risk texts above say
// which one applies.
inline constexpr Text kRiskQuestion{"这个烧录文件会锁死芯片或改掉芯片的超级密码，确定要烧写吗？",
                                    "This burn file locks the chips or changes their secure code. Program anyway?"};
// The outcome when kRiskQuestion is not answered with a yes. It states that no chip was touched,
// so the run can simply be started again.
inline constexpr Text kRiskRefused{"没有确认，没有烧写任何芯片", "Not confirmed; no chip was programmed"};
// The shape warning after loading a file that is not in its canonical shape.
inline constexpr Text kBurnFileShapeWarning{"烧录文件格式不规范：%1", "The burn file is not in the standard shape: %1"};
// With fixed positions, one missing character moves everything after it one place forward, so a
// later field takes in a character of its neighbour. One early problem can therefore make many
// fields look wrong. %1 is the number of problems found.
inline constexpr Text kBurnFileShapeDetails{"各字段仍按固定位置读取，其后的字段可能错位，请核对。共发现 %1 处问题。",
                                            "Fields are still read at their fixed positions, so the fields after a "
                                            "problem may be shifted; check them. Problems found: %1."};
// One shape problem: "line, field: what" or "line: what".
inline constexpr Text kShapeAtLineField{"第%1行 %2：%3", "Line %1, %2: %3"};
// Used when no field can be named. The description is %2 here but %3 in kShapeAtLineField, so the
// two texts cannot be swapped without changing the values that fill them.
inline constexpr Text kShapeAtLine{"第%1行：%2", "Line %1: %2"};
// %1 is the column and %2 describes the character found there, for which the texts from
// kShapeQuotedCharacter to kShapeByte are worded.
inline constexpr Text kShapeNotHexDigit{"第%1列不是十六进制数字：%2", "column %1 is not a hex digit: %2"};
// %1 is the length found and %2 the length expected, the same order as in kShapeLineLong; a line
// of 62 characters where 64 belong fills in 62, then 64.
inline constexpr Text kShapeLineShort{"本行只有 %1 个字符，应为 %2 个", "the line has only %1 characters, expected %2"};
inline constexpr Text kShapeLineLong{"本行有 %1 个字符，应为 %2 个", "the line has %1 characters, expected %2"};
// A line has to end in carriage return and line feed, in that order. The three line-end texts tell
// apart which of the two bytes is there: only the line feed, only the carriage return, or neither.
inline constexpr Text kShapeLineEndWithoutCR{"行尾缺少回车符（只有换行符）",
                                             "the line end lacks a carriage return (line feed only)"};
inline constexpr Text kShapeLineEndWithoutLF{"行尾缺少换行符（只有回车符）",
                                             "the line end lacks a line feed (carriage return only)"};
inline constexpr Text kShapeLineEndMissing{"行尾缺少回车换行", "the line end lacks carriage return and line feed"};
// Both numbers count bytes of the whole file, not of the line on which it ends, so they cannot be
// compared with the lengths in kShapeLineShort.
inline constexpr Text kShapeFileEnds{"文件在此结束（共 %1 字节，应为 %2 字节）",
                                     "the file ends here (%1 bytes, expected %2 bytes)"};
// An empty file has no line or column to point at, so its text needs no values.
inline constexpr Text kShapeEmptyFile{"文件是空的", "the file is empty"};
// A zero byte ends the content as it would end a C string, so it costs all that follows, while
// another wrong character spoils only its own place.
inline constexpr Text kShapeZeroByte{"第%1列是零字节，其后的内容都不被读取",
                                     "column %1 is a zero byte; nothing after it is read"};
// Counts bytes rather than characters or lines, as what follows the last line need not be text.
inline constexpr Text kShapeTrailingBytes{"最后一行之后多出 %1 个字节", "%1 extra bytes after the last line"};
// Each language brings its own quotation marks, so the character is passed in bare.
inline constexpr Text kShapeQuotedCharacter{"“%1”", "\"%1\""};
// Spelled out, as is the tab below, because a blank between quotation marks is hard to recognise.
inline constexpr Text kShapeSpace{"空格", "space"};
inline constexpr Text kShapeTab{"制表符", "tab"};
// For a byte that cannot be shown as a character. The text already holds "0x", so %1 is the digits
// alone: 1b gives "byte 0x1b".
inline constexpr Text kShapeByte{"字节 0x%1", "byte 0x%1"};
inline constexpr Text kVerifyOk{"校验正确", "Verified"};
inline constexpr Text kVerifyError{"校验错误", "Verify error"};
// A third result beside right and wrong: the chip could not be read, so there was nothing to
// compare, and the chip must not be counted as differing.
inline constexpr Text kVerifyReadFailed{"校验未完成：读芯片失败", "Verify not finished: reading the chip failed"};

// ---- Gang programming -----------------------------------------------------------------------
inline constexpr Text kGangCheckError{"校验错误", "Verify error"};
// Has the same words as kVerifyOk but is a constant of its own; changing one leaves the other as
// it was.
inline constexpr Text kGangCheckPassed{"校验正确", "Verified"};
inline constexpr Text kGangSecureCodeTooShort{"超级密码必须是6位十六进制数，本次没有烧写任何芯片",
                                              "The secure code must be 6 hex digits; no chip was programmed"};
inline constexpr Text kGangSeat{"座子", "Seat "};  // followed by the seat number
// Opens a list and ends in a colon with a space in English; the field names follow, closed by
// kGangMoreFields and kGangFieldsSuffix when the list is cut short.
inline constexpr Text kGangConfigFieldsDiffer{"配置区不一致的字段：", "configuration zone fields that differ: "};
inline constexpr Text kGangUserZonesDiffer{"不一致的用户区：", "user zones that differ: "};
// The English brings its own spaces and commas because the parts are joined as they stand: "A, B",
// " and others, ", "12" and " fields in all" give "A, B and others, 12 fields in all".
inline constexpr Text kGangMoreFields{"等", " and others, "};  // "<names> 等 N 个字段"
inline constexpr Text kGangFieldsSuffix{"个字段", " fields in all"};
inline constexpr Text kGangDriverFailed{"操作失败", "Operation failed"};
inline constexpr Text kGangFailureTimes{"次", " times"};  // "<failure>，共 N 次"
// Fuses depend on verification: a chip that fails keeps them intact, since its configuration zone
// could no longer be corrected once they are blown.
inline constexpr Text kGangFusesLeftAlone{
    "本次没有通过校验，熔丝未烧（熔丝烧断后不可恢复）",
    "Not verified this time, so the fuses were not blown (a blown fuse cannot be undone)"};
// The two verify errors are kept apart so that a seat's result shows which part of the chip
// differed.
inline constexpr Text kGangResultUserZoneError{"用户区校验错误", "User zone verify error"};
inline constexpr Text kGangResultConfigError{"配置区校验错误", "Configuration zone verify error"};
// The fuse results are in lower case in English, to stand after another result rather than open
// the line.
inline constexpr Text kGangResultFusesBlown{"熔丝已烧", "fuses blown"};
inline constexpr Text kGangResultFusesLeftAlone{"熔丝未烧", "fuses not blown"};
inline constexpr Text kGangResultFuseFailed{"烧熔丝失败", "blowing the fuses failed"};
// Says that no chip was programmed, so the operator knows the seats are as they were before the
// run.
inline constexpr Text kGangNoBurnFile{"本次运行还没有载入烧录文件，请先选择烧录文件；没有烧写任何芯片",
                                      "No burn file loaded yet; choose a burn file first. No chip was programmed"};
// Asked once before a run that blows fuses; followed by the seats.
inline constexpr Text kGangBlowFusesQuestion{
    "熔丝烧断后不能恢复，芯片配置区也不能再写。通过校验的芯片将依次烧断 FAB、CMA、PER 熔丝。确要烧熔丝吗？座子：",
    "A blown fuse cannot be undone, and the chip's configuration zone can no longer be written. Chips that pass "
    "verification will have the FAB, CMA and PER fuses blown in turn. Blow the fuses? Seats: "};
// A seat left out or stopped before anything was written to it; the counter follows the message.
inline constexpr Text kGangSecureCodeRefused{
    " 超级密码被芯片拒绝，本座子没有写入也没有校验；写密码7计数器=",
    ": secure code refused by the chip; nothing was written to or verified on this seat; write password 7 counter="};
// With one attempt left, a wrong code would lock the chip for good, so the seat is left out before
// the code is presented.
inline constexpr Text kGangResultLastAttempt{"写密码7只剩一次尝试机会，未烧写",
                                             "Write password 7 has one attempt left; not programmed"};
// With no attempts left even the right code is of no use, so this chip cannot be helped by trying
// again, unlike one with a single attempt left.
inline constexpr Text kGangResultLocked{"写密码7已经锁死，未烧写", "Write password 7 is locked; not programmed"};
// An unread counter is handled like a dangerous one: without it nobody knows whether a wrong code
// would be the last.
inline constexpr Text kGangResultCounterUnread{"读不出写密码7计数器，未烧写",
                                               "Cannot read the write password 7 counter; not programmed"};
// A chip of another type than the burn file's answer to reset names: nothing is sent to it.
inline constexpr Text kChipTypeMismatch{
    "芯片是 %1，烧录文件的复位应答是 %2：芯片类型不符，未烧写",
    "The chip is %1, the burn file's answer to reset is %2: wrong chip type; not programmed"};
// Ends in a colon because the reason follows. An unknown type stops the seat just as a wrong one
// does, since a match with the burn file cannot be shown.
inline constexpr Text kChipTypeUnread{"读不出芯片类型，未烧写：", "Cannot read the chip type; not programmed: "};
// Here the code did reach the chip and was turned down, while in kGangResultLastAttempt it is held
// back.
inline constexpr Text kGangResultCodeRefused{"超级密码被芯片拒绝，未烧写",
                                             "Secure code refused by the chip; not programmed"};
// A seat's first failing step in its result line: "<step>失败：<what the status means>".
inline constexpr Text kGangStepFailed{"失败：", " failed: "};
// The step names go in front of kGangStepFailed: "Select seat" and " failed: " give "Select seat
// failed: ", and the meaning of the status completes the line. A new step name therefore needs
// neither a colon nor a space at its end.
inline constexpr Text kGangStepSelectSeat{"选座子", "Select seat"};
inline constexpr Text kGangStepPresentCode{"校验超级密码", "Present secure code"};
// Selecting a user zone is a step apart from writing or reading it, so a failure here is not
// mistaken for bad memory in the zone.
inline constexpr Text kGangStepSelectZone{"选用户区", "Select user zone"};
inline constexpr Text kGangStepWriteUserZone{"写用户区", "Write user zone"};
inline constexpr Text kGangStepReadUserZone{"读用户区", "Read user zone"};
inline constexpr Text kGangStepWriteConfig{"写配置区", "Write configuration zone"};
inline constexpr Text kGangStepReadConfig{"读配置区", "Read configuration zone"};
inline constexpr Text kGangStepBlowFuse{"烧熔丝", "Blow fuse"};
// Begins with a comma because it is added to a finished failure text. It is true only when the
// failing step came before the first write to the seat.
inline constexpr Text kGangResultNothingWritten{"，未烧写", ", not programmed"};
// The dialog while and after a run.
inline constexpr Text kGangSeatInProgress{"正在烧写…", "Programming..."};

// ---- User zone and fuses --------------------------------------------------------------------
// Refusal of an integer field (address, length) by controls-to-fields; the field's label goes before it.
inline constexpr Text kIntegerRequired{"请输入 -32768 到 32767 之间的十进制整数",
                                       "Enter a whole number from -32768 to 32767"};
inline constexpr Text kWriteOk{"write ok", "write ok"};
// Tells the operator that there is nothing left to do for this fuse; it is not the report of a
// failed attempt.
inline constexpr Text kSecFuseBlownAtFactory{"此熔丝默认已经被芯片工厂烧掉了！",
                                             "The chip factory has already blown this fuse!"};
// The negative check cannot be left to the sum: address 3010 with length -20 adds up to 2990. At
// the upper end, address 2990 takes a length of 10 but not 11, which would reach 3001.
inline constexpr Text kTransferOutOfRange{
    "地址或长度超出范围：都不能为负，地址加长度不能超过 3000 字节",
    "Address or length out of range: neither may be negative, and address plus length may not exceed 3000 bytes"};
// Two hex characters make one byte, so 6000 characters are the 3000 bytes that kTransferOutOfRange
// allows; the two limits have to change together.
inline constexpr Text kWriteTextTooLong{"写数据太长：最多 6000 个十六进制字符（3000 字节）",
                                        "The write data is too long: at most 6000 hex characters (3000 bytes)"};
inline constexpr Text kWriteTextNotHex{"写数据不是十六进制数", "The write data is not hex"};  // details name the pair
// The opposite of too much text: 18 hex characters hold 9 bytes, so a length of 10 is refused as a
// whole and no shortened write takes place.
inline constexpr Text kWriteTextTooShort{
    "长度超过写数据所含的字节数，没有写入",
    "The length is more than the bytes in the write data; nothing written"};  // details give both
// Asked before a fuse is blown: the seat, then the fuse's name, fill the placeholders.
inline constexpr Text kBlowFuseQuestion{"熔丝烧断后不能恢复。确要烧断%1芯片的 %2 熔丝吗？",
                                        "A blown fuse cannot be undone. Blow the %2 fuse of the chip on %1?"};
// Worded to fill %1 of kBlowFuseQuestion where a seat is not named by its number, hence the lower
// case: "the chip on the current seat".
inline constexpr Text kChosenSeat{"当前座子", "the current seat"};
// Explains the difference between code and fuse byte because both are short hex values, and the
// byte shown by reading the fuses is easily typed in as a code.
inline constexpr Text kFuseCodeUnknown{
    "熔丝代码只能是 06（FAB）、04（CMA）或 00（PER），%1 不是熔丝代码（读熔丝显示的是熔丝字节），没有烧写熔丝",
    "A fuse code is 06 (FAB), 04 (CMA) or 00 (PER); %1 is none of them (\"Read fuses\" shows the fuse byte, not a "
    "code). No fuse was blown"};
// %1 is the fuse asked for and %2 the one due before it. The English names them in reverse, so
// values must be filled by number, not by place: asking for PER while CMA is intact gives "CMA
// must be blown before PER".
inline constexpr Text kFuseOutOfOrder{
    "熔丝要按 FAB、CMA、PER 的顺序烧断：%1 之前须先烧断 %2，没有烧写熔丝",
    "Fuses are blown in the order FAB, CMA, PER: %2 must be blown before %1; no fuse was blown"};
// The byte that follows is the state after the blow, so the operator can see the effect and not
// just that the command ended.
inline constexpr Text kFuseBlownNowByte{"熔丝已烧写，现在熔丝字节=", "Fuse blown; the fuse byte is now "};
// About the form of the input, while kFuseCodeUnknown is about a proper hex value that names no
// fuse. A single digit is a valid form, so 6 does not have to be typed as 06.
inline constexpr Text kFuseCodeNotHex{
    "熔丝代码必须是一到两位十六进制数（FAB 06，CMA 04，PER 00），没有烧写熔丝",
    "The fuse code must be one or two hex digits (FAB 06, CMA 04, PER 00); no fuse was blown"};

// ---- Authentication demo --------------------------------------------------------------------
inline constexpr Text kPasswordNeedsSixDigits{"密码必须是 6 位十六进制数，没有校验",
                                              "The password must be 6 hex digits; not verified"};
inline constexpr Text kPasswordAccepted{"密码正确", "Password accepted"};
inline constexpr Text kPasswordCounter{"密码计数器：", "Password counter: "};  // followed by the counter byte in hex

// ---- Command line -----------------------------------------------------------------------------
inline constexpr Text kCliUnknownOption{"未知选项：", "Unknown option: "};
// The option's name follows the colon, as it does in the other option errors here.
inline constexpr Text kCliOptionNeedsValue{"选项缺少取值：", "Option needs a value: "};
// For switches such as --yes, where a given value would otherwise be dropped without notice.
inline constexpr Text kCliOptionTakesNoValue{"选项不带取值：", "Option takes no value: "};
// A repeated option is an error rather than a matter of the first or the last one counting.
inline constexpr Text kCliOptionTwice{"选项给了两次：", "Option given twice: "};
// The option exists but has no meaning for this command; a name that no command knows gets
// kCliUnknownOption instead.
inline constexpr Text kCliOptionNotForCommand{"这个命令不用选项：", "This command does not take the option: "};
inline constexpr Text kCliOptionMissing{"缺少选项：", "Missing option: "};
inline constexpr Text kCliNoCommand{"缺少命令；用法见 velmar --help", "Missing command; see velmar --help"};
inline constexpr Text kCliUnknownCommand{"未知命令：", "Unknown command: "};
// The English ends in a space after the full stop so that more text can follow; Chinese
// punctuation needs none.
inline constexpr Text kCliUsage{"参数不对。", "Wrong arguments. "};
inline constexpr Text kCliBadLanguage{"--lang 只能是 zh 或 en：", "--lang takes zh or en: "};
inline constexpr Text kCliBadSeat{"座子号只能是 1 到 4", "The seat must be 1 to 4"};
inline constexpr Text kCliBadNumber{"数值不对：", "Bad value: "};
// Two digits make a byte, so "0a1" has half a byte left over. hexToBytes ignores such a last
// character, so an even number of digits has to be checked separately.
inline constexpr Text kCliBadHexData{"数据必须是成对的十六进制数字", "The data must be pairs of hex digits"};
// "Exactly" rules out longer input too; it is not cut down to its first six digits.
inline constexpr Text kCliSecureCodeFormat{"超级密码必须正好是 6 位十六进制数字",
                                           "The secure code must be exactly 6 hex digits"};
// Names the file, the environment variable and the terminal, but not --secure-code, because a code
// given that way earns the warning below.
inline constexpr Text kCliSecureCodeMissing{
    "缺少超级密码：用 --secure-code-file 给出只有所有者能读的文件，或放在环境变量 VELMAR_SECURE_CODE "
    "里，或在终端上运行以便输入",
    "Missing secure code: give a file only its owner can read with --secure-code-file, put it in the environment "
    "variable VELMAR_SECURE_CODE, or run on a terminal to type it"};
// Only a warning: the code is still used. Command-line arguments can be listed by other users
// while the program runs, which does not hold for a file that only its owner can read.
inline constexpr Text kCliSecureCodeOnCommandLine{
    "警告：--secure-code 写在命令行上，本机其他用户能在进程列表里看到；请改用 --secure-code-file 或环境变量 "
    "VELMAR_SECURE_CODE",
    "Warning: --secure-code on the command line is seen by other users of this machine in the process list; use "
    "--secure-code-file or the environment variable VELMAR_SECURE_CODE instead"};
// The two sources could hold different codes, so neither takes precedence over the other.
inline constexpr Text kCliSecureCodeTwoSources{"--secure-code 和 --secure-code-file 只能给一个",
                                               "Give either --secure-code or --secure-code-file, not both"};
// The reason follows the colon; the kPrivateFile texts are worded as such reasons, giving for
// example "Secure code file cannot be used: not a regular file".
inline constexpr Text kCliSecureCodeFileRefused{"超级密码文件不能用：", "Secure code file cannot be used: "};
// Says that typing stays invisible, so that an operator who sees nothing appear does not take the
// terminal for stuck.
inline constexpr Text kCliSecureCodePrompt{"超级密码（输入时不显示）：", "Secure code (not shown): "};
// The single "-" after the option is its value and means "take it from the environment"; it is not
// a dash in the sentence.
inline constexpr Text kCliSecureCodeVariableMissing{
    "--secure-code - 要从环境变量 VELMAR_SECURE_CODE 取超级密码，但它没有设置",
    "--secure-code - takes the secure code from the environment variable VELMAR_SECURE_CODE, but it is not set"};
// A guard that --force can lift, because the code may well be right. The text ends with the
// counter's label, so its value has to come last.
inline constexpr Text kCliCounterGuarded{
    "写密码7只剩一次尝试机会，为免芯片锁死，没有校验超级密码（确要校验请加 --force）；写密码7计数器=",
    "Write password 7 has one attempt left; to keep the chip from locking, the secure code was not presented (add "
    "--force to present it); write password 7 counter="};
// Offers no --force, unlike kCliCounterGuarded: no attempt is left to be risked.
inline constexpr Text kCliCounterLocked{
    "写密码7已经锁死，没有校验超级密码；写密码7计数器=",
    "Write password 7 is locked; the secure code was not presented; write password 7 counter="};
inline constexpr Text kCliSecureCodeRefused{"超级密码被芯片拒绝：", "Secure code refused by the chip: "};
// The command line's counterpart of the questions asked in the dialogs: --yes has to be given
// beforehand for something that cannot be undone.
inline constexpr Text kCliBlowNeedsYes{
    "熔丝烧断后不能恢复，芯片也不能再写；确要烧断请加 --yes",
    "A blown fuse cannot be undone and the chip can no longer be written; add --yes to blow it"};
// Takes fuses by name, while the dialog takes the codes 06, 04 and 00 for the same three.
inline constexpr Text kCliUnknownFuse{"熔丝只能是 FAB、CMA 或 PER", "The fuse must be FAB, CMA or PER"};
inline constexpr Text kCliFuseByte{"熔丝=", "fuses="};
// The three fuse states begin with a space, in Chinese too, because the fuse's name stands
// directly before them: "FAB" gives "FAB blown".
inline constexpr Text kCliFuseBlown{" 已烧断", " blown"};
inline constexpr Text kCliFuseIntact{" 未烧断", " intact"};
// Success is judged by reading the fuse back: a write that reported no error still counts as
// failed while the fuse reads as intact.
inline constexpr Text kCliFuseNotBlown{" 熔丝写入后读回仍未烧断", " fuse still reads back intact after the write"};
inline constexpr Text kCliReaderAnswers{"读写器应答：", "Reader answers: "};
inline constexpr Text kCliSeat{"座子", "Seat "};
inline constexpr Text kCliSeatEmpty{"空", "empty"};
// ATR is the usual short form of answer to reset, the bytes a smart card sends after it has been
// reset.
inline constexpr Text kCliAnswerToReset{"复位应答=", "ATR="};
inline constexpr Text kCliPcscReader{"读卡器=", "card reader="};
inline constexpr Text kCliNoPcscReader{"（无）", "(none)"};
// A seated chip is not replaced silently, so its simulated contents are not lost by seating
// another one over it.
inline constexpr Text kCliSeatOccupied{"已有芯片，请先用 velmar sim remove 取出",
                                       "already holds a chip; take it out first with velmar sim remove"};
inline constexpr Text kCliSecureCodeCounter{"写密码7计数器=", "write password 7 counter="};
inline constexpr Text kCliCardType{"卡片类型", "Card type"};
// Names the driver call and its address, so that the failing read can be found among other calls.
inline constexpr Text kCliCardTypeUnread{"读不出卡片类型（Read_Config_Zone 0x07 失败）",
                                         "Cannot read the card type (Read_Config_Zone 0x07 failed)"};
inline constexpr Text kCliLotHistory{"历史号", "Lot history"};
inline constexpr Text kCliUserZone{"用户区", "User zone"};
inline constexpr Text kCliReadingBar{"读配置区", "Read configuration zone"};
inline constexpr Text kCliWritingBar{"写配置区", "Write configuration zone"};
inline constexpr Text kCliLogWriteFailed{"日志写入失败", "Writing the log failed"};
// Part of a record may have reached the file. That leaves the kind of cut-off last line that
// kCliLogTornLine reports when the log is next opened.
inline constexpr Text kCliLogPartial{"只写进了一部分", "only part was written"};
inline constexpr Text kCliLogNotRegular{"不是普通文件，日志只能写进普通文件",
                                        "not a regular file; a log can only be written to a regular file"};
// The torn line is kept and new records begin below it; continuing on the same line would join two
// records into one that cannot be read.
inline constexpr Text kCliLogTornLine{"日志文件的最后一行不完整（上次写入被中断），新记录从下一行开始：",
                                      "The last line of the log file is incomplete (the last write was interrupted); "
                                      "new records start on the next line: "};
// The run ends here so that no further chips are programmed without a record of them.
inline constexpr Text kCliLogStopped{
    "记录写不进日志，运行就此停止，后面的座子没有烧写",
    "a record could not be written to the log, so the run stopped; the remaining seats were not programmed"};
// The stop waits for the end of a seat: breaking off in the middle would leave a partly written
// chip with no record.
inline constexpr Text kCliInterrupted{
    "收到中断信号，进行中的座子已做完并记录，运行就此停止",
    "Interrupted: the seat in progress was finished and recorded, and the run stopped"};
inline constexpr Text kCliSeatsNotDone{"没有烧写的座子：", "Seats not programmed: "};
inline constexpr Text kCliVerifyingBar{"校验", "Verify"};
inline constexpr Text kCliSaved{"烧录文件已保存：", "Burn file saved: "};
// Ends in a space rather than a colon, since the file's name continues the sentence.
inline constexpr Text kCliSaveFailed{"无法保存烧录文件 ", "Cannot save the burn file "};
inline constexpr Text kCliLogOpenFailed{"无法打开日志文件 ", "Cannot open the log file "};
inline constexpr Text kCliShapeGood{"烧录文件格式正确", "The burn file is well formed"};
// The number of problems follows, while kCliShapeGood is complete as it stands.
inline constexpr Text kCliShapeProblems{"烧录文件格式不规范，问题数：",
                                        "The burn file is not in the standard shape; problems: "};
inline constexpr Text kCliFieldsHeading{"字段：", "Fields:"};
// Joined with kCliFound around the two values: a field's name, ": expected ", "ff", ", found " and
// "07" give "...: expected ff, found 07". The expected value has to come first.
inline constexpr Text kCliExpected{"：应为 ", ": expected "};
inline constexpr Text kCliFound{"，实为 ", ", found "};
// A pass after the PER fuse is blown says less than one before it: a wrong password, session key
// or seed would go unnoticed because it cannot be read back.
inline constexpr Text kVerifyFusedSecretsUnreadable{
    "PER 熔丝已烧断：芯片的密码、会话密钥和种子读不回来（校验超级密码后也一样），只比较读得出的部分",
    "The PER fuse is blown: the chip's passwords, session keys and secret seeds cannot be read back (not even "
    "after its secure code), so only what can be read is compared"};
// Takes the place of the expected and found values for secret fields, so that passwords and keys
// do not end up on the screen or in saved output.
inline constexpr Text kCliSecretDiffers{"：不同（密码和密钥不显示）", ": differs (passwords and keys are not shown)"};
inline constexpr Text kCliNotSimulated{
    "sim 命令只用于模拟读写器（--reader sim 或 sim:目录）",
    "The sim commands are only for the simulated reader (--reader sim or sim:FOLDER)"};
inline constexpr Text kCliSimStateFailed{"模拟读写器的状态文件夹不能用：",
                                         "The simulated reader's state folder cannot be used: "};
// The option's name is part of this text, so nothing is added, unlike kCliOptionMissing.
inline constexpr Text kCliTypeMissing{"缺少选项：--type", "Missing option: --type"};
inline constexpr Text kCliUnknownChipType{"未知芯片类型：", "Unknown chip type: "};
// N stands for a number the user supplies; "none" clears the faults rather than naming one. The
// refused value follows the colon.
inline constexpr Text kCliBadFault{"故障只能是 refuse-writes、fail-reads=N、lose-chip=N 或 none：",
                                   "The fault must be refuse-writes, fail-reads=N, lose-chip=N or none: "};
inline constexpr Text kCliFaults{"故障=", "faults="};
inline constexpr Text kCliSeatsNotIndependent{"这个读写器的座子不能各自同时工作",
                                              "This reader's seats cannot work on their own at the same time"};
// The last resort when a seat's work fails and leaves no reason to show; a known reason should be
// shown instead.
inline constexpr Text kSeatWorkFailed{"座子的工作出错，原因不明", "The seat's work failed for an unknown reason"};
// velmar station: one line per seat and the totals.
inline constexpr Text kStationWaiting{"等待芯片", "Waiting for a chip"};
inline constexpr Text kStationWorking{"正在烧写", "Programming"};
inline constexpr Text kStationPassed{"通过", "Passed"};
inline constexpr Text kStationFailed{"失败", "Failed"};
// Added to the result, hence the comma at its start: "Passed" becomes "Passed, take the chip out".
inline constexpr Text kStationTakeOut{"，请取出芯片", ", take the chip out"};
// Keeps a passed chip that is still seated from being taken for a new one and programmed a second
// time.
inline constexpr Text kStationAlreadyPassed{"已通过，请取出", "Already passed, take it out"};
// A chip that was in its seat when the station started: left alone until it is taken out.
inline constexpr Text kStationSeatedBefore{"请取出芯片后放入新芯片", "Take the chip out, then put in a new one"};
// A chip of an unfinished record, seated again: its record completed from the chip.
inline constexpr Text kStationRecovered{"（按芯片补完记录）", " (record completed from the chip)"};
// The ID is read before the first write, so a chip that cannot be identified is left as it was.
// The reason follows the colon.
inline constexpr Text kStationChipIdUnreadable{"读不出芯片的 ID 号，没有烧写：",
                                               "The chip's ID number could not be read; nothing was written: "};
// A seated chip of an unfinished row whose seeds the station's job cannot derive again.
inline constexpr Text kStationRecoveryNeedsKeySet{
    "这块芯片的种子是用主密钥派生的，本次运行没有密钥文件；记录没有改动",
    "The chip's seeds were derived from a key set and this run has no key file; its record is unchanged"};
// The reverse of kStationRecoveryNeedsKeySet: here the run has a key file, but the chip got its
// seeds from the burn file, so derived seeds would not match it.
inline constexpr Text kStationRecoveryNoKeySet{
    "这块芯片的种子没有派生（用的是烧录文件里的种子），本次运行却用密钥文件派生；记录没有改动",
    "The chip's seeds were not derived (it got the burn file's) and this run derives them from a key file; its "
    "record is unchanged"};
// %1 is the fingerprint of this run's key set and %2 the one in the record. Fingerprints show that
// the sets differ without showing a key.
inline constexpr Text kStationRecoveryOtherKeySet{
    "本次运行的密钥文件不是这块芯片派生种子用的那一套（指纹 %1，记录的 %2）；记录没有改动",
    "This run's key file is not the key set the chip's seeds were derived from (fingerprint %1, the row's %2); its "
    "record is unchanged"};
// The chip's data is right, but its record belongs to a run that blew fuses; completing it now
// would record as finished a chip whose fuses are partly intact.
inline constexpr Text kStationRecoveryNeedsFuses{
    "芯片校验正确，但熔丝没有全部烧断，而这块芯片烧写时要烧熔丝；本次运行不烧熔丝，记录没有改动",
    "The chip verifies, but its fuses are not all blown and its run was blowing them; this run does not blow fuses; "
    "its record is unchanged"};
// Kept apart from kStationFailed: the chip left its seat early, which says nothing about whether
// the chip itself is good.
inline constexpr Text kStationPulled{"取出时未完成", "Removed before finished"};
// The window program's production station.
inline constexpr Text kStationTitle{"生产工位", "Production station"};
inline constexpr Text kStationStart{"开始", "Start"};
inline constexpr Text kStationStop{"停止", "Stop"};
inline constexpr Text kStationChooseFile{"选择烧录文件", "Choose burn file"};
inline constexpr Text kStationSecureCode{"超级密码", "Secure code"};
inline constexpr Text kStationUserZones{"同时烧写用户区", "Program user zones too"};
inline constexpr Text kStationBlowFuses{"通过后烧熔丝", "Blow fuses after passing"};
// Without this option, a chip found in its seat at the start is left alone and gets
// kStationSeatedBefore.
inline constexpr Text kStationProgramSeated{"开始时烧写已在座的芯片", "Program chips already seated at start"};
// Differs from kStationStopped, which says that a run took place and has ended.
inline constexpr Text kStationIdle{"未开始", "Not started"};
inline constexpr Text kStationStopped{"已停止", "Stopped"};
// Under each seat's tile: its chips so far; the yield is "—" before its first chip.
inline constexpr Text kStationSeatCounts{"通过 %1，失败 %2，良率 %3", "Passed %1, failed %2, yield %3"};
// Failures in a row on one seat point to its socket, while scattered ones point to the chips. %1
// is the seat and %2 the length of the unbroken run, so a pass in between starts the count again.
inline constexpr Text kStationWornSocket{"座子%1 连续失败 %2 片，请检查插座",
                                         "Seat %1 failed %2 chips in a row: check its socket"};
// The job and its serial numbers; "—" where the job has no series or no chip has one yet.
inline constexpr Text kStationJobLine{"工单：%1　上一个序列号：%2　下一个序列号：%3",
                                      "Job: %1   last serial number: %2   next serial number: %3"};
inline constexpr Text kStationOptionsLocked{"运行中选项已锁定，停止后才能修改",
                                            "The options are locked while the station runs; stop it to change them"};
inline constexpr Text kStationSound{"提示音", "Sound"};
// Agreeing does not close the window at once: the chips in progress are finished first, so none is
// left half written.
inline constexpr Text kStationCloseQuestion{"工位正在运行。停止工位，等正在烧写的芯片做完后关闭吗？",
                                            "The station is running. Stop it, let the chips in progress finish, and "
                                            "close?"};
// Ends in a line break so that the list of chips starts on a line of its own.
inline constexpr Text kStationFinishedOnClose{"停止后做完的芯片：\n", "Chips finished after the stop:\n"};
inline constexpr Text kStationNoSecureCode{"请先输入超级密码", "Enter the secure code first"};
// Asked for the whole run, so one answer covers chips that are not seated yet. Unlike
// kGangBlowFusesQuestion it cannot list the seats concerned.
inline constexpr Text kStationFusesQuestion{
    "熔丝烧断后不能恢复，芯片配置区也不能再写。每块通过校验的芯片都将烧断 FAB、CMA、PER 熔丝。确要烧熔丝吗？",
    "A blown fuse cannot be undone, and the chip's configuration zone can no longer be written. Every chip that passes "
    "verification will have the FAB, CMA and PER fuses blown. Blow the fuses?"};
// Stopping has two stages: new chips are refused at once, while seats at work go on to their end.
// Until then the station is not yet in the state of kStationStopped.
inline constexpr Text kStationStopping{"正在停止：不再接受新芯片，正在烧写的座子做完为止",
                                       "Stopping: no new chips are taken; the seats being programmed finish first"};
inline constexpr Text kCliBadSeats{"--seats 要写成 all 或用逗号隔开的座子号（1 到 4），如 1,2,4：",
                                   "--seats takes all or seat numbers (1 to 4) separated by commas, such as 1,2,4: "};
// A file changed during reading may give a mixture of old and new content, so it is refused even
// if each part looks valid.
inline constexpr Text kCliFileChanged{"烧录文件在读取过程中被改动，本次没有烧写：",
                                      "The burn file changed while it was read; nothing was programmed: "};
// The English begins with a space because other text comes before it on the bar's label; the
// Chinese needs none.
inline constexpr Text kCliConfigBarSuffix{"配置区", " configuration zone"};
inline constexpr Text kCliUserZoneBar{"用户区数据", "User zone data"};
inline constexpr Text kCliSeatLeftOut{"未烧写：", "Not programmed: "};
// "通过 3 个，失败 1 个": a run's totals; the station adds its rate.
inline constexpr Text kPassedFailed{"通过 %1 个，失败 %2 个", "Passed %1, failed %2"};
// Repeats the wording of kPassedFailed with the hourly rate as %3; a change to one should be made
// to the other as well.
inline constexpr Text kStationTotals{"通过 %1 个，失败 %2 个，每小时 %3 片", "Passed %1, failed %2, %3 chips per hour"};
// --accept-risks stands in for a yes to kRiskQuestion. The risks found follow the colon, so the
// user sees what the option would accept.
inline constexpr Text kCliRisksNeedFlag{
    "这个烧录文件会锁死芯片或改掉芯片的超级密码，没有烧写；确要烧写请加 --accept-risks：",
    "This burn file locks the chips or changes their secure code; nothing was programmed. Add --accept-risks to "
    "program anyway: "};
// A notice about a file that is read without the code, where the dialogs ask
// kHiddenFieldsSaveQuestion. It concerns the master chip because a wrong value there spreads to
// each chip written from the file.
inline constexpr Text kCliUnguardedBurnFile{
    "没有校验超级密码：芯片保护的密码和密钥读出的是熔丝字节而不是真值，用这个"
    "烧录文件写芯片会把它们写进去；读母片时请加 --secure-code",
    "The secure code was not presented: the passwords and keys the chip protects were read as the fuse byte, not the "
    "real values, and writing a chip from this burn file writes them; add --secure-code when reading the master chip"};

// ---- Simulated reader ---------------------------------------------------------------------
inline constexpr Text kSimFolderBusy{"模拟读写器的状态文件夹 ", "The simulated reader's state folder "};
// Stands between the folder and the program that holds it. With both process texts the parts read
// "The simulated reader's state folder F is in use by another program: P (process 123)".
inline constexpr Text kSimFolderBusyBy{" 正被其他程序使用：", " is in use by another program: "};
inline constexpr Text kSimLockPidOpen{"（进程 ", " (process "};
// Closes the bracket that kSimLockPidOpen opens; Chinese uses full-width brackets and English
// plain ones, so the two texts have to change together.
inline constexpr Text kSimLockPidClose{"）", ")"};
// For a lock whose holder cannot be named, so it carries both its brackets itself.
inline constexpr Text kSimLockHolderUnknown{"（程序不明）", "(unknown program)"};
// A seat file that is neither the one-line form nor complete: the file, then "第N行：<what>".
inline constexpr Text kSimSeatFileRefused{"模拟座子文件不能用，未作改动：",
                                          "The simulated seat file cannot be used; nothing changed: "};
inline constexpr Text kSimSeatLine{"第", "line "};
inline constexpr Text kSimSeatLineEnd{"行：", ": "};
// Replaces the line number for problems found only once the whole file is read, such as a missing
// line, which has no place of its own.
inline constexpr Text kSimSeatAfterLastLine{"文件末尾：", "end of file: "};
inline constexpr Text kSimSeatUnknownType{"未知芯片类型 ", "unknown chip type "};
inline constexpr Text kSimSeatTypeTwice{"芯片类型给了两次", "chip type given twice"};
inline constexpr Text kSimSeatNoType{"缺少芯片类型（type 行）", "missing chip type (type line)"};
inline constexpr Text kSimSeatBadFault{"故障取值不对：", "bad fault value: "};
// A second value for the same item is refused rather than replacing the first.
inline constexpr Text kSimSeatKeyTwice{"这一项给了两次：", "given twice: "};
// The type line has to come first; an item before it is refused even when a type follows further
// down.
inline constexpr Text kSimSeatBeforeType{"出现在芯片类型之前：", "comes before the chip type: "};
inline constexpr Text kSimSeatBadFuses{"熔丝字节不对", "bad fuse byte"};
inline constexpr Text kSimSeatBadZone{"用户区号不对", "bad user zone number"};
inline constexpr Text kSimSeatBadData{"地址或数据不对", "bad address or data"};
// Start and length count together: data that begins inside the memory can still run past its end.
inline constexpr Text kSimSeatBeyondEnd{"数据超出存储区末尾", "data goes past the end of the memory"};
// Each byte may be given once, so the order of the lines can never decide which value counts.
inline constexpr Text kSimSeatOverlap{"这些字节已由前面的行给出", "these bytes were already given by an earlier line"};
inline constexpr Text kSimSeatFusesMissing{"缺少熔丝行（fuses）", "missing fuses line"};
// Ends in a space because the missing address follows directly.
inline constexpr Text kSimSeatConfigMissing{"配置区不完整，缺少地址 ",
                                            "configuration zone is incomplete, missing address "};
// Encloses the zone's number together with kSimSeatZoneMissingAt: "user zone ", "2" and " is
// incomplete, missing address ", then the address.
inline constexpr Text kSimSeatZoneMissing{"用户区 ", "user zone "};
inline constexpr Text kSimSeatZoneMissingAt{" 不完整，缺少地址 ", " is incomplete, missing address "};
inline constexpr Text kSimSeatUnknownKey{"不认识的行：", "unknown line: "};
// The line may look complete and still be cut: without a line end, nothing shows whether more
// digits belonged to it.
inline constexpr Text kSimSeatCutLine{"最后一行没有行尾，文件可能被截断",
                                      "the last line has no line end; the file may be cut short"};
inline constexpr Text kSimSeatDanglingLink{"符号链接指向的文件不存在或链接成环",
                                           "the symbolic link points to a missing file or loops"};
// A job's quota: a seat refused a chip, and a station that ends there.
inline constexpr Text kQuotaReached{"已达到定额", "Quota reached"};
// Reaching the quota stops a chip before its first write, so it can be used again elsewhere and is
// no reject.
inline constexpr Text kStationQuotaUntouched{"这块芯片没有烧写，请取出", "This chip was not written; take it out"};

// ---- Operator mode: the station window alone, for one job ---------------------------------
inline constexpr Text kOperatorTitle{"生产工位（操作员模式）", "Production station (operator mode)"};
inline constexpr Text kOperatorNeedsJob{"操作员模式需要工单：--operator --job 工单名",
                                        "Operator mode needs a job: --operator --job NAME"};
// The reverse of kOperatorNeedsJob: --operator and --job are valid only together, and either one
// alone is refused.
inline constexpr Text kOperatorJobWithoutMode{"--job 只用于操作员模式：--operator --job 工单名",
                                              "--job is for operator mode only: --operator --job NAME"};
inline constexpr Text kOperatorNoDocument{"操作员模式不打开文件：%1", "Operator mode opens no file: %1"};
// The administrator's system-wide setting decides; %1 is its file.
inline constexpr Text kOperatorAdminNoJob{"管理员的设置 %1 开启了操作员模式，但 [Operator] Job 是空的，程序不能启动",
                                          "The administrator's setting %1 turns operator mode on, but [Operator] "
                                          "Job is empty; the program cannot start"};
// %1 is the job that is allowed, %2 the file of the setting and %3 the job asked for. The setting
// wins over the command line, and the clash is reported rather than %3 being ignored.
inline constexpr Text kOperatorAdminOtherJob{"这台机器只运行工单 %1（管理员的设置 %2），不能改为 %3",
                                             "This machine runs job %1 only (the administrator's setting %2), "
                                             "not %3"};
// Takes its values in the same order as kOperatorAdminOtherJob, with readers in place of jobs.
inline constexpr Text kOperatorAdminOtherReader{"这台机器只用读写器 %1（管理员的设置 %2），不能改为 %3",
                                                "This machine uses the reader %1 only (the administrator's setting "
                                                "%2), not %3"};
// The job is looked up in the record database before the window opens.
inline constexpr Text kOperatorJobUnknown{"工单 %1 不存在：记录数据库 %2 里没有它的编号序列。请管理员先建立这个工单",
                                          "Job %1 does not exist: the record database %2 holds no serial series "
                                          "for it. Ask the administrator to set the job up first"};
inline constexpr Text kOperatorPortFailed{"读写器打不开：", "The reader cannot be opened: "};

// ---- Dashboard: velmar dashboard, the record database as a web page -------------------------
inline constexpr Text kDashboardBadListen{"--listen 应为 地址:端口（IPv6 地址放在方括号里）：%1",
                                          "--listen takes ADDR:PORT (an IPv6 address in brackets): %1"};
inline constexpr Text kDashboardNeedsToken{
    "监听 %1 时别的机器也能访问，需要 --token-file：一个只有其所有者能读的文件，内含访问令牌",
    "Listening on %1 lets other machines in and needs --token-file: a file only its owner may read, "
    "holding the access token"};
inline constexpr Text kDashboardTokenUnreadable{"令牌文件读不到：%1", "The token file cannot be read: %1"};
// Two conditions, and both must hold: the right owner, and no access for anyone else. Mode 600
// alone is not enough if the file belongs to another user.
inline constexpr Text kDashboardTokenNotPrivate{"令牌文件 %1 必须属于当前用户，且只有所有者能读写（chmod 600）",
                                                "The token file %1 must belong to this user and be readable by its "
                                                "owner only (chmod 600)"};
// An empty file is refused because an empty token would keep nobody out.
inline constexpr Text kDashboardTokenEmpty{"令牌文件 %1 是空的", "The token file %1 is empty"};
inline constexpr Text kDashboardCannotListen{"无法监听 %1", "Cannot listen on %1"};
// Also tells how to end the program, as it goes on serving until it is interrupted.
inline constexpr Text kDashboardListening{"看板：%1（按 Ctrl-C 停止）", "Dashboard: %1 (Ctrl-C stops it)"};

}  // namespace velmar::msg
