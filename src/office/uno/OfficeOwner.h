#pragma once

#include "core/ProcessOwner.h"

namespace tess::uno {

// Which running program a private office belongs to (see ProcessOwner).
using OfficeOwner = tess::ProcessOwner;

} // namespace tess::uno
