// A SoftHSM token of the test's own: its configuration and token folder in a folder of its own
// in the build tree, removed afterwards; SOFTHSM2_CONF points there for this process and the
// processes it starts.
#pragma once

#include <string>

namespace velmar::test {

inline constexpr char kSoftHsmModule[] = SOFTHSM_MODULE;
inline constexpr char kFailingModule[] = FAILING_MODULE;  // SoftHSM whose C_Sign can be made to fail
inline constexpr char kTokenLabel[] = "line-7";
inline constexpr char kTokenPin[] = "4711";

class SoftToken {
public:
    // Initialises the token kTokenLabel with user PIN kTokenPin.
    SoftToken();
    ~SoftToken();

    // "pkcs11:token=line-7?module-path=…" plus any further path attributes (";object=G0").
    std::string uri(const std::string& path = "", const std::string& module = kSoftHsmModule) const;
    // The URI with a pin-source file holding the PIN, readable by its owner only.
    std::string uriWithPinFile(const std::string& path = "") const;
    const std::string& pinFile() const { return m_pinFile; }

private:
    std::string m_folder;
    std::string m_pinFile;
};

}  // namespace velmar::test
