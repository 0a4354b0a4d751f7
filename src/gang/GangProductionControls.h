// Resource numbers of the gang dialog's production settings (dialog 142, opened by button
// 1195 of the gang dialog), shared by its form and its tests. They follow the gang dialog's
// own numbers, so that no control of the two dialogs shares a number while both are open.
#pragma once

namespace velmar::gang::settings {

inline constexpr int kDialogId = 142;

inline constexpr int kEnabledBox = 1197;
inline constexpr int kJobEdit = 1198;
inline constexpr int kSerialStartEdit = 1199;
inline constexpr int kSerialStepBox = 1200;
inline constexpr int kKeyFileEdit = 1201;
inline constexpr int kRecordsEdit = 1202;
inline constexpr int kStationEdit = 1203;
// The jobs defined in the record database; after the station dialog's numbers.
inline constexpr int kDefinedJobsBox = 1238;

}  // namespace velmar::gang::settings
