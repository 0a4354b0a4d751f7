// The configuration zone map: which byte ranges of the chip's configuration zone the tool
// reads and writes, the hex-text field that stands for each, its control and label in the
// configuration dialog, and the configuration text built from a whole image.
#pragma once

#include "common/Text.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmar {

struct ConfigField {
    std::string_view name;  // the datasheet's term
    std::uint8_t address;   // first byte in the configuration zone
    std::uint8_t length;    // bytes, 1 to 16
    std::uint8_t width;     // hex characters, twice the length
    int control;            // edit control of the configuration dialog
    Text label;             // static text beside that control; also names the field in messages
    bool written;           // whether the write command writes it
    int textLine;           // line of the configuration text, 1 to 25; 0 for the lot history code
};

// Field identifiers, in the order of the table (zone-address order).
enum class ConfigFieldId : int {
    AnswerToReset,
    FabCode,
    MemoryTestZone,
    CardManufacturerCode,
    LotHistoryCode,
    DeviceConfigurationRegister,
    IdentificationNumber,
    AR0,
    PR0,
    AR1,
    PR1,
    AR2,
    PR2,
    AR3,
    PR3,
    IssuerCode,
    AAC0,
    C0,
    S0,
    AAC1,
    C1,
    S1,
    AAC2,
    C2,
    S2,
    AAC3,
    C3,
    S3,
    G0,
    G1,
    G2,
    G3,
    WriteCounter0,
    WritePassword0,
    ReadCounter0,
    ReadPassword0,
    WriteCounter1,
    WritePassword1,
    ReadCounter1,
    ReadPassword1,
    WriteCounter2,
    WritePassword2,
    ReadCounter2,
    ReadPassword2,
    WriteCounter3,
    WritePassword3,
    ReadCounter3,
    ReadPassword3,
    WriteCounter4,
    WritePassword4,
    ReadCounter4,
    ReadPassword4,
    WriteCounter5,
    WritePassword5,
    ReadCounter5,
    ReadPassword5,
    WriteCounter6,
    WritePassword6,
    ReadCounter6,
    ReadPassword6,
    WriteCounter7,
    WritePassword7,
    ReadCounter7,
    ReadPassword7,
};

