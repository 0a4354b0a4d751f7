// Resource numbers of the gang programming dialog (dialog 141) that its procedures and its
// form share: the progress bars the run moves and the controls the dialog binds.
#pragma once

#include "driver/ChipFacts.h"

namespace velmar::gang {

inline constexpr int kDialogId = 141;

inline constexpr int kBurnFilePathEdit = 1000;
inline constexpr int kAdminPasswordEdit = 1001;
inline constexpr int kStartBurnButton = 1065;
inline constexpr int kSelectBurnFileButton = 1066;
inline constexpr int kFirstSeatBar = 1169;  // seats 1 to 4: 1169 to 1172
inline constexpr int kFirstSeatBox = 1173;  // seats 1 to 4: 1173 to 1176
inline constexpr int kAllSeatsBox = 1177;
inline constexpr int kUserZoneBar = 1179;
inline constexpr int kUserZoneTooBox = 1180;
inline constexpr int kBlowFusesBox = 1187;
inline constexpr int kFirstSeatResult = 1191;   // the result line beside each seat bar: 1191 to 1194
inline constexpr int kProductionButton = 1195;  // opens the production settings
inline constexpr int kSummaryLabel = 1196;      // the passed and failed count after a run

using chip::kSeatCount;
inline constexpr int kBarMaximum = 10;
using chip::kSecureCodeWidth;

constexpr int seatBar(int seat)
{
    return kFirstSeatBar + seat - 1;
}
constexpr int seatBox(int seat)
{
    return kFirstSeatBox + seat - 1;
}
constexpr int seatResultLabel(int seat)
{
    return kFirstSeatResult + seat - 1;
}

}  // namespace velmar::gang
