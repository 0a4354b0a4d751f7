/*
 * Asks the operator for a path with the same file dialog settings, then hands it to the burn file
 * store, whose result becomes the command's own.
 */
#include "burnfile/BurnFileCommands.h"

#include "burnfile/BurnFileStore.h"
#include "common/Messages.h"

namespace velmar {

FileDialogSpec burnFileDialogSpec()
{
    return FileDialogSpec{"TXT", "Text file(*.txt)|*.TXT|"};
}

bool makeBurnFileCommand(const BurnImage& image, Operator& op)
{
    const std::optional<std::string> path = op.chooseSaveFile(burnFileDialogSpec());
    // Without a path the store is not reached, so the message has to be shown here.
    if (!path) {
        op.message(msg::kOpeningFileError);
        return false;
    }
    return saveBurnFileWithMessages(*path, image, op);
}

std::optional<BurnImage> viewBurnFileCommand(Operator& op)
{
    const std::optional<std::string> path = op.chooseOpenFile(burnFileDialogSpec());
    if (!path) {
        op.message(msg::kOpeningFileError);
        return std::nullopt;
    }
    return loadBurnFileWithMessages(*path, op);
}

}  // namespace velmar
