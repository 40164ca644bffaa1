#pragma once

#include "office/uno/OfficeOptions.h"

namespace tess::uno {

// The office options as the environment sets them, the defaults for the rest.
// Both programs read the same variables:
//   TESSALINE_SOFFICE                where the office is;
//   TESSALINE_OFFICE_DEADLINE        the seconds any call to the office may take,
//                                    loads and stores included;
//   TESSALINE_OFFICE_START_DEADLINE  the seconds each start of the office may
//                                    take until it answers.
// A deadline is a positive number of seconds below one day, fractions allowed
// ("." as the decimal point). Any other value is ignored and the default
// stays: a mistyped value must not leave the office too little time to start.
OfficeOptions officeOptionsFromEnvironment();

} // namespace tess::uno
