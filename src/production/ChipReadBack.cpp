#include "production/ChipReadBack.h"

#include "burnfile/BurnFileLayout.h"
#include "common/HexText.h"
#include "driver/Status.h"

#include <array>
#include <cstdint>

namespace velmar {

namespace {
std::optional<std::string> readField(ReaderDriver& driver, ConfigFieldId id)
{
    const ConfigField& field = configField(id);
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

}  // namespace velmar
