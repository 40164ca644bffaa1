#include "engine/OfficeCheck.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "office/OfficeBridge.h"

namespace tess {

namespace {

bool officeReachable(AppContext& context) {
    if (!context.office)
        return false;
    try {
        // Released at once: the run obtains its own references.
        return context.office->serviceManager() != nullptr;
    } catch (...) {
        return false;
    }
}

} // namespace

QString officeMissingText() {
    return QStringLiteral("Error 214878392") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("OpenOffice is required to run this software. It is not installed on "
                          "this computer.") +
           QStringLiteral("\r\r") + QStringLiteral("Woud you like to open this site now?") +
           QStringLiteral("\r\n\r\n") +
           QStringLiteral("(If you think this error is a mistake and you have OpenOffice "
                          "installed, please email a screenshot of this error message and a "
                          "screenshot of the OpenOffice 'About' window to ") +
           supportEmail() + QStringLiteral(")");
}

bool checkOfficeSuite(AppContext& context) {
    if (officeReachable(context))
        return true;
    try {
        if (context.dialogs->question(officeMissingText(), applicationTitle(), true))
            context.dialogs->openUrl(QStringLiteral(TESSALINE_DOWNLOAD_PAGE));
    } catch (...) {
        // The program ends whatever the dialog or the browser did.
    }
    return false;
}

} // namespace tess
