#include "app/DialogLaunchers.h"

namespace velmar {

const std::map<int, DialogLauncher>& dialogLaunchers()
{
    static const std::map<int, DialogLauncher> launchers = {
    };
    return launchers;
}

}  // namespace velmar
