/*
 * Chooses and loads the burn file in two separate steps: choosing changes only path, while a
 * successful load replaces the image, problems, loadedPath and sha256 together.
 */
#include "gang/GangBurnFields.h"

#include "burnfile/BurnFileStore.h"

namespace velmar {

const std::string& chooseGangBurnFilePath(GangBurnFields& fields, Operator& op)
{
    if (std::optional<std::string> chosen = op.chooseOpenFile(FileDialogSpec{}))
        fields.path = std::move(*chosen);
    return fields.path;
}

bool loadGangBurnFields(GangBurnFields& fields, Operator& op)
{
    std::optional<LoadedBurnFile> loaded = loadBurnFileForProgramming(fields.path, op);
    if (!loaded)
        return false;
    fields.image = std::move(loaded->image);
    fields.problems = std::move(loaded->problems);
    // Kept apart from path, which a later choice can change without a load.
    fields.loadedPath = fields.path;
    fields.sha256 = std::move(loaded->sha256);
    return true;
}

}  // namespace velmar
