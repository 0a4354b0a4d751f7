/*
 * Reads configuration fields and user zones through the driver and returns them as hex. A field
 * that cannot be read comes back as nothing, while a failed user-zone call throws and drops the
 * lines already read, so the caller gets all the lines or none.
 */
#include "production/ChipReadBack.h"

#include "burnfile/BurnFileLayout.h"
#include "common/HexText.h"
#include "driver/CheckedReader.h"
#include "driver/ChipFacts.h"
#include "driver/Status.h"

#include <array>
#include <cstdint>

namespace velmar {

namespace {
constexpr std::uint16_t kUserZoneLineBytes = chip::kBurnUserZoneBytes;

std::optional<std::string> readField(ReaderDriver& driver, ConfigFieldId id)
{
    const ConfigField& field = configField(id);
    // The buffer bounds what may be asked for: the field's length must not exceed 16 bytes.
    std::array<std::uint8_t, 16> bytes{};
    if (driver.Read_Config_Zone(field.address, field.length, 0, bytes.data()) != status::kOk)
        return std::nullopt;
    return toHex(std::span<const std::uint8_t>(bytes.data(), field.length));
}
}  // namespace

std::optional<std::string> readChipId(ReaderDriver& driver)
{
    return readField(driver, ConfigFieldId::IdentificationNumber);
}

std::optional<std::string> readLotHistoryCode(ReaderDriver& driver)
{
    return readField(driver, ConfigFieldId::LotHistoryCode);
}

std::array<std::string, kUserZoneLines> readUserZoneImage(ReaderDriver& driver)
{
    std::array<std::string, kUserZoneLines> lines;
    CheckedReader reader(driver);
    for (int zone = 0; zone < kUserZoneLines; ++zone) {
        const std::string zoneNumber = std::to_string(zone);
        std::array<std::uint8_t, kUserZoneLineBytes> bytes{};
        // Read_User_Zone takes no zone number, so the zone must be selected first. When the
        // selection fails the read is skipped, and lastFailure is taken before another call is
        // made.
        if (reader.naming(zoneNumber).Select_Zone(0, static_cast<std::uint8_t>(zone)) != status::kOk ||
            reader.naming(zoneNumber).Read_User_Zone(0, kUserZoneLineBytes, 0, bytes.data()) != status::kOk)
            throw ChipReadError(reader.lastFailure());
        lines[static_cast<std::size_t>(zone)] = toHex(bytes);
    }
    return lines;
}

}  // namespace velmar
