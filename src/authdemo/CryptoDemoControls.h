// Resource numbers of the authentication demo (dialog 132), shared by the dialog and its tests.
#pragma once

namespace velmar::demo {

// The set and zone boxes.
inline constexpr int kPasswordSet = 1113;
inline constexpr int kAuthSet = 1119;
inline constexpr int kZone = 1106;

// The edits, each showing what a step sent or got back.
inline constexpr int kPassword = 1000;
inline constexpr int kCi = 1120;
inline constexpr int kNc = 1121;
inline constexpr int kKs = 1122;
inline constexpr int kGc = 1002;
inline constexpr int kQ0 = 1123;
inline constexpr int kQ1 = 1124;
inline constexpr int kQ2 = 1125;
inline constexpr int kQ3 = 1126;
inline constexpr int kNewCi = 1127;
inline constexpr int kSk = 1128;
inline constexpr int kNewQ0 = 1129;
inline constexpr int kNewQ1 = 1130;
inline constexpr int kNewQ2 = 1131;
inline constexpr int kNewQ3 = 1132;
inline constexpr int kAac0 = 1138;
inline constexpr int kAddress = 1111;
inline constexpr int kLength = 1112;
inline constexpr int kReadData = 1109;
inline constexpr int kWriteData = 1110;

// The buttons, one step each.
inline constexpr int kVerify = 1141;
inline constexpr int kReadConfig = 1066;
inline constexpr int kComputeGc = 1118;
inline constexpr int kInit = 1116;
inline constexpr int kAuthenticate = 1117;
inline constexpr int kInitEncrypted = 1080;
inline constexpr int kEncryptedAuth = 1082;
inline constexpr int kSoftReset = 1081;
inline constexpr int kReadAac0 = 1065;
inline constexpr int kReadZone = 1104;
inline constexpr int kWriteZone = 1105;
inline constexpr int kClear = 1101;
inline constexpr int kExit = 1;

}  // namespace velmar::demo
