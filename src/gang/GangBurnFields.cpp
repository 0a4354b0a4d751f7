#include "gang/GangBurnFields.h"

#include "burnfile/BurnFileStore.h"

namespace velmar {

namespace {
GangBurnFields& state()
{
    static GangBurnFields fields;
    return fields;
}
}  // namespace

const GangBurnFields& gangBurnFields()
{
    return state();
}

void resetGangBurnFields()
{
    state() = GangBurnFields{};
}

const std::string& chooseGangBurnFilePath(Operator& op)
{
    if (std::optional<std::string> chosen = op.chooseOpenFile(FileDialogSpec{}))
        state().path = std::move(*chosen);
    return state().path;
}

bool loadGangBurnFields(Operator& op)
{
    std::optional<LoadedBurnFile> loaded = loadBurnFileForProgramming(state().path, op);
    if (!loaded)
        return false;
    state().image = std::move(loaded->image);
    state().problems = std::move(loaded->problems);
    state().loadedPath = state().path;
    state().sha256 = std::move(loaded->sha256);
    return true;
}

}  // namespace velmar