// The map, in zone-address order:
// name, zone address, length, width, control, label (Chinese, English), written, line of the configuration
// text (0: not in it).
inline constexpr std::array<ConfigField, 64> kConfigFields{{
    {"answer to reset", 0x00, 8, 16, 1098, {"复位应答", "Answer to reset"}, true, 1},
    {"fab code", 0x08, 2, 4, 1001, {"工厂号", "Fab code"}, true, 2},
    {"memory test zone", 0x0A, 2, 4, 1103, {"测试区", "Memory test zone"}, true, 2},
    {"card manufacturer code", 0x0C, 4, 8, 1003, {"卡厂号", "Card manufacturer code"}, true, 2},
    {"lot history code", 0x10, 8, 16, 1136, {"历史号", "Lot history code"}, false, 0},
    {"device configuration register", 0x18, 1, 2, 1005, {"器件配置寄存器", "Device configuration register"}, true, 3},
    {"identification number Nc", 0x19, 7, 14, 1006, {"ID号", "Identification number Nc"}, true, 3},
    {"access register AR0", 0x20, 1, 2, 1007, {"权限0", "Access register AR0"}, true, 4},
    {"password register PR0", 0x21, 1, 2, 1008, {"组0", "Password register PR0"}, true, 4},
    {"access register AR1", 0x22, 1, 2, 1009, {"权限1", "Access register AR1"}, true, 4},
    {"password register PR1", 0x23, 1, 2, 1010, {"组1", "Password register PR1"}, true, 4},
    {"access register AR2", 0x24, 1, 2, 1011, {"权限2", "Access register AR2"}, true, 4},
    {"password register PR2", 0x25, 1, 2, 1012, {"组2", "Password register PR2"}, true, 4},
    {"access register AR3", 0x26, 1, 2, 1013, {"权限3", "Access register AR3"}, true, 4},
    {"password register PR3", 0x27, 1, 2, 1137, {"组3", "Password register PR3"}, true, 4},
    {"issuer code", 0x40, 16, 32, 1015, {"发卡记录", "Issuer code"}, true, 5},
    {"authentication attempts counter AAC0", 0x50, 1, 2, 1138, {"认证计数器0", "Authentication counter AAC0"}, true, 6},
    {"cryptogram C0", 0x51, 7, 14, 1017, {"密文0", "Cryptogram C0"}, true, 6},
    {"session encryption key S0", 0x58, 8, 16, 1018, {"会话加密钥匙0", "Session key S0"}, true, 7},
    {"authentication attempts counter AAC1", 0x60, 1, 2, 1019, {"认证计数器1", "Authentication counter AAC1"}, true, 8},
    {"cryptogram C1", 0x61, 7, 14, 1139, {"密文1", "Cryptogram C1"}, true, 8},
    {"session encryption key S1", 0x68, 8, 16, 1140, {"会话加密钥匙1", "Session key S1"}, true, 9},
    {"authentication attempts counter AAC2",
     0x70,
     1,
     2,
     1022,
     {"认证计数器2", "Authentication counter AAC2"},
     true,
     10},
    {"cryptogram C2", 0x71, 7, 14, 1023, {"密文2", "Cryptogram C2"}, true, 10},
    {"session encryption key S2", 0x78, 8, 16, 1024, {"会话加密钥匙2", "Session key S2"}, true, 11},
    {"authentication attempts counter AAC3",
     0x80,
     1,
     2,
     1025,
     {"认证计数器3", "Authentication counter AAC3"},
     true,
     12},
    {"cryptogram C3", 0x81, 7, 14, 1026, {"密文3", "Cryptogram C3"}, true, 12},
    {"session encryption key S3", 0x88, 8, 16, 1027, {"会话加密钥匙3", "Session key S3"}, true, 13},
    {"secret seed G0", 0x90, 8, 16, 1028, {"密钥0", "Secret seed G0"}, true, 14},
    {"secret seed G1", 0x98, 8, 16, 1029, {"密钥1", "Secret seed G1"}, true, 15},
    {"secret seed G2", 0xA0, 8, 16, 1030, {"密钥2", "Secret seed G2"}, true, 16},
    {"secret seed G3", 0xA8, 8, 16, 1031, {"密钥3", "Secret seed G3"}, true, 17},
    {"write attempts counter 0", 0xB0, 1, 2, 1032, {"写密码计数器0", "Write password counter 0"}, true, 18},
    {"write password 0", 0xB1, 3, 6, 1033, {"写密码0", "Write password 0"}, true, 18},
    {"read attempts counter 0", 0xB4, 1, 2, 1034, {"读密码计数器0", "Read password counter 0"}, true, 18},
    {"read password 0", 0xB5, 3, 6, 1035, {"读密码0", "Read password 0"}, true, 18},
    {"write attempts counter 1", 0xB8, 1, 2, 1036, {"写密码计数器1", "Write password counter 1"}, true, 19},
    {"write password 1", 0xB9, 3, 6, 1037, {"写密码1", "Write password 1"}, true, 19},
    {"read attempts counter 1", 0xBC, 1, 2, 1038, {"读密码计数器1", "Read password counter 1"}, true, 19},
    {"read password 1", 0xBD, 3, 6, 1039, {"读密码1", "Read password 1"}, true, 19},
    {"write attempts counter 2", 0xC0, 1, 2, 1040, {"写密码计数器2", "Write password counter 2"}, true, 20},
    {"write password 2", 0xC1, 3, 6, 1041, {"写密码2", "Write password 2"}, true, 20},
    {"read attempts counter 2", 0xC4, 1, 2, 1042, {"读密码计数器2", "Read password counter 2"}, true, 20},
    {"read password 2", 0xC5, 3, 6, 1043, {"读密码2", "Read password 2"}, true, 20},
    {"write attempts counter 3", 0xC8, 1, 2, 1044, {"写密码计数器3", "Write password counter 3"}, true, 21},
    {"write password 3", 0xC9, 3, 6, 1045, {"写密码3", "Write password 3"}, true, 21},
    {"read attempts counter 3", 0xCC, 1, 2, 1046, {"读密码计数器3", "Read password counter 3"}, true, 21},
    {"read password 3", 0xCD, 3, 6, 1047, {"读密码3", "Read password 3"}, true, 21},
    {"write attempts counter 4", 0xD0, 1, 2, 1048, {"写密码计数器4", "Write password counter 4"}, true, 22},
    {"write password 4", 0xD1, 3, 6, 1049, {"写密码4", "Write password 4"}, true, 22},
    {"read attempts counter 4", 0xD4, 1, 2, 1050, {"读密码计数器4", "Read password counter 4"}, true, 22},
    {"read password 4", 0xD5, 3, 6, 1051, {"读密码4", "Read password 4"}, true, 22},
    {"write attempts counter 5", 0xD8, 1, 2, 1052, {"写密码计数器5", "Write password counter 5"}, true, 23},
    {"write password 5", 0xD9, 3, 6, 1053, {"写密码5", "Write password 5"}, true, 23},
    {"read attempts counter 5", 0xDC, 1, 2, 1054, {"读密码计数器5", "Read password counter 5"}, true, 23},
    {"read password 5", 0xDD, 3, 6, 1055, {"读密码5", "Read password 5"}, true, 23},
    {"write attempts counter 6", 0xE0, 1, 2, 1056, {"写密码计数器6", "Write password counter 6"}, true, 24},
    {"write password 6", 0xE1, 3, 6, 1057, {"写密码6", "Write password 6"}, true, 24},
    {"read attempts counter 6", 0xE4, 1, 2, 1058, {"读密码计数器6", "Read password counter 6"}, true, 24},
    {"read password 6", 0xE5, 3, 6, 1059, {"读密码6", "Read password 6"}, true, 24},
    {"write attempts counter 7", 0xE8, 1, 2, 1060, {"写密码计数器7", "Write password counter 7"}, true, 25},
    {"write password 7", 0xE9, 3, 6, 1061, {"写密码7", "Write password 7"}, true, 25},
    {"read attempts counter 7", 0xEC, 1, 2, 1062, {"读密码计数器7", "Read password counter 7"}, true, 25},
    {"read password 7", 0xED, 3, 6, 1063, {"读密码7", "Read password 7"}, true, 25},
}};

