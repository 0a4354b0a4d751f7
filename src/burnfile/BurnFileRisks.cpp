#include "burnfile/BurnFileRisks.h"

#include "burnfile/BurnFileMessages.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "driver/ChipFacts.h"

#include <algorithm>
#include <optional>

namespace velmar {

namespace {
constexpr int kPasswordSets = 8;
constexpr int kSecureCodeSet = chip::kSecureCodeIndex;
constexpr std::uint8_t kFullCounter = 0xFF;

// The field's bytes when it holds a complete hex value.
std::optional<std::vector<std::uint8_t>> fieldBytes(const ConfigImage& image, ConfigFieldId id)
{
    const std::string& text = image[id];
    if (text.size() != configField(id).width)
        return std::nullopt;
    return hexToBytes(text);
}

void checkCounter(const ConfigImage& image, ConfigFieldId id, bool secureCode, bool writeCounter,
                  std::vector<BurnRisk>& risks)
{
    const auto bytes = fieldBytes(image, id);
    if (!bytes || bytes->front() == kFullCounter)
        return;
    const std::uint8_t value = bytes->front();
    BurnRiskKind kind = BurnRiskKind::CounterLowered;
    if (writeCounter && value == 0)
        kind = BurnRiskKind::CounterZero;
    else if (secureCode && writeCounter)
        kind = BurnRiskKind::SecureCodeCounterLow;
    risks.push_back({kind, id, value});
}

// A value the fuse byte can take: SEC blown at the factory, then FAB, CMA and PER in that
// order (bits 3 to 0: 0111, 0110, 0100, 0000); the reserved upper bits are not relied on.
bool fuseByteValue(std::uint8_t value)
{
    const std::uint8_t fuses = value & 0x0F;
    return fuses == 0x07 || fuses == 0x06 || fuses == 0x04 || fuses == 0x00;
}

// The fields a chip guards until its secure code is presented: read without it, each of
// their bytes is the fuse byte. The secure code, the session keys and the secret seeds all
// holding one fuse-byte value are that signature (other passwords may have been opened by
// their own set's password, so they are not required).
std::optional<std::uint8_t> fuseByteSignature(const ConfigImage& image)
{
    std::vector<ConfigFieldId> guarded{writePassword(kSecureCodeSet)};
    for (int n = 0; n < 4; ++n) {
        guarded.push_back(sessionKey(n));
        guarded.push_back(secretSeed(n));
    }
    std::optional<std::uint8_t> common;
    for (ConfigFieldId id : guarded) {
        const auto bytes = fieldBytes(image, id);
        if (!bytes)
            return std::nullopt;
        for (std::uint8_t byte : *bytes) {
            if (!common)
                common = byte;
            if (byte != *common)
                return std::nullopt;
        }
    }
    if (!common || !fuseByteValue(*common))
        return std::nullopt;
    return common;
}

std::string hexByte(std::uint8_t value)
{
    return toHex(std::vector<std::uint8_t>{value});
}
}  // namespace

std::vector<BurnRisk> checkBurnFileRisks(const ConfigImage& image)
{
    std::vector<BurnRisk> risks;
    for (int set = 0; set < kPasswordSets; ++set) {
        checkCounter(image, writeCounter(set), set == kSecureCodeSet, true, risks);
        checkCounter(image, readCounter(set), set == kSecureCodeSet, false, risks);
    }
    if (const auto fuse = fuseByteSignature(image))
        risks.push_back({BurnRiskKind::FuseByteSignature, writePassword(kSecureCodeSet), *fuse});
    return risks;
}

bool anyNeedsConfirmation(const std::vector<BurnRisk>& risks)
{
    return std::any_of(risks.begin(), risks.end(), [](const BurnRisk& risk) { return risk.needsConfirmation(); });
}

std::string describeBurnRisk(const BurnRisk& risk)
{
    const std::string label(configField(risk.field).label);
    const std::string value = hexByte(risk.value);
    switch (risk.kind) {
    case BurnRiskKind::CounterZero: return fillPlaceholders(msg::kRiskCounterZero, {label, value});
    case BurnRiskKind::SecureCodeCounterLow: return fillPlaceholders(msg::kRiskSecureCodeCounterLow, {label, value});
    case BurnRiskKind::FuseByteSignature: return fillPlaceholders(msg::kRiskFuseByteSignature, {value});
    case BurnRiskKind::CounterLowered: return fillPlaceholders(msg::kRiskCounterLowered, {label, value});
    }
    return {};
}

RiskQuestion burnRiskQuestion(const std::vector<BurnRisk>& risks)
{
    RiskQuestion question{msg::kRiskQuestion, {}};
    for (const BurnRisk& risk : risks) {
        if (!risk.needsConfirmation())
            continue;
        question.details += (question.details.empty() ? "" : "\n") + describeBurnRisk(risk);
    }
    return question;
}

}  // namespace velmar
