/*
 * Creates a uniquely named folder for a test and clears it away again, with helpers to read and
 * write whole files as bytes.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velmar::test {

TempDir::TempDir()
{
    // mkdtemp replaces the six X characters in place, so pattern afterwards holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "velmar-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // A test may have taken the write permission away; give it back so that removal works.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
    // The iterator enters a folder only on its next step, after the loop body has restored that
    // folder's permissions, so nested locked folders can be opened as well.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored))
        if (entry.is_directory(ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace velmar::test
