#include "engine/OfficeCheck.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Failure.h"
#include "core/Procedure.h"
#include "office/OfficeBridge.h"

#include <optional>

namespace tess {

namespace {

// Empty when the office was reached; otherwise why not, or a null text when
// no office is installed (the question says so by itself).
std::optional<QString> failureToReach(AppContext& context) {
    if (!context.office)
        return QString();
    try {
        // Released at once: the run obtains its own references.
        if (context.office->serviceManager())
            return std::nullopt;
        return QStringLiteral("LibreOffice gave no service manager.");
    } catch (const Failure& failure) {
        if (failure.number() == ErrorNumber::OfficeNotInstalled)
            return QString();
        return failure.description();
    } catch (...) {
        return describeException(std::current_exception());
    }
}

} // namespace

QString officeMissingText(const QString& reason) {
    QString text =
        QStringLiteral("Error 214878392") + QStringLiteral("\r\n\r\n") +
        QStringLiteral("LibreOffice is required to run this software. It is not installed on "
                       "this computer.") +
        QStringLiteral("\r\r") + QStringLiteral("Would you like to open this site now?") +
        QStringLiteral("\r\n\r\n") +
        QStringLiteral("(If you think this error is a mistake and you have LibreOffice "
                       "installed, please email a screenshot of this error message and a "
                       "screenshot of the LibreOffice 'About' window to ") +
        supportEmail() + QStringLiteral(")");
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n\r\n") + reason;
    return text;
}

bool checkOfficeSuite(AppContext& context, const ReachRunner& reachWith) {
    std::optional<QString> failure;
    const auto reach = [&] { failure = failureToReach(context); };
    if (reachWith)
        reachWith(reach);
    else
        reach();
    if (!failure)
        return true;
    try {
        if (context.dialogs->question(officeMissingText(*failure), applicationTitle(), true))
            context.dialogs->openUrl(QStringLiteral(TESSALINE_DOWNLOAD_PAGE));
    } catch (...) {
        // The program ends whatever the dialog or the browser did.
    }
    return false;
}

} // namespace tess
