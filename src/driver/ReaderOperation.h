// The reader's 19 operations as one enumeration, with the names under which the operator
// and the transcripts see them. A failed call is named from here, never by a typed string.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace velmar {

enum class ReaderOperation {
    Open_Device,
    Close_Serial_Port,
    SelectSeat,
    Chip_Power_On,
    Chip_Power_Off,
    IfDevice,
    Read_Config_Zone,
    Write_Config_Zone,
    Select_Zone,
    Read_User_Zone,
    Write_User_Zone,
    Small_Write_User_Zone,
    Read_Fuse,
    Write_Fuse,
    Verify_Password,
    ComputeGc,
    Init_Auth,
    Authenticate_op,
    Reset_Crypto,
};

// In the order of ReaderOperation.
inline constexpr std::array<std::string_view, 19> kReaderOperationNames = {
    "Open_Device",    "Close_Serial_Port", "SelectSeat",       "Chip_Power_On",
    "Chip_Power_Off", "IfDevice",          "Read_Config_Zone", "Write_Config_Zone",
    "Select_Zone",    "Read_User_Zone",    "Write_User_Zone",  "Small_Write_User_Zone",
    "Read_Fuse",      "Write_Fuse",        "Verify_Password",  "ComputeGc",
    "Init_Auth",      "Authenticate_op",   "Reset_Crypto",
};

constexpr std::string_view operationName(ReaderOperation operation)
{
    return kReaderOperationNames[static_cast<std::size_t>(operation)];
}

// How a call is named in a failure: "SelectSeat", "SelectSeat(3)", or with the subject it
// served in front, "写密码7 Write_Config_Zone(0xB8, 3)".
std::string callText(ReaderOperation operation, std::string_view arguments = {}, std::string_view subject = {});

}  // namespace velmar
