#pragma once

#include <QString>

namespace tess::uno {

// Where the office lives: its program folder and the office process itself
// (soffice.bin, which is started directly rather than through the soffice
// launcher: the launcher's death would orphan the real process).
struct OfficeInstallation {
    QString programFolder;
    QString executable;
};

// Finds the office. A configured location (the soffice launcher, soffice.bin
// or the program folder) is used alone when given; otherwise soffice on the
// PATH (links resolved), then the usual install folders. Throws tess::Failure
// telling the user what to do when nothing is found.
OfficeInstallation findOffice(const QString& configuredLocation);

} // namespace tess::uno
