#pragma once

namespace tess {

struct AppContext;

// The start-up check that the office suite can be reached. Returns false when
// the program must end (the user was told and offered the download page).
bool checkOfficeSuite(AppContext& context);

} // namespace tess
