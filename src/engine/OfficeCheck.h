#pragma once

#include <QString>
#include <functional>

namespace tess {

struct AppContext;

// The start-up check that the office suite can be reached. Returns true when
// it can (the office stays up for the run). Otherwise tells the user, offers
// the download page and returns false: the program must end. `busy` is told
// true while the office is being reached and false before anything is shown.
bool checkOfficeSuite(AppContext& context, const std::function<void(bool)>& busy = {});

// The question shown when the office suite cannot be reached. When an office
// was found but could not be started, the reason it gave follows on a line of
// its own.
QString officeMissingText(const QString& reason = QString());

} // namespace tess
