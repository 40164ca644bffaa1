#pragma once

#include <QString>

namespace tess {

struct AppContext;

// The start-up check that the office suite can be reached. Returns true when
// it can (the office stays up for the run). Otherwise tells the user, offers
// the download page and returns false: the program must end.
bool checkOfficeSuite(AppContext& context);

// The question shown when the office suite cannot be reached.
QString officeMissingText();

} // namespace tess
