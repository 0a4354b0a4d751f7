// The demo's secret defaults: the password the password box takes when a password set is
// chosen, and the key byte that ComputeGc derives Gc with. They are settings, read from the
// application's settings with built-in defaults, so a site can change them without a new build.
#pragma once

#include "driver/crypto/SeedDerivation.h"

#include <cstdint>
#include <string>

namespace velmar::demo {

inline constexpr char kDefaultPasswordSetting[] = "CryptoDemo/DefaultPassword";
// A number 0..255, decimal or with 0x in front.
inline constexpr char kKeyByteSetting[] = "CryptoDemo/KeyByte";
// The path of a master key file (the format of velmar's --diversify). When set, Gc is
// derived as the production line derives chip seeds: the first 8 bytes of
// HMAC-SHA-256(master key of the authentication set, Nc). The setting holds only the path.
inline constexpr char kMasterKeyFileSetting[] = "CryptoDemo/MasterKeyFile";

inline constexpr char kBuiltInDefaultPassword[] = "5a3c96";
// Built-in key byte: the key the simulated chips' secret seeds are derived with.
inline constexpr std::uint8_t kBuiltInKeyByte = cipher::kDefaultGcKey;

struct DemoSettings {
    std::string defaultPassword = kBuiltInDefaultPassword;
    std::uint8_t keyByte = kBuiltInKeyByte;
    std::string masterKeyFile;  // empty: Gc from the key byte
};

// The settings as stored; a value that is missing or unusable (a password that is not 6 hex
// digits, a key outside 0..255) gives its built-in default. The key file is read only when
// Gc is computed.
DemoSettings loadDemoSettings();

}  // namespace velmar::demo
