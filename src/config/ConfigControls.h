// Resource numbers of the configuration dialog (dialog 130) and the two calculators it opens
// (dialogs 133 and 134), shared by the dialogs, the zone procedures (the progress bar) and
// their tests. Each configuration field's edit carries the number in its map row
// (ConfigField::control).
#pragma once

namespace velmar::config {

inline constexpr int kSecureCode = 1000;
inline constexpr int kCardType = 1002;
inline constexpr int kUserZone0 = 1183;  // user zones 1 to 3 follow
inline constexpr int kSeat = 1166;
// Moved by the read, write and verify commands.
inline constexpr int kProgressBar = 1169;

inline constexpr int kExit = 1;
inline constexpr int kRead = 1099;
inline constexpr int kPresent = 1100;  // "校验超级密码"
inline constexpr int kClear = 1101;
inline constexpr int kWrite = 1102;
inline constexpr int kVerify = 1182;
inline constexpr int kCalcAccess = 1094;
inline constexpr int kCalcPassword = 1095;
inline constexpr int kViewBurnFile = 1066;
inline constexpr int kMakeBurnFile = 1068;
inline constexpr int kGangProgram = 1165;

// Dialog 133 "计算权限": two boxes to look values up in.
namespace access {
inline constexpr int kBoxes[] = {1133, 1134};
inline constexpr int kOk = 1;
}  // namespace access

// Dialog 134 "计算组": the value grows with each choice in the three boxes.
namespace password {
inline constexpr int kValue = 1097;
inline constexpr int kPasswordSetBox = 1070;
inline constexpr int kKeySetBox = 1077;
inline constexpr int kProgrammingKeySetBox = 1096;
inline constexpr int kOk = 1;
}  // namespace password

}  // namespace velmar::config