inline constexpr int kConfigFieldCount = static_cast<int>(kConfigFields.size());
inline constexpr int kConfigTextLines = 25;

constexpr int fieldIndex(ConfigFieldId id)
{
    return static_cast<int>(id);
}
constexpr const ConfigField& configField(ConfigFieldId id)
{
    return kConfigFields[static_cast<std::size_t>(id)];
}

// Field id of the access register, password register, AAC, cryptogram, session key or
// secret seed of set n (0 to 3), and of password set k (0 to 7).
constexpr ConfigFieldId accessRegister(int n)
{
    return static_cast<ConfigFieldId>(fieldIndex(ConfigFieldId::AR0) + 2 * n);
}
constexpr ConfigFieldId passwordRegister(int n)
{
    return static_cast<ConfigFieldId>(fieldIndex(ConfigFieldId::PR0) + 2 * n);
}
constexpr ConfigFieldId authCounter(int n)
{
    return static_cast<ConfigFieldId>(fieldIndex(ConfigFieldId::AAC0) + 3 * n);
}
constexpr ConfigFieldId cryptogram(int n)
{
    return static_cast<ConfigFieldId>(fieldIndex(ConfigFieldId::C0) + 3 * n);
}
constexpr ConfigFieldId sessionKey(int n)
{
    return static_cast<ConfigFieldId>(fieldIndex(ConfigFieldId::S0) + 3 * n);
}
constexpr ConfigFieldId secretSeed(int n)
{
    return static_cast<ConfigFieldId>(fieldIndex(ConfigFieldId::G0) + n);
}
constexpr ConfigFieldId writeCounter(int k)
{
    return static_cast<ConfigFieldId>(fieldIndex(ConfigFieldId::WriteCounter0) + 4 * k);
}
constexpr ConfigFieldId writePassword(int k)
{
    return static_cast<ConfigFieldId>(fieldIndex(ConfigFieldId::WritePassword0) + 4 * k);
}
constexpr ConfigFieldId readCounter(int k)
{
    return static_cast<ConfigFieldId>(fieldIndex(ConfigFieldId::ReadCounter0) + 4 * k);
}
constexpr ConfigFieldId readPassword(int k)
{
    return static_cast<ConfigFieldId>(fieldIndex(ConfigFieldId::ReadPassword0) + 4 * k);
}

// The 64 field texts of one configuration, one per ConfigField, as hex text of any length and case.
struct ConfigImage {
    std::array<std::string, 64> fields;

    std::string& operator[](ConfigFieldId id) { return fields[static_cast<std::size_t>(id)]; }
    const std::string& operator[](ConfigFieldId id) const { return fields[static_cast<std::size_t>(id)]; }
    bool operator==(const ConfigImage&) const = default;
};

// The type name for zone byte 0x07, or "unsupport card".
std::string_view CardTypeName(std::uint8_t typeByte);

// The 25-line configuration text: each line's field texts unchanged and joined, then CR LF.
std::string BuildConfigurationText(const ConfigImage& image);

// Fills the fields that lie wholly inside [address, address + bytes.size()) from the bytes,
// as lower-case hex text ("%02x" per byte).
void fillFieldsFromBytes(ConfigImage& image, std::uint8_t address, const std::uint8_t* bytes, int length);

}  // namespace velmar
