// Resource numbers of the user-zone dialog (dialog 131), shared by the dialog and its tests.
#pragma once

namespace velmar::userzone {

inline constexpr int kZone = 1106;
inline constexpr int kAddress = 1107;
inline constexpr int kLength = 1108;
inline constexpr int kReadData = 1109;
inline constexpr int kWriteData = 1110;
inline constexpr int kFuseCode = 1004;

inline constexpr int kRead = 1104;
inline constexpr int kWrite = 1105;
inline constexpr int kReadFuse = 1067;
inline constexpr int kWriteFuse = 1142;
inline constexpr int kClear = 1101;
inline constexpr int kExit = 1;

// The fuse radio buttons: SEC has no code, the others put theirs into the fuse code edit.
inline constexpr int kSec = 1073;
inline constexpr int kFab = 1074;
inline constexpr int kCma = 1089;
inline constexpr int kPer = 1090;

}  // namespace velmar::userzone
