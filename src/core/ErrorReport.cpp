#include "core/ErrorReport.h"

#include "core/Dialogs.h"

namespace tess {

QString supportEmail() {
    return QStringLiteral(TESSALINE_SUPPORT_EMAIL);
}

QString errorReportText(const QString& description, const QString& procedureId, int label) {
    return description + QStringLiteral("\r\n") + QStringLiteral("in ") + procedureId +
           QStringLiteral(" ") + QStringLiteral("at line ") + QString::number(label) +
           QStringLiteral("\r\r") + QStringLiteral("Please email screenshot of this message to ") +
           supportEmail();
}

void showErrorReport(Dialogs& dialogs, const QString& description, const QString& procedureId,
                     int label) {
    dialogs.message(errorReportText(description, procedureId, label),
                    QStringLiteral("Application Error"), MessageIcon::Exclamation);
}

} // namespace tess
