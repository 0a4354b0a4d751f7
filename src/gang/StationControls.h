// Resource numbers of the production station dialog (dialog 143), shared by its form and its
// tests. They follow the production settings' numbers, so that no two controls of the gang
// dialogs share a number.
#pragma once

namespace velmar::gang::stationdlg {

inline constexpr int kDialogId = 143;

inline constexpr int kBurnFileEdit = 1204;
inline constexpr int kChooseFileButton = 1205;
inline constexpr int kSecureCodeEdit = 1206;
inline constexpr int kUserZonesBox = 1207;
inline constexpr int kBlowFusesBox = 1208;
inline constexpr int kTotalsLabel = 1209;
inline constexpr int kStartButton = 1210;
inline constexpr int kStopButton = 1211;
inline constexpr int kFirstSeatTile = 1212;  // seats 1 to 4: 1212 to 1215
inline constexpr int kFirstSeatBar = 1216;   // seats 1 to 4: 1216 to 1219
inline constexpr int kProgramSeatedBox = 1220;
inline constexpr int kSoundBox = 1230;
inline constexpr int kJobLabel = 1231;            // the job, the last and the next serial number
inline constexpr int kWarningLabel = 1232;        // a seat that keeps failing
inline constexpr int kOptionsLockedLabel = 1233;  // shown while the station runs
inline constexpr int kFirstSeatCounts = 1234;     // seats 1 to 4: 1234 to 1237

constexpr int seatTile(int seat)
{
    return kFirstSeatTile + seat - 1;
}
constexpr int seatBar(int seat)
{
    return kFirstSeatBar + seat - 1;
}
constexpr int seatCounts(int seat)
{
    return kFirstSeatCounts + seat - 1;
}

}  // namespace velmar::gang::stationdlg
