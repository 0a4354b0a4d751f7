/*
 * Builds a throwaway SoftHSM token: a fresh folder, a configuration naming it, then a
 * softhsm2-util run that finds the configuration through the environment. That variable belongs to
 * the whole process, so with two tokens alive the later one is in force, and destroying either
 * unsets it for both. The URIs join the label constant with the module path and, if asked, the PIN
 * file.
 */
#include "SoftToken.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace velmar::test {

SoftToken::SoftToken()
{
    std::filesystem::create_directories(SOFTHSM_TEST_ROOT);
    std::string pattern = std::string(SOFTHSM_TEST_ROOT) + "/token-XXXXXX";
    // mkdtemp fills in the X's in place, so pattern is the real folder name from here on.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_folder = pattern;
    m_pinFile = m_folder + "/token.pin";
    const std::string tokens = m_folder + "/tokens";
    std::filesystem::create_directories(tokens);
    const std::string conf = m_folder + "/softhsm2.conf";
    std::ofstream(conf) << "directories.tokendir = " << tokens << "\nobjectstore.backend = file\nlog.level = ERROR\n";
    ::setenv("SOFTHSM2_CONF", conf.c_str(), 1);
    ::unsetenv("VELMAR_TOKEN_PIN");
    const std::string init = std::string("softhsm2-util --init-token --free --label ") + kTokenLabel +
                             " --so-pin 12345678 --pin " + kTokenPin + " >/dev/null";
    const int status = std::system(init.c_str());
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("softhsm2-util --init-token failed");
    std::ofstream(m_pinFile) << kTokenPin << "\n";
    ::chmod(m_pinFile.c_str(), 0600);
}

SoftToken::~SoftToken()
{
    ::unsetenv("SOFTHSM2_CONF");
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::string SoftToken::uri(const std::string& path, const std::string& module) const
{
    return std::string("pkcs11:token=") + kTokenLabel + path + "?module-path=" + module;
}

std::string SoftToken::uriWithPinFile(const std::string& path) const
{
    return uri(path) + "&pin-source=" + m_pinFile;
}

}  // namespace velmar::test
