#pragma once

#include "core/Failure.h"

#include <QString>
#include <exception>
#include <functional>

namespace tess {

class Dialogs;

// Describes whatever was thrown, for the first line of the error report.
QString describeException(std::exception_ptr error);

// A trapped procedure: it runs labelled steps; a step that throws is reported
// with the procedure's identifier and the step's label, and the procedure goes
// on with the next step. The trap stays armed for the procedure's whole life.
class Procedure {
public:
    Procedure(Dialogs& dialogs, QString identifier);

    const QString& identifier() const { return identifier_; }

    // Runs one labelled statement. Returns false when it failed (and was
    // reported), so that callers can tell, though most simply go on.
    bool step(int label, const std::function<void()>& statement);

    // A labelled condition. When evaluating it fails, the failure is
    // reported and the condition counts as passed (execution continues with
    // the statements it governs).
    bool check(int label, const std::function<bool()>& condition);

    // Called before the ordinary report with every failure; when it returns
    // true the failure is taken as handled and no report is shown.
    void setSpecialHandler(std::function<bool(int label, std::exception_ptr)> handler) {
        special_ = std::move(handler);
    }

    // Reports a failure caught by the caller itself.
    void report(int label, std::exception_ptr error);

    int failures() const { return failures_; }

private:
    Dialogs& dialogs_;
    QString identifier_;
    std::function<bool(int, std::exception_ptr)> special_;
    int failures_ = 0;
};

// The procedure identifiers of the program.
namespace ProcId {
inline QString form1(const char* procedure) {
    return QStringLiteral("Gridmend2021/08/31.Form1.") + QLatin1String(procedure);
}
inline QString form2(const char* procedure) {
    return QStringLiteral("Gridmend2021/08/31.Form2.") + QLatin1String(procedure);
}
inline QString validateListFiles() {
    return QStringLiteral("Gridmend2021/08/31.Main.ValidateListFiles");
}
inline QString getSubDirectories2016() {
    return QStringLiteral("DorvanTitle2021/08/31.AddFolder.GetSubDirectories2016");
}
} // namespace ProcId

} // namespace tess
