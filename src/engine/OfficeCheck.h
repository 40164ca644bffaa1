#pragma once

#include <QString>
#include <functional>

namespace tess {

struct AppContext;

// The start-up check that the office suite can be reached. Returns true when
// it can (the office stays up for the run). Otherwise tells the user, offers
// the download page and returns false: the program must end. `reachWith`, when
// given, runs the reach (which may take a while) and returns once it ended:
// the window runs it on its office thread and shows meanwhile that the office
// is starting.
using ReachRunner = std::function<void(const std::function<void()>& reach)>;
bool checkOfficeSuite(AppContext& context, const ReachRunner& reachWith = {});

// The question shown when the office suite cannot be reached. When an office
// was found but could not be started, the reason it gave follows on a line of
// its own.
QString officeMissingText(const QString& reason = QString());

} // namespace tess
