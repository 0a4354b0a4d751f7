#include "burnfile/BurnFileStore.h"

#include "common/AtomicFile.h"
#include "common/Messages.h"

#include <cerrno>

namespace velmar {

std::optional<BurnImage> loadBurnFileWithMessages(const std::string& path, Operator& op)
{
    std::string text, error;
    if (path.empty() || !readWholeFile(path, kMaxBurnFileBytes, text, &error)) {
        op.message(errno == EFBIG ? msg::kAllocatingFail : msg::kOpeningFileError, error);
        return std::nullopt;
    }
    return takeFieldsByPosition(text);
}

bool saveBurnFile(const std::string& path, const BurnImage& image, std::string* error)
{
    return writeFileAtomically(path, composeBurnFile(image), error);
}

}  // namespace velmar
