// The risk check: fields of a burn file that would lock or re-key every chip programmed
// from it. Some risks stop programming until the operator confirms; others are warnings.
#pragma once

#include "config/ConfigZoneMap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmar {

enum class BurnRiskKind {
    CounterZero,           // a write attempts counter of 00: that write password is locked for ever
    SecureCodeCounterLow,  // the secure code's (write password 7) counter below ff
    FuseByteSignature,     // the guarded fields hold the fuse byte: a chip read without its secure code
    CounterLowered,        // another counter below ff: fewer attempts, a warning only
};

struct BurnRisk {
    BurnRiskKind kind = BurnRiskKind::CounterLowered;
    ConfigFieldId field = ConfigFieldId::WriteCounter7;  // the counter, or the secure code for the signature
    std::uint8_t value = 0;                              // the counter, or the fuse byte

    // Whether programming waits for the operator's confirmation.
    bool needsConfirmation() const { return kind != BurnRiskKind::CounterLowered; }
};

// Every risk of the image, counters in field order, then the signature. Fields that are not
// complete hex values are left to the shape check.
std::vector<BurnRisk> checkBurnFileRisks(const ConfigImage& image);

bool anyNeedsConfirmation(const std::vector<BurnRisk>& risks);

// One line for the operator: "写密码计数器7为 00：写密码7将永久锁死".
std::string describeBurnRisk(const BurnRisk& risk);

// The question asked before programming from a file with risks that need confirmation,
// and its details: one line per risk that needs it.
struct RiskQuestion {
    std::string question;
    std::string details;
};
RiskQuestion burnRiskQuestion(const std::vector<BurnRisk>& risks);

}  // namespace velmar
