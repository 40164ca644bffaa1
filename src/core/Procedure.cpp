#include "core/Procedure.h"

#include "core/ErrorReport.h"

namespace tess {

QString describeException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Failure& failure) {
        return failure.description();
    } catch (const std::exception& other) {
        // Every exception of the program carries its description as UTF-8.
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Unknown failure");
    }
}

Procedure::Procedure(Dialogs& dialogs, QString identifier)
    : dialogs_(dialogs), identifier_(std::move(identifier)) {}

void Procedure::report(int label, std::exception_ptr error) {
    ++failures_;
    if (special_ && special_(label, error))
        return;
    showErrorReport(dialogs_, describeException(error), identifier_, label);
}

bool Procedure::step(int label, const std::function<void()>& statement) {
    try {
        statement();
        return true;
    } catch (...) {
        report(label, std::current_exception());
        return false;
    }
}

bool Procedure::check(int label, const std::function<bool()>& condition) {
    try {
        return condition();
    } catch (...) {
        report(label, std::current_exception());
        return true;
    }
}

} // namespace tess
