#pragma once

#include "office/OfficeBridge.h"

#include <memory>

namespace tess {

// The office bridge the program uses: LibreOffice over UNO, started privately
// and ended with the program, with the options the environment sets
// (OfficeEnvironment.h).
std::unique_ptr<OfficeBridge> createOfficeBridge();

} // namespace tess
