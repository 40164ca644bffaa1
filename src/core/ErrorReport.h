#pragma once

#include <QString>

namespace tess {

class Dialogs;

// The support address named in the error report and the office check.
QString supportEmail();

// The text of the error report: the failure description, CR LF, "in <id> at
// line <label>", two bare CRs, and the request for a screenshot.
QString errorReportText(const QString& description, const QString& procedureId, int label);

// Shows the error report ("Application Error", exclamation icon, OK).
void showErrorReport(Dialogs& dialogs, const QString& description, const QString& procedureId,
                     int label);

} // namespace tess
