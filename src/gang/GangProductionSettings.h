// The gang dialog's production options in the application's settings (group GangProduction).
// The key file is stored by its path only; no key is ever stored.
#pragma once

#include "gang/GangProduction.h"

namespace velmar {

// As stored; missing values give the defaults (production off). The reader is the one this
// program was started with.
GangProductionOptions loadGangProductionOptions();
void saveGangProductionOptions(const GangProductionOptions& options);

// The reader this program was started with ("sim" unless --reader named another).
void setProgramReaderSpec(const std::string& spec);

}  // namespace velmar
